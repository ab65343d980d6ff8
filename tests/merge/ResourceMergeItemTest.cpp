// Generators: a step for energy and a wand, its outputs and their chains, the last step's
// chest, the short and timed panels, and a step restored mid-way.
#include "TimedItemFixture.h"
#include "merge/items/MergeItemParams.h"
#include "merge/items/ResourceMergeItem.h"

namespace mergetest {
namespace {

// Tests of one generator at (13, 13). startStep taps it and presses the panel's button, and
// collect then plays a whole step by handing the duration to onUpdate, so no real waiting is
// needed. Both work on the board of the latest buildWith, which must come first.
class ResourceTest : public TimedItemTest {
 protected:
  // Looked up afresh on each call, so it follows a rebuilt board; null when the cell holds an item
  // of another class.
  ResourceMergeItem* res() const { return at<ResourceMergeItem>(13, 13); }
  // Tap, then the panel's button.
  void startStep() {
    res()->onClick();
    auto* panel = dynamic_cast<ResourceCollectUI*>(board->currentItemUI);
    // A failed ASSERT leaves only this helper: the calling test goes on with the step not started.
    ASSERT_NE(panel, nullptr);
    panel->callback();
  }
  // Runs the step to its end and collects it; the kinds that landed.
  std::vector<MergeKind> collect() {
    startStep();
    // One update with the full duration ends the step. State 2 is finished but not collected: the
    // next tap drops the outputs, and they need the frames of h.step to land before the board is
    // read.
    res()->onUpdate(static_cast<float>(res()->getDuration()));
    EXPECT_EQ(res()->getState(), 2);
    res()->onClick();
    h.step(30);
    return others(13, 13);
  }
};

TEST_F(ResourceTest, TheFirstStepGivesTwoHousesAndTheLastLeavesAChest) {
  buildWith({{{13, 13}, MergeKind(MergeItemType::Resource, 1, 1)}});
  ASSERT_EQ(res()->getStepCount(), 2);
  ASSERT_EQ(res()->getStepParam()->energyCost, 3);
  ASSERT_EQ(res()->getDuration(), 2);
  startStep();
  // The fixture starts with 100 energy and 3 wands: 100 - 3 = 97, and one wand is lent out, 3 - 1
  // = 2. The wand is back when the step ends, before the tap that collects.
  EXPECT_EQ(data->powerCount, 97);
  EXPECT_EQ(data->wandCurrent, 2);
  EXPECT_TRUE(res()->isCollectingNow());
  ASSERT_NE(res()->wandEffect, nullptr);
  EXPECT_TRUE(res()->wandEffect->isVisible());
  EXPECT_FALSE(res()->collectingUI->isVisible());  // short step: only the effect
  res()->onUpdate(2);
  EXPECT_EQ(res()->getState(), 2);
  EXPECT_EQ(data->wandCurrent, 3);
  res()->onClick();
  h.step(30);
  std::vector<MergeKind> got = others(13, 13);
  ASSERT_EQ(got.size(), 2u);
  for (const MergeKind& k : got) EXPECT_TRUE(k.isSameKind(MergeKind(MergeItemType::House, 1, 1)));
  // extra is the index of the current step: 0 becomes 1, the last of two. The timer goes back to
  // 0, so the next step waits for its own start.
  EXPECT_EQ(res()->kind.extra, 1);
  EXPECT_EQ(res()->kind.timer, 0);

  // The last step: 5 energy, 3 s, and the generator turns into a chest.
  ASSERT_EQ(res()->getStepParam()->energyCost, 5);
  ASSERT_EQ(res()->getDuration(), 3);
  startStep();
  res()->onUpdate(3);
  res()->onClick();
  h.step(30);
  ASSERT_NE(board->getItem(13, 13), nullptr);
  // Read through getItem and not res(), since the cell's item is no longer of the generator's
  // kind.
  EXPECT_TRUE(board->getItem(13, 13)->kind.isSameKind(MergeKind(MergeItemType::Box, 0, 1)));
}

TEST_F(ResourceTest, KeysAndTreesTakeTheChainsOfTheFreedAnimals) {
  struct Case {
    int animals;
    MergeItemType keyType;
    int keyChain;
  } cases[] = {{3, MergeItemType::Unlock, 4}, {11, MergeItemType::House, 3}};
  for (const Case& c : cases) {
    MergeKind k(MergeItemType::Resource, 3, 1);
    k.extra = 2;  // step 2: three houses, a key and a tree
    buildWith({{{13, 13}, k}});
    // Set before collect(), because the chains of the key and the tree depend on it.
    data->topUnlockedAnimal = c.animals;
    std::vector<MergeKind> got = collect();
    int houses = 0, keys = 0, trees = 0;
    for (const MergeKind& g : got) {
      if (g.type == MergeItemType::Tree) {
        ++trees;
        EXPECT_GE(g.index, 1);
        EXPECT_LE(g.index, c.animals);
      } else if (g.type == c.keyType && g.index == c.keyChain && c.keyType == MergeItemType::Unlock) {
        ++keys;
      } else if (g.type == MergeItemType::House) {
        EXPECT_EQ(g.index, 3) << c.animals;
        ++houses;
      }
    }
    EXPECT_EQ(trees, 1) << c.animals;
    if (c.keyType == MergeItemType::Unlock) {
      EXPECT_EQ(keys, 1);
      EXPECT_EQ(houses, 3);
    } else {
      EXPECT_EQ(houses, 4);  // the key came out as a house of the generator's chain
    }
  }
}

// Both checks come before any payment: 2 energy is short of the 3 needed, and later 50 energy
// stays 50 because no wand is free.
TEST_F(ResourceTest, NoEnergyOrNoWandSpendsNothingAndKeepsThePanel) {
  buildWith({{{13, 13}, MergeKind(MergeItemType::Resource, 1, 1)}});
  data->powerCount = 2;
  startStep();
  EXPECT_EQ(scene->shopTabs, std::vector<int>{2});
  EXPECT_EQ(scene->playArrows, 1);
  EXPECT_NE(board->currentItemUI, nullptr);
  data->powerCount = 50;
  data->wandCurrent = 0;
  // Pressed again without a new tap, which works only because the first refusal left the panel
  // open.
  dynamic_cast<ResourceCollectUI*>(board->currentItemUI)->callback();
  EXPECT_EQ(scene->wandDialogs, 1);
  EXPECT_EQ(data->powerCount, 50);
  EXPECT_EQ(res()->getState(), 0);
}

// No onUpdate runs here: the tap alone takes the 2 s step to state 2 and brings the wand back,
// without the stop dialog.
TEST_F(ResourceTest, ATapDuringAShortStepFinishesItForFree) {
  buildWith({{{13, 13}, MergeKind(MergeItemType::Resource, 1, 1)}});
  startStep();
  ASSERT_TRUE(res()->isCollectingNow());
  res()->onClick();
  EXPECT_EQ(res()->getState(), 2);
  EXPECT_EQ(scene->stopDialog, nullptr);
  EXPECT_EQ(data->wandCurrent, 3);
}

TEST_F(ResourceTest, PanelsOfTenAndFortySecondsAndAStepRestoredMidWay) {
  // Chain 2 level 1: its last step (2) lasts 10 s; chain 3 level 1's (3) 40 s.
  struct Case {
    int chain, step, duration;
    const char* file;
  } cases[] = {{2, 2, 10, "merge/additive/resource_collect.csb"},
               {3, 3, 40, "merge/additive/resource_collect_time.csb"}};
  for (const Case& c : cases) {
    MergeKind k(MergeItemType::Resource, c.chain, 1);
    k.extra = c.step;
    buildWith({{{13, 13}, k}});
    ASSERT_EQ(res()->getDuration(), c.duration);
    res()->onClick();
    auto* panel = dynamic_cast<ResourceCollectUI*>(board->currentItemUI);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->file, c.file);

    k.timer = 5;  // saved five seconds in
    buildWith({{{13, 13}, k}});
    ASSERT_NE(res()->collectingUI, nullptr);
    // A saved timer of 5 counts as 4 seconds gone: 10 - 4 = 6 and 40 - 4 = 36 remain.
    EXPECT_EQ(res()->collectingUI->remainTime, c.duration - 4);
    // The countdown is hidden for the 10 s step and shown for the 40 s one, while the wand effect
    // shows in both.
    EXPECT_EQ(res()->collectingUI->isVisible(), c.duration >= 11);
    EXPECT_TRUE(res()->wandEffect && res()->wandEffect->isVisible());
  }
}

}  // namespace
}  // namespace mergetest

namespace mergetest {
namespace {

// Counts the calls in place of the real tutorial display.
struct TutorialScene : DialogScene {
  void showTutorial() override { ++tutorials; }
  int tutorials = 0;
};

TEST_F(ResourceTest, CollectingDuringTheGrassTutorialAdvancesIt) {
  buildWith({{{13, 13}, MergeKind(MergeItemType::Resource, 1, 1)}});
  auto* s = new TutorialScene();
  // held takes its own reference and the release gives up the one from new, so held alone keeps
  // the scene alive until the test ends.
  engine::RefPtr<TutorialScene> held(s);
  s->release();
  // Must follow buildWith, which puts the fixture's scene on the board.
  board->gameScene = s;
  data->tutorialStep = TutorialStep::CleanGrass;
  collect();
  EXPECT_EQ(data->tutorialStep, TutorialStep::CleanGrass + 1);
  EXPECT_EQ(s->tutorials, 1);
  // Done before held goes out of scope, so the board no longer refers to the local scene.
  board->gameScene = scene.get();
}

}  // namespace
}  // namespace mergetest
