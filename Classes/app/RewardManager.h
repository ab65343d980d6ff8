#pragma once
// Six long-running reward tasks counted over the whole game once the crown level is 6;
// a claim raises the target and the diamond bonus. Main thread only.
#include <cstdint>
#include <functional>

#include "app/MergeTask.h"

constexpr int gRewardTaskCount = 6;
// Counting starts at this crown level.
constexpr int gRewardMinCrownLevel = 6;

extern const TASK_ID gRewardTaskIds[gRewardTaskCount];
extern const int32_t gRewardTargetCounts[gRewardTaskCount];
extern const int32_t gRewardTargetSteps[gRewardTaskCount];
extern const int32_t gRewardBonusDiamonds[gRewardTaskCount];
// Row of an order kind, -1 for none; by TASK_ID.
extern const int32_t gRewardTaskIndices[gTaskKindCount];

struct RewardTask {
  int32_t index = 0;
  int32_t target = 0;
  int32_t current = 0;
  int32_t bonus = 0;

  RewardTask() = default;
  void init(int i, int t, int c, int b) {
    index = i;
    target = t;
    current = c;
    bonus = b;
  }
  bool isComplete() const { return current >= target; }
  void proceed(int n);
  // After a claim: a higher target and one more diamond; current keeps counting.
  void upgradeLevel();
};

class RewardManager {
 public:
  static RewardManager* getInstance();
  static RewardManager* peekInstance() { return _instance; }
  ~RewardManager();
  RewardManager(const RewardManager&) = delete;
  RewardManager& operator=(const RewardManager&) = delete;

  void load();
  void save();
  void updateRewardProgress(int row, int n);

  RewardTask rewardTasks[gRewardTaskCount];
  std::function<void()> changeListener;

 private:
  RewardManager() = default;
  static RewardManager* _instance;
};
