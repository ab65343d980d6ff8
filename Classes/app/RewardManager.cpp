/*
 * Keeps six long-running counters, their targets and their diamond bonuses in the settings, three
 * keys per row. load repairs and fills the rows, updateRewardProgress moves one of them, tells the
 * listener and saves. A full row stands still until upgradeLevel raises its target.
 */
#include "app/RewardManager.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "app/MergeGameData.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

const TASK_ID gRewardTaskIds[gRewardTaskCount] = {
    TASK_ID::MERGE_OBJECTS, TASK_ID::USE_WANDS,          TASK_ID::FEED_ANIMALS,
    TASK_ID::OPEN_CHESTS,   TASK_ID::DISCOVER_NEW_ITEMS, TASK_ID::DEFEAT_WITCH};
const int32_t gRewardTargetCounts[gRewardTaskCount] = {80, 20, 30, 30, 15, 1};
const int32_t gRewardTargetSteps[gRewardTaskCount] = {100, 30, 30, 20, 15, 1};
const int32_t gRewardBonusDiamonds[gRewardTaskCount] = {3, 3, 2, 2, 2, 5};
// The inverse of gRewardTaskIds: USE_WANDS is 0, entry 0 here is 1, and gRewardTaskIds[1] is
// USE_WANDS. Change both tables together.
const int32_t gRewardTaskIndices[gTaskKindCount] = {1,  -1, -1, -1, -1, 2, 3,
                                                    -1, 0,  -1, -1, 5,  4, -1};

RewardManager* RewardManager::_instance = nullptr;

namespace {

std::string rowKey(const char* prefix, int i) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%s%d", prefix, i);
  return buffer;
}

}  // namespace

void RewardTask::proceed(int n) { current = std::min(target, current + n); }

// Row 0 goes from 80 to 180 to 280 while its bonus goes from 3 to 4 to 5. current is untouched, so
// 80/80 becomes 80/180.
void RewardTask::upgradeLevel() {
  if (index < 0 || index >= gRewardTaskCount) return;
  target += gRewardTargetSteps[index];
  bonus += 1;
}

RewardManager* RewardManager::getInstance() {
  if (!_instance) _instance = new RewardManager();
  return _instance;
}

RewardManager::~RewardManager() {
  if (_instance == this) _instance = nullptr;
}

void RewardManager::load() {
  engine::Settings& s = engine::Settings::instance();
  // Up to and including the CleanHelp step the counters load as 0, while stored targets and
  // bonuses are still taken over.
  const bool counting = MergeGameData::getInstance()->tutorialStep > TutorialStep::CleanHelp;
  for (int i = 0; i < gRewardTaskCount; ++i) {
    int target = s.getInt(rowKey("rewardtarcnt", i), gRewardTargetCounts[i]);
    int current = s.getInt(rowKey("rewardcurcnt", i), 0);
    int bonus = s.getInt(rowKey("rewardbonus", i), gRewardBonusDiamonds[i]);
    // A target below the first one would pay a claim for nothing; a negative bonus would
    // take diamonds. Neither is ever written by the game.
    if (target < gRewardTargetCounts[i] || bonus < gRewardBonusDiamonds[i] || current < 0) {
      engine::log::warn("RewardManager: stored row %d (%d/%d, bonus %d) is damaged", i,
                        current, target, bonus);
      // Each value is raised to its own floor, so one bad number does not reset the other two.
      target = std::max(target, gRewardTargetCounts[i]);
      bonus = std::max(bonus, gRewardBonusDiamonds[i]);
      current = std::max(current, 0);
    }
    rewardTasks[i].init(i, target, counting ? std::min(current, target) : 0, bonus);
  }
}

void RewardManager::save() {
  engine::Settings& s = engine::Settings::instance();
  for (int i = 0; i < gRewardTaskCount; ++i) {
    s.setInt(rowKey("rewardtarcnt", i), rewardTasks[i].target);
    s.setInt(rowKey("rewardcurcnt", i), rewardTasks[i].current);
    s.setInt(rowKey("rewardbonus", i), rewardTasks[i].bonus);
  }
  s.flush();
}

void RewardManager::updateRewardProgress(int row, int n) {
  if (row < 0 || row >= gRewardTaskCount) {
    engine::log::warn("RewardManager: row %d does not exist", row);
    return;
  }
  if (MergeGameData::getInstance()->crownLevel < gRewardMinCrownLevel) return;
  RewardTask& task = rewardTasks[row];
  // Counts arriving at a full row are dropped, not carried over to the next target.
  if (task.isComplete()) return;
  if (n < 0) return;  // counts only go up
  task.proceed(n);
  // The listener runs before the save, so changes it makes to the rows are stored too.
  if (changeListener) changeListener();
  save();
}
