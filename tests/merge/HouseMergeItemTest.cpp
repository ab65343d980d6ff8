// Houses: the build with a wand, its countdown and catch-up, stopping, paid finishes that
// survive a reopen, and houses that arrive built.
#include "TimedItemFixture.h"
#include "merge/items/HouseMergeItem.h"

namespace mergetest {
namespace {

const MergeKind kHouse3(MergeItemType::House, 1, 3);

class HouseTest : public TimedItemTest {
 protected:
  HouseMergeItem* house() const { return at<HouseMergeItem>(13, 13); }
  // Tap, then "Build".
  void pressBuild() {
    house()->onClick();
    auto* panel = dynamic_cast<HouseBuildUI*>(board->currentItemUI);
    ASSERT_NE(panel, nullptr);
    panel->callback();
  }
};

TEST_F(HouseTest, BuildSpendsAWandAndOneCatchUpFinishesIt) {
  buildWith({{{13, 13}, kHouse3}});
  MergeTask& order = buildOrder(kHouse3);
  ASSERT_NE(house(), nullptr);
  EXPECT_FALSE(house()->isActive());
  EXPECT_FALSE(house()->isMergable());
  EXPECT_EQ(house()->getBuildTime(), 30);

  pressBuild();
  EXPECT_EQ(board->currentItemUI, nullptr);  // the build panel closed and told the board
  EXPECT_EQ(data->wandCurrent, 2);
  EXPECT_TRUE(house()->isBuildingNow());
  ASSERT_NE(house()->collectingUI, nullptr);
  EXPECT_EQ(house()->collectingUI->remainTime, 30);

  EXPECT_TRUE(house()->onUpdate(100));
  EXPECT_TRUE(house()->isActive());
  EXPECT_TRUE(house()->isMergable());
  EXPECT_FALSE(house()->collectingUI->isVisible());
  EXPECT_EQ(data->wandCurrent, 3);
  EXPECT_EQ(order.progress, 1);
  EXPECT_FALSE(house()->onUpdate(100));  // built houses never count again
  EXPECT_EQ(order.progress, 1);
}

TEST_F(HouseTest, NoWandChangesNothingAndStopGivesThePlanAndTheWandBack) {
  buildWith({{{13, 13}, kHouse3}});
  data->wandCurrent = 0;
  pressBuild();
  EXPECT_EQ(scene->wandDialogs, 1);
  EXPECT_EQ(house()->kind.timer, 0);
  EXPECT_EQ(house()->collectingUI, nullptr);
  EXPECT_EQ(data->wandCurrent, 0);

  data->wandCurrent = 1;
  pressBuild();
  EXPECT_EQ(data->wandCurrent, 0);
  house()->onUpdate(5);
  house()->collectingUI->onStop();
  EXPECT_EQ(house()->kind.timer, 0);
  EXPECT_FALSE(house()->isActive());
  EXPECT_FALSE(house()->collectingUI->isVisible());
  EXPECT_EQ(data->wandCurrent, 1);
  // The stop is saved: a reopen finds the plan again.
  EXPECT_NE(readFile(statePath()).find("\"times\""), std::string::npos);
}

TEST_F(HouseTest, AFreeFinishIsSavedAtOnceAndSurvivesAReopen) {
  MapFixture map;
  for (int r = 10; r <= 16; ++r)
    for (int c = 10; c <= 16; ++c) map.land(r, c, 1);
  map.item(13, 13, kHouse3);
  std::remove(statePath().c_str());
  build(map);
  board->gameScene = scene.get();
  pressBuild();
  // 30 s or less left: the diamond button is free.
  data->diamondCount = 0;
  house()->collectingUI->pay();
  EXPECT_TRUE(house()->isActive());
  EXPECT_EQ(data->wandCurrent, 3);

  // Killed before any other save: the board is read back from the file alone.
  const std::string saved = readFile(statePath());
  board->gameScene = nullptr;
  board.reset();
  writeFile(statePath(), saved);
  h.step();
  build(map);
  auto* again = at<HouseMergeItem>(13, 13);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->isActive());
  EXPECT_EQ(again->collectingUI, nullptr);
  EXPECT_EQ(data->wandCurrent, 3);  // no wand returned twice
}

TEST_F(HouseTest, ABuildRunningAtSaveResumesWithItsPanel) {
  MergeKind running = kHouse3;
  running.timer = 11;
  buildWith({{{13, 13}, running}});
  ASSERT_NE(house()->collectingUI, nullptr);
  EXPECT_EQ(house()->collectingUI->remainTime, 20);
  // Dragged: the panel hides and comes back.
  house()->onStartMoving();
  EXPECT_FALSE(house()->collectingUI->Node::isVisible());
  house()->collectingUI->setVisible(true);
  EXPECT_FALSE(house()->collectingUI->Node::isVisible());
  house()->onEndMoving();
  EXPECT_TRUE(house()->collectingUI->Node::isVisible());
}

TEST_F(HouseTest, HousesEmittedBuiltArriveInColourAndAreReportedOnce) {
  buildWith({{{13, 13}, MergeKind(MergeItemType::Gold, 0, 1)}});
  MergeTask& order = buildOrder(kHouse3);
  pro::List<MergeKind> kinds;
  MergeKind built = kHouse3;
  built.extra = 1;
  kinds.add(built);
  kinds.add(kHouse3);
  board->getItem(13, 13)->emitNewItems(kinds, false, nullptr);
  h.step(30);
  int active = 0, plans = 0;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c)
      if (auto* hs = at<HouseMergeItem>(r, c)) {
        EXPECT_EQ(hs->kind.extra, 0);
        (hs->isActive() ? active : plans) += 1;
      }
  EXPECT_EQ(active, 1);
  EXPECT_EQ(plans, 1);
  EXPECT_EQ(order.progress, 1);
}

}  // namespace
}  // namespace mergetest

namespace mergetest {
namespace {

TEST_F(HouseTest, ABoardTouchClosesTheBuildPanelAndLeavesAPlan) {
  buildWith({{{13, 13}, kHouse3}});
  house()->onClick();
  ASSERT_NE(board->currentItemUI, nullptr);
  board->closeCurrentItemUI();
  EXPECT_EQ(board->currentItemUI, nullptr);
  EXPECT_EQ(house()->kind.timer, 0);
  EXPECT_EQ(data->wandCurrent, 3);
  house()->onClick();  // a new panel
  EXPECT_NE(board->currentItemUI, nullptr);
}

}  // namespace
}  // namespace mergetest
