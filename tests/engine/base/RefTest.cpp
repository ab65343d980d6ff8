/*
 * Covers reference counting with a release pool, 2D affine transforms and seeded random numbers.
 * The pool and the generator are global state, so the tests drain or reseed wherever a result
 * depends on them.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/base/Math.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"

using namespace engine;

namespace {
// Tests compare live with absolute numbers, so each must end with no probe left, or the next one
// counts too many.
struct Probe : Ref {
  static int live;
  int initArg = 0;
  Probe() { ++live; }
  ~Probe() override { --live; }
  bool init(int v) {
    initArg = v;
    return v >= 0;
  }
};
int Probe::live = 0;
}  // namespace

TEST(Ref, CreateAutoreleasesAndFailedInitDeletes) {
  Probe* p = create<Probe>(3);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->initArg, 3);
  EXPECT_EQ(Probe::live, 1);
  EXPECT_EQ(create<Probe>(-1), nullptr);
  // Still 1 before any drain: the probe whose init refused -1 is already gone.
  EXPECT_EQ(Probe::live, 1);
  ReleasePool::instance().drain();
  EXPECT_EQ(Probe::live, 0);
}

TEST(Ref, RefPtrKeepsAliveAcrossDrainAndWeakPtrSeesDeath) {
  RefPtr<Probe> strong(create<Probe>(1));
  WeakPtr<Probe> weak(strong.get());
  ReleasePool::instance().drain();
  // The drain dropped only the pool's reference; strong holds its own.
  EXPECT_EQ(Probe::live, 1);
  EXPECT_TRUE(weak.lock());
  strong.reset();
  EXPECT_EQ(Probe::live, 0);
  EXPECT_FALSE(weak.lock());
  EXPECT_EQ(weak.get(), nullptr);
}

TEST(Ref, DrainRepeatsWhileDestructorsAutoreleaseMore) {
  struct Chain : Ref {
    int depth;
    explicit Chain(int d) : depth(d) {}
    // Each destructor refills the pool during the drain: depth 3 leads to 2, 1 and 0, so a single
    // pass would leave objects behind.
    ~Chain() override {
      if (depth > 0) (new Chain(depth - 1))->autorelease();
    }
  };
  (new Chain(3))->autorelease();
  ReleasePool::instance().drain();
  EXPECT_EQ(ReleasePool::instance().size(), 0u);
}

TEST(Affine, ComposesRotatesAndInverts) {
  Affine r = Affine::rotation(90);  // clockwise, y up: (1, 0) -> (0, -1)
  Vec2 p = r.apply({1, 0});
  EXPECT_NEAR(p.x, 0, 1e-5);
  EXPECT_NEAR(p.y, -1, 1e-5);
  // The right-hand factor applies first: (4, 4) scales to (8, 2), then moves to (18, 22). Swapped
  // factors would give (28, 12).
  Affine m = Affine::translation(10, 20) * Affine::scaling(2, 0.5f);
  Vec2 q = m.apply({4, 4});
  EXPECT_FLOAT_EQ(q.x, 18);
  EXPECT_FLOAT_EQ(q.y, 22);
  Vec2 back = m.inverted().apply(q);
  EXPECT_NEAR(back.x, 4, 1e-5);
  EXPECT_NEAR(back.y, 4, 1e-5);
  EXPECT_FALSE(Affine::scaling(0, 1).invertible());
}

TEST(Random, SeededSequenceRepeatsAndRangesHold) {
  random::seed(42);
  uint32_t a = random::next();
  random::seed(42);
  EXPECT_EQ(random::next(), a);
  for (int i = 0; i < 1000; ++i) {
    int v = random::intInclusive(-3, 5);
    ASSERT_GE(v, -3);
    ASSERT_LE(v, 5);
    double u = random::unit();
    ASSERT_GE(u, 0.0);
    ASSERT_LT(u, 1.0);
  }
  EXPECT_EQ(random::intInclusive(7, 7), 7);

  // The same numbers on every platform: the standard's generator and the engine's own
  // mapping, never a library distribution (whose output differs between libraries).
  random::seed(42);
  // The range holds 5 - (-3) + 1 = 9 values, and the remainder 6 gives 3.
  EXPECT_EQ(random::intInclusive(-3, 5), -3 + static_cast<int>(1608637542u % 9));
  EXPECT_EQ(random::intInclusive(100, 1000), 100 + static_cast<int>(3421126067u % 901));
  EXPECT_DOUBLE_EQ(random::unit(), 4083286876u / 4294967296.0);
  random::seed(42);
  // This range has 2^32 values, one more than 32 bits can hold, so the raw number is added to
  // INT32_MIN unreduced: -2147483648 + 1608637542.
  EXPECT_EQ(random::intInclusive(INT32_MIN, INT32_MAX), -538846106);  // the whole range: no overflow
}
