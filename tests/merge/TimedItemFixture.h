#pragma once
// The board with its real item classes on a small block of awake land, and a scene that
// records the dialogs the items open and opens the real finish dialogs over itself.
#include <string>
#include <vector>

#include "MergeBoardFixture.h"
#include "app/MergeTask.h"
#include "framework/ProMath.h"
#include "merge/dialogs/CompleteNowDialog.h"
#include "merge/dialogs/CompleteStopDialog.h"
#include "merge/items/ItemPanels.h"
#include "merge/scene/MergeGameScene.h"

namespace mergetest {

struct DialogScene : MergeGameScene {
  void showShopDlg(int tab, bool) override { shopTabs.push_back(tab); }
  void showExtraWandDlg(bool) override { ++wandDialogs; }
  void showTutorial_Play() override { ++playArrows; }
  void showItemHintDlg(const MergeKind& k) override { hints.push_back(k); }
  CompleteStopDialog* showCompleteStopDlg(ItemCollectingUI* ui) override {
    stopDialog = MergeGameScene::showCompleteStopDlg(ui);
    return stopDialog.get();
  }
  CompleteNowDialog* showCompleteNowDlg(TreeCollectUI* ui) override {
    nowDialog = MergeGameScene::showCompleteNowDlg(ui);
    return nowDialog.get();
  }
  std::vector<int> shopTabs;
  int wandDialogs = 0;
  int playArrows = 0;
  std::vector<MergeKind> hints;
  std::vector<std::string> log;
  engine::RefPtr<CompleteStopDialog> stopDialog;
  engine::RefPtr<CompleteNowDialog> nowDialog;
};

class TimedItemTest : public BoardTest {
 protected:
  TimedItemTest() {
    MergeBoard::_itemMaker = nullptr;  // the real classes
    pastTutorial();
    pro::Math::seed(7);
    data = MergeGameData::getInstance();
    data->wandTotal = 3;
    data->wandCurrent = 3;
    data->powerCount = 100;
  }
  // The board and its panels go before the scene and the dialogs it holds.
  ~TimedItemTest() override {
    if (board) board->gameScene = nullptr;
    board.reset();
    scene->stopDialog = nullptr;
    scene->nowDialog = nullptr;
    h.step();
  }

  // A 7 x 7 block of awake region-1 land around (13, 13) with the given items.
  MergeBoard* buildWith(const std::vector<std::pair<pro::IntVec2, MergeKind>>& items) {
    MapFixture map;
    for (int r = 10; r <= 16; ++r)
      for (int c = 10; c <= 16; ++c) map.land(r, c, 1);
    for (const auto& it : items) map.item(it.first.x, it.first.y, it.second);
    board.reset();
    std::remove(statePath().c_str());
    build(map);
    board->gameScene = scene.get();
    return board.get();
  }

  template <class T>
  T* at(int r, int c) const {
    return dynamic_cast<T*>(board->getItem(r, c));
  }

  // Kinds on the board other than the one at `except`, in row order.
  std::vector<MergeKind> others(int r0, int c0) const {
    std::vector<MergeKind> out;
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c)
        if ((r != r0 || c != c0) && board->getItem(r, c)) out.push_back(board->getItem(r, c)->kind);
    return out;
  }

  // An order of building that house; its progress counts onActivateItem.
  MergeTask& buildOrder(const MergeKind& house) {
    TaskManager* tm = TaskManager::getInstance();
    tm->tasks[0] = MergeTask(TASK_ID::MAKE_BUILDINGS, MergeKind(house.type, house.index, house.level), 9);
    return tm->tasks[0];
  }

  static engine::RefPtr<DialogScene> makeScene() {
    auto* s = new DialogScene();
    engine::RefPtr<DialogScene> held(s);
    s->release();
    return held;
  }

  MergeGameData* data = nullptr;
  engine::RefPtr<DialogScene> scene = makeScene();
};

}  // namespace mergetest
