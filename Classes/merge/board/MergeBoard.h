#pragma once
// The island playfield: 44 x 40 staggered cells with at most one item each, drawn over the
// sea in a scrolling, zooming layer. It is built from the map template and the saved state,
// drives its items every frame, and writes "state.json" whenever something lasting changed.
#include <cstdint>
#include <functional>

#include "app/TaskBoardQuery.h"
#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "framework/ScrollZoomLayer.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeCell.h"
#include "merge/board/MergeGameState.h"
#include "merge/board/MergeGrid.h"
#include "merge/items/MergeItem.h"

namespace engine {
class Node;
class Sprite;
}  // namespace engine
class MergeGameScene;

class MergeBoard : public ScrollZoomLayer, public MergeGrid<MergeCell, MergeItem> {
 public:
  static MergeBoard* create();
  MergeBoard();
  // Saves (durably: the board goes with the scene or the application), then frees its cells.
  ~MergeBoard() override;

  // The whole set-up: camera, layers, cells, sea, items, clouds and the catch-up since the
  // last save, from the template and, once the tutorial has started, the saved state.
  void initWithInfo(const MergeBoardInfo& info, MergeGameScene* scene);
  void createBoard();
  void drawCell(MergeCell* cell);

  // A new item of the kind's class, initialised for this board; null for a type outside
  // 1 to 14. The caller adds and places it.
  MergeItem* spawnNewItem(const MergeKind& kind);
  // Spawns, scales and adds the item to the item layer on the cell.
  MergeItem* addNewItem(int row, int col, const MergeKind& kind);
  // Places an item on a cell (the grid slot, the position, the z order). The item's old slot
  // is not cleared here.
  void locateItem(MergeItem* item, const pro::IntVec2& pos);

  // Writes "state.json"; durable also syncs it to the disk.
  void saveState(bool durable);
  void onEnterTransitionDidFinish() override;
  void update(float dt) override;
  // Catch-up for t seconds away: one update with the whole time.
  void refresh(float t);
  // The item pass of update alone: whether any item changed.
  bool updateItems(float dt);

  MergeItemInfo getItemInfo(int row, int col) const;
  engine::Vec2 getCellWorldPos(int row, int col) const;
  void getActiveAnimals(MergeItem* out[gMergeChainCount]) const;
  // 2 x row, +2 for a castle master, -10 on a fogged cell.
  int getItemZorder(int row, const MergeCell* cell, const MergeItem* item) const;

  // The filter of what a leaving item or an activated cell wakes: land of the same region,
  // outside the fog and still asleep.
  static auto sameRegionAsleep(const MergeCell* origin) {
    const int32_t region = origin->region;
    return [region](MergeCell* c, MergeItem*) {
      return c && c->land && c->region == region && !c->fogged && !c->activated;
    };
  }

  // When set, may make the (uninitialised) item in place of the class the type would get;
  // null leaves it to the type. Tests put recording items on the board through it.
  static std::function<MergeItem*(const MergeKind&)> _itemMaker;

  MergeGameScene* gameScene = nullptr;
  engine::Node* groundLayer = nullptr;
  engine::Node* underItemLayer = nullptr;
  engine::Node* itemLayer = nullptr;
  engine::Node* markerLayer = nullptr;
  engine::Node* panelLayer = nullptr;
  engine::Node* topLayer = nullptr;
  engine::Node* dandelionLayer = nullptr;
  float boardScale = 1;
  float itemScale = 1;
  engine::Vec2 pictureScale{0.65f, 0.65f};
  engine::Size cellSize = gMergeDefCellSize;
  engine::Size boardSize = gMergeBoardSize;
  engine::Sprite* dropHighlight = nullptr;
  engine::Sprite* validDropHighlight = nullptr;
  engine::Sprite* invalidDropHighlight = nullptr;
  MergeGameState state;
  int32_t busyCount = 0;
  engine::Vec2 lastCameraPos;
  float lastCameraScale = 1;
  float dandelionTimer = 0;
  MergeItem* activeAnimals[gMergeChainCount] = {};
  int32_t castleStars[gMergeChainCount] = {};
  int32_t houseWeights[gMergeChainCount] = {};
  int32_t animalWeights[gMergeChainCount] = {};

 private:
  void addItemsFromState();
  void placeNewItem(MergeItem* item, int row, int col);
  void addClouds();
  void catchUp();
  GridTaskBoardQuery<MergeBoard> query_{*this};
  bool built_ = false;
};
