// On the desktop a video asked for by a dialog pays its reward a moment later, on the main
// thread, through the real host thread.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "app/GameData.h"
#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "bridge/RewardVideoCode.h"
#include "engine/testing/Harness.h"
#include "host/DesktopHost.h"
#include "match/scene/WatchVideoDialog.h"

namespace {

TEST(DesktopVideo, WatchVideoDialogGetsItsGoldOnTheMainThread) {
  engine::Harness h;
  RewardSeam::reset();
  {
    DesktopHost host(std::chrono::milliseconds(200));
    NuboBridge::setHost(&host);
    NuboBridge::init();
    MergeGameData* m = MergeGameData::getInstance();
    int gold = m->goldCount;
    {
      WatchVideoDialog dialog(250);
      ASSERT_TRUE(NuboBridge::hasRewardVideoAds());
      NuboBridge::showRewardVideoAds(RewardVideoCode::Coin);
      h.step();
      EXPECT_EQ(m->goldCount, gold);  // not yet
      auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
      while (m->goldCount == gold && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        h.step();
      }
      EXPECT_EQ(m->goldCount, gold + 250);
    }
    // A video finishing after its dialog closed pays nothing.
    NuboBridge::showRewardVideoAds(RewardVideoCode::Coin);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    h.step(2);
    EXPECT_EQ(m->goldCount, gold + 250);
    EXPECT_TRUE(h.log().contains("reward code 1 dropped"));
    NuboBridge::shutdown();
  }
  delete GameData::peekInstance();
  delete TaskManager::peekInstance();
  delete MergeGameData::peekInstance();
}

}  // namespace
