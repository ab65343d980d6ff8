#pragma once
// The timed-item board with a scene that records, as "name value" lines, the dialogs and
// tutorial hooks that animals, cages, keys and castles ask for, and keeps the star-up
// dialog's close callback so a test can close it.
#include <functional>
#include <string>
#include <vector>

#include "TimedItemFixture.h"
#include "merge/items/CastleMergeItem.h"

namespace mergetest {

struct EventScene : DialogScene {
  void showAnimalFeedDlg(int animal) override { note("feeding", animal); }
  void showAnimalUnlockDlg(int chain) override { note("animal unlock", chain); }
  void showAnimalCompletedDlg(int chain) override { note("animal completed", chain); }
  void showCastleUnlockDlg(int chain) override { note("castle unlock", chain); }
  void showCastleUpgradeDlg(CastleMergeItem* c) override { note("castle upgrade", c->kind.index); }
  void showCastleStarUpDlg(CastleMergeItem* c, std::function<void(int)> onClose) override {
    note("castle star", c->kind.index);
    starUpClose = std::move(onClose);
  }
  void showCastleCompletedDlg(CastleMergeItem* c) override { note("castle completed", c->kind.index); }
  void showNewTaskDlg(int slot, std::function<void(int)>) override { note("new order", slot); }
  void showTutorial() override { note("tutorial", MergeGameData::getInstance()->tutorialStep); }
  void hideTutorialArrow() override { note("hide arrow", 0); }
  void showNewRegionDialogs(int region, bool cage, int animal, bool castle, int chain) override {
    note("new region", region);
    note("region cage", cage ? animal : 0);
    note("region castle", castle ? chain : 0);
  }
  void showExtraRewardDlg() override { note("extra rewards", 0); }
  void showTutorialArrow(engine::Vec2 at, pro::Direction dir, float seconds) override {
    note("bar arrow", static_cast<int>(dir));
    barArrows.push_back(at);
    (void)seconds;
  }

  void note(const char* what, int value) { calls.push_back(std::string(what) + " " + std::to_string(value)); }
  int count(const std::string& line) const {
    int n = 0;
    for (const std::string& c : calls) n += c == line;
    return n;
  }
  std::vector<std::string> calls;
  std::function<void(int)> starUpClose;
  std::vector<engine::Vec2> barArrows;
};

class ItemEventTest : public TimedItemTest {
 protected:
  MergeBoard* buildEvents(const std::vector<std::pair<pro::IntVec2, MergeKind>>& items,
                          const std::function<void(MapFixture&)>& more = nullptr,
                          bool fresh = true) {
    MapFixture map;
    for (int r = 10; r <= 16; ++r)
      for (int c = 10; c <= 16; ++c) map.land(r, c, 1);
    for (const auto& it : items) map.item(it.first.x, it.first.y, it.second);
    if (more) more(map);
    board.reset();
    if (fresh)
      std::remove(statePath().c_str());
    else
      h.step();  // the old board goes (and saves) before the new one reads
    MergeGameData::getInstance();
    showMap(map);
    return board.get();
  }
  // The board dropped and the map read again over the state it saved, as a restart does.
  void reload(const MapFixture& map) {
    board->gameScene = nullptr;
    board.reset();
    h.step();
    showMap(map);
  }
  void showMap(const MapFixture& map) {
    board = engine::RefPtr<MergeBoard>(MergeBoard::create());
    board->initWithInfo(*map.info, events.get());
    h.show(board.get());
  }
  ~ItemEventTest() override {
    if (board) board->gameScene = nullptr;
    board.reset();
    h.step();
  }

  // Kinds of that type on the board, in row order.
  std::vector<MergeKind> kindsOf(MergeItemType type) const {
    std::vector<MergeKind> out;
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c)
        if (MergeItem* it = board->getItem(r, c))
          if (it->kind.type == type) out.push_back(it->kind);
    return out;
  }

  static engine::RefPtr<EventScene> makeEvents() {
    auto* s = new EventScene();
    engine::RefPtr<EventScene> held(s);
    s->release();
    return held;
  }

  engine::RefPtr<EventScene> events = makeEvents();
};

}  // namespace mergetest
