#pragma once
// The player's store of the match-3 mode: top level, retries, booster counts, win streak,
// video times and the rating prompt's data. Read from the settings store once when created;
// each setter writes its key back. Created on the splash loader thread; the host's thread
// may read the top level at any time, everything else is main-thread only afterwards.
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

#include "app/BoosterManager.h"

namespace engine {
class Settings;
}

class GameData {
 public:
  // Creates the store exactly once, even when two threads ask at the same time.
  static GameData* getInstance();
  // The instance when one exists; never creates it (teardown).
  static GameData* peekInstance() { return _instance.load(std::memory_order_acquire); }
  ~GameData();
  GameData(const GameData&) = delete;
  GameData& operator=(const GameData&) = delete;

  // Raises the top level by one in memory when its level already has stars (a pass that was
  // not advanced), unless it is the last level of the list.
  void fixTopLevel();
  void onLevelPass(int level, int score, int stars);

  // ---- win streak (weekends: Friday to Sunday, local time) ----
  bool isWinStreakPeriodNow() const;
  int64_t getWinStreakRemainTime() const;
  void clearCurWinStreak();
  void plusCurWinStreak();  // capped at 6

  // ---- boosters: types 0 to 7; anything else is refused with a log line ----
  void addBoosterCount(BoosterType t, int n);
  void decBoosterCount(BoosterType t);
  static std::string getBoosterKey(BoosterType t);

  void plusTopLevelRetryCount();
  void clearTopLevelRetryCount();

  // ---- video and ad times: only a later time is taken ----
  void setLastWatchVideoTime(int64_t t);
  void setLastWatchAdsTime(int64_t t);
  void setLastWinStreakShowTime(int64_t t);
  void setTodayWatchAdsCount(int n);

  // ---- rating prompt (read when needed; the setters do not flush) ----
  int getLastRateLevelId() const;
  void setRateLevelId(int n);
  // Whole days since the last prompt; 7 when none is stored (or the stored value is not
  // an 8-byte time).
  int64_t getLastRateAbsDays() const;
  void setRateAbsDays();
  bool isRateClickOk() const;
  void clickRateOk();

  // ---- level records ----
  int getLevelStar(int level) const;  // 0 to 3
  void setLevelStar(int level, int stars);
  int getLevelMaxScore(int level) const;
  void setLevelMaxScore(int level, int score);
  static std::string getLevelStarKey(int level);
  static std::string getLevelScoreKey(int level);
  void clear();  // back to level 1

  // ---- merge currencies, owned by MergeGameData ----
  int getEnergy() const;
  void plusEnergy(int n);
  int getCoin() const;
  void plusCoin(int n);
  int getDiamond() const;
  void plusDiamond(int n);

  engine::Settings* store;
  // Read by the host's thread: always through the atomic.
  std::atomic<int32_t> topLevel{1};
  int32_t topLevelRetryCount = 0;
  int32_t boosterCounts[gBoosterTypeCount] = {};
  std::function<void()> boosterListeners[gBoosterTypeCount];
  int64_t lastWatchAdsTime = 0;
  int32_t todayWatchAdsCount = 0;
  int64_t lastWatchVideoTime = 0;
  int32_t curWinStreak = 0;
  int64_t lastWinStreakShowTime = 0;

 private:
  GameData();
  void storeTime(const char* key, int64_t t);
  int64_t readTime(const char* key) const;
  void storeBooster(BoosterType t);

  static std::atomic<GameData*> _instance;
  static std::mutex _createMutex;
};
