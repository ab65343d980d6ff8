/*
 * Counts daily goals in rows indexed by id and mirrors each row's count and claim in the settings
 * store. load() rebuilds the rows from the target table, then either restores the stored counts or
 * starts a new day; updateDailyAchieve() raises one row, tells the listener and saves. sortTasks()
 * fills a separate ordered copy for display, which does not follow later changes until it is
 * called again.
 */
#include "app/DailyAchievementManager.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

#include "app/MergeGameData.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"

const char* const gDailyAchieveNames[gDailyAchieveCount] = {
    "OpenGame",      "MakeAnyMerges", "MergeFiveObjects", "UseMagicStick",
    "CollectFoods",  "CompleteOrder", "OpenChests",       "CollectGolds",
    "BuyEnergy",     "WatchAds",      "SpendDiamond"};

// Indexed by DailyAchievementId like the names and task ids, so the three tables and the enum must
// keep one order.
const int32_t gDailyAchieveTargetCounts[gDailyAchieveCount] = {1, 20, 5,  10, 9, 5,
                                                               5, 350, 10, 1, 25};

const TASK_ID gDailyTaskIds[gDailyAchieveCount] = {
    TASK_ID::NONE,         TASK_ID::MERGE_OBJECTS, TASK_ID::MERGE_FIVE_OBJECTS,
    TASK_ID::USE_WANDS,    TASK_ID::COLLECT_FOOD,  TASK_ID::FEED_ANIMALS,
    TASK_ID::OPEN_CHESTS,  TASK_ID::COLLECT_GOLD,  TASK_ID::NONE,
    TASK_ID::NONE,         TASK_ID::NONE};

DailyAchievementManager* DailyAchievementManager::_instance = nullptr;

namespace {

// The key holds the row number, so renumbering the ids would hand stored counts to other
// achievements.
std::string currentKey(int i) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "DailyAchievementCurrentCount%d", i);
  return buffer;
}

std::string claimedKey(int i) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "DailyAchievementisclaimed%d", i);
  return buffer;
}

}  // namespace

// Stops at the target: 18 of 20 plus 5 gives 20. There is no lower bound, so updateDailyAchieve
// turns negative steps away first.
void DailyAchievement::proceed(int n) { current = std::min(target, current + n); }

DailyAchievementManager* DailyAchievementManager::getInstance() {
  if (!_instance) _instance = new DailyAchievementManager();
  return _instance;
}

DailyAchievementManager::~DailyAchievementManager() {
  if (_instance == this) _instance = nullptr;
}

void DailyAchievementManager::load() {
  MergeGameData* data = MergeGameData::getInstance();
  const bool newDay = data->todayIsNewDay();
  const bool restore = !newDay && data->tutorialStep > TutorialStep::CleanHelp;
  engine::Settings& s = engine::Settings::instance();
  for (int i = 0; i < gDailyAchieveCount; ++i) {
    DailyAchievement& row = achievements[i];
    // Each row starts clean before any restore, and its target comes from the table, not from the
    // store.
    row = DailyAchievement{static_cast<DailyAchievementId>(i), gDailyAchieveTargetCounts[i], 0,
                           false};
    if (!restore) continue;
    int current = s.getInt(currentKey(i), 0);
    if (current < 0 || current > row.target) {
      engine::log::warn("DailyAchievementManager: stored count %d of %s is out of range",
                        current, gDailyAchieveNames[i]);
      // A lowered target can cause this too: a stored 20 against a target of 10 becomes 10, a
      // complete row.
      current = std::clamp(current, 0, row.target);
    }
    row.current = current;
    row.claimed = s.getBool(claimedKey(i), false);
  }
  if (newDay) {
    // The target is 1, so this single step completes the row.
    achievements[static_cast<int>(DailyAchievementId::OpenGame)].proceed(1);
    // Saved now: the day marker may reach the store before these rows do, and a restart
    // would then bring yesterday's counts and claims back.
    save();
  }
  // Runs last so that the display copy holds the restored counts and the OpenGame step.
  sortTasks();
}

void DailyAchievementManager::save() {
  engine::Settings& s = engine::Settings::instance();
  for (int i = 0; i < gDailyAchieveCount; ++i) {
    s.setInt(currentKey(i), achievements[i].current);
    s.setBool(claimedKey(i), achievements[i].claimed);
  }
  s.flush();
}

void DailyAchievementManager::sortTasks() {
  DailyAchievement* d = displayAchievements;
  std::copy(std::begin(achievements), std::end(achievements), d);
  auto waiting = [](const DailyAchievement& a) { return a.isComplete() && !a.claimed; };
  // Each place takes the first waiting row behind it, or else a row in progress if it holds a
  // claimed one. Claimed A, running B, waiting C: A swaps with B, then B with C, giving C, A, B;
  // the next place swaps A and B, giving C, B, A. Swapping does not keep the id order within a
  // group.
  for (int i = 0; i < gDailyAchieveCount - 1; ++i) {
    if (waiting(d[i])) continue;
    for (int j = i + 1; j < gDailyAchieveCount; ++j) {
      if (waiting(d[j])) {
        std::swap(d[i], d[j]);
        break;
      }
      // d[i] is claimed here: a row still in progress goes before it.
      if (!d[j].isComplete() && d[i].isComplete()) std::swap(d[i], d[j]);
    }
  }
  for (int j = 0; j < gDailyAchieveCount; ++j) {
    int id = static_cast<int>(d[j].id);
    // Inverse of the display order: id to place. Rows not loaded yet carry NotLoaded (11), which
    // would index past the end.
    if (id >= 0 && id < gDailyAchieveCount) displayPositions[id] = j;
  }
}

void DailyAchievementManager::updateDailyAchieve(DailyAchievementId id, int n) {
  int i = static_cast<int>(id);
  if (i < 0 || i >= gDailyAchieveCount) {
    engine::log::warn("DailyAchievementManager: achievement %d does not exist", i);
    return;
  }
  DailyAchievement& row = achievements[i];
  // A full row returns before the listener and the save, so further events cost nothing.
  if (row.isComplete()) return;
  // Counts only go up: a negative one would store a count that the next start refuses.
  if (n < 0) return;
  row.proceed(n);
  // The listener runs before the save, so a change it makes to the rows is stored as well.
  if (changeListener) changeListener();
  save();
}

void DailyAchievementManager::resetAllTasks() {
  // clear() keeps id and target. The listener is not called and the display copy stays as it was.
  for (DailyAchievement& row : achievements) row.clear();
  save();
}
