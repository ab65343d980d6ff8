#pragma once
// The data of one match-3 level file: moves, targets, star scores, colours, boards and
// tutorial steps.
#include <cstdint>

#include "framework/List.h"
#include "match/board/BoardInfo.h"
#include "match/board/CandyKind.h"
#include "match/board/LevelTarget.h"
#include "match/board/TutorialInfo.h"
#include "rapidjson/document.h"

constexpr int kMaxTargets = 4;
constexpr int kMaxColors = 6;
// Larger file weights would overflow once scaled and reweighted.
constexpr int kMaxColorWeight = 100000;
// A target of more pieces than anyone clears; a larger file count would only make the level
// set-up fill queues of that length.
constexpr int kMaxTargetCount = 3000;

class LevelInfo {
 public:
  LevelInfo() = default;
  virtual ~LevelInfo();
  LevelInfo(const LevelInfo&) = delete;
  LevelInfo& operator=(const LevelInfo&) = delete;

  // Fills the level from a parsed file. False (with a log line) when the document is not an
  // object, or "targets", "scores", a board's "map"/"layout" or a tutorial's "num"/"key" is
  // missing or of the wrong shape; such data is not playable.
  bool initWithJson(const rapidjson::Value& document);
  // Parses the text first; false for text that is not JSON.
  bool initWithText(const char* text, size_t length);

  static CandyType getCandyType(int32_t initCandyId);
  static CandyType getCandyType(InitCandyId id) { return getCandyType(static_cast<int32_t>(id)); }

  bool hasTutorial(int n) const { return n >= 0 && n < _tutorials.size(); }
  bool isTutorialEnded(int n) const { return n >= _tutorials.size(); }
  const TutorialInfo* getTutorialInfo(int n) const {
    return hasTutorial(n) ? &_tutorials[n] : nullptr;
  }

  int getBoardMaxRows() const;
  int getBoardMaxCols() const;

  int32_t _moveCount = 0;
  int32_t _targetCount = 0;
  LevelTarget _targets[kMaxTargets];
  int32_t _scores[3] = {0, 0, 0};
  int32_t _colorCount = 0;
  CandyColor _colors[kMaxColors] = {};
  int32_t _weights[kMaxColors] = {};  // file weight x 10
  int32_t _boardCount = 0;
  pro::List<BoardInfo*> _boards;
  pro::List<TutorialInfo> _tutorials;

 protected:
  void clearBoards();
  // Everything but the tutorial steps back to the values of an empty file.
  void resetFields();
};
