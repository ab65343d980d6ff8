#include <string>

#include "StoreFixture.h"
#include "app/TimeText.h"
#include "engine/testing/ScopedTimeZone.h"

namespace {

using MergeGameDataTest = StoreTest;

TEST_F(MergeGameDataTest, FirstStartIsANewPlayerInTheTutorial) {
  MergeGameData* d = start();
  EXPECT_EQ(d->crownLevel, 1);
  EXPECT_EQ(d->expCount, 0);
  EXPECT_EQ(d->goldCount, 0);
  EXPECT_EQ(d->diamondCount, 0);
  EXPECT_EQ(d->wandTotal, 0);
  EXPECT_EQ(d->topUnlockedAnimal, 0);
  EXPECT_EQ(d->magicPercent, 100);
  EXPECT_EQ(d->tutorialStep, TutorialStep::Story);
  EXPECT_FALSE(d->firstTutorialEnded);
  EXPECT_EQ(std::string(d->itemUnlockStates), std::string(gItemUnlockStateCount, '0'));
  // The 80 energy of the first run is shown but not stored.
  EXPECT_EQ(d->powerCount, 80);
  EXPECT_EQ(settings().getInt("powercount", -1), 0);
  EXPECT_EQ(settings().getInt("gamecrowncount", -1), 1);
  EXPECT_EQ(settings().getString("itmunlsts").size(), size_t(gItemUnlockStateCount));
  EXPECT_EQ(d->getMakeBuidling(), 2);
  EXPECT_EQ(d->getGetProc(), 0);
}

TEST_F(MergeGameDataTest, RestartBeforeTheTutorialEndsClearsAgain) {
  MergeGameData* d = start();
  d->addGameGoldCount(50);
  d->addGameDiamondCount(7);
  d->onUnlockAnimal(2);
  d->setItemUnlockState(MergeKind(MergeItemType::Animal, 1, 0), 1);
  killAndReopen();

  d = start();
  EXPECT_EQ(d->goldCount, 0);
  EXPECT_EQ(d->diamondCount, 0);
  EXPECT_EQ(d->topUnlockedAnimal, 0);
  EXPECT_EQ(d->getItemUnlockState(MergeKind(MergeItemType::Animal, 1, 0)), 0);
  EXPECT_EQ(d->tutorialStep, TutorialStep::Story);
  EXPECT_EQ(settings().getInt("goldcount", -1), 0);
  EXPECT_EQ(settings().getInt("topunlockedanimal", -1), 0);

  // Once the tutorial has ended, progress is kept.
  d->addGameGoldCount(30);
  d->setFirstTutorialEnded();
  killAndReopen();
  d = start();
  EXPECT_EQ(d->goldCount, 30);
  EXPECT_EQ(d->tutorialStep, TutorialStep::Done);
}

TEST_F(MergeGameDataTest, ExperienceRaisesOneCrownLevelPerCall) {
  struct Case {
    int crown, exp, add;
    int wantCrown, wantExp;
  };
  const Case cases[] = {
      {1, 0, 19, 1, 19},      // below the first step of 20
      {1, 0, 20, 2, 0},       // exactly the step
      {1, 0, 130, 2, 110},    // covers 20 + 50 + 50, still one level
      {7, 10, 295, 8, 5},     // step 300 at level 7
      {39, 0, 4900, 40, 0},   // the last level reached
      {40, 0, 5100, 40, 0},   // the cap: the step is taken, the level stays
      {40, 100, 5050, 40, 50},
  };
  MergeGameData* d = startVeteran();
  int crownCalls = 0, expCalls = 0;
  d->crownListener = [&] { ++crownCalls; };
  d->expListener = [&] { ++expCalls; };
  for (const Case& c : cases) {
    d->setGameCrownLevel(c.crown);
    d->setGameExpCount(c.exp);
    crownCalls = expCalls = 0;
    d->addGameExpCount(c.add);
    EXPECT_EQ(d->crownLevel, c.wantCrown) << c.crown << " + " << c.add;
    EXPECT_EQ(d->expCount, c.wantExp) << c.crown << " + " << c.add;
    EXPECT_EQ(crownCalls, c.wantExp == c.exp + c.add ? 0 : 1) << c.crown << " + " << c.add;
    EXPECT_EQ(expCalls, 1);
    EXPECT_EQ(settings().getInt("gamecrowncount"), c.wantCrown);
    EXPECT_EQ(settings().getInt("gameexpcount"), c.wantExp);
  }
  d->crownListener = nullptr;
  d->expListener = nullptr;
  killAndReopen();
  d = start();
  EXPECT_EQ(d->crownLevel, 40);
  EXPECT_EQ(d->expCount, 50);
}

TEST_F(MergeGameDataTest, CountersNeverGoBelowZero) {
  MergeGameData* d = startVeteran();
  d->addGameDiamondCount(10);
  d->addGameDiamondCount(-25);
  EXPECT_EQ(d->diamondCount, 0);
  EXPECT_EQ(settings().getInt("diamondcount", -1), 0);
  // The whole amount asked for counts as spent.
  EXPECT_EQ(DailyAchievementManager::getInstance()
                ->achievements[int(DailyAchievementId::SpendDiamond)]
                .current,
            25);

  d->addGameGoldCount(-5);
  d->addPowerCount(-5);
  d->addFoodCount(3, -2);
  d->addDailyActCount(150);
  EXPECT_EQ(d->goldCount, 0);
  EXPECT_EQ(d->powerCount, 0);
  EXPECT_EQ(d->getFoodCount(3), 0);
  EXPECT_EQ(d->dailyActCount, 100);
  int before = -1, food = -1;
  d->dailyActListener = [&](int previous) { before = previous; };
  d->foodListeners[3] = [&](int count) { food = count; };
  d->addDailyActCount(-300);
  EXPECT_EQ(d->dailyActCount, 0);
  EXPECT_EQ(before, 100);
  d->addFoodCount(3, 4);
  EXPECT_EQ(food, 4);
  EXPECT_EQ(settings().getInt("food4"), 4);
  d->dailyActListener = nullptr;
  d->foodListeners[3] = nullptr;
  // Indexes outside the tables are refused, not written past the arrays.
  d->addFoodCount(11, 5);
  d->setCastleActivated(0);
  d->setCastleActivated(12);
  EXPECT_EQ(d->getFoodCount(11), 0);
  EXPECT_FALSE(settings().has("food12"));
  EXPECT_FALSE(settings().has("castleactivated12"));
}

TEST_F(MergeGameDataTest, WandTimeline) {
  MergeGameData* d = startVeteran();
  int calls = 0;
  d->wandListener = [&] { ++calls; };
  d->addStaticWand();
  d->addStaticWand();
  const int64_t bought = now();
  d->addTemporalWand();
  EXPECT_EQ(d->wandTotal, 3);
  EXPECT_EQ(d->wandCurrent, 3);
  EXPECT_EQ(settings().getString("wndtime"), formatTimeText(bought));

  clock().advanceWall(899);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 3);
  EXPECT_EQ(calls, 3);

  clock().advanceWall(1);  // 900 s after the purchase
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 2);
  EXPECT_EQ(d->wandCurrent, 2);
  EXPECT_EQ(d->wandTime, 0);
  EXPECT_EQ(settings().getString("wndtime"), "0");
  EXPECT_EQ(calls, 4);

  // returnWand never raises the ready wands beyond the total.
  d->returnWand();
  EXPECT_EQ(d->wandCurrent, 2);

  // A temporary wand that is in use when its time is up stays until one comes back.
  d->addTemporalWand();
  EXPECT_TRUE(d->useWand());
  EXPECT_TRUE(d->useWand());
  EXPECT_TRUE(d->useWand());
  EXPECT_FALSE(d->useWand());
  clock().advanceWall(1000);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 3);
  d->returnWand();  // the wand that came back is the one that expires
  EXPECT_EQ(d->wandTotal, 2);
  EXPECT_EQ(d->wandCurrent, 0);
  EXPECT_EQ(settings().getInt("wndtotal"), 2);
  EXPECT_EQ(settings().getInt("wndcur"), 0);
}

TEST_F(MergeGameDataTest, PermanentWandsNeverExpire) {
  // A stray stamp left with no wand at all must not take the first wand found later.
  settings().setString("wndtime", formatTimeText(now() - 5000));
  MergeGameData* d = startVeteran();
  for (int i = 0; i < 3; ++i) d->addStaticWand();
  clock().advanceWall(100000);
  d->updateWand(false);
  EXPECT_TRUE(d->useWand());
  d->returnWand();
  EXPECT_EQ(d->wandTotal, 3);
  EXPECT_EQ(d->wandCurrent, 3);

  // With a temporary wand on top of three permanent ones, only the temporary one goes.
  d->addTemporalWand();
  clock().advanceWall(900);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 3);
  EXPECT_EQ(d->wandCurrent, 3);
  killAndReopen();
  d = start();
  clock().advanceWall(100000);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 3);
  EXPECT_EQ(d->wandCurrent, 3);
}

// Every temporary wand goes 900 s after the latest purchase, restart or not; permanent wands
// stay whatever was bought around them.
TEST_F(MergeGameDataTest, TemporaryWandsAllExpireAfterTheLatestPurchase) {
  struct Case {
    const char* name;
    int permanent;
    int temporary;
    bool restartBetween;  // a kill and a new start between the purchases and the expiry
  };
  const Case cases[] = {
      {"two temporary, no permanent", 0, 2, false},
      {"two temporary, no permanent, restarted", 0, 2, true},
      {"one permanent and two temporary", 1, 2, true},
      {"two permanent and one temporary", 2, 1, false},
      {"three temporary", 0, 3, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings().setInt("wndtotal", 0);
    settings().setInt("wndcur", 0);
    settings().flush();
    killAndReopen();
    MergeGameData* d = startVeteran();
    for (int i = 0; i < c.permanent; ++i) d->addStaticWand();
    for (int i = 0; i < c.temporary; ++i) {
      if (i > 0) clock().advanceWall(60);
      d->addTemporalWand();
    }
    const int all = c.permanent + c.temporary;
    EXPECT_EQ(d->wandTotal, all);
    if (c.restartBetween) {
      killAndReopen();
      d = start();
    }
    clock().advanceWall(899);  // 899 s after the latest purchase
    d->updateWand(false);
    EXPECT_EQ(d->wandTotal, all);
    EXPECT_EQ(d->wandCurrent, all);
    clock().advanceWall(1);
    d->updateWand(false);
    EXPECT_EQ(d->wandTotal, c.permanent);
    EXPECT_EQ(d->wandCurrent, c.permanent);
    EXPECT_EQ(d->wandTime, 0);

    killAndReopen();
    d = start();
    clock().advanceWall(100000);
    d->updateWand(false);
    EXPECT_EQ(d->wandTotal, c.permanent);
    EXPECT_EQ(d->wandCurrent, c.permanent);
    EXPECT_EQ(settings().getInt("wndtotal"), c.permanent);
  }
}

TEST_F(MergeGameDataTest, TemporaryWandsInUseGoWhenTheyComeBack) {
  MergeGameData* d = startVeteran();
  d->addStaticWand();
  d->addTemporalWand();
  d->addTemporalWand();
  EXPECT_TRUE(d->useWand());
  EXPECT_TRUE(d->useWand());  // two of the three out on the board
  clock().advanceWall(900);
  d->updateWand(false);  // only the ready one can go
  EXPECT_EQ(d->wandTotal, 2);
  EXPECT_EQ(d->wandCurrent, 0);
  d->returnWand();  // that one is temporary and goes at once
  EXPECT_EQ(d->wandTotal, 1);
  EXPECT_EQ(d->wandCurrent, 0);
  d->returnWand();  // the permanent one stays
  EXPECT_EQ(d->wandTotal, 1);
  EXPECT_EQ(d->wandCurrent, 1);
  EXPECT_EQ(d->wandTime, 0);
  clock().advanceWall(100000);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 1);
}

// A profile written before temporary wands were counted has one while its stamp is set.
TEST_F(MergeGameDataTest, OldProfileStampIsOneTemporaryWand) {
  settings().setInt("wndtotal", 3);
  settings().setInt("wndcur", 3);
  settings().setString("wndtime", formatTimeText(now() - 100));
  MergeGameData* d = startVeteran();
  clock().advanceWall(799);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 3);
  clock().advanceWall(1);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 2);
  EXPECT_EQ(d->wandCurrent, 2);
  killAndReopen();
  d = start();
  clock().advanceWall(100000);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 2);
}

// A stamp left with no wand is cleared in the store as well as in memory: after a permanent
// wand and a restart it must not come back and take that wand.
TEST_F(MergeGameDataTest, StrayWandStampIsClearedInTheStore) {
  settings().setString("wndtime", formatTimeText(now() - 5000));
  MergeGameData* d = startVeteran();
  EXPECT_EQ(d->wandTime, 0);
  EXPECT_EQ(settings().getString("wndtime"), "0");
  d->addStaticWand();
  killAndReopen();
  d = start();
  clock().advanceWall(100000);
  d->updateWand(false);
  EXPECT_EQ(d->wandTotal, 1);
  EXPECT_EQ(d->wandCurrent, 1);
}

TEST_F(MergeGameDataTest, DayMarkerKeyUsesTheLocalDate) {
  struct Case {
    const char* zone;
    int64_t t;
    const char* key;
  };
  const Case cases[] = {
      {"UTC", 1734696000, "daily_124-11-20"},               // 20 Dec 2024, 12:00
      {"Asia/Tokyo", 1734634800, "daily_124-11-20"},        // 19 Dec 19:00 UTC is the 20th there
      {"America/New_York", 1734652800, "daily_124-11-19"},  // 20 Dec 00:00 UTC is the 19th
      {"UTC", 2214216000, "daily_140-2-1"},                 // 1 March 2040, past 2038
  };
  for (const Case& c : cases) {
    engine::ScopedTimeZone zone(c.zone);
    EXPECT_EQ(MergeGameData::getDayMarkerKey(c.t), c.key) << c.zone;
  }
}

TEST_F(MergeGameDataTest, EnergyDayCountersStartAgainOnANewDay) {
  MergeGameData* d = startVeteran();
  EXPECT_TRUE(d->todayIsNewDay());
  d->setDailyInformation(true);
  EXPECT_FALSE(d->todayIsNewDay());
  EXPECT_TRUE(settings().getBool("daily_124-11-20"));
  d->addEneryADSCountToday(2);
  d->addEnergyWithCoinCountToday(3);
  EXPECT_EQ(d->getEnergyADSCountToday(), 2);
  EXPECT_EQ(d->getEnergyWithCoinCountToday(), 3);

  clock().advanceWall(12 * 3600);  // midnight
  EXPECT_TRUE(d->todayIsNewDay());
  EXPECT_EQ(d->getEnergyADSCountToday(), 0);
  EXPECT_EQ(d->energyWithCoinCountToday, 0);
  // Zeroed in memory only.
  EXPECT_EQ(settings().getInt("energyadscount"), 2);
  EXPECT_EQ(settings().getInt("energywithcoincount"), 3);
  d->setEnergyWithCoinCountAndADSToday(0);
  EXPECT_EQ(settings().getInt("energyadscount", -1), 0);
  EXPECT_EQ(settings().getInt("energywithcoincount", -1), 0);
}

TEST_F(MergeGameDataTest, SignInNeedsAFullDayNotACalendarDay) {
  clock().setUnixTime(localUnixTime(2024, 12, 20, 23, 0));
  MergeGameData* d = startVeteran();
  EXPECT_TRUE(d->isSignableNow());
  const int64_t signedAt = now();
  d->onSignIn();
  EXPECT_EQ(d->curSignDay, 1);
  EXPECT_EQ(settings().getString("lastsigntime"), formatTimeText(signedAt));
  struct Case {
    int64_t after;
    bool signable;
  };
  const Case cases[] = {{0, false}, {3600, false}, {86399, false}, {86400, true}, {90000, true}};
  for (const Case& c : cases) {
    clock().setUnixTime(signedAt + c.after);
    EXPECT_EQ(d->isSignableNow(), c.signable) << c.after;
  }
}

TEST_F(MergeGameDataTest, WeeklyPointsStartAgainOnSunday) {
  MergeGameData* d = startVeteran();  // Friday 20 December
  d->addWeeklyActCount(5);
  d->addWeeklyActCount(2);
  struct Case {
    int64_t t;
    bool nextWeek;
    int count;
  };
  const Case cases[] = {
      {localUnixTime(2024, 12, 21, 23, 59, 59), false, 7},  // Saturday: same week
      {localUnixTime(2024, 12, 22, 0, 0, 0), true, 0},      // Sunday starts a new week
      {localUnixTime(2024, 12, 27, 12, 0, 0), true, 0},     // next Friday
  };
  for (const Case& c : cases) {
    clock().setUnixTime(c.t);
    EXPECT_EQ(d->isNextWeek(), c.nextWeek) << c.t;
    EXPECT_EQ(d->getWeeklyActCount(), c.count) << c.t;
  }
  clock().setUnixTime(localUnixTime(2024, 12, 22, 9, 0));
  d->addWeeklyActCount(3);
  EXPECT_EQ(d->getWeeklyActCount(), 3);
  EXPECT_EQ(settings().getInt("weeklyactcount"), 3);
  EXPECT_EQ(settings().getString("weeklyactlasttime"), formatTimeText(now()));
}

TEST_F(MergeGameDataTest, TimeTextsAreSixtyFourBit) {
  struct Case {
    const char* text;
    bool ok;
    int64_t value;
  };
  const Case cases[] = {
      {"1734696000", true, 1734696000},  // as older builds wrote them
      {"4102444800", true, 4102444800},  // 2100: no 32-bit wrap
      {"-5", true, -5},
      {" 12 ", true, 12},
      {"", false, 0},
      {"12abc", false, 0},
      {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    int64_t v = -1;
    EXPECT_EQ(parseTimeText(c.text, &v), c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(formatTimeText(4102444800), "4102444800");

  MergeGameData* d = startVeteran();
  d->setLastPowerBonusTime(4102444800);
  d->setLastShopbuildingSilverBoxtime(4102444800);
  d->setLastShopbuildingSilverBoxtime(100);  // earlier: ignored
  EXPECT_EQ(settings().getString("lastpowerbonustime"), "4102444800");
  settings().setString("lastsigntime", "garbage");
  settings().flush();
  killAndReopen();
  d = start();
  EXPECT_EQ(d->lastPowerBonusTime, 4102444800);
  EXPECT_EQ(d->lastShopBuildingSilverBoxTime, 4102444800);
  EXPECT_EQ(d->lastSignTime, 0);
  EXPECT_TRUE(h.log().contains("lastsigntime"));
}

// The stored times the store does sums with are taken from 2000 up to a year after now;
// anything else reads as absent, with one log line, before any sum can wrap.
TEST_F(MergeGameDataTest, StoredTimesOutsideASaneRangeReadAsAbsent) {
  const int64_t start = now();
  struct Case {
    const char* key;
    std::string text;
    bool kept;
    bool signable;
  };
  const Case cases[] = {
      {"lastsigntime", "9223372036854775807", false, true},  // the end of time
      {"lastsigntime", "-9223372036854775808", false, true},
      {"lastsigntime", formatTimeText(start + 400 * 86400LL), false, true},
      {"lastsigntime", "946684799", false, true},  // a second before 2000
      {"lastsigntime", "946684800", true, true},
      {"lastsigntime", formatTimeText(start + 300 * 86400LL), true, false},
      {"wndtime", "9223372036854775807", false, true},
      {"wndtime", "-9223372036854775808", false, true},
      {"wndtime", formatTimeText(start - 100), true, true},
      {"weeklyactlasttime", "-9223372036854775808", false, true},
      {"weeklyactlasttime", "9223372036854775807", false, true},
      {"weeklyactlasttime", formatTimeText(start - 3600), true, true},
  };
  for (const Case& c : cases) {
    const std::string key = c.key;
    SCOPED_TRACE(key + " " + c.text);
    // One permanent wand, and a temporary one when "wndtime" stands.
    settings().setInt("wndtotal", 2);
    settings().setInt("wndcur", 2);
    settings().setInt("wndtmpcnt", 1);
    settings().setString(c.key, c.text);
    settings().flush();
    killAndReopen();
    h.log().clear();
    MergeGameData* d = startVeteran();
    int64_t stored = 0;
    ASSERT_TRUE(parseTimeText(c.text, &stored));
    const int64_t value = key == "lastsigntime" ? d->lastSignTime
                          : key == "wndtime"    ? d->wandTime
                                                : d->weeklyActLastTime;
    // Without a stamp the week starts now, and a temporary wand is due at once.
    const int64_t absent = key == "weeklyactlasttime" ? start
                           : key == "wndtime"         ? start - 900
                                                      : 0;
    EXPECT_EQ(value, c.kept ? stored : absent);
    EXPECT_EQ(h.log().count(c.key), c.kept ? 0 : 1);

    // The sums over these times run on what was read.
    EXPECT_EQ(d->isSignableNow(), c.signable);
    d->updateWand(false);
    EXPECT_EQ(d->wandTotal, key == "wndtime" && c.kept ? 2 : 1);
    EXPECT_FALSE(d->isNextWeek());
    settings().remove(c.key);
  }
}

TEST_F(MergeGameDataTest, DamagedStoredNumbersAreBroughtIntoRange) {
  settings().setInt("gamecrowncount", 99);
  settings().setInt("topunlockedanimal", 30);
  settings().setInt("wndtotal", 2);
  settings().setInt("wndcur", 9);
  settings().setInt("goldcount", -40);
  MergeGameData* d = startVeteran();
  EXPECT_EQ(d->crownLevel, 40);
  EXPECT_EQ(d->topUnlockedAnimal, 11);
  EXPECT_EQ(d->wandCurrent, 2);
  EXPECT_EQ(d->goldCount, 0);
  EXPECT_TRUE(h.log().contains("gamecrowncount"));
  d->addGameExpCount(10);  // indexes the step table with the repaired level
  EXPECT_EQ(d->crownLevel, 40);
  d->setGameCrownLevel(0);
  EXPECT_EQ(d->crownLevel, 1);
}

}  // namespace
