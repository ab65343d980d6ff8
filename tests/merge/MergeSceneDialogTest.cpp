// The merge scene as the dialogs' host, with the real dialogs and no stand-ins: its own
// queue on the popup layer at z 102, the top bar's level-up and the task bar's finished
// order queued one after the other, the new-order banner moving its slot in when it closes,
// the speeches at once, and houses merged into a grey castle opening its celebration.
#include <gtest/gtest.h>

#include <string>

#include "MergeSceneFixture.h"
#include "Static/Spine.h"
#include "merge/dialogs/CastleDialogs.h"
#include "merge/dialogs/DialogLeftDialog.h"
#include "merge/dialogs/LevelUpDialog.h"
#include "merge/dialogs/NewTaskAlarmDialog.h"
#include "merge/dialogs/TaskCompletedDialog.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/HouseMergeItem.h"

using namespace mergetest;

namespace {

class SceneDialogTest : public SceneTest {
 protected:
  // The scene past the tutorial over this map, with the dialogs' scene files; with real
  // items the board makes its own classes instead of recording ones.
  MergeGameScene* open(const std::string& mapText, bool realItems = false) {
    start(mapText);
    if (realItems) MergeBoard::_itemMaker = nullptr;
    for (const char* file :
         {"LevelUpDlg.csb", "TaskCompletedDlg.csb", "NewTaskAlarmDlg.csb", "DialogLeftDlg.csb",
          "CastleCompletedDlg.csb"}) {
      const std::string path = std::string("merge/scene/") + file;
      writeFile(content.path() + path, readFile(std::string(PW_RESOURCES_DIR) + "/" + path));
    }
    data = MergeGameData::getInstance();
    data->tutorialStep = TutorialStep::Done;
    data->firstTutorialEnded = true;  // as a later start finds it
    data->crownLevel = 4;
    scene = showScene();
    for (int i = 0; i < 100 && curtainShows(); ++i) h->advance(0.1);
    return scene;
  }
  bool curtainShows() {
    const auto* c = scene->getCurtain().curtain();
    return c && c->opacity() > 0;
  }
  template <class T>
  T* childOf(engine::Node* parent) const {
    for (const auto& child : parent->children())
      if (auto* d = dynamic_cast<T*>(child.get())) return d;
    return nullptr;
  }

  MergeGameData* data = nullptr;
  MergeGameScene* scene = nullptr;
};

}  // namespace

TEST_F(SceneDialogTest, TheBarsQueueTheirRealDialogsOnTheScenesOwnQueue) {
  open(smallIsland().toJson());
  ASSERT_EQ(scene->getDialogQueue(), static_cast<pro::PopupFrame*>(scene));
  ASSERT_EQ(scene->_hostNode, scene->getPopupLayer());
  EXPECT_EQ(scene->getPopupLayer()->localZOrder(), 102);

  TaskManager* tasks = TaskManager::getInstance();
  tasks->tasks[0] = MergeTask(TASK_ID::COLLECT_FOOD, MergeKind(MergeItemType::Food, 1, 1), 2);
  tasks->tasks[0].progress = 2;
  data->addGameCrownLevel(1);  // the top bar's level-up
  tasks->doneListener(0);      // the task bar's finished order
  ASSERT_EQ(scene->getRegisteredPopupCount(), 2);
  auto* levelUp = dynamic_cast<LevelUpDialog*>(scene->_popups[0]);
  auto* done = dynamic_cast<TaskCompletedDialog*>(scene->_popups[1]);
  ASSERT_NE(levelUp, nullptr);
  ASSERT_NE(done, nullptr);
  EXPECT_EQ(levelUp->parent(), scene->getPopupLayer());
  EXPECT_EQ(done->parent(), nullptr) << "waits for the level-up";
  EXPECT_EQ(done->getSlot(), 0);
  levelUp->close();
  h->advance(0.5);
  EXPECT_EQ(done->parent(), scene->getPopupLayer());
}

TEST_F(SceneDialogTest, TheNewOrderBannerClosesByItselfAndMovesItsSlotIn) {
  open(smallIsland().toJson());
  TaskManager::getInstance()->tasks[1] =
      MergeTask(TASK_ID::COLLECT_FOOD, MergeKind(MergeItemType::Food, 1, 1), 2);
  int closed = 0;
  scene->showNewTaskDlg(1, [&](int) { ++closed; });
  auto* banner = childOf<NewTaskAlarmDialog>(scene->getPopupLayer());
  ASSERT_NE(banner, nullptr);
  engine::Node* slot = scene->getTaskBar().slotNode(1);
  ASSERT_NE(slot, nullptr);
  const engine::Vec2 home = slot->position();
  h->advance(NewTaskAlarmDialog::kShowSeconds + 0.1);
  EXPECT_EQ(closed, 0) << "still closing";
  h->advance(0.4);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(childOf<NewTaskAlarmDialog>(scene->getPopupLayer()), nullptr);
  EXPECT_NE(slot->position(), home) << "on its way in from the centre";
  h->advance(0.7);
  EXPECT_EQ(slot->position(), home);
}

TEST_F(SceneDialogTest, ASpeechOpensAtOnceOverTheScene) {
  open(smallIsland().toJson());
  scene->showDialogLeftDlg(0, "witch_dialog_1", nullptr);
  auto* speech = childOf<DialogLeftDialog>(scene);
  ASSERT_NE(speech, nullptr);
  EXPECT_EQ(speech->localZOrder(), 100);
}

TEST_F(SceneDialogTest, HousesMergedIntoAGreyCastleOpenTheCastleCompletedDialog) {
  MapFixture map;
  for (int r = 17; r <= 26; ++r)
    for (int c = 8; c <= 16; ++c) map.land(r, c, 1);
  constexpr int kChain = 1;  // castle level 6
  const MergeKind house5(MergeItemType::House, kChain, 5);
  map.castle(19, 12, kChain).item(23, 10, house5).item(24, 10, house5).item(25, 10, house5);
  open(map.toJson(), true);
  MergeBoard* board = scene->getBoard();
  ASSERT_NE(board, nullptr);
  auto* castle = dynamic_cast<CastleMergeItem*>(board->getItem(19, 12));
  ASSERT_NE(castle, nullptr);
  ASSERT_FALSE(castle->isActive());
  for (int r = 23; r <= 25; ++r) {
    auto* house = dynamic_cast<HouseMergeItem*>(board->getItem(r, 10));
    ASSERT_NE(house, nullptr) << r;
    house->activate();
  }
  EXPECT_EQ(childOf<CastleCompletedDialog>(scene), nullptr);
  board->draggedItem = board->getItem(23, 10);
  board->hoverItem = board->getItem(24, 10);
  board->getCandidateItems();
  ASSERT_EQ(board->candidateItems.count, 3);
  board->mergeItems();
  board->draggedItem = nullptr;
  board->hoverItem = nullptr;
  h->advance(3);  // the gather, the piece and its flight to the castle
  EXPECT_TRUE(castle->isActive());
  auto* dialog = childOf<CastleCompletedDialog>(scene);
  ASSERT_NE(dialog, nullptr) << "the castle-completed dialog is open";
  EXPECT_EQ(dialog->localZOrder(), 100);
  EXPECT_EQ(dialog->getRowCount(), 3);
  EXPECT_EQ(dialog->getRow(0).amount, castle->getCastleStepParam().starGold);
}
