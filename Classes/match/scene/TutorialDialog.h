#pragma once
// One tutorial step of a match-3 level over the play screen: the screen dimmed except the
// step's cells, a border around them, a hand on one cell and a speech box. A message step
// closes on any tap; a move step lets only touches on its cells through to the board.
#include <vector>

#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "match/scene/MatchDialog.h"

class Board;
class MatchGameLayer;
class TutorialInfo;

class TutorialDialog : public MatchDialog {
 public:
  // Edge of a cell that gets a border piece: angle 0 top, 90 right, 180 bottom, 270 left;
  // corner -1 turns outward, 0 runs straight on, 1 turns inward.
  struct Line {
    pro::IntVec2 cell;
    int angle;
    int corner;
  };
  // The border pieces of a set of highlighted cells, by the neighbour rule.
  static std::vector<Line> borderLines(const pro::List<pro::IntVec2>& cells);

  static TutorialDialog* create(const TutorialInfo* info, Board* board, MatchGameLayer* layer);
  bool initWithInfo(const TutorialInfo* info, Board* board, MatchGameLayer* layer);
  void onLanguageChanged();
  void addTutorialLine(const pro::IntVec2& cell, float angle, int corner);
  // Ends the level's tutorial: no later step shows.
  void skip();

  bool onTouchBegan(engine::Touch* touch, engine::Event* event) override;
  void onKeyReleased(engine::KeyCode key, engine::Event* event) override;
  void onBeforeShow() override {}
  engine::FiniteTimeAction* getDefaultShowAction() override { return nullptr; }
  engine::FiniteTimeAction* getDefaultCloseAction() override { return nullptr; }
  ~TutorialDialog() override;

  const TutorialInfo* _info = nullptr;
  Board* _board = nullptr;
  MatchGameLayer* _layer = nullptr;
  std::vector<engine::Rect> _hotRects;
  engine::Node* _label = nullptr;
  engine::Node* _hand = nullptr;
  engine::Node* _speech = nullptr;
};
