#pragma once
// The player's store of the merge mode: currencies, energy, crowns, wands, foods, activity
// points, sign-in, lottery, shop timers, castles, the tutorial state and the item unlock
// register. Read once from the settings store when created; every setter writes its key at
// once (most flush too). Main thread only.
#include <cstdint>
#include <functional>
#include <string>

#include "app/ItemUnlockRegister.h"
#include "merge/board/MergeKind.h"

namespace engine {
class Settings;
}

// The scripted first run of the merge mode; above CleanHelp the tutorial is over.
namespace TutorialStep {
enum Value : int32_t {
  Story = 0,
  MergeHelp = 1,
  AdventureHelp = 2,
  UnlockHelp = 3,
  AnimalThanks = 4,
  MergeHint1 = 5,
  MergeHint2 = 6,
  MergeHint3 = 7,
  TreeHint = 8,
  CollectFood = 9,
  CollectAllFood = 10,
  FeedTask = 11,
  Feeding = 12,
  AttackWitch = 13,
  WitchRetreat = 14,
  CleanGrass = 15,
  CleanHelp = 16,
  Done = 17,
};
}

constexpr int gMaxCrownLevel = 40;
constexpr int gFoodKindCount = 11;
constexpr int gCastleCount = 11;
constexpr int gLotterySlotCount = 8;
constexpr int gDailyActivityRewardCount = 5;
constexpr int gWeeklyActivityRewardCount = 3;
constexpr int gMaxDailyActCount = 100;
// A temporary wand lasts this long.
constexpr int64_t gTemporalWandSeconds = 900;
constexpr int64_t gSignInInterval = 86400;

// Experience needed to leave crown level L, at index L - 1 (the top bar reads it too).
extern const int32_t gExpLevelSteps[41];

class MergeGameData {
 public:
  static MergeGameData* getInstance();
  // The instance when one exists; never creates it.
  static MergeGameData* peekInstance() { return _instance; }
  ~MergeGameData();
  MergeGameData(const MergeGameData&) = delete;
  MergeGameData& operator=(const MergeGameData&) = delete;

  void save();
  // A new player (the first-run flags and the tutorial step are kept); saved.
  void clear();

  // ---- counters ----
  void setGameCrownLevel(int n);
  void addGameCrownLevel(int n);
  void setGameExpCount(int n);
  // At most one crown level per call; the rest stays as experience.
  void addGameExpCount(int n);
  void setPowerCount(int n);
  void addPowerCount(int n);
  void setGameGoldCount(int n);
  void addGameGoldCount(int n);
  void setGameDiamondCount(int n);
  // A negative n counts as spent diamonds for the daily achievements first.
  void addGameDiamondCount(int n);
  void addMagicPercent(int n);
  int getFoodCount(int i) const;  // i 0 to 10
  void addFoodCount(int i, int n);  // not flushed
  void setCastleActivated(int n);  // castle 1 to 11; not flushed
  void setActivityChecked(int i, bool b);  // daily 0 to 4
  void setWeeklyActivityChecked(int i, bool b);  // weekly 0 to 2
  void setLotteryLastElected(int i, bool b);  // 0 to 7
  void setDailyActCount(int n);
  void addDailyActCount(int n);
  void onUnlockAnimal(int n);
  void setFirstTutorialEnded();
  void setPlayTutorialShown();

  // ---- times ----
  void setLastPowerBonusTime(int64_t t);
  // Only a later time is taken.
  void setLastShopbuildingSilverBoxtime(int64_t t);
  void setLastLotteryResetTime(int64_t t);
  void setLastShopEnergyFreeTime(int64_t t);

  // ---- weeks (local time, weeks start on Sunday) ----
  bool isNextWeek() const;
  int getWeeklyActCount() const;
  void addWeeklyActCount(int n);

  // ---- sign-in: a full day after the last one, not a calendar day ----
  bool isSignableNow() const;
  void onSignIn();

  // ---- days ----
  // "daily_<years since 1900>-<month from 0>-<day>" of the local date of t.
  static std::string getDayMarkerKey(int64_t t);
  bool todayIsNewDay() const;
  void setDailyInformation(bool);  // not flushed
  int getEnergyADSCountToday();
  int getEnergyWithCoinCountToday();
  void addEneryADSCountToday(int n);
  void addEnergyWithCoinCountToday(int n);
  void setEnergyWithCoinCountAndADSToday(int);

  // ---- wands ----
  void addStaticWand();
  // Raises the total until gTemporalWandSeconds after the latest temporary wand.
  void addTemporalWand();
  // Takes expired temporary wands away, as many as are ready (the rest when they come
  // back); permanent wands are never taken. force stores and notifies anyway.
  void updateWand(bool force);
  bool useWand();
  void returnWand();

  // ---- order steps (read from the store each time) ----
  void setMakeBuilding(int n);
  int getMakeBuidling() const;
  void setGetProc(int n);
  int getGetProc() const;

  // ---- item unlock register ----
  int getItemUnlockState(const MergeKind& kind) const;
  bool isItemUnlocked(const MergeKind& kind) const;
  bool isAnimalUnlocked(int n) const;
  // Only raises a state; a first discovery (state 1) counts for the orders.
  void setItemUnlockState(const MergeKind& kind, int state);
  bool hasNewlyUnlockItems(ARCHIVE_BUTTON_ITEM tab) const;
  bool hasNewlyUnlockItems() const;

  engine::Settings* store;
  int32_t crownLevel = 1;
  int32_t expCount = 0;
  int32_t powerCount = 0;
  int32_t goldCount = 0;
  int32_t diamondCount = 0;
  std::function<void()> crownListener;
  std::function<void()> expListener;
  std::function<void()> energyListener;
  std::function<void()> goldListener;
  std::function<void()> diamondListener;
  int32_t wandTotal = 0;
  int32_t wandCurrent = 0;
  // Temporary wands within wandTotal; they all go gTemporalWandSeconds after the latest one.
  int32_t wandTemporalCount = 0;
  int64_t wandTime = 0;  // the latest temporary wand; 0: none
  std::function<void()> wandListener;
  int32_t foodCounts[gFoodKindCount] = {};
  std::function<void(int)> foodListeners[gFoodKindCount];
  int64_t lastShopBuildingSilverBoxTime = 0;
  int64_t lastShopEnergyFreeTime = 0;
  int32_t energyAdsCountToday = 0;
  int32_t energyWithCoinCountToday = 0;
  int64_t lastLotteryResetTime = 0;
  bool lotteryLastElected[gLotterySlotCount] = {};
  int32_t dailyActCount = 0;
  int32_t weeklyActCount = 0;
  std::function<void(int)> dailyActListener;  // gets the value before the change
  int64_t weeklyActLastTime = 0;
  // 0 to 4 the daily activity rewards, 5 to 7 the weekly ones.
  bool activityChecked[gDailyActivityRewardCount + gWeeklyActivityRewardCount] = {};
  int64_t lastPowerBonusTime = 0;
  int32_t curSignDay = 0;
  int64_t lastSignTime = 0;
  int32_t topUnlockedAnimal = 0;
  bool castleActivated[gCastleCount] = {};
  char itemUnlockStates[gItemUnlockStateCount + 1] = {};
  std::function<void()> unlockListener;
  int32_t magicPercent = 100;
  bool firstTutorialEnded = false;
  int32_t tutorialStep = TutorialStep::Story;  // never stored
  bool playTutorialShown = false;

 private:
  MergeGameData();
  void storeTime(const char* key, int64_t t);
  // ranged: a time the store does sums with, so one outside isStoredTimeInRange reads as 0.
  int64_t readTime(const char* key, bool ranged = false) const;
  void storeWands();
  void notify(const std::function<void()>& listener) const {
    if (listener) listener();
  }

  static MergeGameData* _instance;
};
