// The test kit itself: time, fresh state per harness, input helpers, and its small utilities.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/audio/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/testing/ScopedTimeZone.h"
#include "engine/testing/TempDir.h"

using namespace engine;

// Checks the kit that the engine tests stand on: how a harness moves frames and clocks, what it
// resets when built and removes when destroyed, and when simulated input arrives. Results are
// mostly read back through engine singletons such as the Director and Settings, whose state would
// otherwise leak from one test into the next. A scene is shown before frames are counted, and one
// harness is destroyed before the next is built. The last tests cover small helpers that need no
// harness.
TEST(Harness, StepAndAdvanceMoveFramesAndBothClocks) {
  struct Case {
    double seconds;
    int frames;
    // A full frame lasts 1/60 s and the last one takes what remains: 0.11 s is six full frames,
    // 0.1 s together, and a seventh of 0.01 s. 0.005 s is a single short frame.
    double lastDt;
  } cases[] = {{0.1, 6, 1.0 / 60}, {0.11, 7, 0.11 - 6.0 / 60}, {1.0, 60, 1.0 / 60}, {0.005, 1, 0.005}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    HarnessOptions o;
    o.startUnixTime = 1800000000;
    Harness h(o);
    EXPECT_EQ(unixTime(), 1800000000);
    h.show();
    // Read after the scene is shown, so that only the frames run by advance are counted.
    uint64_t f0 = Director::instance().frameNumber();
    double m0 = h.clock().monotonic(), w0 = h.clock().wallTime();
    h.advance(c.seconds);
    EXPECT_EQ(Director::instance().frameNumber() - f0, uint64_t(c.frames));
    EXPECT_NEAR(Director::instance().frameDelta(), c.lastDt, 1e-9);
    EXPECT_NEAR(h.clock().monotonic() - m0, c.seconds, 1e-6);
    EXPECT_NEAR(h.clock().wallTime() - w0, c.seconds, 1e-6);
  }
}

TEST(Harness, RunUntilReportsTimeout) {
  Harness h;
  h.show();
  uint64_t f0 = Director::instance().frameNumber();
  EXPECT_TRUE(h.runUntil([&] { return Director::instance().frameNumber() >= f0 + 5; }));
  // Stops on the very frame that meets the condition, with no extra one after it.
  EXPECT_EQ(Director::instance().frameNumber(), f0 + 5);
  // The second argument is a limit in frames: 5 so far plus 10 gives the 15 checked next.
  EXPECT_FALSE(h.runUntil([] { return false; }, 10));
  EXPECT_EQ(Director::instance().frameNumber(), f0 + 15);
}

TEST(Harness, EachHarnessStartsFresh) {
  // Kept outside the inner scope so that the values outlive the first harness and can be compared
  // with the second.
  uint32_t firstDraws[3];
  std::string firstPath;
  {
    Harness h;
    for (auto& d : firstDraws) d = random::next();
    // From here each call leaves a trace in a different place: settings, scene, listeners, search
    // paths and the keys already logged once. The second harness is checked for each of them.
    Settings::instance().setInt("leak", 1);
    Scene* s = h.show();
    auto* l = KeyListener::create();
    Director::instance().events().addListener(l, s);
    Files::instance().addSearchPath("/nowhere/");
    log::once("same-key", "first harness");
    firstPath = h.writablePath();
    // An open store is enough, whether or not its file is on disk at this point.
    EXPECT_TRUE(std::filesystem::exists(firstPath + "settings.db") || Settings::instance().isOpen());
    // Moves the frame counter well past zero, so that finding it at 0 later shows a reset.
    h.step(10);
  }
  EXPECT_FALSE(std::filesystem::exists(firstPath));  // temp folder removed
  Harness h;
  for (auto& d : firstDraws) EXPECT_EQ(random::next(), d);  // seeded with 1 again
  EXPECT_FALSE(Settings::instance().has("leak"));
  EXPECT_EQ(Director::instance().runningScene(), nullptr);
  EXPECT_EQ(Director::instance().frameNumber(), 0u);
  EXPECT_EQ(Director::instance().events().listenerCount(), 0u);
  EXPECT_NE(h.writablePath(), firstPath);
  EXPECT_EQ(Files::instance().writablePath(), h.writablePath());
  for (auto& p : Files::instance().searchPaths()) EXPECT_NE(p, "/nowhere/");
  log::once("same-key", "second harness");
  // The first harness already used this key, so a line can appear now only if the used keys were
  // forgotten.
  EXPECT_EQ(h.log().count("second harness"), 1);
  EXPECT_EQ(Audio::instance().isPlaying(1), false);
  // Compares addresses: the global audio has to be the very object this harness owns.
  EXPECT_EQ(&Audio::instance(), &h.audio());
}

TEST(Harness, InputHelpersDeliverOnTheNextFrame) {
  Harness h;
  Scene* s = h.show();
  std::vector<std::string> events;
  auto* one = TouchListener::createOneByOne();
  one->onBegan = [&](Touch* t, Event*) {
    events.push_back("began " + std::to_string(t->id()));
    return true;
  };
  one->onMoved = [&](Touch* t, Event*) { events.push_back("moved " + std::to_string(t->id())); };
  one->onEnded = [&](Touch* t, Event*) { events.push_back("ended " + std::to_string(t->id())); };
  one->onCancelled = [&](Touch* t, Event*) { events.push_back("cancelled " + std::to_string(t->id())); };
  auto* keys = KeyListener::create();
  keys->onPressed = [&](KeyCode, Event*) { events.push_back("press"); };
  keys->onReleased = [&](KeyCode, Event*) { events.push_back("release"); };
  auto* mouse = MouseListener::create();
  mouse->onScroll = [&](MouseEvent* m) { events.push_back("scroll " + std::to_string(int(m->scrollY()))); };
  auto& d = Director::instance().events();
  d.addListener(one, s);
  d.addListener(keys, s);
  d.addListener(mouse, s);

  h.touchDown(3, {10, 10});
  h.keyPress(KeyCode::Back);
  h.scroll({5, 5}, 2);
  EXPECT_TRUE(events.empty());  // queued until the next frame's input step
  h.step();
  h.touchCancel(3);
  h.keyRelease(KeyCode::Back);
  h.step();
  // The list runs over both frames and keeps the order in which the input was queued, across
  // touch, key and mouse listeners.
  EXPECT_EQ(events, (std::vector<std::string>{"began 3", "press", "scroll 2", "cancelled 3", "release"}));
  events.clear();
  // Unlike the single calls above, drag runs its own frames, so no step follows. Three steps give
  // three moves, all for touch 0.
  h.drag({0, 0}, {30, 0}, 3);
  EXPECT_EQ(events, (std::vector<std::string>{"began 0", "moved 0", "moved 0", "moved 0", "ended 0"}));
  events.clear();
  h.pinch({640, 360}, 100, 200, 2);
  // Two fingers with ids 1 and 2 move in turn, so two steps give four moves.
  EXPECT_EQ(events, (std::vector<std::string>{"began 1", "began 2", "moved 1", "moved 2", "moved 1", "moved 2",
                                              "ended 1", "ended 2"}));
  events.clear();
  // Press and release both arrive within this one call.
  h.key(KeyCode::Back);
  EXPECT_EQ(events, (std::vector<std::string>{"press", "release"}));
}

TEST(Harness, RecreateRendererAndScreenshotInNullMode) {
  Harness h;
  Scene* s = h.show();
  int recreated = 0;
  Director::instance().events().addListener(
      CustomListener::create("event_renderer_recreated", [&](CustomEvent*) { ++recreated; }), s);
  h.recreateRenderer();
  EXPECT_EQ(recreated, 1);  // at once, between frames
  Image shot = h.screenshot();
  // Without an offscreen device there are no pixels to read back, so the picture is empty and the
  // log gives the reason.
  EXPECT_TRUE(shot.empty());
  EXPECT_TRUE(h.log().contains("screenshots need the offscreen"));
  EXPECT_EQ(h.lastFrameStats().drawCalls, 0);
}

// The messages go out at three different levels and count looks for a part of the line, so "alpha"
// finds two.
TEST(TestKit, LogCaptureCountsLines) {
  LogCapture capture;
  log::info("alpha one");
  log::warn("alpha two");
  log::error("beta");
  EXPECT_EQ(capture.count("alpha"), 2);
  EXPECT_TRUE(capture.contains("beta"));
  EXPECT_FALSE(capture.contains("gamma"));
  capture.clear();
  EXPECT_EQ(capture.count("alpha"), 0);
}

TEST(TestKit, TempDirIsFreshAndRemoved) {
  std::string path;
  {
    // Two alive at the same time, since only then do differing paths show that folders are not
    // shared.
    TempDir a, b;
    path = a.path();
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(path.back(), '/');
    EXPECT_NE(a.path(), b.path());
    std::filesystem::create_directories(path + "sub");
    // The nested file makes removal go down the tree; deleting an empty folder would prove less.
    std::ofstream(path + "sub/file.txt") << "x";
  }
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(TestKit, ScopedTimeZonePinsAndRestores) {
  // Sets a known zone first, so that the restore has a definite value to come back to; tzset makes
  // the C library read it.
  setenv("TZ", "UTC", 1);
  tzset();
  std::time_t t = 1700000000;  // 2023-11-14 22:13:20 UTC
  {
    ScopedTimeZone tz("JST-9");  // POSIX form: needs no zone database
    std::tm local{};
    localtime_r(&t, &local);
    // POSIX counts offsets westwards, so JST-9 is nine hours ahead of UTC: 22:13 becomes 07:13 on
    // the 15th, changing both hour and day.
    EXPECT_EQ(local.tm_hour, 7);
    EXPECT_EQ(local.tm_mday, 15);
  }
  EXPECT_STREQ(std::getenv("TZ"), "UTC");
  std::tm local{};
  // Converts again because the variable alone would not show that the C library went back to the
  // old zone.
  localtime_r(&t, &local);
  EXPECT_EQ(local.tm_hour, 22);
}
