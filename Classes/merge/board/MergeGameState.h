#pragma once
// The saved island, "state.json" in the writable folder: a copy of the map template with the
// board's cells and items, the camera, regions, bubbles, castle scores and the witch. The
// live board copies itself in before every write and is built from it at start.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeKind.h"

class MergeBoard;

struct BubbleState {
  float x = 0;
  float y = 0;
  pro::List<MergeKind> contents;
};

class MergeGameState {
 public:
  MergeGameState();
  ~MergeGameState();
  MergeGameState(const MergeGameState&) = delete;
  MergeGameState& operator=(const MergeGameState&) = delete;

  // Defaults from the template: region 1 open, camera on its centre, no bubbles or scores.
  void initWithInfo(const MergeBoardInfo& info);
  // The mean board position of the region's land cells; (0, 0) when it has none.
  engine::Vec2 getRegionCenterPos(int region) const;
  // An empty list leaves every region under fog.
  bool isRegionUnlocked(int region) const;
  // Copies the live board in (nothing without a board) and stamps the save time.
  void refresh();
  // refresh, then writes the file atomically; durable also syncs it to the disk (the
  // background and shutdown saves). A failed write is logged once until one succeeds.
  bool save(bool durable = false);
  // Reads the file by its full path. False, changing nothing, when it is missing; a file
  // that is unreadable or not of the writer's shape is also refused and kept aside as
  // "state.json.bad", so the template board that follows cannot overwrite it.
  bool load();
  // Appends the position of every template cell the filter accepts; how many were added.
  int getCellInfos(const std::function<bool(MergeCellInfo&)>& filter,
                   pro::List<pro::IntVec2>& out);

  // The text save writes, from the fields as they stand.
  std::string toJson() const;
  // Reads a text of the writer's shape into the fields; false (fields untouched) otherwise,
  // with what is wrong in *problem.
  bool fromJson(const std::string& text, std::string* problem);
  static std::string filePath();

  MergeCellInfo cells[gMergeRowCount][gMergeColCount];
  MergeItemInfo items[gMergeRowCount][gMergeColCount];
  MergeBoard* board = nullptr;
  int32_t region = 0;
  pro::List<int> unlocked;
  int32_t animal = 0;
  float posx = 0;
  float posy = 0;
  float scale = 1;
  int64_t lasttime = 0;
  int32_t wtlevel = 0;
  int32_t wtlife = -1;
  float wtposx = 0;
  float wtposy = 0;
  pro::List<BubbleState*> bubbles;
  int32_t cascores[gMergeChainCount] = {};

  static const engine::Vec2 witchStartPos;
  static const engine::Vec2 witchEndPos;

 private:
  void clearBubbles();
  bool writeFailed_ = false;
  bool keepFile_ = false;  // a refused file that could not be moved aside
};

// Whether a saved kind can stand on the board: a type 1 to 14 with its chain and level inside
// that type's tables. Step values past their table are set back to 0 on the way.
bool sanitizeSavedKind(MergeKind& kind);
