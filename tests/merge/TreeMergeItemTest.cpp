// Trees: harvests, withering, clearing for energy and a wand, and "Harvest now".
#include "TimedItemFixture.h"
#include "merge/items/MergeItemParams.h"
#include "merge/items/TreeMergeItem.h"

namespace mergetest {
namespace {

// The levels these tests rely on: 4 bears fruit, 5 is growing between harvests, 6 is withered.
const MergeKind kRipe(MergeItemType::Tree, 1, 4);
const MergeKind kWithered(MergeItemType::Tree, 1, 6);

// Tests of one tree at (13, 13), with helpers that count what lies on the whole board, so results
// are checked by kind and not by where they landed.
class TreeTest : public TimedItemTest {
 protected:
  TreeMergeItem* tree() const { return at<TreeMergeItem>(13, 13); }
  int count(MergeItemType type, int level = -1) const {
    int n = 0;
    // No cell is at (-1, -1), so nothing is left out and the tree itself is counted too. A
    // negative level matches every level.
    for (const MergeKind& k : others(-1, -1))
      if (k.type == type && (level < 0 || k.level == level)) ++n;
    return n;
  }
  // Gives the difference, so foods already on the board don't count.
  int foodsAfterHarvest() {
    const int before = count(MergeItemType::Food);
    tree()->onClick();
    h.step(30);
    return count(MergeItemType::Food) - before;
  }
};

TEST_F(TreeTest, HarvestsDropFourToSixFoodsAndTheThirdWithers) {
  // Over many seeds: 4 or 5 foods, and 6 only when the second draw hits.
  bool seen[7] = {};
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    buildWith({{{13, 13}, kRipe}});
    // Seeded after the build, so random draws made while building can't shift those of the
    // harvest.
    pro::Math::seed(seed);
    const int n = foodsAfterHarvest();
    ASSERT_GE(n, 4);
    ASSERT_LE(n, 6);
    // The two ASSERTs above keep n inside the array. Six foods are allowed but not required over
    // these seeds.
    seen[n] = true;
  }
  EXPECT_TRUE(seen[4] && seen[5]);

  buildWith({{{13, 13}, kRipe}});
  const int harvests = gTreeGrowParams[0].harvests;
  ASSERT_EQ(harvests, 3);
  // The first two harvests leave level 5 with extra 1, then 2; the third skips that branch and
  // ends at level 6 with extra back at 0.
  for (int i = 0; i < harvests; ++i) {
    ASSERT_EQ(tree()->kind.level, 4) << i;
    tree()->onClick();
    if (i + 1 < harvests) {
      EXPECT_EQ(tree()->kind.level, 5);
      EXPECT_EQ(tree()->kind.extra, i + 1);
      // Ripens the tree at once; without it the level 4 check of the next turn would fail.
      tree()->forceResult();
    }
  }
  EXPECT_EQ(tree()->kind.level, 6);
  EXPECT_EQ(tree()->kind.extra, 0);
}

TEST_F(TreeTest, ClearingCostsEnergyAndAWandAndLeavesThreeYoungTrees) {
  buildWith({{{13, 13}, kWithered}});
  const TreeDeadParam& dead = gTreeDeadParams[0];
  ASSERT_EQ(dead.energyCost, 5);
  ASSERT_EQ(dead.removeTime, 40);

  // Too little energy: the play arrow, the energy tab, nothing spent.
  data->powerCount = 4;
  tree()->onClick();
  auto* panel = dynamic_cast<TreeRemoveUI*>(board->currentItemUI);
  ASSERT_NE(panel, nullptr);
  panel->callback();
  EXPECT_EQ(scene->playArrows, 1);
  EXPECT_EQ(scene->shopTabs, std::vector<int>{2});
  EXPECT_EQ(data->powerCount, 4);
  EXPECT_EQ(data->wandCurrent, 3);

  data->powerCount = 10;
  // The same panel is pressed again, now with enough: 10 - 5 = 5 energy and 3 - 1 = 2 wands.
  panel->callback();
  EXPECT_EQ(data->powerCount, 5);
  EXPECT_EQ(data->wandCurrent, 2);
  EXPECT_TRUE(tree()->isRemovingNow());
  ASSERT_NE(tree()->removingUI, nullptr);
  EXPECT_EQ(tree()->removingUI->remainTime, 40);

  EXPECT_TRUE(tree()->onUpdate(40));
  // extra 1 marks a finished clearing. The wand is already back, but the young trees come only
  // with the tap below.
  EXPECT_EQ(tree()->kind.extra, 1);
  EXPECT_EQ(data->wandCurrent, 3);
  tree()->onClick();
  h.step(30);
  EXPECT_EQ(count(MergeItemType::Tree, 1), 3);
  EXPECT_EQ(count(MergeItemType::Tree, 6), 0);
}

TEST_F(TreeTest, AStoppedClearingReturnsTheWandButNotTheEnergy) {
  buildWith({{{13, 13}, kWithered}});
  tree()->onClick();
  dynamic_cast<TreeRemoveUI*>(board->currentItemUI)->callback();
  ASSERT_EQ(data->powerCount, 95);
  // Stopping brings the wands from 2 back to 3, while the energy stays at 100 - 5 = 95. The timer
  // returns to 0, so no half-done clearing remains.
  tree()->removingUI->onStop();
  EXPECT_EQ(data->wandCurrent, 3);
  EXPECT_EQ(data->powerCount, 95);
  EXPECT_EQ(tree()->kind.timer, 0);
  EXPECT_FALSE(tree()->isRemovingNow());
}

TEST_F(TreeTest, HarvestNowThenATipHarvestStartsAFullGrowTime) {
  buildWith({{{13, 13}, kRipe}});
  tree()->onClick();  // harvest 1: growing
  tree()->onClick();  // the "Harvest now" panel
  ASSERT_NE(tree()->collectUI, nullptr);
  tree()->collectUI->onHarvestNow();
  ASSERT_NE(scene->nowDialog, nullptr);
  // No update has run since the harvest, so the whole grow time is still to be bought.
  EXPECT_EQ(scene->nowDialog->getTime(), tree()->getGrowTime());
  // The balance is set to exactly the price, so ending at 0 shows that the full price was taken.
  data->diamondCount = scene->nowDialog->getPrice();
  scene->nowDialog->pay();
  EXPECT_EQ(data->diamondCount, 0);
  EXPECT_EQ(tree()->kind.level, 4);
  EXPECT_EQ(tree()->collectUI, nullptr);  // the panel went with that fruit
  ASSERT_NE(tree()->resultTip, nullptr);
  tree()->resultTip->clickCallback();  // harvest 2 through the tip
  EXPECT_EQ(tree()->kind.level, 5);
  const int grow = tree()->getGrowTime();
  ASSERT_EQ(grow, 7200);
  // Growth must start from zero after the bought fruit: 7199 of 7200 seconds leave 1. Time carried
  // over from the earlier growth would ripen the tree too soon.
  tree()->onUpdate(7199);
  EXPECT_EQ(tree()->kind.level, 5);
  EXPECT_EQ(tree()->getRemainTime(), 1);
  tree()->onUpdate(1);
  EXPECT_EQ(tree()->kind.level, 4);
}

}  // namespace
}  // namespace mergetest

namespace mergetest {
namespace {

TEST_F(TreeTest, NoWandSpendsNothingAndTheTutorialFruitTipWaits) {
  buildWith({{{13, 13}, kWithered}});
  data->wandCurrent = 0;
  tree()->onClick();
  dynamic_cast<TreeRemoveUI*>(board->currentItemUI)->callback();
  EXPECT_EQ(scene->wandDialogs, 1);
  // The missing wand is noticed before the energy is charged, so all 100 remain.
  EXPECT_EQ(data->powerCount, 100);
  EXPECT_FALSE(tree()->isRemovingNow());

  buildWith({{{13, 13}, kRipe}});
  ASSERT_NE(tree()->resultTip, nullptr);
  // Set once the tip is already there, so the step is looked at when the tip is tapped, not just
  // when it is made.
  data->tutorialStep = 9;
  tree()->resultTip->clickCallback();
  EXPECT_EQ(tree()->kind.level, 4);  // the tip ignores the tap
  tree()->onClick();                 // the tree itself still harvests
  EXPECT_EQ(tree()->kind.level, 5);
}

}  // namespace
}  // namespace mergetest
