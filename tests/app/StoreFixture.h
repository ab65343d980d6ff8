#pragma once
// A fresh engine (fake clock, temporary settings store) per test, and the player stores on it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DailyAchievementManager.h"
#include "app/MergeGameData.h"
#include "app/RewardManager.h"
#include "app/TaskBoardQuery.h"
#include "app/TaskManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Settings.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedTimeZone.h"
#include "framework/ProMath.h"

// The board as the orders see it: two lists of kinds.
class FakeBoard : public TaskBoardQuery {
 public:
  std::vector<MergeKind> active;    // also counted as unlocked
  std::vector<MergeKind> inactive;  // unlocked but not activated

  void getActiveItemKinds(pro::List<MergeKind>& out) const override {
    for (const MergeKind& k : active) out.add(k);
  }
  void getUnlockedItemKinds(pro::List<MergeKind>& out) const override {
    for (const MergeKind& k : active) out.add(k);
    for (const MergeKind& k : inactive) out.add(k);
  }
};

inline engine::HarnessOptions storeHarnessOptions(const char* zone, int64_t start) {
  engine::HarnessOptions o;
  o.timeZone = zone;
  o.startUnixTime = start;
  return o;
}

using engine::localUnixTime;

class StoreTest : public ::testing::Test {
 protected:
  // Friday 20 December 2024, 12:00 UTC.
  static constexpr int64_t kStart = 1734696000;

  explicit StoreTest(const char* zone = "UTC", int64_t start = kStart)
      : h(storeHarnessOptions(zone, start)) {
    dropStores();  // a test elsewhere may have left one behind
    pro::Math::seed(7);
  }
  ~StoreTest() override { dropStores(); }

  engine::Settings& settings() { return engine::Settings::instance(); }
  engine::FakeClock& clock() { return h.clock(); }
  int64_t now() const { return engine::unixTime(); }

  static void dropStores() {
    delete TaskManager::peekInstance();
    delete DailyAchievementManager::peekInstance();
    delete RewardManager::peekInstance();
    delete MergeGameData::peekInstance();
  }

  // A process kill and a new start: the stores go, the settings store forgets everything it
  // had not flushed and reads the file again.
  void killAndReopen() {
    dropStores();
    std::string path = settings().path();
    settings().reset();
    ASSERT_TRUE(settings().open(path));
  }

  // The start-up order of the application.
  MergeGameData* start() {
    MergeGameData* data = MergeGameData::getInstance();
    TaskManager::getInstance()->load();
    DailyAchievementManager::getInstance()->load();
    RewardManager::getInstance()->load();
    return data;
  }

  // A player whose tutorial ended on an earlier run.
  MergeGameData* startVeteran() {
    settings().setBool("firsttutorial", true);
    settings().flush();
    return start();
  }

  engine::Harness h;
};
