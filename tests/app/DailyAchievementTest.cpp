#include <string>

#include "StoreFixture.h"

namespace {

using D = DailyAchievementId;

class DailyAchievementTest : public StoreTest {
 protected:
  DailyAchievement& row(D id) {
    return DailyAchievementManager::getInstance()->achievements[static_cast<int>(id)];
  }
  // The merge scene's day change: it marks the day once it has seen it.
  void markToday() { MergeGameData::getInstance()->setDailyInformation(true); }
  void expectFreshDay(const char* when) {
    for (int i = 0; i < gDailyAchieveCount; ++i) {
      const DailyAchievement& r = row(static_cast<D>(i));
      EXPECT_EQ(r.current, i == 0 ? 1 : 0) << when << " " << gDailyAchieveNames[i];
      EXPECT_FALSE(r.claimed) << when << " " << gDailyAchieveNames[i];
    }
  }
};

TEST_F(DailyAchievementTest, RowsComeFromTheTables) {
  startVeteran();
  const int targets[] = {1, 20, 5, 10, 9, 5, 5, 350, 10, 1, 25};
  for (int i = 0; i < gDailyAchieveCount; ++i) {
    EXPECT_EQ(static_cast<int>(row(static_cast<D>(i)).id), i);
    EXPECT_EQ(row(static_cast<D>(i)).target, targets[i]);
  }
}

TEST_F(DailyAchievementTest, ANewDayStartsAgainAndTheSameDayRestores) {
  startVeteran();
  expectFreshDay("first start");
  EXPECT_TRUE(row(D::OpenGame).isComplete());
  DailyAchievementManager* m = DailyAchievementManager::getInstance();
  m->updateDailyAchieve(D::MakeAnyMerges, 5);
  row(D::OpenGame).claimed = true;  // as the dialog claims it
  m->save();
  markToday();

  // Same day, after the process was killed in the background.
  h.background();
  h.foreground();
  killAndReopen();
  startVeteran();
  EXPECT_EQ(row(D::MakeAnyMerges).current, 5);
  EXPECT_TRUE(row(D::OpenGame).claimed);
  EXPECT_EQ(row(D::OpenGame).current, 1);

  // The next day everything starts again, with the start of the game counted.
  clock().advanceWall(86400);
  killAndReopen();
  startVeteran();
  expectFreshDay("next day");

  // The day is marked and the game is killed before any counter moves: yesterday's counts and
  // claims must not come back.
  markToday();
  h.background();
  h.foreground();
  killAndReopen();
  startVeteran();
  expectFreshDay("restart on the next day");
}

TEST_F(DailyAchievementTest, StoredCountsAreIgnoredDuringTheTutorial) {
  settings().setInt("DailyAchievementCurrentCount1", 7);
  settings().setBool(MergeGameData::getDayMarkerKey(now()), true);
  MergeGameData* d = start();  // a first run: tutorial step 0
  EXPECT_EQ(d->tutorialStep, TutorialStep::Story);
  EXPECT_EQ(row(D::MakeAnyMerges).current, 0);
  d->setFirstTutorialEnded();
  killAndReopen();
  start();
  EXPECT_EQ(row(D::MakeAnyMerges).current, 7);
}

TEST_F(DailyAchievementTest, DamagedCountsAreKeptInRange) {
  settings().setInt("DailyAchievementCurrentCount7", 9999);
  settings().setInt("DailyAchievementCurrentCount2", -4);
  settings().setBool(MergeGameData::getDayMarkerKey(now()), true);
  startVeteran();
  EXPECT_EQ(row(D::CollectGolds).current, 350);
  EXPECT_EQ(row(D::MergeFiveObjects).current, 0);
}

TEST_F(DailyAchievementTest, CountsStopAtTheTarget) {
  startVeteran();
  DailyAchievementManager* m = DailyAchievementManager::getInstance();
  int calls = 0;
  m->changeListener = [&] { ++calls; };
  m->updateDailyAchieve(D::CollectGolds, 400);
  EXPECT_EQ(row(D::CollectGolds).current, 350);
  EXPECT_EQ(settings().getInt("DailyAchievementCurrentCount7"), 350);
  EXPECT_EQ(calls, 1);

  settings().setInt("DailyAchievementCurrentCount7", -1);  // marks any later write
  m->updateDailyAchieve(D::CollectGolds, 20);
  m->updateDailyAchieve(static_cast<D>(11), 1);
  m->updateDailyAchieve(static_cast<D>(-1), 1);
  EXPECT_EQ(row(D::CollectGolds).current, 350);
  EXPECT_EQ(settings().getInt("DailyAchievementCurrentCount7"), -1);
  EXPECT_EQ(calls, 1);
  m->changeListener = nullptr;
}

TEST_F(DailyAchievementTest, DisplayListsClaimableThenInProgressThenClaimed) {
  startVeteran();
  DailyAchievementManager* m = DailyAchievementManager::getInstance();
  for (int i = 0; i < gDailyAchieveCount; ++i) m->achievements[i].current = 0;
  for (D id : {D::OpenGame, D::UseMagicStick}) {
    row(id).current = row(id).target;
    row(id).claimed = true;
  }
  for (D id : {D::CompleteOrder, D::WatchAds}) row(id).current = row(id).target;
  m->sortTasks();
  // The swaps decide the order inside each group.
  const int want[] = {5, 9, 4, 1, 6, 7, 8, 2, 10, 3, 0};
  for (int j = 0; j < gDailyAchieveCount; ++j) {
    EXPECT_EQ(static_cast<int>(m->displayAchievements[j].id), want[j]) << "position " << j;
    EXPECT_EQ(m->displayPositions[want[j]], j);
  }
  // Sorting copies: the rows by id are untouched.
  for (int i = 0; i < gDailyAchieveCount; ++i)
    EXPECT_EQ(static_cast<int>(m->achievements[i].id), i);
}

}  // namespace
