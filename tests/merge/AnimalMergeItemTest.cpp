// Animals: when the hungry tip shows, the weighted feed option and the tip's food, the
// feeding cycle to a ready tap that pays results and experience, and the tutorial's two
// feeding steps.
#include "ItemEventFixture.h"
#include "merge/items/AnimalMergeItem.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/ItemPanels.h"

namespace mergetest {
namespace {

MergeKind animalKind(int chain, int extra = 0, int timer = 0) {
  MergeKind k(MergeItemType::Animal, chain, 0, extra);
  k.timer = timer;
  return k;
}

class AnimalTest : public ItemEventTest {
 protected:
  AnimalMergeItem* animal() const { return at<AnimalMergeItem>(13, 13); }
  bool tipShown() const { return animal()->statusTip && animal()->statusTip->isVisible(); }
  void unlockFood(int chain) { data->setItemUnlockState(MergeKind(MergeItemType::Food, chain, 0), 1); }
};

struct RestCase {
  const char* name;
  int step;          // tutorial step while it runs
  int timer;         // rest seconds on the board
  bool tipAtStart;
  float wait;        // seconds of updates
  bool tipAfter;
  int timerAfter;
};

TEST_F(AnimalTest, TheHungryTipFollowsTheRestAndTheTutorial) {
  const RestCase cases[] = {
      {"freed after the tutorial", TutorialStep::Done, 0, false, 29.5f, false, 29},
      {"freed, rest over", TutorialStep::Done, 0, false, 30.5f, true, 30},
      {"restored with 30 s rested", TutorialStep::Feeding, 30, true, 5, true, 30},
      {"resting during the tutorial", TutorialStep::CleanHelp, 0, false, 100, false, 0},
  };
  for (const RestCase& c : cases) {
    SCOPED_TRACE(c.name);
    data->tutorialStep = TutorialStep::Done;  // the saved state is read
    buildEvents({{{13, 13}, animalKind(1, 0, c.timer)}});
    data->tutorialStep = c.step;
    ASSERT_NE(animal(), nullptr);
    ASSERT_NE(animal()->skeleton, nullptr);  // the body is the skeleton, no picture
    EXPECT_EQ(animal()->image, nullptr);
    EXPECT_TRUE(animal()->isMovable());
    EXPECT_FALSE(animal()->isMergable());
    EXPECT_EQ(animal()->getState(), AnimalMergeItem::State::Hungry);
    EXPECT_EQ(tipShown(), c.tipAtStart);
    // Frames of a quarter second: the rest counts whole seconds.
    for (float t = 0; t + 0.25f <= c.wait + 1e-4f; t += 0.25f) animal()->onUpdate(0.25f);
    EXPECT_EQ(tipShown(), c.tipAfter);
    EXPECT_EQ(animal()->kind.timer, c.timerAfter);
  }
}

TEST_F(AnimalTest, OptionsWithLockedFoodsAreNeverDrawn) {
  buildEvents({{{13, 13}, animalKind(1)}});
  // No food unlocked: every weight is 0 and option 0 is used.
  EXPECT_EQ(animal()->getFeedIndex(), 0);
  // Foods 1 and 2: only options 0 (food 1) and 1 (foods 1, 2) qualify.
  unlockFood(1);
  unlockFood(2);
  int drawn[6] = {};
  for (int seed = 1; seed <= 60; ++seed) {
    pro::Math::seed(seed);
    animal()->feedChoice = -1;
    const int o = animal()->getFeedIndex();
    ASSERT_GE(o, 0);
    ASSERT_LT(o, 6);
    ++drawn[o];
    EXPECT_EQ(animal()->getFeedIndex(), o);  // the draw is remembered
  }
  EXPECT_GT(drawn[0], 0);
  EXPECT_GT(drawn[1], 0);
  EXPECT_EQ(drawn[0] + drawn[1], 60);
}

TEST_F(AnimalTest, TheHungryTipShowsTheFirstFoodThePlayerLacks) {
  buildEvents({{{13, 13}, animalKind(1)}});
  animal()->feedChoice = 3;  // foods 1 x3, 2 x3, 3 x4
  struct Case { int f1, f2, f3, shown; } cases[] = {
      {0, 0, 0, 1}, {3, 0, 9, 2}, {3, 3, 3, 3}, {3, 3, 4, 1}, {9, 9, 9, 1}};
  for (const Case& c : cases) {
    data->foodCounts[0] = c.f1;
    data->foodCounts[1] = c.f2;
    data->foodCounts[2] = c.f3;
    EXPECT_EQ(animal()->getStatusFoodType(), c.shown) << c.f1 << " " << c.f2 << " " << c.f3;
  }
}

TEST_F(AnimalTest, AFeedingDigestsAndAReadyTapPaysResultsAndExperience) {
  buildEvents({{{13, 13}, animalKind(1, 0, 30)}});
  TaskManager::getInstance();
  const int exp = data->expCount;
  // Option 4: 540 s, gold L2 and a magic ball L3, 10 experience.
  animal()->startFeeding(4);
  EXPECT_EQ(animal()->kind.extra, 5);
  EXPECT_EQ(animal()->getState(), AnimalMergeItem::State::Eating);
  EXPECT_TRUE(tipShown());
  EXPECT_EQ(animal()->getRemainTime(), 540);
  EXPECT_TRUE(animal()->onUpdate(539.5f));
  EXPECT_EQ(animal()->getState(), AnimalMergeItem::State::Eating);
  EXPECT_FALSE(animal()->onClick());  // an eating animal opens the feeding dialog
  EXPECT_EQ(events->count("feeding 1"), 1);
  EXPECT_TRUE(animal()->onUpdate(0.5f));
  EXPECT_EQ(animal()->getState(), AnimalMergeItem::State::Ready);
  EXPECT_EQ(animal()->getRemainTime(), 0);

  EXPECT_TRUE(animal()->onClick());
  h.advance(0.5);
  EXPECT_EQ(kindsOf(MergeItemType::Gold).size(), 1u);
  EXPECT_EQ(kindsOf(MergeItemType::Gold)[0].level, 2);
  ASSERT_EQ(kindsOf(MergeItemType::Magicball).size(), 1u);
  EXPECT_EQ(kindsOf(MergeItemType::Magicball)[0].level, 3);
  EXPECT_EQ(data->expCount - exp, 10);
  // The rest begins: no feed step, timer 0, a new draw next time.
  EXPECT_EQ(animal()->kind.extra, 0);
  EXPECT_EQ(animal()->kind.timer, 0);
  EXPECT_EQ(animal()->feedChoice, -1);
  EXPECT_FALSE(tipShown());
}

TEST_F(AnimalTest, ResultsWithoutRoomWaitInABubble) {
  std::vector<std::pair<pro::IntVec2, MergeKind>> full{{{13, 13}, animalKind(1)}};
  for (int r = 10; r <= 16; ++r)
    for (int c = 10; c <= 16; ++c)
      if (r != 13 || c != 13) full.push_back({{r, c}, MergeKind(MergeItemType::Tree, 1, 1)});
  buildEvents(full);
  animal()->startFeeding(0);
  animal()->forceResult();
  EXPECT_EQ(animal()->getState(), AnimalMergeItem::State::Ready);
  animal()->forceEmit();
  h.advance(0.5);
  ASSERT_EQ(board->bubbles.count, 1);
  EXPECT_TRUE(kindsOf(MergeItemType::Gold).empty());
  EXPECT_EQ(animal()->kind.extra, 0);
}

TEST_F(AnimalTest, TheTutorialFeedingStepsAdvance) {
  buildEvents({{{13, 13}, animalKind(1, 0, 30)}});
  data->tutorialStep = TutorialStep::FeedTask;
  EXPECT_FALSE(animal()->onClick());
  EXPECT_EQ(data->tutorialStep, TutorialStep::Feeding);
  EXPECT_EQ(events->count("feeding 1"), 1);
  EXPECT_EQ(events->count("tutorial 12"), 1);

  // At step 12 the feeding is ready at once; collecting it moves on 0.33 s later.
  animal()->startFeeding(0);
  EXPECT_EQ(animal()->getState(), AnimalMergeItem::State::Ready);
  EXPECT_TRUE(animal()->onClick());
  EXPECT_EQ(events->count("hide arrow 0"), 1);
  h.advance(0.25);
  EXPECT_EQ(data->tutorialStep, TutorialStep::Feeding);
  h.advance(0.2);
  EXPECT_EQ(data->tutorialStep, TutorialStep::AttackWitch);
  EXPECT_EQ(events->count("tutorial 13"), 1);
}

TEST_F(AnimalTest, TheFeedingStateSurvivesAReload) {
  buildEvents({{{13, 13}, animalKind(2)}});
  animal()->startFeeding(1);
  animal()->onUpdate(100);
  board->saveState(true);
  // The same map again, from the saved state.
  MapFixture map;
  for (int r = 10; r <= 16; ++r)
    for (int c = 10; c <= 16; ++c) map.land(r, c, 1);
  map.item(13, 13, animalKind(2));
  reload(map);
  ASSERT_NE(animal(), nullptr);
  EXPECT_EQ(animal()->kind.extra, 2);
  EXPECT_EQ(animal()->kind.timer, 100);
  EXPECT_EQ(animal()->getState(), AnimalMergeItem::State::Eating);
  EXPECT_TRUE(tipShown());
}

}  // namespace
}  // namespace mergetest
