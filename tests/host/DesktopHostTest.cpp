// The desktop stand-in: which host methods exist, videos watched on the host's own thread a
// moment later, analytics only logged, and a clean stop.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/testing/Harness.h"
#include "host/DesktopHost.h"

namespace {

// Guards gCodes and gThreads, because rewards can arrive on the host's own thread while the test
// reads them. gNotices is atomic and needs no lock.
std::mutex gMutex;
std::vector<int> gCodes;
std::vector<std::thread::id> gThreads;
std::atomic<int> gNotices{0};

// The natives are plain functions with no room for captured state, so results go into globals. The
// thread is recorded with each code to show where the reward was delivered.
void onReward(int, int code) {
  std::lock_guard<std::mutex> lock(gMutex);
  gCodes.push_back(code);
  gThreads.push_back(std::this_thread::get_id());
}
void onNotice() { gNotices.fetch_add(1); }
int topLevel() { return 0; }

HostNatives natives() {
  HostNatives n;
  n.rewardedVideoOnRedward = &onReward;
  n.onAppUpdateNotice = &onNotice;
  n.getTopLevel = &topLevel;
  return n;
}

// Returns a copy made under the lock, so the caller can compare it without holding the mutex.
std::vector<int> codes() {
  std::lock_guard<std::mutex> lock(gMutex);
  return gCodes;
}

// Polls until n rewards have come or the limit passes, then looks once more, so a reward that
// lands right at the deadline still counts. It must not be called with gMutex held, because
// codes() locks it.
bool waitFor(size_t n, std::chrono::milliseconds limit) {
  auto end = std::chrono::steady_clock::now() + limit;
  while (codes().size() < n && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return codes().size() >= n;
}

class DesktopHostTest : public ::testing::Test {
 protected:
  // The globals outlive each test in the process, so they are emptied here or one test's rewards
  // would count in the next.
  DesktopHostTest() {
    std::lock_guard<std::mutex> lock(gMutex);
    gCodes.clear();
    gThreads.clear();
    gNotices = 0;
  }
  bool call(const char* cls, const char* method, const char* sig, std::vector<HostValue> args,
            HostValue* result = nullptr) {
    return host.callStatic(cls, method, sig, args, result);
  }

  engine::Harness h;  // for the log capture
  // Videos here last 200 ms of real time. Tests that need another length or the engine's clock
  // build their own host.
  DesktopHost host{std::chrono::milliseconds(200)};
};

TEST_F(DesktopHostTest, VideosAreReadyAndWatchedOnTheHostThreadInOrder) {
  host.attach(natives());
  HostValue ready;
  ASSERT_TRUE(call("AdsController", "hasRewardVideoAds", "()Z", {}, &ready));
  EXPECT_EQ(ready, HostValue(true));
  auto start = std::chrono::steady_clock::now();
  // The signature selects the overload: one takes just the code, the other a string before it.
  // Both codes must come back in the order asked.
  ASSERT_TRUE(call("AdsController", "showRewardVideoAds", "(I)V", {4}));
  ASSERT_TRUE(call("AdsController", "showRewardVideoAds", "(Ljava/lang/String;I)V",
                   {std::string("shop"), 16}));
  EXPECT_TRUE(codes().empty());  // not at once
  ASSERT_TRUE(waitFor(2, std::chrono::seconds(5)));
  // The clock started before the first request, so the elapsed time has to cover at least one full
  // video.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));
  EXPECT_EQ(codes(), (std::vector<int>{4, 16}));
  // Taken after the last call to codes(), which would otherwise try to lock the same mutex again.
  std::lock_guard<std::mutex> lock(gMutex);
  for (std::thread::id id : gThreads) EXPECT_NE(id, std::this_thread::get_id());
}

// Off the window a video lasts a second of the engine's clock, however fast frames run, and
// is reported on the main thread in the frame that second passes.
TEST_F(DesktopHostTest, OnTheEngineClockAVideoEndsInTheFrameItsSecondPasses) {
  DesktopHost engineTime(std::chrono::milliseconds(1000), DesktopHost::VideoTime::Engine);
  engineTime.attach(natives());
  // Frames pass before the first request, so a video timed from the engine's start rather than
  // from its own request would end too early.
  h.step(5);
  ASSERT_TRUE(engineTime.callStatic("AdsController", "showRewardVideoAds", "(I)V", {4}, nullptr));
  h.step(30);
  ASSERT_TRUE(engineTime.callStatic("AdsController", "showRewardVideoAds", "(I)V", {16}, nullptr));
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));  // real time counts for nothing
  // The first video has now had 30 + 29 = 59 frames, one short of its second.
  h.step(29);
  EXPECT_TRUE(codes().empty()) << "59 frames are not a second";
  h.step();
  EXPECT_EQ(codes(), (std::vector<int>{4}));
  // The second video was asked for 30 frames later, so it has had 59 frames after this step and
  // ends on the next one.
  h.step(29);
  EXPECT_EQ(codes(), (std::vector<int>{4}));
  h.step();
  EXPECT_EQ(codes(), (std::vector<int>{4, 16}));
  EXPECT_EQ(engineTime.playingVideos(), 0);
  std::lock_guard<std::mutex> lock(gMutex);
  for (std::thread::id id : gThreads) EXPECT_EQ(id, std::this_thread::get_id());
}

TEST_F(DesktopHostTest, OnTheEngineClockAStoppedOrDestroyedHostPaysNothing) {
  {
    DesktopHost gone(std::chrono::milliseconds(1000), DesktopHost::VideoTime::Engine);
    gone.attach(natives());
    ASSERT_TRUE(gone.callStatic("AdsController", "showRewardVideoAds", "(I)V", {2}, nullptr));
  }  // its check is still queued on the main thread
  DesktopHost stopped(std::chrono::milliseconds(1000), DesktopHost::VideoTime::Engine);
  stopped.attach(natives());
  ASSERT_TRUE(stopped.callStatic("AdsController", "showRewardVideoAds", "(I)V", {3}, nullptr));
  stopped.shutdown();
  // These 120 frames are two seconds, twice a video's length, so a check left over from either
  // host comes due. Both had natives attached, so a wrong payment would show in the codes.
  h.step(120);
  EXPECT_TRUE(codes().empty());
  EXPECT_EQ(stopped.playingVideos(), 0);
}

TEST_F(DesktopHostTest, AnalyticsAndRatingAreOnlyLogged) {
  EXPECT_TRUE(call("AppActivity", "sendLevelLog", "(II)V", {7, 1}));
  EXPECT_TRUE(call("CPController", "rateApp", "()V", {}));
  // The newline and the quote are each logged as a question mark, which keeps the text on one line
  // inside its own quotes.
  EXPECT_TRUE(call("AppActivity", "showMessage", "(Ljava/lang/String;)V",
                   {std::string("two\nlines\"")}));
  EXPECT_TRUE(h.log().contains("AppActivity.sendLevelLog(II)V 7 1 (not run"));
  EXPECT_TRUE(h.log().contains("CPController.rateApp()V"));
  // A text from the game cannot start a log line of its own.
  EXPECT_TRUE(h.log().contains("\"two?lines?\""));
}

TEST_F(DesktopHostTest, UnknownMethodsAndWrongArgumentsAreRefused) {
  // In turn: a known method with the wrong return type, a call the host does not know, too few
  // arguments, and a string where a number is due.
  EXPECT_FALSE(call("AdsController", "hasRewardVideoAds", "()I", {}));
  EXPECT_FALSE(call("GAHelper", "logEvent", "()V", {}));
  EXPECT_FALSE(call("AppActivity", "sendLevelLog", "(II)V", {7}));
  EXPECT_FALSE(call("AdsController", "showRewardVideoAds", "(I)V", {std::string("4")}));
  // A refused request must not have started a video.
  EXPECT_EQ(host.playingVideos(), 0);
}

TEST_F(DesktopHostTest, ShutdownJoinsAndDropsVideosStillPlaying) {
  DesktopHost slow(std::chrono::milliseconds(60000));
  slow.attach(natives());
  ASSERT_TRUE(slow.callStatic("AdsController", "showRewardVideoAds", "(I)V", {2}, nullptr));
  EXPECT_EQ(slow.playingVideos(), 1);
  auto start = std::chrono::steady_clock::now();
  // The video would run for a minute, so returning within five seconds shows that shutdown cuts
  // the wait short instead of sitting it out.
  slow.shutdown();
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_EQ(slow.playingVideos(), 0);
  // A request after shutdown starts nothing; what the call returns is left open here.
  slow.callStatic("AdsController", "showRewardVideoAds", "(I)V", {2}, nullptr);
  EXPECT_EQ(slow.playingVideos(), 0);
  EXPECT_TRUE(codes().empty());
}

TEST_F(DesktopHostTest, DetachedHostCallsNoNatives) {
  host.attach(natives());
  host.announceUpdate();
  EXPECT_EQ(gNotices.load(), 1);
  // Empty natives replace the earlier ones. The host still accepts calls afterwards but has nobody
  // to report to.
  host.attach(HostNatives{});
  host.announceUpdate();
  ASSERT_TRUE(call("AdsController", "showRewardVideoAds", "(I)V", {1}));
  // Longer than the 200 ms video, so a reward would have come by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(gNotices.load(), 1);
  EXPECT_TRUE(codes().empty());
}

}  // namespace
