/*
 * Drives a fake clock by hand and checks the whole seconds, wall time and monotonic time it
 * reports. The first two tests use local fakes directly, while the last installs one through the
 * shared instance pointer and then puts the real clock back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <ctime>

#include "engine/platform/Clock.h"

using engine::Clock;
using engine::FakeClock;

namespace {

struct ClockReset : ::testing::Test {
  // A fake installed by a test is a local of its body, so the shared pointer must not outlive it.
  void TearDown() override { Clock::setInstance(nullptr); }
};

TEST_F(ClockReset, FramesAddUpToWholeSecondsWithoutDrift) {
  struct Case {
    double dt;
    int frames;
    int64_t unixAfter;  // from 1000
  } cases[] = {
      {1.0 / 60, 59, 1000}, {1.0 / 60, 60, 1001}, {1.0 / 60, 3600, 1060},
      {1.0 / 3, 3, 1001},   {0.1, 10, 1001},      {0.1, 9, 1000},
      {1.0 / 60, 216000, 4600},  // an hour of frames
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dt << " x " << c.frames);
    FakeClock clock(1000);
    for (int i = 0; i < c.frames; ++i) clock.advance(c.dt);
    // Ten plain additions of 0.1 give 0.9999999999999999, which would truncate to 1000 instead of
    // the expected 1001.
    EXPECT_EQ(clock.unixTime(), c.unixAfter);
    EXPECT_NEAR(clock.monotonic(), c.dt * c.frames, 1e-5);
    EXPECT_NEAR(clock.wallTime(), 1000 + c.dt * c.frames, 1e-5);
  }
}

TEST_F(ClockReset, WallJumpsAndBadSteps) {
  FakeClock clock(1700000000);
  clock.advanceWall(250.5);
  EXPECT_EQ(clock.unixTime(), 1700000250);
  EXPECT_NEAR(clock.wallTime(), 1700000250.5, 1e-6);
  EXPECT_NEAR(clock.monotonic(), 250.5, 1e-9);

  // The user sets the device's clock back: wall time follows, monotonic time does not.
  clock.setUnixTime(1600000000);
  EXPECT_EQ(clock.unixTime(), 1600000000);
  EXPECT_DOUBLE_EQ(clock.wallTime(), 1600000000.0);
  EXPECT_NEAR(clock.monotonic(), 250.5, 1e-9);

  // Negative and non-finite steps never move time backwards or break it.
  for (double bad : {-5.0, std::nan(""), -HUGE_VAL, HUGE_VAL}) clock.advance(bad);
  EXPECT_EQ(clock.unixTime(), 1600000000);
  EXPECT_NEAR(clock.monotonic(), 250.5, 1e-9);

  FakeClock beforeEpoch(-1);
  beforeEpoch.advance(0.5);
  // -1 + 0.5 is -0.5, and whole seconds round down to -1; truncation would give 0.
  EXPECT_EQ(beforeEpoch.unixTime(), -1);
  EXPECT_NEAR(beforeEpoch.wallTime(), -0.5, 1e-9);
}

TEST_F(ClockReset, InstanceIsReplaceableAndNullRestoresTheRealClock) {
  FakeClock fake(42);
  Clock::setInstance(&fake);
  EXPECT_EQ(engine::unixTime(), 42);
  fake.advance(1);
  EXPECT_EQ(engine::unixTime(), 43);
  EXPECT_EQ(&Clock::instance(), &fake);

  Clock::setInstance(nullptr);
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  // The two clocks are read at different moments, so a second may tick over in between.
  EXPECT_NEAR(static_cast<double>(engine::unixTime()), static_cast<double>(now), 2);
  EXPECT_NEAR(Clock::instance().wallTime(), static_cast<double>(now), 2);
  double a = Clock::instance().monotonic();
  double b = Clock::instance().monotonic();
  EXPECT_LE(a, b);
}

}  // namespace
