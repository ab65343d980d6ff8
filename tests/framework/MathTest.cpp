/*
 * Checks the static helpers of pro::Math and the segment queries of pro::Line against fixed
 * expected results. The random generator is state that outlives a test, so the random tests seed
 * it before they draw. Drawn sequences are compared with one another, not with stored numbers, so
 * the tests are not tied to one generator algorithm.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "engine/platform/Clock.h"
#include "framework/ProMath.h"

using pro::Math;

TEST(Math, SeedRepeatsTheSequenceAndRandomizeUsesTheClock) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 16; ++i) v.push_back(Math::rand());
    return v;
  };
  Math::seed(1234);
  auto first = draw();
  Math::seed(1234);
  EXPECT_EQ(draw(), first);
  Math::seed(1235);
  EXPECT_NE(draw(), first);
  for (int v : first) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, Math::RAND_MAX_VALUE);
  }

  engine::FakeClock clock(1800000000);
  // The fake clock has to be in place before ProLib_Initialize, which seeds the generator from it;
  // the draws must then equal those from seed 1800000000.
  engine::Clock::setInstance(&clock);
  ProLib_Initialize();
  auto fromClock = draw();
  Math::seed(1800000000u);
  EXPECT_EQ(draw(), fromClock);
  // clock lives on this test's stack, so the global pointer to it is cleared before it goes away.
  engine::Clock::setInstance(nullptr);
}

TEST(Math, RangeFormsKeepTheirBounds) {
  Math::seed(7);
  EXPECT_EQ(Math::random(5, 5), 5);
  EXPECT_EQ(Math::random(9, 2), 9);
  EXPECT_EQ(Math::random(0), 0);
  EXPECT_EQ(Math::random(-3), 0);
  EXPECT_FLOAT_EQ(Math::random(2.5f, 2.5f), 2.5f);
  bool sawLow = false, sawHigh = false, sawTrue = false, sawFalse = false;
  for (int i = 0; i < 4000; ++i) {
    int n = Math::random(6);
    ASSERT_TRUE(n >= 0 && n < 6);
    // Integer ranges leave out the upper bound, so 3 is the highest result here; the float form
    // may return its upper bound.
    int r = Math::random(-3, 4);
    ASSERT_TRUE(r >= -3 && r < 4);
    sawLow |= r == -3;
    sawHigh |= r == 3;
    float f = Math::random(1.0f, 2.0f);
    ASSERT_TRUE(f >= 1.0f && f <= 2.0f);
    (Math::random() ? sawTrue : sawFalse) = true;
  }
  EXPECT_TRUE(sawLow && sawHigh && sawTrue && sawFalse);
  // Extreme bounds do not overflow the span.
  int wide = Math::random(INT32_MIN, INT32_MAX);
  // The span is 2^32 - 1, too large for an int.
  EXPECT_LT(wide, INT32_MAX);
}

TEST(Math, WeightedPick) {
  // A zero weight beside positive ones is never picked, so {0, 3, 0, 2} allows 1 and 3; a zero sum
  // or an empty list yields fallback.
  struct Case {
    std::vector<int> weights;
    int fallback;
    std::vector<int> allowed;
  };
  const Case cases[] = {
      {{0, 0, 0}, 7, {7}},
      {{1, 0, 0}, 7, {0}},
      {{0, 0, 5}, 7, {2}},
      {{0, 3, 0, 2}, 7, {1, 3}},
      {{}, 4, {4}},
      {{-2}, 4, {0}},  // a negative sum draws r = 0; the last index is returned
  };
  Math::seed(99);
  for (const Case& c : cases) {
    for (int i = 0; i < 200; ++i) {
      int got = Math::random(static_cast<int>(c.weights.size()), c.weights.data(), c.fallback);
      bool ok = false;
      for (int a : c.allowed) ok |= got == a;
      ASSERT_TRUE(ok) << "weights[0]=" << (c.weights.empty() ? -1 : c.weights[0]) << " got "
                      << got;
    }
  }
  EXPECT_EQ(Math::random(3, nullptr, 8), 8);
  // Proportions follow the weights.
  const int w[] = {1, 3};
  // The weights sum to 4, so index 1 is due 3/4 of 8000 draws, about 6000; the tolerance allows
  // 240 either way.
  int hits[2] = {0, 0};
  for (int i = 0; i < 8000; ++i) ++hits[Math::random(2, w, -1)];
  EXPECT_NEAR(hits[1] / 8000.0, 0.75, 0.03);
}

TEST(Math, ReseedFromAnotherThreadWhileDrawing) {
  std::atomic<bool> stop{false};
  std::thread loader([&] {
    for (int i = 0; i < 2000; ++i) Math::seed(static_cast<uint32_t>(i));
    stop = true;
  });
  int draws = 0, outOfRange = 0;
  // Testing draws == 0 forces at least one draw even if loader finishes first.
  while (!stop || draws == 0) {
    int v = Math::random(10);
    outOfRange += v < 0 || v >= 10;
    ++draws;
  }
  loader.join();
  EXPECT_EQ(outOfRange, 0);
  // The generator still repeats after the contended re-seeds.
  Math::seed(5);
  int a = Math::rand();
  Math::seed(5);
  EXPECT_EQ(Math::rand(), a);
}

TEST(Math, AnglesAreClockwiseFromUp) {
  struct Case {
    engine::Vec2 v;
    float degrees;
  };
  for (Case c : {Case{{0, 1}, 0}, Case{{1, 0}, 90}, Case{{0, -1}, 180}, Case{{-1, 0}, -90},
                 Case{{1, 1}, 45}}) {
    // Angles to the left are negative: {-1, 0} gives -90, not 270.
    EXPECT_NEAR(Math::getRotation(c.v), c.degrees, 1e-3) << c.v.x << "," << c.v.y;
    engine::Vec2 u = Math::getVector(c.degrees);
    EXPECT_NEAR(u.x, c.v.normalized().x, 1e-5);
    EXPECT_NEAR(u.y, c.v.normalized().y, 1e-5);
  }
  EXPECT_NEAR(Math::getRotation({10, 10}, {10, 20}), 0, 1e-4);
}

TEST(Math, ArrayHelpers) {
  const int ints[] = {3, 9, 2, 9};
  EXPECT_EQ(Math::getMaxIndex(ints, 4), 1);
  EXPECT_EQ(Math::getMaxIndex(ints, 0), -1);

  const float floats[] = {4, 1, 6, 1, 0};
  EXPECT_EQ(Math::getMinIndex(floats, 5, nullptr), 4);
  // Rejecting index 4 drops the 0; the two 1s then tie and the lower index wins.
  EXPECT_EQ(Math::getMinIndex(floats, 5, [](int i, float) { return i != 4; }), 1);
  EXPECT_EQ(Math::getMinIndex(floats, 5, [](int, float v) { return v > 5; }), 2);
  EXPECT_EQ(Math::getMinIndex(floats, 5, [](int, float) { return false; }), -1);

  int values[] = {5, 1, 4, 1, 3};
  int order[5];
  Math::sort(values, 5, order, false);
  const int descending[] = {5, 4, 3, 1, 1};
  const int source[] = {5, 1, 4, 1, 3};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(values[i], descending[i]);
    // order[i] is the index that values[i] had before the in-place sort, hence the separate source
    // copy. Equal values may come in either order.
    EXPECT_EQ(source[order[i]], values[i]) << i;
  }
  Math::sort(values, 5, order, true);
  EXPECT_EQ(values[0], 1);
  EXPECT_EQ(values[4], 5);
}

TEST(Line, DistanceAndIntersections) {
  pro::Line horizontal({0, 0}, {10, 0});
  float t = -1;
  EXPECT_FLOAT_EQ(horizontal.distanceFrom({5, 3}, &t), 3);
  EXPECT_FLOAT_EQ(t, 0.5f);
  pro::Line point({2, 2}, {2, 2});
  t = -1;
  EXPECT_FLOAT_EQ(point.distanceFrom({5, 3}, &t), 0);
  EXPECT_FLOAT_EQ(t, -1);  // untouched

  engine::Vec2 meet;
  ASSERT_TRUE(horizontal.intersectWithLine(pro::Line({4, -2}, {4, 2}), &meet));
  EXPECT_FLOAT_EQ(meet.x, 4);
  EXPECT_FLOAT_EQ(meet.y, 0);
  EXPECT_FALSE(horizontal.intersectWithLine(pro::Line({0, 1}, {5, 1}), &meet));

  float t1 = 0, t2 = 0;
  // The circle cuts the line at x = 3 and x = 7; over a length of 10 these are the fractions 0.3
  // and 0.7.
  ASSERT_TRUE(horizontal.intersectWithCircle({5, 0}, 2, &t1, &t2));
  EXPECT_FLOAT_EQ(t1, 0.3f);
  EXPECT_FLOAT_EQ(t2, 0.7f);
  EXPECT_FALSE(horizontal.intersectWithCircle({5, 3}, 2, &t1, &t2));
  EXPECT_FALSE(point.intersectWithCircle({2, 2}, 1, &t1, &t2));
}
