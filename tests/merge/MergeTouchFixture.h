#pragma once
// The board with its picture sheets loaded, so that touches hit tiles and items pixel by
// pixel, and items that merge and move as the item classes will: gold, diamonds, trees and
// houses merge; anything but walls, wands and cages moves.
#include <cstdio>

#include "MergeBoardFixture.h"
#include "engine/scene/Director.h"
#include "engine/sprites/FrameCache.h"
#include "merge/board/MergeBoard.h"
#include "merge/scene/MergeGameScene.h"

namespace mergetest {

// The scene's services as a test sees them.
struct RecordingScene : MergeGameScene {
  void showTutorial() override { ++tutorials; }
  int tutorials = 0;
};

class TouchBoardTest : public BoardTest {
 protected:
  TouchBoardTest() {
    for (const char* sheet : {"merge/images/atlas.plist", "merge/images/atlas_ui.plist",
                              "merge/images/ui.plist", "merge/images/bg.plist",
                              "merge/images/effect.plist"})
      engine::FrameCache::instance().addSheet(sheet);
    pastTutorial();
    MergeBoard::_itemMaker = [this](const MergeKind& k) -> MergeItem* {
      if (isCastleKind(k)) return nullptr;
      switch (k.type) {
        case MergeItemType::Box:
        case MergeItemType::Bubble:
        case MergeItemType::Glass: return nullptr;  // their own classes
        default: break;
      }
      auto* item = engine::create<RecordingItem>();
      if (!item) return nullptr;
      item->calls->kind = k;
      item->mergable = k.type == MergeItemType::Gold || k.type == MergeItemType::Diamond ||
                       k.type == MergeItemType::Tree || k.type == MergeItemType::House;
      item->movable = k.type != MergeItemType::Wand && k.type != MergeItemType::Cage;
      made.push_back(item->calls);
      return item;
    };
  }

  // A block of region-1 land, all awake.
  static MapFixture landBlock(int r0, int r1, int c0, int c1) {
    MapFixture map;
    for (int r = r0; r <= r1; ++r)
      for (int c = c0; c <= c1; ++c) map.land(r, c, 1);
    return map;
  }

  // A board from the map alone: the last case's saved board would be read back.
  MergeBoard* buildFresh(const MapFixture& map) {
    board.reset();
    std::remove(statePath().c_str());
    build(map);
    board->gameScene = scene.get();
    return board.get();
  }
  ~TouchBoardTest() override {
    if (board) board->gameScene = nullptr;
  }

  static engine::RefPtr<RecordingScene> makeScene() {
    auto* s = new RecordingScene();
    engine::RefPtr<RecordingScene> held(s);
    s->release();  // the new object's own count
    return held;
  }
  engine::RefPtr<RecordingScene> scene = makeScene();

  engine::Vec2 at(int r, int c) const { return board->getCellWorldPos(r, c); }

  // A drag in small steps, then the frames the landing takes. The item is dropped a little
  // above the target's centre: the centre itself lies on the corners of the row below.
  void dragCell(engine::Vec2 from, engine::Vec2 to) {
    h.drag(from, to + engine::Vec2(0, 12), 8);
    h.advance(0.5);
  }
};

}  // namespace mergetest
