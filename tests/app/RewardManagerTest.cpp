/*
 * Checks the six reward rows from their table defaults through counting, claiming, saving and
 * loading. Events reported to TaskManager reach a row as progress once the crown level is 6, and
 * the count stops at the row's target. A claim is upgradeLevel on the row itself, which changes
 * memory until save() writes it. After killAndReopen the tests start the game and fetch the
 * manager again before reading any row.
 */
#include <string>

#include "StoreFixture.h"

namespace {

using RewardManagerTest = StoreTest;

TEST_F(RewardManagerTest, RowsStartFromTheirTables) {
  struct Row {
    TASK_ID task;
    int target, step, bonus;
  };
  // In row index order, because the loop compares rows[i] with the row and the tables at i. The
  // step is what a claim adds to the target: row 0 goes from 80 to 80 + 100 = 180.
  const Row rows[] = {
      {TASK_ID::MERGE_OBJECTS, 80, 100, 3},      {TASK_ID::USE_WANDS, 20, 30, 3},
      {TASK_ID::FEED_ANIMALS, 30, 30, 2},        {TASK_ID::OPEN_CHESTS, 30, 20, 2},
      {TASK_ID::DISCOVER_NEW_ITEMS, 15, 15, 2},  {TASK_ID::DEFEAT_WITCH, 1, 1, 5},
  };
  startVeteran();
  RewardManager* m = RewardManager::getInstance();
  for (int i = 0; i < gRewardTaskCount; ++i) {
    const RewardTask& t = m->rewardTasks[i];
    EXPECT_EQ(t.index, i);
    EXPECT_EQ(t.target, rows[i].target) << i;
    EXPECT_EQ(t.current, 0) << i;
    EXPECT_EQ(t.bonus, rows[i].bonus) << i;
    EXPECT_EQ(gRewardTaskIds[i], rows[i].task) << i;
    EXPECT_EQ(gRewardTargetSteps[i], rows[i].step) << i;
    EXPECT_EQ(gRewardTaskIndices[static_cast<int>(rows[i].task)], i);
  }
}

TEST_F(RewardManagerTest, CountingStartsAtCrownLevelSix) {
  MergeGameData* d = startVeteran();
  RewardManager* m = RewardManager::getInstance();
  int calls = 0;
  m->changeListener = [&] { ++calls; };
  d->setGameCrownLevel(5);
  // The argument is not the amount: the same call at level 6 adds just 1.
  TaskManager::getInstance()->onMergeItems(3);
  EXPECT_EQ(m->rewardTasks[0].current, 0);
  // Below the level nothing is written either, not even a zero.
  EXPECT_FALSE(settings().has("rewardcurcnt0"));
  EXPECT_EQ(calls, 0);

  d->setGameCrownLevel(6);
  TaskManager::getInstance()->onMergeItems(3);
  EXPECT_EQ(m->rewardTasks[0].current, 1);
  EXPECT_EQ(settings().getInt("rewardcurcnt0"), 1);
  EXPECT_EQ(calls, 1);
  m->updateRewardProgress(6, 1);  // no such row
  m->updateRewardProgress(-1, 1);
  EXPECT_EQ(calls, 1);
  m->changeListener = nullptr;
}

TEST_F(RewardManagerTest, AClaimRaisesTargetAndBonus) {
  MergeGameData* d = startVeteran();
  d->setGameCrownLevel(6);
  RewardManager* m = RewardManager::getInstance();
  // 200 is cut to the target of 80, and the surplus is not carried over to the next target.
  m->updateRewardProgress(0, 200);
  RewardTask& merges = m->rewardTasks[0];
  EXPECT_EQ(merges.current, 80);
  merges.upgradeLevel();
  EXPECT_EQ(merges.target, 180);
  EXPECT_EQ(merges.current, 80);
  EXPECT_EQ(merges.bonus, 4);
  EXPECT_EQ(settings().getInt("rewardtarcnt0", -1), 80);  // memory only until the next save

  // Witch defeats: 1, then 2, then 3 in total, paying 5, 6, 7 diamonds.
  RewardTask& witch = m->rewardTasks[5];
  const int wantTargets[] = {1, 2, 3};
  const int wantBonus[] = {5, 6, 7};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(witch.target, wantTargets[k]);
    EXPECT_EQ(witch.bonus, wantBonus[k]);
    EXPECT_FALSE(witch.isComplete());
    TaskManager::getInstance()->onDefeatWitch();
    EXPECT_TRUE(witch.isComplete());
    TaskManager::getInstance()->onDefeatWitch();  // complete: waits for the claim
    EXPECT_EQ(witch.current, wantTargets[k]);
    witch.upgradeLevel();
  }
  m->save();
  killAndReopen();
  startVeteran();
  m = RewardManager::getInstance();
  EXPECT_EQ(m->rewardTasks[0].target, 180);
  EXPECT_EQ(m->rewardTasks[0].current, 80);
  EXPECT_EQ(m->rewardTasks[0].bonus, 4);
  // The third claim moved the row on once more: target 3 + 1, bonus 7 + 1, with the count still at
  // 3.
  EXPECT_EQ(m->rewardTasks[5].target, 4);
  EXPECT_EQ(m->rewardTasks[5].current, 3);
  EXPECT_EQ(m->rewardTasks[5].bonus, 8);
}

TEST_F(RewardManagerTest, LoadIgnoresCountsDuringTheTutorialAndRepairsDamage) {
  settings().setInt("rewardcurcnt2", 12);
  settings().setInt("rewardtarcnt3", 0);
  settings().setInt("rewardbonus3", -9);
  settings().setInt("rewardcurcnt1", 500);
  start();  // a first run
  RewardManager* m = RewardManager::getInstance();
  EXPECT_EQ(m->rewardTasks[2].current, 0);
  MergeGameData::getInstance()->setFirstTutorialEnded();
  killAndReopen();
  start();
  m = RewardManager::getInstance();
  // The first run showed 0 but left the stored 12 alone, so it is read once the tutorial has
  // ended.
  EXPECT_EQ(m->rewardTasks[2].current, 12);
  // A stored target of 0 and a bonus of -9 are replaced by the table's 30 and 2.
  EXPECT_EQ(m->rewardTasks[3].target, 30);
  EXPECT_EQ(m->rewardTasks[3].bonus, 2);
  EXPECT_EQ(m->rewardTasks[1].current, 20);  // not beyond the target
  EXPECT_TRUE(h.log().contains("RewardManager"));
}

}  // namespace
