#pragma once
// The event board with fog around it: region 1 awake at rows 10 to 16, regions 2 and 3
// below it under clouds, and a magic island (region 90) beside them; the witch flown in.
#include "ItemEventFixture.h"
#include "merge/items/Witch.h"

namespace mergetest {

class IslandTest : public ItemEventTest {
 protected:
  static void addRegions(MapFixture& m) {
    for (int c = 10; c <= 16; ++c) {
      for (int r = 18; r <= 20; ++r) m.land(r, c, 2);
      for (int r = 22; r <= 24; ++r) m.land(r, c, 3);
    }
    for (int c = 20; c <= 22; ++c) m.land(12, c, 90);
  }

  MergeBoard* buildIsland(const std::vector<std::pair<pro::IntVec2, MergeKind>>& items,
                          const std::function<void(MapFixture&)>& more = nullptr) {
    return buildEvents(items, [&](MapFixture& m) {
      addRegions(m);
      if (more) more(m);
    });
  }

  // Flies the witch to the region and lets her arrive.
  void witchTo(int region) {
    board->moveWitch(region);
    h.advance(1.1);
  }

  Witch* witch() const { return board->witch; }
  int witchLifeShown() const { return witch()->life > 0 ? witch()->life : 0; }
};

}  // namespace mergetest
