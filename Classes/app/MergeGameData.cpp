/*
 * Loads the player's merge-mode values from the settings store into plain fields and writes
 * changes back key by key. The constructor reads the values, brings many into range, drops the
 * energy counts of an earlier day and starts a new player while the first tutorial has not ended.
 * After that a typical setter changes the field, writes its key, flushes and calls the matching
 * listener, while save writes a larger set with one flush. Wands, weeks and days depend on stamps
 * or markers compared with the clock at the moment of use, as no timer runs here.
 */
#include "app/MergeGameData.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "app/TaskManager.h"
#include "app/TimeText.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Settings.h"
#include "framework/Util.h"

// Crown level 1 takes 20 points to leave, level 2 takes 50 and level 7 takes 300. addGameExpCount
// clamps the level to 40, so the highest entry it reads is index 39, 5100.
const int32_t gExpLevelSteps[41] = {
    20,   50,   50,   50,   50,   50,   300,  350,  400,  450,  500,  600,  700,  800,
    900,  1000, 1150, 1300, 1450, 1600, 1750, 1900, 2050, 2200, 2350, 2500, 2650, 2800,
    2950, 3100, 3300, 3500, 3700, 3900, 4100, 4300, 4500, 4700, 4900, 5100, 5300};

MergeGameData* MergeGameData::_instance = nullptr;

namespace {

// These texts name values already in players' settings, so their spelling has to stay as it is,
// odd ones included. A changed key finds nothing and reads back as its default.
const char* const kCrown = "gamecrowncount";
const char* const kExp = "gameexpcount";
const char* const kPower = "powercount";
const char* const kGold = "goldcount";
const char* const kDiamond = "diamondcount";
const char* const kWandTotal = "wndtotal";
const char* const kWandCurrent = "wndcur";
const char* const kWandTime = "wndtime";
const char* const kWandTemporal = "wndtmpcnt";
const char* const kSilverBoxTime = "lastbuildingsilvertime";
const char* const kEnergyFreeTime = "lastenergyfreetime";
const char* const kLotteryResetTime = "lastlotteryresettime";
const char* const kDailyAct = "dailyactcount";
const char* const kWeeklyAct = "weeklyactcount";
const char* const kPowerBonusTime = "lastpowerbonustime";
const char* const kWeeklyActTime = "weeklyactlasttime";
const char* const kSignDay = "cursignday";
const char* const kSignTime = "lastsigntime";
const char* const kUnlockStates = "itmunlsts";
const char* const kTopAnimal = "topunlockedanimal";
const char* const kEnergyAds = "energyadscount";
const char* const kEnergyCoin = "energywithcoincount";
const char* const kMagicPercent = "magicpercent";
const char* const kFirstTutorial = "firsttutorial";
const char* const kPlayTutorial = "playtutshow";
const char* const kMakeBuilding = "makebuidling";
const char* const kGetCrop = "getcrop";

// The longest prefix used below has 26 characters, so 64 leaves ample room for any int and the
// closing zero.
std::string keyOf(const char* prefix, int n) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s%d", prefix, n);
  return buffer;
}

// Foods are indexed from 0 but their keys count from 1: index 0 is "food1" and index 10 is
// "food11".
std::string foodKey(int i) { return keyOf("food", i + 1); }
std::string dailyCheckedKey(int i) { return keyOf("activitycheckeddaily", i); }
std::string weeklyCheckedKey(int i) { return keyOf("weeklyactivitycheckeddaily", i); }
std::string lotteryKey(int i) { return keyOf("lotterylastelected", i); }
std::string castleKey(int n) { return keyOf("castleactivated", n); }

// A stored number outside what the game can use is brought into range (logged), so a damaged
// store never indexes past a table.
int readInt(const engine::Settings& s, const char* key, int def, int lo, int hi) {
  int v = s.getInt(key, def);
  if (v < lo || v > hi) {
    // Just the returned value is corrected; the store keeps the old number until something writes
    // the key again. A stored crown level of 99 gives 40.
    int fixed = std::clamp(v, lo, hi);
    engine::log::warn("MergeGameData: stored %s = %d is out of range, using %d", key, v, fixed);
    return fixed;
  }
  return v;
}

constexpr int kIntMax = 0x7fffffff;

bool validIndex(int i, int count, const char* what) {
  if (i >= 0 && i < count) return true;
  engine::log::warn("MergeGameData: %s index %d is out of range", what, i);
  return false;
}

}  // namespace

// Built on first use. Since the constructor sets _instance itself, a nested call made while it
// runs gets the same object, possibly with fields not yet loaded, instead of starting a second
// one.
MergeGameData* MergeGameData::getInstance() {
  if (!_instance) _instance = new MergeGameData();
  return _instance;
}

MergeGameData::MergeGameData() : store(&engine::Settings::instance()) {
  // Set first: the steps below may reach stores that ask for this one.
  _instance = this;
  const engine::Settings& s = *store;
  crownLevel = readInt(s, kCrown, 1, 1, gMaxCrownLevel);
  expCount = s.getInt(kExp, 0);
  powerCount = readInt(s, kPower, 0, 0, kIntMax);
  goldCount = readInt(s, kGold, 0, 0, kIntMax);
  diamondCount = readInt(s, kDiamond, 0, 0, kIntMax);
  wandTotal = readInt(s, kWandTotal, 0, 0, kIntMax);
  // Read after wandTotal, which is its upper bound: a total of 2 with a stored current of 5 gives
  // 2.
  wandCurrent = readInt(s, kWandCurrent, 0, 0, wandTotal);
  wandTime = readTime(kWandTime, true);
  // Profiles from before the count had at most one temporary wand, running while a stamp was set.
  wandTemporalCount =
      readInt(s, kWandTemporal, wandTime != 0 && wandTotal > 0 ? 1 : 0, 0, wandTotal);
  if (wandTemporalCount == 0) {
    // A stamp with no temporary wand belongs to nothing. Left in the store it would come back
    // at the next start and take away a wand bought meanwhile.
    wandTime = 0;
    // The raw text is compared because readTime also returns 0 for a stamp it rejected, and that
    // text must be overwritten too. All four wand fields are loaded by now, so storeWands writes a
    // consistent set.
    if (s.getString(kWandTime, "0") != "0") storeWands();
  } else if (wandTime == 0) {
    // Temporary wands whose stamp is lost are due at once: none may stay for good.
    wandTime = engine::unixTime() - gTemporalWandSeconds;
  }
  for (int i = 0; i < gFoodKindCount; ++i)
    foodCounts[i] = readInt(s, foodKey(i).c_str(), 0, 0, kIntMax);
  for (int i = 0; i < gDailyActivityRewardCount; ++i)
    activityChecked[i] = s.getBool(dailyCheckedKey(i), false);
  // Weekly rewards share the array with the daily ones but have keys of their own: weekly 0 is
  // slot 5 in memory and number 0 in its key.
  for (int i = 0; i < gWeeklyActivityRewardCount; ++i)
    activityChecked[gDailyActivityRewardCount + i] = s.getBool(weeklyCheckedKey(i), false);
  lastShopBuildingSilverBoxTime = readTime(kSilverBoxTime);
  lastShopEnergyFreeTime = readTime(kEnergyFreeTime);
  lastLotteryResetTime = readTime(kLotteryResetTime);
  for (int i = 0; i < gLotterySlotCount; ++i) lotteryLastElected[i] = s.getBool(lotteryKey(i), false);
  dailyActCount = readInt(s, kDailyAct, 0, 0, gMaxDailyActCount);
  weeklyActCount = readInt(s, kWeeklyAct, 0, 0, kIntMax);
  lastPowerBonusTime = readTime(kPowerBonusTime);
  weeklyActLastTime = readTime(kWeeklyActTime, true);
  curSignDay = readInt(s, kSignDay, 0, 0, kIntMax);
  lastSignTime = readTime(kSignTime, true);
  readItemUnlockStates(s.getString(kUnlockStates, ""), itemUnlockStates);
  topUnlockedAnimal = readInt(s, kTopAnimal, 0, 0, gMergeChainCount);
  for (int n = 1; n <= gCastleCount; ++n) castleActivated[n - 1] = s.getBool(castleKey(n), false);
  energyAdsCountToday = readInt(s, kEnergyAds, 0, 0, kIntMax);
  energyWithCoinCountToday = readInt(s, kEnergyCoin, 0, 0, kIntMax);
  magicPercent = s.getInt(kMagicPercent, 100);
  firstTutorialEnded = s.getBool(kFirstTutorial, false);
  // With no usable stamp, the stored weekly count is taken as belonging to the current week; a
  // stamp of 0 would make isNextWeek true and hide it.
  if (weeklyActLastTime == 0) weeklyActLastTime = engine::unixTime();

  // No marker for today means the loaded counts belong to an earlier day. They are zeroed in
  // memory here, and the store follows at the next write of each key.
  if (todayIsNewDay()) {
    energyAdsCountToday = 0;
    energyWithCoinCountToday = 0;
  }

  if (!firstTutorialEnded) {
    // Until the tutorial has ended once, every start is a first run.
    clear();
    tutorialStep = TutorialStep::Story;
    powerCount = 80;  // shown only; "powercount" stays 0 until an energy setter writes it
  } else {
    tutorialStep = TutorialStep::Done;
    playTutorialShown = s.getBool(kPlayTutorial, false);
  }
}

// Resets the pointer, so peekInstance gives null afterwards and a later getInstance loads a new
// object from the settings.
MergeGameData::~MergeGameData() {
  if (_instance == this) _instance = nullptr;
}

// Both unreadable text and a ranged time outside the limits give 0, the same as a missing key.
// Callers therefore need to handle 0 as "no stamp" and nothing else.
int64_t MergeGameData::readTime(const char* key, bool ranged) const {
  std::string text = store->getString(key, "0");
  int64_t t = 0;
  if (!parseTimeText(text, &t)) {
    engine::log::warn("MergeGameData: stored %s \"%s\" is not a time, using 0", key, text.c_str());
    return 0;
  }
  // The range is checked against the present clock, so the same stored text can pass at one start
  // and be refused at another.
  if (ranged && !isStoredTimeInRange(t, engine::unixTime())) {
    engine::log::warn("MergeGameData: stored %s %s is out of range, using 0", key, text.c_str());
    return 0;
  }
  return t;
}

void MergeGameData::storeTime(const char* key, int64_t t) {
  store->setString(key, formatTimeText(t));
}

void MergeGameData::save() {
  engine::Settings& s = *store;
  s.setInt(kCrown, crownLevel);
  s.setInt(kExp, expCount);
  s.setInt(kPower, powerCount);
  s.setInt(kGold, goldCount);
  s.setInt(kDiamond, diamondCount);
  s.setInt(kWandTotal, wandTotal);
  s.setInt(kWandCurrent, wandCurrent);
  storeTime(kWandTime, wandTime);
  s.setInt(kWandTemporal, wandTemporalCount);
  for (int i = 0; i < gFoodKindCount; ++i) s.setInt(foodKey(i), foodCounts[i]);
  for (int i = 0; i < gDailyActivityRewardCount; ++i)
    s.setBool(dailyCheckedKey(i), activityChecked[i]);
  storeTime(kSilverBoxTime, lastShopBuildingSilverBoxTime);
  storeTime(kEnergyFreeTime, lastShopEnergyFreeTime);
  storeTime(kLotteryResetTime, lastLotteryResetTime);
  for (int i = 0; i < gLotterySlotCount; ++i) s.setBool(lotteryKey(i), lotteryLastElected[i]);
  s.setInt(kDailyAct, dailyActCount);
  s.setInt(kWeeklyAct, weeklyActCount);
  storeTime(kWeeklyActTime, weeklyActLastTime);
  storeTime(kPowerBonusTime, lastPowerBonusTime);
  s.setInt(kSignDay, curSignDay);
  storeTime(kSignTime, lastSignTime);
  // The explicit length writes all 2340 characters even if a damaged one is zero; building the
  // string from the pointer alone would stop there.
  s.setString(kUnlockStates, std::string(itemUnlockStates, gItemUnlockStateCount));
  s.setInt(kTopAnimal, topUnlockedAnimal);
  s.setBool(kPlayTutorial, playTutorialShown);
  s.flush();
}

// Resets the fields first and saves last, so the store receives the new player's values in one
// flush. The constructor relies on this at each start until setFirstTutorialEnded has been called.
void MergeGameData::clear() {
  crownLevel = 1;
  expCount = powerCount = goldCount = diamondCount = 0;
  wandTotal = wandCurrent = wandTemporalCount = 0;
  wandTime = 0;
  std::fill(std::begin(foodCounts), std::end(foodCounts), 0);
  lastShopBuildingSilverBoxTime = lastShopEnergyFreeTime = lastLotteryResetTime = 0;
  weeklyActLastTime = lastPowerBonusTime = lastSignTime = 0;
  energyAdsCountToday = energyWithCoinCountToday = 0;
  dailyActCount = weeklyActCount = curSignDay = topUnlockedAnimal = 0;
  std::fill(std::begin(activityChecked), std::end(activityChecked), false);
  std::fill(std::begin(lotteryLastElected), std::end(lotteryLastElected), false);
  std::fill(std::begin(castleActivated), std::end(castleActivated), false);
  // An empty text is padded to the full length, which sets each kind back to '0'.
  readItemUnlockStates("", itemUnlockStates);
  magicPercent = 100;
  playTutorialShown = false;
  // Listeners are dropped, not called, so a screen that is open during a reset must register again
  // and refresh itself.
  crownListener = expListener = energyListener = goldListener = diamondListener = nullptr;
  wandListener = unlockListener = nullptr;
  for (auto& l : foodListeners) l = nullptr;
  dailyActListener = nullptr;
  save();
}

// ---- counters ----

void MergeGameData::setGameCrownLevel(int n) {
  // Unlike addGameCrownLevel, this calls no listener; a caller showing the level has to refresh
  // it.
  crownLevel = std::clamp(n, 1, gMaxCrownLevel);
  store->setInt(kCrown, crownLevel);
  store->flush();
}

void MergeGameData::addGameCrownLevel(int n) {
  crownLevel = std::clamp(crownLevel + n, 1, gMaxCrownLevel);
  // The listener runs before the write, so it should read crownLevel from this object and not from
  // the settings.
  notify(crownListener);
  store->setInt(kCrown, crownLevel);
  store->flush();
}

void MergeGameData::setGameExpCount(int n) {
  expCount = n;
  store->setInt(kExp, expCount);
  store->flush();
  notify(expListener);
}

void MergeGameData::addGameExpCount(int n) {
  // The step is taken from the level before the raise. At level 1 with 15 points, adding 10 gives
  // 25, which passes 20: level 2 with 5 points left.
  int step = gExpLevelSteps[std::clamp(crownLevel, 1, gMaxCrownLevel) - 1];
  expCount += n;
  if (expCount >= step) {
    // Capping at one below the maximum before adding 1 keeps level 40 at 40. The step is still
    // taken off there and the crown listener still runs.
    crownLevel = std::min(crownLevel, gMaxCrownLevel - 1) + 1;
    // One step at most comes off. At level 1, adding 100 to 15 gives level 2 with 95 points, above
    // that level's 50, and the next call raises the level again, even with n = 0.
    expCount -= step;
    notify(crownListener);
    store->setInt(kCrown, crownLevel);
    store->flush();
  }
  store->setInt(kExp, expCount);
  store->flush();
  notify(expListener);
}

void MergeGameData::setPowerCount(int n) {
  // n is taken as given; the floor of 0 is applied in addPowerCount and, at the next start, by
  // readInt.
  powerCount = n;
  store->setInt(kPower, powerCount);
  store->flush();
  notify(energyListener);
}

void MergeGameData::addPowerCount(int n) {
  // Spending more than there is does not fail: 5 with n = -8 ends at 0. A caller that must refuse
  // an unaffordable price has to compare with powerCount first. Gold, diamonds and foods work the
  // same way.
  powerCount = std::max(0, powerCount + n);
  store->setInt(kPower, powerCount);
  store->flush();
  notify(energyListener);
}

void MergeGameData::setGameGoldCount(int n) {
  goldCount = n;
  store->setInt(kGold, goldCount);
  store->flush();
  notify(goldListener);
}

void MergeGameData::addGameGoldCount(int n) {
  goldCount = std::max(0, goldCount + n);
  store->setInt(kGold, goldCount);
  store->flush();
  notify(goldListener);
}

void MergeGameData::setGameDiamondCount(int n) {
  diamondCount = std::max(0, n);
  store->setInt(kDiamond, diamondCount);
  store->flush();
  notify(diamondListener);
}

void MergeGameData::addGameDiamondCount(int n) {
  // Reported before the balance changes, so code reached from here that reads diamondCount still
  // sees the old amount. The sign is turned: n = -8 is reported as 8.
  if (n < 0) TaskManager::getInstance()->onSpendDiamonds(-n);
  diamondCount = std::max(0, diamondCount + n);
  store->setInt(kDiamond, diamondCount);
  store->flush();
  notify(diamondListener);
}

void MergeGameData::addMagicPercent(int n) {
  magicPercent += n;
  store->setInt(kMagicPercent, magicPercent);
  store->flush();
}

// A bad index is logged and reads as 0, so callers see an empty stock instead of a failure.
int MergeGameData::getFoodCount(int i) const {
  return validIndex(i, gFoodKindCount, "food") ? foodCounts[i] : 0;
}

void MergeGameData::addFoodCount(int i, int n) {
  if (!validIndex(i, gFoodKindCount, "food")) return;
  foodCounts[i] = std::max(0, foodCounts[i] + n);
  store->setInt(foodKey(i), foodCounts[i]);
  // This listener gets the new count, whereas dailyActListener gets the old one.
  if (foodListeners[i]) foodListeners[i](foodCounts[i]);
}

void MergeGameData::setCastleActivated(int n) {
  if (n < 1 || n > gCastleCount) {
    engine::log::warn("MergeGameData: castle %d does not exist", n);
    return;
  }
  // Castles count from 1 in the argument and in the key but from 0 in the array: castle 11 sits in
  // slot 10.
  castleActivated[n - 1] = true;
  store->setBool(castleKey(n), true);
}

void MergeGameData::setActivityChecked(int i, bool b) {
  if (!validIndex(i, gDailyActivityRewardCount, "daily activity")) return;
  activityChecked[i] = b;
  store->setBool(dailyCheckedKey(i), b);
  store->flush();
}

void MergeGameData::setWeeklyActivityChecked(int i, bool b) {
  if (!validIndex(i, gWeeklyActivityRewardCount, "weekly activity")) return;
  // The index is checked against the weekly count before the shift, so weekly 0 to 2 lands in
  // slots 5 to 7 and cannot touch a daily one.
  activityChecked[gDailyActivityRewardCount + i] = b;
  store->setBool(weeklyCheckedKey(i), b);
  store->flush();
}

void MergeGameData::setLotteryLastElected(int i, bool b) {
  if (!validIndex(i, gLotterySlotCount, "lottery")) return;
  lotteryLastElected[i] = b;
  store->setBool(lotteryKey(i), b);
  store->flush();
}

void MergeGameData::setDailyActCount(int n) {
  int before = dailyActCount;
  dailyActCount = n;
  store->setInt(kDailyAct, dailyActCount);
  store->flush();
  // The listener can compare the old value it is given with dailyActCount, which already holds the
  // new one.
  if (dailyActListener) dailyActListener(before);
}

void MergeGameData::addDailyActCount(int n) {
  int before = dailyActCount;
  // Points beyond the cap are lost: 95 plus 10 gives 100. The listener runs even when the value
  // did not change.
  dailyActCount = std::clamp(dailyActCount + n, 0, gMaxDailyActCount);
  store->setInt(kDailyAct, dailyActCount);
  store->flush();
  if (dailyActListener) dailyActListener(before);
}

void MergeGameData::onUnlockAnimal(int n) {
  // The top animal can just rise, so freeing the same or a lower animal again writes nothing.
  if (n <= topUnlockedAnimal) return;
  if (n > gMergeChainCount) {
    engine::log::warn("MergeGameData: animal %d does not exist", n);
    return;
  }
  topUnlockedAnimal = n;
  store->setInt(kTopAnimal, topUnlockedAnimal);
  store->flush();
}

void MergeGameData::setFirstTutorialEnded() {
  // This flag ends the reset at each start. Neither save nor clear writes it, so it survives both.
  firstTutorialEnded = true;
  store->setBool(kFirstTutorial, true);
  store->flush();
}

void MergeGameData::setPlayTutorialShown() {
  playTutorialShown = true;
  store->setBool(kPlayTutorial, true);
  store->flush();
}

// ---- times ----

void MergeGameData::setLastPowerBonusTime(int64_t t) {
  lastPowerBonusTime = t;
  storeTime(kPowerBonusTime, t);
  store->flush();
}

void MergeGameData::setLastShopbuildingSilverBoxtime(int64_t t) {
  // An equal time is ignored as well, which saves a write and a flush.
  if (t <= lastShopBuildingSilverBoxTime) return;
  lastShopBuildingSilverBoxTime = t;
  storeTime(kSilverBoxTime, t);
  store->flush();
}

void MergeGameData::setLastLotteryResetTime(int64_t t) {
  lastLotteryResetTime = t;
  storeTime(kLotteryResetTime, t);
  store->flush();
}

void MergeGameData::setLastShopEnergyFreeTime(int64_t t) {
  lastShopEnergyFreeTime = t;
  storeTime(kEnergyFreeTime, t);
  store->flush();
}

// ---- weeks ----

bool MergeGameData::isNextWeek() const {
  // True for any week other than that of the stamp, so a clock set back into an earlier week
  // counts too, and so does the stamp of 0 left by clear.
  return !pro::Util::isSameWeek(weeklyActLastTime, engine::unixTime());
}

// An old week's count is hidden, not erased; the next addWeeklyActCount replaces it.
int MergeGameData::getWeeklyActCount() const { return isNextWeek() ? 0 : weeklyActCount; }

void MergeGameData::addWeeklyActCount(int n) {
  // The first points of a new week replace the old count and move the stamp. Later points in that
  // week leave the stamp alone: with 30 points from last week, adding 5 and then 10 gives 5 and
  // then 15.
  if (isNextWeek()) {
    weeklyActCount = n;
    weeklyActLastTime = engine::unixTime();
  } else {
    weeklyActCount += n;
  }
  store->setInt(kWeeklyAct, weeklyActCount);
  storeTime(kWeeklyActTime, weeklyActLastTime);
  store->flush();
}

// ---- sign-in ----

bool MergeGameData::isSignableNow() const {
  // Signing in becomes possible again exactly 86400 seconds after the last time. A player without
  // a stamp has 0 here and can sign in at once.
  return lastSignTime <= engine::unixTime() - gSignInInterval;
}

void MergeGameData::onSignIn() {
  // Each call counts a day without checking the interval, so isSignableNow has to be asked first.
  ++curSignDay;
  lastSignTime = engine::unixTime();
  store->setInt(kSignDay, curSignDay);
  storeTime(kSignTime, lastSignTime);
  store->flush();
}

// ---- days ----

std::string MergeGameData::getDayMarkerKey(int64_t t) {
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  char buffer[64];
  // The tm fields go in unchanged, so January is month 0. The text serves as a settings key, and
  // another format would make a day already marked look new again.
  std::snprintf(buffer, sizeof buffer, "daily_%d-%d-%d", tm.tm_year, tm.tm_mon, tm.tm_mday);
  return buffer;
}

bool MergeGameData::todayIsNewDay() const {
  // Stays true through the day until setDailyInformation writes the marker, so work tied to a new
  // day must be done before that call.
  return !store->getBool(getDayMarkerKey(engine::unixTime()), false);
}

void MergeGameData::setDailyInformation(bool) {
  // The argument has no effect; each call marks today. The energy counts should be reset before
  // this, because the two getters below stop clearing them once the marker exists.
  store->setBool(getDayMarkerKey(engine::unixTime()), true);
}

int MergeGameData::getEnergyADSCountToday() {
  if (!todayIsNewDay()) return energyAdsCountToday;
  // Both counts go together, since they belong to the same day. Just memory is cleared;
  // setEnergyWithCoinCountAndADSToday also writes the zeros to the store.
  energyAdsCountToday = energyWithCoinCountToday = 0;
  return 0;
}

int MergeGameData::getEnergyWithCoinCountToday() {
  if (!todayIsNewDay()) return energyWithCoinCountToday;
  energyAdsCountToday = energyWithCoinCountToday = 0;
  return 0;
}

void MergeGameData::addEneryADSCountToday(int n) {
  // The day is not checked here. While today is unmarked, the next call of either getter sets the
  // added count back to 0, so the day has to be marked first.
  energyAdsCountToday += n;
  store->setInt(kEnergyAds, energyAdsCountToday);
  store->flush();
}

void MergeGameData::addEnergyWithCoinCountToday(int n) {
  energyWithCoinCountToday += n;
  store->setInt(kEnergyCoin, energyWithCoinCountToday);
  store->flush();
}

void MergeGameData::setEnergyWithCoinCountAndADSToday(int) {
  energyAdsCountToday = energyWithCoinCountToday = 0;
  store->setInt(kEnergyAds, 0);
  store->setInt(kEnergyCoin, 0);
  store->flush();
}

// ---- wands ----

void MergeGameData::storeWands() {
  // The four wand values are written together so that the total, the temporary share and the stamp
  // agree at the next start.
  store->setInt(kWandTotal, wandTotal);
  store->setInt(kWandCurrent, wandCurrent);
  storeTime(kWandTime, wandTime);
  store->setInt(kWandTemporal, wandTemporalCount);
  store->flush();
}

void MergeGameData::addStaticWand() {
  ++wandTotal;
  ++wandCurrent;
  // wandTemporalCount and wandTime stay as they are, which is what makes this wand permanent.
  store->setInt(kWandTotal, wandTotal);
  store->setInt(kWandCurrent, wandCurrent);
  store->flush();
  notify(wandListener);
}

void MergeGameData::addTemporalWand() {
  ++wandTotal;
  ++wandCurrent;
  ++wandTemporalCount;
  // One stamp serves all temporary wands, so a new one also prolongs those already owned: a second
  // wand 600 seconds after the first keeps both until 1500 seconds after the first.
  wandTime = engine::unixTime();
  storeWands();
  notify(wandListener);
}

void MergeGameData::updateWand(bool force) {
  // Only temporary wands go, and only those ready to give back: one in use goes when it
  // comes back. A wand total alone says nothing; a player may own three permanent wands.
  int ready = std::min(wandTemporalCount, wandCurrent);
  if (ready > 0 && wandTime <= engine::unixTime() - gTemporalWandSeconds) {
    // With a total of 3, 1 ready and 2 temporary, an expired stamp takes 1 away and leaves a total
    // of 2, 0 ready and 1 temporary.
    wandCurrent -= ready;
    wandTotal -= ready;
    wandTemporalCount -= ready;
    // The stamp stays while a temporary wand is still in use, so that wand is already due when
    // returnWand brings it back.
    if (wandTemporalCount == 0) wandTime = 0;
  } else if (!force) {
    return;
  }
  storeWands();
  notify(wandListener);
}

bool MergeGameData::useWand() {
  // Expired wands are taken away first, so one that is due cannot be used again. This may leave
  // none ready, and the call then returns false.
  updateWand(false);
  if (wandCurrent <= 0) return false;
  --wandCurrent;
  store->setInt(kWandCurrent, wandCurrent);
  store->flush();
  notify(wandListener);
  return true;
}

void MergeGameData::returnWand() {
  // Adds one ready wand but stops at the total: a total of 3 with 2 ready gives 3, and 3 stays 3.
  // With a total of 0 the result is 0.
  wandCurrent = std::max(0, std::min(wandCurrent, wandTotal - 1) + 1);
  // Forced because useWand wrote the lower count; the returned wand must be stored and shown even
  // when nothing has expired.
  updateWand(true);
}

// ---- order steps ----

void MergeGameData::setMakeBuilding(int n) {
  store->setInt(kMakeBuilding, n);
  store->flush();
}

// Gives 2 when no step was ever stored, whereas getGetProc starts from 0.
int MergeGameData::getMakeBuidling() const { return store->getInt(kMakeBuilding, 2); }

void MergeGameData::setGetProc(int n) {
  store->setInt(kGetCrop, n);
  store->flush();
}

int MergeGameData::getGetProc() const { return store->getInt(kGetCrop, 0); }

// ---- item unlock register ----

int MergeGameData::getItemUnlockState(const MergeKind& kind) const {
  int p = getItemUnlockPosition(kind);
  // A kind outside the register reads as locked, without a warning; setItemUnlockState does log
  // one.
  if (p < 0) return 0;
  // A damaged character stays in the register, but callers get 0, 1 or 2: above '2' reads
  // as seen, below '0' as locked, so "unlocked" still means "above '0'".
  return std::clamp(itemUnlockStates[p] - '0', 0, 2);
}

bool MergeGameData::isItemUnlocked(const MergeKind& kind) const {
  return getItemUnlockState(kind) > 0;
}

bool MergeGameData::isAnimalUnlocked(int n) const {
  // Asks the register, not topUnlockedAnimal. onUnlockAnimal does not touch the register, so the
  // two can differ.
  return isItemUnlocked(MergeKind(MergeItemType::Animal, n, 0));
}

void MergeGameData::setItemUnlockState(const MergeKind& kind, int state) {
  int p = getItemUnlockPosition(kind);
  if (p < 0) {
    engine::log::warn("MergeGameData: kind (%d, %d, %d) has no unlock state",
                      static_cast<int>(kind.type), kind.index, kind.level);
    return;
  }
  if (state < 0 || state > 2) {
    engine::log::warn("MergeGameData: unlock state %d is not 0, 1 or 2", state);
    return;
  }
  // Making an item already seen asks for state 1 while it holds 2, and stops here, so it does not
  // become new again.
  if (itemUnlockStates[p] - '0' >= state) return;
  itemUnlockStates[p] = static_cast<char>('0' + state);
  // The register is one text under one key, so changing one character rewrites all 2340.
  store->setString(kUnlockStates, std::string(itemUnlockStates, gItemUnlockStateCount));
  store->flush();
  // The listener and then the task manager run after the write, so both find the new state. A kind
  // raised straight from 0 to 2 does not count as a discovery.
  notify(unlockListener);
  if (state == 1) TaskManager::getInstance()->onDiscoverNewItem();
}

bool MergeGameData::hasNewlyUnlockItems(ARCHIVE_BUTTON_ITEM tab) const {
  return hasNewlyUnlockItemsInTab(itemUnlockStates, tab, topUnlockedAnimal);
}

bool MergeGameData::hasNewlyUnlockItems() const {
  // Relies on the tab values running from 0 without gaps. A new tab needs a higher
  // gArchiveTabCount and its own case in hasNewlyUnlockItemsInTab, which otherwise returns false
  // for it.
  for (int t = 0; t < gArchiveTabCount; ++t)
    if (hasNewlyUnlockItems(static_cast<ARCHIVE_BUTTON_ITEM>(t))) return true;
  return false;
}
