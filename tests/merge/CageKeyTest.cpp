// Cages and keys: which cage a top-level key finds, the key's flight and the cage's opening
// with the board busy throughout, the freed animal and what follows per chain, and the
// board's answer to a freed animal (weights, leftover keys, the magic-props order).
#include "ItemEventFixture.h"
#include "app/MergeTask.h"
#include "merge/items/AnimalMergeItem.h"
#include "merge/items/CageMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/items/UnlockMergeItem.h"

namespace mergetest {
namespace {

// Taps keys on small built islands and follows what the board does with them. A tap on a top-level
// key marks a closed cage of its chain as opening and holds the board through busyCount, so the
// tests step frames until that count is back at zero before they look for the animal on the cage's
// cell. Dialogs, hints and tutorial moves are read from the recorded events, which some tests
// clear after building so that only the action under test is counted. The last test calls the
// board's answer to a freed animal directly, without key or cage.
MergeKind key(int chain, int level) { return MergeKind(MergeItemType::Unlock, chain, level); }
MergeKind cage(int chain) { return MergeKind(MergeItemType::Cage, chain, 1); }

class CageKeyTest : public ItemEventTest {
 protected:
  UnlockMergeItem* keyAt(int r, int c) const { return at<UnlockMergeItem>(r, c); }
  // Steps frames until no flight or opening holds the board; false after 5 s.
  bool runUntilIdle(int* busyFrames = nullptr) {
    for (int i = 0; i < 300; ++i) {
      // The check comes before the step, so a board that is already idle returns at once and adds
      // no frames to the count.
      if (board->busyCount == 0) return true;
      if (busyFrames) ++*busyFrames;
      h.step();
    }
    return false;
  }
};

TEST_F(CageKeyTest, ATopLevelKeyWithoutAReachableCageStays) {
  // Each row gives the key a different reason to find nothing; the first has no function at all,
  // so the island is built with the key alone.
  struct Case {
    const char* name;
    std::function<void(MapFixture&)> cageAt;
  } cases[] = {
      {"no cage at all", nullptr},
      {"a cage of another chain", [](MapFixture& m) { m.item(11, 11, cage(2)); }},
      {"a cage on a cell not yet awake",
       [](MapFixture& m) { m.land(9, 11, 1, false).item(9, 11, cage(1)); }},
      {"a cage in the fog", [](MapFixture& m) { m.land(9, 12, 2).item(9, 12, cage(1)); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildEvents({{{13, 13}, key(1, 2)}}, c.cageAt);
    // Any value but 0 would do: it lets the reset to 0 after the tap be told from a counter that
    // was never touched.
    data->setGetProc(3);
    UnlockMergeItem* k = keyAt(13, 13);
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->isMergable());
    ASSERT_NE(k->arrow, nullptr);
    EXPECT_FALSE(k->onClick());
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(keyAt(13, 13), k);
    EXPECT_NE(k->arrow, nullptr);
    EXPECT_EQ(data->getGetProc(), 0);  // the magic-prop order step starts again
  }
}

TEST_F(CageKeyTest, BelowTheTopLevelAKeyMergesAndATapShowsTheHint) {
  // The top level differs by chain: level 3 is still below the top in chain 2, while level 2 is
  // already the top in chain 1.
  buildEvents({{{13, 13}, key(2, 3)}});
  UnlockMergeItem* k = keyAt(13, 13);
  EXPECT_TRUE(k->isMergable());
  EXPECT_EQ(k->arrow, nullptr);
  data->setGetProc(3);
  k->onClick();
  ASSERT_EQ(events->hints.size(), 1u);
  EXPECT_EQ(events->hints[0], key(2, 3));
  // Only the failed search of a top-level key resets this counter; a tap that shows the hint must
  // leave it at 3.
  EXPECT_EQ(data->getGetProc(), 3);
}

TEST_F(CageKeyTest, ATopChainOneKeyMovesTheTutorialOnlyAtItsMergeStep) {
  buildEvents({{{13, 13}, key(1, 2)}});
  // The merge step is the only row that moves. The later rows guard against a key that wakes again
  // and would pull the tutorial back or restart it after its end.
  struct Case { int before, after; } cases[] = {
      {TutorialStep::MergeHelp, TutorialStep::AdventureHelp},
      {TutorialStep::UnlockHelp, TutorialStep::UnlockHelp},
      {TutorialStep::Done, TutorialStep::Done}};
  for (const Case& c : cases) {
    events->calls.clear();
    data->tutorialStep = c.before;
    keyAt(13, 13)->onStartLife();  // as when the merge puts it down, or a reopened board
    EXPECT_EQ(data->tutorialStep, c.after) << c.before;
    EXPECT_EQ(events->calls.size(), c.after != c.before ? 1u : 0u) << c.before;
  }
}

// One run of a key opening its cage: the chain, the tutorial step before the tap and after the
// opening, and how many completed dialogs the freed animal brings.
struct FreeCase {
  const char* name;
  int chain;
  int stepBefore;
  int stepAfter;
  int completedDialogs;
};

TEST_F(CageKeyTest, TheKeyFliesTheCageOpensAndTheAnimalStandsWhileTouchesWait) {
  const FreeCase cases[] = {
      {"chain 1 in the tutorial", 1, TutorialStep::UnlockHelp, TutorialStep::AnimalThanks, 0},
      {"chain 1 at the tutorial's last step", 1, TutorialStep::CleanHelp, TutorialStep::Done, 0},
      {"chain 1 after the tutorial", 1, TutorialStep::Done, TutorialStep::Done, 0},
      {"chain 2", 2, TutorialStep::Done, TutorialStep::Done, 1},
  };
  for (const FreeCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Chains count from 1 and the table from 0, so chain 2 reads entry 1.
    const int top = gUnlockMaxLevels[c.chain - 1];
    buildEvents({{{13, 13}, key(c.chain, top)}, {{10, 11}, cage(c.chain)}});
    events->calls.clear();
    data->tutorialStep = c.stepBefore;
    auto* caged = at<CageMergeItem>(10, 11);
    ASSERT_NE(caged, nullptr);
    ASSERT_NE(caged->cagedAnimal, nullptr);  // the animal behind the bars
    EXPECT_EQ(caged->cagedAnimal->kind.index, c.chain);
    EXPECT_TRUE(caged->isMovable());

    keyAt(13, 13)->onClick();
    // The cage is marked at the tap, before the key arrives. This reserves it, so another key
    // tapped during the flight looks further.
    EXPECT_TRUE(caged->opening);
    EXPECT_EQ(keyAt(13, 13)->arrow, nullptr);
    int busyFrames = 0;
    ASSERT_TRUE(runUntilIdle(&busyFrames));
    EXPECT_GT(busyFrames, 10);  // the flight and the opening both held the board
    EXPECT_EQ(board->getItem(13, 13), nullptr);
    auto* freed = at<AnimalMergeItem>(10, 11);
    ASSERT_NE(freed, nullptr);
    EXPECT_EQ(freed->kind, MergeKind(MergeItemType::Animal, c.chain, 0));
    EXPECT_EQ(freed->kind.timer, 0);
    // The tip may never have been created, so a missing one passes just as a hidden one does.
    EXPECT_FALSE(freed->statusTip && freed->statusTip->isVisible());
    EXPECT_EQ(board->activeAnimals[c.chain - 1], freed);
    EXPECT_EQ(data->topUnlockedAnimal, c.chain);
    EXPECT_EQ(data->tutorialStep, c.stepAfter);
    EXPECT_EQ(events->count("animal completed " + std::to_string(c.chain)), c.completedDialogs);
    // Saved with the animal on the cage's cell.
    EXPECT_NE(readFile(statePath()).find("\"animal\":" + std::to_string(c.chain)), std::string::npos);
    // The data object outlives a board, so it is dropped here; otherwise topUnlockedAnimal from
    // one row could satisfy the next. The pointer must be fetched again at once, as the old one is
    // dangling.
    delete MergeGameData::peekInstance();
    data = MergeGameData::getInstance();
  }
}

TEST_F(CageKeyTest, ASecondKeyOfTheChainTakesTheNextClosedCage) {
  buildEvents({{{13, 13}, key(1, 2)},
               {{14, 14}, key(1, 2)},
               {{15, 15}, key(1, 2)},
               {{10, 11}, cage(1)},
               {{10, 15}, cage(1)}});
  // Both cages are looked up before the taps, because once they have opened these cells hold
  // animals instead.
  auto* first = at<CageMergeItem>(10, 11);
  auto* second = at<CageMergeItem>(10, 15);
  keyAt(13, 13)->onClick();
  EXPECT_TRUE(first->opening);
  EXPECT_FALSE(second->opening);
  // No frame has passed since the first tap, so the first cage still stands; it is skipped only
  // because it is marked as opening.
  keyAt(14, 14)->onClick();
  EXPECT_TRUE(second->opening);
  UnlockMergeItem* third = keyAt(15, 15);
  third->onClick();
  EXPECT_NE(third->arrow, nullptr);  // no closed cage left: it stays
  ASSERT_TRUE(runUntilIdle());
  EXPECT_NE(at<AnimalMergeItem>(10, 11), nullptr);
  EXPECT_NE(at<AnimalMergeItem>(10, 15), nullptr);
  // The keys left over from a freed chain are gone.
  EXPECT_TRUE(kindsOf(MergeItemType::Unlock).empty());
}

TEST_F(CageKeyTest, TheFirstFreedAnimalTakesItsChainsKeysAndRenewsTheMagicOrder) {
  // The animal is placed by hand, so the order of keys, weights and tasks can be checked without a
  // flight. Two keys and one glass belong to chain 1, one key and one glass to chain 2.
  buildEvents({{{13, 13}, MergeKind(MergeItemType::Animal, 1, 0)},
               {{11, 11}, key(1, 1)},
               {{11, 12}, key(1, 2)},
               {{12, 12}, key(2, 1)}});
  auto* glass = dynamic_cast<GlassMergeItem*>(
      board->addNewItem(15, 15, MergeKind(MergeItemType::Glass)));
  ASSERT_NE(glass, nullptr);
  glass->setContentKind(key(1, 1));
  auto* otherGlass = dynamic_cast<GlassMergeItem*>(
      board->addNewItem(15, 14, MergeKind(MergeItemType::Glass)));
  otherGlass->setContentKind(key(2, 1));
  TaskManager* tasks = TaskManager::getInstance();
  tasks->tasks[1] = MergeTask(TASK_ID::GET_MAGIC_PROPS, MergeKind(MergeItemType::Magicball, 0, 1), 3);
  // Progress 1 of 3 marks this very order, so a fresh one of the same type can be told from it
  // below.
  tasks->tasks[1].progress = 1;
  // Cleared because placing an animal while building may already have set them.
  board->state.animal = 0;
  for (int& w : board->animalWeights) w = 0;

  board->onAnimalUnlocked(at<AnimalMergeItem>(13, 13));
  EXPECT_EQ(board->state.animal, 1);
  for (int i = 0; i < gMergeChainCount; ++i) EXPECT_EQ(board->animalWeights[i], i == 0 ? 100 : 0);
  EXPECT_EQ(board->getItem(11, 11), nullptr);
  EXPECT_EQ(board->getItem(11, 12), nullptr);
  EXPECT_EQ(board->getItem(15, 15), nullptr);
  EXPECT_NE(board->getItem(12, 12), nullptr);  // another chain's key stays
  EXPECT_NE(board->getItem(15, 14), nullptr);
  EXPECT_EQ(events->count("new order 1"), 1);
  // Fails only if the slot still holds the old order with its progress; another type, or the same
  // type started afresh, passes.
  EXPECT_FALSE(tasks->tasks[1].type == TASK_ID::GET_MAGIC_PROPS && tasks->tasks[1].progress == 1);

  // The next animal: the old one keeps a quarter, the new one is the current.
  board->addNewItem(14, 11, MergeKind(MergeItemType::Animal, 3, 0));
  board->onAnimalUnlocked(at<AnimalMergeItem>(14, 11));
  // The weight of chain 1 drops from 100 to 100 / 4 = 25, while chain 3, at index 2, gets the full
  // 100.
  EXPECT_EQ(board->animalWeights[0], 25);
  EXPECT_EQ(board->animalWeights[2], 100);
  EXPECT_EQ(board->state.animal, 3);
  EXPECT_EQ(events->count("new order 1"), 1);  // no open magic order any more: none dealt
}

}  // namespace
}  // namespace mergetest
