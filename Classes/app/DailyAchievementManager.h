#pragma once
// Eleven achievements counted over one local day, each claimed once in its dialog; stored
// in the settings store and started again on a new day. Main thread only.
#include <cstdint>
#include <functional>

#include "app/MergeTask.h"

enum class DailyAchievementId : int32_t {
  OpenGame = 0,
  MakeAnyMerges = 1,
  MergeFiveObjects = 2,
  UseMagicStick = 3,
  CollectFoods = 4,
  CompleteOrder = 5,
  OpenChests = 6,
  CollectGolds = 7,
  BuyEnergy = 8,
  WatchAds = 9,
  SpendDiamond = 10,
  NotLoaded = 11,
};
constexpr int gDailyAchieveCount = 11;

extern const char* const gDailyAchieveNames[gDailyAchieveCount];
extern const int32_t gDailyAchieveTargetCounts[gDailyAchieveCount];
// The order kind the board searches for the achievement; NONE where there is no item.
extern const TASK_ID gDailyTaskIds[gDailyAchieveCount];

struct DailyAchievement {
  DailyAchievementId id = DailyAchievementId::NotLoaded;
  int32_t target = 0;
  int32_t current = 0;
  bool claimed = false;

  bool isComplete() const { return current >= target; }
  void proceed(int n);
  void clear() {
    current = 0;
    claimed = false;
  }
};

class DailyAchievementManager {
 public:
  static DailyAchievementManager* getInstance();
  static DailyAchievementManager* peekInstance() { return _instance; }
  ~DailyAchievementManager();
  DailyAchievementManager(const DailyAchievementManager&) = delete;
  DailyAchievementManager& operator=(const DailyAchievementManager&) = delete;

  // Rebuilds the rows: yesterday's counts are dropped on a new day (and that is saved at
  // once), and stored counts are ignored while the tutorial runs.
  void load();
  void save();
  // Complete unclaimed rows first, then rows in progress, then claimed ones.
  void sortTasks();
  void updateDailyAchieve(DailyAchievementId id, int n);
  void resetAllTasks();

  DailyAchievement achievements[gDailyAchieveCount];
  DailyAchievement displayAchievements[gDailyAchieveCount];
  std::function<void()> changeListener;
  int32_t displayPositions[gDailyAchieveCount] = {};

 private:
  DailyAchievementManager() = default;
  static DailyAchievementManager* _instance;
};
