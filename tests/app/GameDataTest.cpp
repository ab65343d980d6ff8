// The match-3 store: level passes with the weekend streak, level records, boosters, the
// rating data and creation from two threads at once.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "StoreFixture.h"
#include "app/GameData.h"
#include "engine/platform/Files.h"
#include "framework/LevelManager.h"

namespace {

// Checks GameData against the settings store below it, in both directions. A test plants settings
// before GameData is created, or changes values through its methods, and then often calls
// restart() so that the checks see what was stored and not what was still in memory. The clock is
// set by hand wherever the result depends on the weekday or on the age of a stored time. After
// each test the fixture deletes GameData and releases the level managers, so neither is carried
// into the next one.
class GameDataTest : public StoreTest {
 protected:
  ~GameDataTest() override {
    delete GameData::peekInstance();
    pro::LevelManagerFactory::release();
  }

  // A process kill and a new start, with GameData read again from the store.
  GameData* restart() {
    // GameData is deleted so that getInstance() has to build a new object from the store. Any
    // pointer taken earlier is dangling after this call, which is why the tests assign the result
    // back to g.
    delete GameData::peekInstance();
    killAndReopen();
    return GameData::getInstance();
  }

  void setNow(int64_t t) { clock().setUnixTime(t); }
};

TEST_F(GameDataTest, FirstStartHasTheDefaults) {
  GameData* g = GameData::getInstance();
  EXPECT_EQ(g->topLevel.load(), 1);
  EXPECT_EQ(g->topLevelRetryCount, 0);
  EXPECT_EQ(g->curWinStreak, 0);
  for (int t = 0; t < gBoosterTypeCount; ++t) EXPECT_EQ(g->boosterCounts[t], 3) << t;
  // With no rating time stored the answer is 7 days, not 0.
  EXPECT_EQ(g->getLastRateAbsDays(), 7);
  EXPECT_FALSE(g->isRateClickOk());
}

// Passing a level on a given day: the top level moves only when the top level is won, and
// the streak counts only when the new top level is above 14 on Friday to Sunday.
TEST_F(GameDataTest, LevelPassTableOverWeekdayAndLevel) {
  struct Case {
    const char* name;
    int day;  // of December 2024: 19 Thursday, 20 Friday ... 23 Monday
    int top, passed;
    int wantTop, wantStreak, wantRetries;
  };
  // The streak rule looks at the top level after the pass: on a Saturday, 14 becomes 15 and
  // counts, while 13 becomes 14 and does not. Winning level 10 with the top at 20 leaves the top
  // level, the streak and the 4 retries alone, yet the score and stars of level 10 are still
  // recorded.
  const Case cases[] = {
      {"top 14 on Saturday", 21, 14, 14, 15, 1, 0},
      {"top 14 on Friday", 20, 14, 14, 15, 1, 0},
      {"top 14 on Sunday", 22, 14, 14, 15, 1, 0},
      {"top 14 on Thursday", 19, 14, 14, 15, 0, 0},
      {"top 14 on Monday", 23, 14, 14, 15, 0, 0},
      {"top 13 on Saturday", 21, 13, 13, 14, 0, 0},
      {"lower level on Saturday", 21, 20, 10, 20, 0, 4},
      {"top 30 on Sunday", 22, 30, 30, 31, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings().setInt("toplevel", c.top);
    settings().setInt("retrycount", 4);
    settings().setInt("streak", 0);
    // Writes the planted values out before restart() kills the process, so the new GameData finds
    // them.
    settings().flush();
    setNow(localUnixTime(2024, 12, c.day, 20));
    GameData* g = restart();
    g->onLevelPass(c.passed, 100, 2);
    // What counts is what a new start reads back.
    g = restart();
    EXPECT_EQ(g->topLevel.load(), c.wantTop);
    EXPECT_EQ(g->curWinStreak, c.wantStreak);
    EXPECT_EQ(g->topLevelRetryCount, c.wantRetries);
    EXPECT_EQ(g->getLevelMaxScore(c.passed), 100);
    EXPECT_EQ(g->getLevelStar(c.passed), 2);
  }
}

TEST_F(GameDataTest, StarsAreClampedAndOnlyBetterResultsAreKept) {
  GameData* g = GameData::getInstance();
  g->onLevelPass(1, 500, 5);
  g = restart();
  // Reads the setting itself, because getLevelStar() clamps as well and would hide a 5 that had
  // been stored unclamped.
  EXPECT_EQ(settings().getInt("star1"), 3);
  EXPECT_EQ(g->getLevelMaxScore(1), 500);

  g->onLevelPass(1, 400, 1);  // worse on both counts
  g = restart();
  EXPECT_EQ(g->getLevelMaxScore(1), 500);
  EXPECT_EQ(g->getLevelStar(1), 3);

  g->onLevelPass(3, 900, 1);
  g->onLevelPass(3, 800, 2);  // fewer points, more stars: each kept on its own
  EXPECT_EQ(g->getLevelMaxScore(3), 900);
  EXPECT_EQ(g->getLevelStar(3), 2);

  g->onLevelPass(4, 10, -2);
  EXPECT_EQ(g->getLevelStar(4), 0);
  // The -2 is clamped to 0, which is no better than having no record, so no key is written.
  EXPECT_FALSE(settings().has("star4"));

  // A stored value out of range is read clamped.
  settings().setInt("star5", 9);
  EXPECT_EQ(g->getLevelStar(5), 3);
  g->setLevelStar(6, 7);
  EXPECT_EQ(settings().getInt("star6"), 3);
}

TEST_F(GameDataTest, BoosterKeysRoundTripThroughTheStore) {
  // Types 0 to 3 have numbered keys and types 4 to 7 named ones. Changing a key would cut players
  // off from the counts already stored under it.
  const char* keys[gBoosterTypeCount] = {"booster0",      "booster1",  "booster2",
                                         "booster3",      "boosterHammer", "boosterHV",
                                         "boosterBomb",   "boosterRubic"};
  GameData* g = GameData::getInstance();
  int calls[gBoosterTypeCount] = {};
  for (int t = 0; t < gBoosterTypeCount; ++t) {
    EXPECT_EQ(GameData::getBoosterKey(static_cast<BoosterType>(t)), keys[t]);
    // Capturing t by value gives each listener its own slot after the loop has moved on.
    g->boosterListeners[t] = [&calls, t] { ++calls[t]; };
    g->addBoosterCount(static_cast<BoosterType>(t), 10 * t);
  }
  g->decBoosterCount(BoosterType::Hammer);
  // Each add notifies once, even for type 0 where the amount is 0. Type 4 has a second call from
  // the decrement.
  for (int t = 0; t < gBoosterTypeCount; ++t) EXPECT_EQ(calls[t], t == 4 ? 2 : 1) << t;

  g = restart();
  for (int t = 0; t < gBoosterTypeCount; ++t) {
    int want = 3 + 10 * t - (t == 4 ? 1 : 0);
    EXPECT_EQ(g->boosterCounts[t], want) << t;
    // The default of -1 tells a missing key from a stored count. Type 4, for example, must hold 3
    // + 40 - 1 = 42.
    EXPECT_EQ(settings().getInt(keys[t], -1), want) << keys[t];
  }
}

TEST_F(GameDataTest, NamedBoosterKeysWinOverNumberedOnes) {
  settings().setInt("booster4", 40);
  settings().setInt("boosterHammer", 9);
  settings().setInt("booster2", 22);
  // Type 4 has a value under both names and must take 9 from boosterHammer, not 40 from booster4.
  // For type 2 the numbered key is the regular one, so 22 is read.
  GameData* g = GameData::getInstance();
  EXPECT_EQ(g->boosterCounts[4], 9);
  EXPECT_EQ(g->boosterCounts[2], 22);
}

TEST_F(GameDataTest, BoosterTypeOutOfRangeIsRefused) {
  GameData* g = GameData::getInstance();
  // 8 is one past the last type and -1 one before the first. Used as an index, either would reach
  // outside boosterCounts.
  g->addBoosterCount(static_cast<BoosterType>(8), 5);
  g->decBoosterCount(static_cast<BoosterType>(-1));
  EXPECT_TRUE(h.log().contains("booster type 8 refused"));
  EXPECT_TRUE(h.log().contains("booster type -1 refused"));
  EXPECT_FALSE(settings().has("booster8"));
  for (int t = 0; t < gBoosterTypeCount; ++t) EXPECT_EQ(g->boosterCounts[t], 3);
}

TEST_F(GameDataTest, RateTimeIsAnEightByteLittleEndianValue) {
  GameData* g = GameData::getInstance();
  int64_t start = now();
  g->setRateAbsDays();
  std::optional<std::vector<uint8_t>> raw = settings().getData("time_rate");
  ASSERT_TRUE(raw);
  ASSERT_EQ(raw->size(), 8u);
  EXPECT_EQ((*raw)[0], static_cast<uint8_t>(start & 0xff));
  EXPECT_EQ((*raw)[1], static_cast<uint8_t>((start >> 8) & 0xff));
  // The last byte is the highest one, which is 0 for any present-day time in seconds.
  EXPECT_EQ((*raw)[7], 0);
  EXPECT_EQ(g->getLastRateAbsDays(), 0);
  // Days are counted whole and rounded down: one second short of three days is still 2.
  setNow(start + 3 * 86400 - 1);
  EXPECT_EQ(g->getLastRateAbsDays(), 2);
  setNow(start + 3 * 86400);
  EXPECT_EQ(g->getLastRateAbsDays(), 3);
}

TEST_F(GameDataTest, RateTimeOfAnotherSizeOrTypeReadsAsAbsent) {
  GameData* g = GameData::getInstance();
  const std::vector<std::vector<uint8_t>> bad = {{}, {1, 2, 3, 4}, std::vector<uint8_t>(9, 0)};
  for (const auto& value : bad) {
    settings().setData("time_rate", value);
    EXPECT_EQ(g->getLastRateAbsDays(), 7) << value.size() << " bytes";
  }
  // Eight characters have the right length, so here it is the type of the stored value that must
  // make it read as absent.
  settings().setString("time_rate", "12345678");
  EXPECT_EQ(g->getLastRateAbsDays(), 7);
}

// A rating time before 2000 or more than a year ahead is damage: no prompt yet, one log line,
// and no day count from a subtraction that wraps.
TEST_F(GameDataTest, RateTimeOutsideASaneRangeReadsAsAbsent) {
  GameData* g = GameData::getInstance();
  const int64_t start = now();
  // Builds the stored form, lowest byte first. The time is made unsigned before the shift, so that
  // negative values such as INT64_MIN are split into bytes in a well-defined way.
  auto bytes = [](int64_t t) {
    std::vector<uint8_t> raw(8);
    for (int i = 0; i < 8; ++i) raw[i] = static_cast<uint8_t>(static_cast<uint64_t>(t) >> (8 * i));
    return raw;
  };
  struct Case {
    int64_t stored;
    int64_t days;
    bool logged;
  };
  const Case cases[] = {
      {INT64_MIN, 7, true},
      {INT64_MAX, 7, true},
      {0, 7, true},
      {946684799, 7, true},  // a second before 2000
      {start + 400 * 86400LL, 7, true},
      {start - 3 * 86400, 3, false},
      {start + 3600, 0, false},  // a clock put back a little
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    settings().setData("time_rate", bytes(c.stored));
    // Cleared for every case, so the count below covers this one call.
    h.log().clear();
    EXPECT_EQ(g->getLastRateAbsDays(), c.days);
    EXPECT_EQ(h.log().count("time_rate"), c.logged ? 1 : 0);
  }
}

TEST_F(GameDataTest, RatingSettersAreKeptWithoutAFlushUntilTheEngineFlushes) {
  GameData* g = GameData::getInstance();
  g->setRateLevelId(12);
  g->clickRateOk();
  EXPECT_EQ(g->getLastRateLevelId(), 12);
  EXPECT_TRUE(g->isRateClickOk());
  settings().flush();  // the engine's flush on going to the background
  g = restart();
  EXPECT_EQ(g->getLastRateLevelId(), 12);
  EXPECT_TRUE(g->isRateClickOk());
}

TEST_F(GameDataTest, FixTopLevelAdvancesAPassThatWasNotRecorded) {
  std::string list = h.writablePath() + "/levels.txt";
  ASSERT_TRUE(engine::Files::instance().writeStringAtomic(R"({"levels":[{},{},{}]})", list));
  struct NoLevels : pro::ILevelFactory {
    pro::ILevel* createLevel() override { return nullptr; }
  };
  struct Case {
    int top;
    bool starred;
    int want;
  };
  // A star on the top level means it was passed: with the top at 2, a star moves it to 3, and
  // without one it stays. Level 3 is the last in the list, so its star has nowhere to move the
  // top.
  const Case cases[] = {{2, true, 3}, {2, false, 2}, {3, true, 3}};
  GameData* g = GameData::getInstance();
  // Without the level list nothing changes.
  settings().setInt("star1", 1);
  g->fixTopLevel();
  EXPECT_EQ(g->topLevel.load(), 1);
  ASSERT_NE(pro::LevelManagerFactory::create("normal", new NoLevels, list.c_str()), nullptr);
  for (const Case& c : cases) {
    g->topLevel.store(c.top);
    // The first two cases share level 2, so the star left by the first must go before the second
    // runs.
    settings().remove(GameData::getLevelStarKey(c.top));
    if (c.starred) settings().setInt(GameData::getLevelStarKey(c.top), 2);
    g->fixTopLevel();
    EXPECT_EQ(g->topLevel.load(), c.want) << c.top << (c.starred ? " starred" : "");
    EXPECT_FALSE(settings().has("toplevel"));  // memory only
  }
}

TEST_F(GameDataTest, WinStreakPeriodAndRemainingTime) {
  settings().setInt("toplevel", 15);
  GameData* g = GameData::getInstance();
  struct Case {
    int day, hour;
    bool period;
    int64_t remain;
  };
  // On Saturday at 6:00 there are 18 hours left of that day plus all of Sunday. Outside the
  // weekend the time runs only to midnight, so Thursday at 20:00 gives 4 hours.
  const Case cases[] = {
      {20, 20, true, 4 * 3600 + 2 * 86400},  // Friday evening: the rest of the weekend
      {21, 6, true, 18 * 3600 + 86400},
      {22, 23, true, 3600},  // Sunday: only the rest of the day
      {19, 20, false, 4 * 3600},
  };
  for (const Case& c : cases) {
    setNow(localUnixTime(2024, 12, c.day, c.hour));
    EXPECT_EQ(g->isWinStreakPeriodNow(), c.period) << c.day;
    EXPECT_EQ(g->getWinStreakRemainTime(), c.remain) << c.day;
  }
  // A Saturday alone is not enough: the top level must be above 14, so 14 itself is refused.
  g->topLevel.store(14);
  setNow(localUnixTime(2024, 12, 21, 12));
  EXPECT_FALSE(g->isWinStreakPeriodNow());
}

TEST_F(GameDataTest, StreakCapAndClear) {
  GameData* g = GameData::getInstance();
  // Nine wins run into the cap of 6, and the restart shows that the capped number is also the one
  // stored.
  for (int i = 0; i < 9; ++i) g->plusCurWinStreak();
  EXPECT_EQ(g->curWinStreak, 6);
  g = restart();
  EXPECT_EQ(g->curWinStreak, 6);
  g->clearCurWinStreak();
  g = restart();
  EXPECT_EQ(g->curWinStreak, 0);
}

TEST_F(GameDataTest, TimesOnlyMoveForward) {
  GameData* g = GameData::getInstance();
  g->setLastWatchVideoTime(2000);
  g->setLastWatchVideoTime(1000);
  // This value does not fit in 32 bits, so it comes back intact only if both the field and the
  // stored form are wider.
  g->setLastWinStreakShowTime(5000000000LL);  // past 2038
  g = restart();
  EXPECT_EQ(g->lastWatchVideoTime, 2000);
  EXPECT_EQ(g->lastWinStreakShowTime, 5000000000LL);
}

TEST_F(GameDataTest, CorruptStoredValuesFallBackToSaneOnes) {
  settings().setInt("toplevel", -3);
  settings().setString("lastvideo", "12abc");
  settings().setInt("streak", -5);
  GameData* g = GameData::getInstance();
  EXPECT_EQ(g->topLevel.load(), 1);
  // The text starts with digits but is not a number as a whole, so it must read as 0 and not as
  // 12.
  EXPECT_EQ(g->lastWatchVideoTime, 0);
  EXPECT_EQ(g->curWinStreak, 0);
}

// Run under ThreadSanitizer: the splash loader and the host's thread race to create it.
TEST_F(GameDataTest, TwoThreadsCreatingItGetOneObject) {
  settings().setInt("toplevel", 42);
  for (int round = 0; round < 20; ++round) {
    // Each round starts without an object, so the race to create it is run again twenty times.
    delete GameData::peekInstance();
    std::atomic<int> ready{0};
    GameData* seen[4] = {};
    int levels[4] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
      threads.emplace_back([&, i] {
        ready.fetch_add(1);
        // Every thread counts itself in and spins until all four have arrived, so that the
        // getInstance() calls come as close together as possible.
        while (ready.load() < 4) {
        }
        seen[i] = GameData::getInstance();
        // Read at once on the creating thread's heels: 42 shows that the object was loaded before
        // another thread could get hold of it, where a half-made one might still show a default.
        levels[i] = seen[i]->topLevel.load();
      });
    }
    // Each thread writes only its own slots, and joining makes those writes visible here, so the
    // plain arrays need no lock.
    for (std::thread& t : threads) t.join();
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(seen[i], seen[0]);
      EXPECT_EQ(levels[i], 42);
    }
    EXPECT_EQ(GameData::peekInstance(), seen[0]);
  }
}

TEST_F(GameDataTest, CurrenciesGoToTheMergeStore) {
  GameData* g = GameData::getInstance();
  MergeGameData* m = MergeGameData::getInstance();
  // The balances are noted first, so the checks rest on the differences and not on what a new game
  // starts with.
  int gold = m->goldCount, diamonds = m->diamondCount, energy = m->powerCount;
  g->plusCoin(1000);
  g->plusDiamond(7);
  g->plusEnergy(3);
  EXPECT_EQ(m->goldCount, gold + 1000);
  EXPECT_EQ(g->getCoin(), m->goldCount);
  EXPECT_EQ(g->getDiamond(), diamonds + 7);
  EXPECT_EQ(g->getEnergy(), energy + 3);
}

}  // namespace
