/*
 * Keeps the match-3 progress in memory on top of the settings store. The constructor reads the
 * cached values once, and later changes go to the member and its key together, except in
 * fixTopLevel, which changes memory only. Stars, scores and the rating data are not cached but
 * read from the store on each call. Energy, coins and diamonds are passed through to
 * MergeGameData.
 */
#include "app/GameData.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "app/MergeGameData.h"
#include "app/TimeText.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Settings.h"
#include "framework/LevelManager.h"
#include "framework/Util.h"

std::atomic<GameData*> GameData::_instance{nullptr};
std::mutex GameData::_createMutex;

namespace {

constexpr int kDefaultBoosters = 3;
constexpr int kMaxStars = 3;
constexpr int kWinStreakCap = 6;
constexpr int kWinStreakMinLevel = 15;
constexpr int64_t kDay = 86400;

// Local weekday of t, 0 Sunday to 6 Saturday.
int localWeekday(int64_t t) {
  // localtime_r fills the caller's tm, so threads do not share a result buffer as they would with
  // localtime.
  std::time_t tt = static_cast<std::time_t>(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  return tm.tm_wday;
}

// Friday (5) counts as weekend here, since the streak period starts on it.
bool isWeekend(int weekday) { return weekday == 5 || weekday == 6 || weekday == 0; }

int clampStars(int stars) { return std::min(std::max(stars, 0), kMaxStars); }

// The prefixes used here are at most 7 characters and an int at most 11, so 48 bytes hold the key
// uncut.
std::string numberedKey(const char* prefix, int n) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%s%d", prefix, n);
  return buffer;
}

}  // namespace

GameData* GameData::getInstance() {
  // The common path takes no lock. The second read, under the mutex, catches a thread that created
  // the object in between; relaxed is enough there because the mutex gives the order. The release
  // store below shows a fully built object to the acquire readers.
  GameData* data = _instance.load(std::memory_order_acquire);
  if (data) return data;
  std::lock_guard<std::mutex> lock(_createMutex);
  data = _instance.load(std::memory_order_relaxed);
  if (!data) {
    data = new GameData();
    _instance.store(data, std::memory_order_release);
  }
  return data;
}

GameData::GameData() : store(&engine::Settings::instance()) {
  // A stored 0 or negative level becomes 1.
  topLevel.store(std::max(store->getInt("toplevel", 1), 1));
  topLevelRetryCount = store->getInt("retrycount", 0);
  for (int t = 0; t < gBoosterTypeCount; ++t)
    boosterCounts[t] = store->getInt(numberedKey("booster", t), kDefaultBoosters);
  // The in-game boosters have named keys, which win over the numbered ones.
  for (int t = 4; t < gBoosterTypeCount; ++t)
    boosterCounts[t] = store->getInt(getBoosterKey(static_cast<BoosterType>(t)), kDefaultBoosters);
  lastWatchAdsTime = readTime("lastwatch");
  todayWatchAdsCount = store->getInt("todaywatch", 0);
  lastWatchVideoTime = readTime("lastvideo");
  curWinStreak = std::max(store->getInt("streak", 0), 0);
  lastWinStreakShowTime = readTime("streaktime");
}

GameData::~GameData() {
  // The exchange clears the pointer only if it still names this object. It needs a local variable,
  // because a failed exchange overwrites the expected value.
  GameData* self = this;
  _instance.compare_exchange_strong(self, nullptr, std::memory_order_acq_rel);
}

void GameData::storeTime(const char* key, int64_t t) { store->setString(key, formatTimeText(t)); }

int64_t GameData::readTime(const char* key) const {
  // Starts at 0, so a time the parser does not fill in reads as "never", and the setters then take
  // any positive time.
  int64_t t = 0;
  parseTimeText(store->getString(key, "0"), &t);
  return t;
}

void GameData::fixTopLevel() {
  pro::LevelManager* levels = pro::LevelManagerFactory::get("normal");
  // Without the level list the last level is unknown, so the top level stays as it is.
  if (!levels) return;
  int top = topLevel.load();
  if (top < levels->_levelCount && getLevelStar(top) > 0) topLevel.store(top + 1);
}

void GameData::onLevelPass(int level, int score, int stars) {
  // Only a pass of the top level moves progress on; a replay of an older level skips this block
  // but can still improve its records below.
  if (level == topLevel.load()) {
    int top = level + 1;
    topLevel.store(top);
    store->setInt("toplevel", top);
    // Tests the new top level against the same bound as kWinStreakMinLevel: passing level 14 makes
    // top 15 and already counts on a weekend.
    if (top > 14 && isWeekend(localWeekday(engine::unixTime()))) {
      ++curWinStreak;
      store->setInt("streak", curWinStreak);
    }
    // Retries belong to the top level, so the new one starts from 0.
    topLevelRetryCount = 0;
    store->setInt("retrycount", 0);
  }
  // Records only rise here: a score of 700 leaves a stored 900 alone. A level without a record
  // reads as 0.
  if (getLevelMaxScore(level) < score) store->setInt(getLevelScoreKey(level), score);
  if (getLevelStar(level) < stars) store->setInt(getLevelStarKey(level), clampStars(stars));
  // One flush covers all the writes above.
  store->flush();
}

bool GameData::isWinStreakPeriodNow() const {
  return topLevel.load() >= kWinStreakMinLevel && isWeekend(localWeekday(engine::unixTime()));
}

int64_t GameData::getWinStreakRemainTime() const {
  int64_t now = engine::unixTime();
  int64_t remain = pro::Util::getTodayRemainTime(now);
  // Adds the whole days left up to the end of Sunday. With 4 hours (14400 s) left on a Saturday
  // the result is 14400 + 86400 = 100800. From Monday to Thursday it is just the rest of the day,
  // so isWinStreakPeriodNow() has to be asked first.
  switch (localWeekday(now)) {
    case 5: return remain + 2 * kDay;
    case 6: return remain + kDay;
    default: return remain;
  }
}

void GameData::clearCurWinStreak() {
  // Nothing to reset means no write and no flush.
  if (curWinStreak == 0) return;
  curWinStreak = 0;
  store->setInt("streak", 0);
  store->flush();
}

void GameData::plusCurWinStreak() {
  // 5 becomes 6, and 6 stays 6.
  curWinStreak = std::min(curWinStreak + 1, kWinStreakCap);
  store->setInt("streak", curWinStreak);
  store->flush();
}

// These strings are the keys of saved counts: changing one would make the stored count
// unreachable. Types without a name of their own use the number, so Rocket is "booster2".
std::string GameData::getBoosterKey(BoosterType t) {
  switch (t) {
    case BoosterType::Hammer: return "boosterHammer";
    case BoosterType::CrossBomb: return "boosterHV";
    case BoosterType::Bomb: return "boosterBomb";
    case BoosterType::RainbowBomb: return "boosterRubic";
    default: return numberedKey("booster", static_cast<int>(t));
  }
}

// Indexes two arrays by type, so callers check isValidBoosterType first. The listener runs last
// and finds the new count both in memory and in the store.
void GameData::storeBooster(BoosterType t) {
  int i = static_cast<int>(t);
  store->setInt(getBoosterKey(t), boosterCounts[i]);
  store->flush();
  if (boosterListeners[i]) boosterListeners[i]();
}

void GameData::addBoosterCount(BoosterType t, int n) {
  // The check comes before any indexing: -1 or 8 would fall outside the eight counts.
  if (!isValidBoosterType(t)) {
    engine::log::warn("GameData: booster type %d refused", static_cast<int>(t));
    return;
  }
  boosterCounts[static_cast<int>(t)] += n;
  storeBooster(t);
}

void GameData::decBoosterCount(BoosterType t) {
  if (!isValidBoosterType(t)) {
    engine::log::warn("GameData: booster type %d refused", static_cast<int>(t));
    return;
  }
  boosterCounts[static_cast<int>(t)] -= 1;
  storeBooster(t);
}

void GameData::plusTopLevelRetryCount() {
  ++topLevelRetryCount;
  store->setInt("retrycount", topLevelRetryCount);
  store->flush();
}

void GameData::clearTopLevelRetryCount() {
  topLevelRetryCount = 0;
  store->setInt("retrycount", 0);
  store->flush();
}

void GameData::setLastWatchVideoTime(int64_t t) {
  // A clock set back changes nothing: an earlier or equal time returns before the write, until the
  // clock passes the stored time again.
  if (t <= lastWatchVideoTime) return;
  lastWatchVideoTime = t;
  storeTime("lastvideo", t);
  store->flush();
}

void GameData::setLastWatchAdsTime(int64_t t) {
  if (t <= lastWatchAdsTime) return;
  lastWatchAdsTime = t;
  storeTime("lastwatch", t);
  store->flush();
}

void GameData::setLastWinStreakShowTime(int64_t t) {
  if (t <= lastWinStreakShowTime) return;
  lastWinStreakShowTime = t;
  storeTime("streaktime", t);
  store->flush();
}

// Replaces the count and does not look at the date, so starting again on a new day is up to the
// caller.
void GameData::setTodayWatchAdsCount(int n) {
  todayWatchAdsCount = n;
  store->setInt("todaywatch", n);
  store->flush();
}

int GameData::getLastRateLevelId() const { return store->getInt("lastratelevelid", 0); }

void GameData::setRateLevelId(int n) { store->setInt("lastratelevelid", n); }

int64_t GameData::getLastRateAbsDays() const {
  std::optional<std::vector<uint8_t>> raw = store->getData("time_rate");
  // Anything but the 8-byte time a build of ours wrote counts as no prompt yet.
  if (!raw || raw->size() != 8) return 7;
  uint64_t bits = 0;
  // The lowest byte is stored first, so the loop runs from byte 7 down. Bytes 0x10, 0x0E and six
  // zeros give 0x0E10 = 3600.
  for (int i = 7; i >= 0; --i) bits = (bits << 8) | (*raw)[i];
  int64_t then = static_cast<int64_t>(bits);
  int64_t now = engine::unixTime();
  if (then == 0 || !isStoredTimeInRange(then, now)) {
    engine::log::warn("GameData: stored time_rate %lld is out of range; no prompt yet",
                      static_cast<long long>(then));
    return 7;
  }
  // Integer division drops the part day: 36 hours count as 1.
  return (now - then) / kDay;
}

void GameData::setRateAbsDays() {
  uint64_t bits = static_cast<uint64_t>(engine::unixTime());
  std::vector<uint8_t> raw(8);
  // Shifting fixes the byte order on every machine, matching the loop in getLastRateAbsDays.
  for (int i = 0; i < 8; ++i) raw[i] = static_cast<uint8_t>(bits >> (8 * i));
  store->setData("time_rate", raw);
}

bool GameData::isRateClickOk() const { return store->getBool("rateok", false); }

void GameData::clickRateOk() { store->setBool("rateok", true); }

std::string GameData::getLevelStarKey(int level) { return numberedKey("star", level); }
std::string GameData::getLevelScoreKey(int level) { return numberedKey("score", level); }

int GameData::getLevelStar(int level) const {
  // Clamped on reading as well as on writing, so a stored value outside 0 to 3 does not reach
  // callers.
  return clampStars(store->getInt(getLevelStarKey(level), 0));
}

void GameData::setLevelStar(int level, int stars) {
  store->setInt(getLevelStarKey(level), clampStars(stars));
}

int GameData::getLevelMaxScore(int level) const {
  return store->getInt(getLevelScoreKey(level), 0);
}

// Overwrites even a higher score; only onLevelPass compares first.
void GameData::setLevelMaxScore(int level, int score) {
  store->setInt(getLevelScoreKey(level), score);
}

// Resets the top level alone, in memory and store; boosters, streak, retries and level records
// stay.
void GameData::clear() {
  topLevel.store(1);
  store->setInt("toplevel", 1);
  store->flush();
}

// The balances are fetched on each call and not kept here, so there is no second copy to fall out
// of step.
int GameData::getEnergy() const { return MergeGameData::getInstance()->powerCount; }
void GameData::plusEnergy(int n) { MergeGameData::getInstance()->addPowerCount(n); }
int GameData::getCoin() const { return MergeGameData::getInstance()->goldCount; }
void GameData::plusCoin(int n) { MergeGameData::getInstance()->addGameGoldCount(n); }
int GameData::getDiamond() const { return MergeGameData::getInstance()->diamondCount; }
void GameData::plusDiamond(int n) { MergeGameData::getInstance()->addGameDiamondCount(n); }
