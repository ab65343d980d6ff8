// The host's native calls arrive on its own thread: rewards and the update notice wait for
// the main-thread queue, the top-level query is answered at once. Run under ThreadSanitizer.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "BridgeFixture.h"
#include "engine/base/Thread.h"

namespace {

using HostThreadTest = BridgeTest;

TEST_F(HostThreadTest, RewardsFromTheHostThreadRunOnTheNextDrainInOrder) {
  std::vector<int> order;
  std::vector<bool> onMain;
  for (int code : {4, 16, 513}) {
    RewardSeam::set(code, this, [&](int c) {
      order.push_back(c);
      onMain.push_back(engine::isMainThread());
    });
  }
  std::thread hostThread([this] {
    for (int code : {16, 4, 513, 3, 16}) EXPECT_TRUE(host.videoWatched(code, 77));
  });
  hostThread.join();
  EXPECT_TRUE(order.empty());  // nothing touched off the main thread
  h.step();
  EXPECT_EQ(order, (std::vector<int>{16, 4, 513, 16}));
  for (bool m : onMain) EXPECT_TRUE(m);
  h.step();
  EXPECT_EQ(order.size(), 4u);
}

TEST_F(HostThreadTest, RewardsWhileFramesRunArriveEachExactlyOnce) {
  std::atomic<int> handled{0};
  std::vector<int> seen;
  RewardSeam::set(64, this, [&](int c) {
    seen.push_back(c);
    handled.fetch_add(1);
  });
  RewardSeam::set(128, this, [&](int c) {
    seen.push_back(c);
    handled.fetch_add(1);
  });
  std::thread hostThread([this] {
    for (int i = 0; i < 200; ++i) host.videoWatched(i % 2 ? 128 : 64);
  });
  int frames = 0;
  while (handled.load() < 200 && frames++ < 5000) h.step();
  hostThread.join();
  h.step();
  ASSERT_EQ(seen.size(), 200u);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(seen[i], i % 2 ? 128 : 64) << i;
}

TEST_F(HostThreadTest, UpdateNoticeSetsTheFlagOnTheMainThread) {
  std::thread([this] { EXPECT_TRUE(host.updateNotice()); }).join();
  EXPECT_FALSE(NuboBridge::_hasNewVersion);
  h.step();
  EXPECT_TRUE(NuboBridge::_hasNewVersion);
}

// During the splash the host may ask before the loader thread has created GameData.
TEST_F(HostThreadTest, TopLevelQueryBeforeGameDataExistsReadsTheStore) {
  settings().setInt("toplevel", 23);
  settings().flush();
  ASSERT_EQ(GameData::peekInstance(), nullptr);
  std::atomic<int> answer{0};
  GameData* loaderSaw = nullptr;
  std::thread hostThread([&] { answer = host.topLevel(); });
  std::thread loader([&] { loaderSaw = GameData::getInstance(); });
  hostThread.join();
  loader.join();
  EXPECT_EQ(answer.load(), 23);
  EXPECT_EQ(loaderSaw, GameData::peekInstance());
  // Later passes are seen by the host at once.
  loaderSaw->onLevelPass(23, 10, 1);
  std::thread([&] { answer = host.topLevel(); }).join();
  EXPECT_EQ(answer.load(), 24);
}

TEST_F(HostThreadTest, NothingArrivesAfterShutdown) {
  int calls = 0;
  RewardSeam::set(8, this, [&](int) { ++calls; });
  NuboBridge::shutdown();
  EXPECT_FALSE(host.attached());
  EXPECT_FALSE(host.videoWatched(8));
  h.step();
  EXPECT_EQ(calls, 0);
}

}  // namespace
