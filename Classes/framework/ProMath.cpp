/*
 * Draws pseudo-random numbers from one process-wide 64-bit state and solves small angle, array and
 * line problems. The random() overloads and randomize()'s seed share that state, so a draw on one
 * thread shifts the sequence seen by the others. Line's methods solve for parameters along the
 * infinite line, and their point overloads turn those into positions with pointAt().
 */
#include "framework/ProMath.h"

#include <atomic>
#include <cmath>
#include <utility>

#include "engine/base/Random.h"
#include "engine/platform/Clock.h"

namespace pro {
namespace {

// 64-bit linear congruential state; the top 31 bits are handed out. Atomic because the
// splash loader thread re-seeds it while the main thread may draw.
std::atomic<uint64_t> gState{0x5deece66dULL};

constexpr uint64_t kMul = 6364136223846793005ULL;
constexpr uint64_t kInc = 1442695040888963407ULL;

}  // namespace

void Math::seed(uint32_t s) { gState.store(static_cast<uint64_t>(s) * kMul + kInc); }

void Math::randomize() {
  seed(engine::random::runSeedOr(static_cast<uint32_t>(engine::unixTime())));
}

int Math::rand() {
  uint64_t cur = gState.load(std::memory_order_relaxed);
  uint64_t next;
  // A failed exchange reloads cur, so next is recomputed from the newest state and two threads
  // never consume the same step.
  do {
    next = cur * kMul + kInc;
  } while (!gState.compare_exchange_weak(cur, next, std::memory_order_relaxed));
  // Dropping 33 bits leaves 31, so the int is never negative; the low bits of such a generator
  // repeat with short periods.
  return static_cast<int>(next >> 33);
}

bool Math::random() { return (rand() & 1) == 0; }

int Math::random(int n) { return n <= 0 ? 0 : rand() % n; }

int Math::random(int a, int b) {
  if (a >= b) return a;
  // The span can exceed int for extreme bounds.
  int64_t span = static_cast<int64_t>(b) - a;
  return static_cast<int>(a + rand() % span);
}

float Math::random(float a, float b) {
  return a + (b - a) * static_cast<float>(rand() % 4096) / 4095.0f;
}

int Math::random(int count, const int* weights, int fallback) {
  if (count < 1 || !weights) return fallback;
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += weights[i];
  if (sum == 0) return fallback;
  // Weights {1, 3, 6} sum to 10: r = 3 goes 2, -1 and picks index 1; r = 4 goes 3, 0 and falls
  // through to index 2. The last index needs no test because r starts below the sum.
  int64_t r = sum > 0 ? rand() % sum : 0;
  for (int i = 0; i < count - 1; ++i) {
    r -= weights[i];
    if (r < 0) return i;
  }
  return count - 1;
}

// Passing x first measures from the y axis: (1, 0) gives 90 and (0, -1) gives 180.
float Math::getRotation(engine::Vec2 v) { return std::atan2(v.x, v.y) * 57.29578f; }

float Math::getRotation(engine::Vec2 from, engine::Vec2 to) { return getRotation(to - from); }

engine::Vec2 Math::getVector(float degrees) {
  float r = engine::degToRad(degrees);
  return {std::sin(r), std::cos(r)};
}

int Math::getMinIndex(const float* values, int count,
                      const std::function<bool(int, float)>& accept) {
  int best = -1;
  if (!values) return best;
  for (int i = 0; i < count; ++i) {
    if (accept && !accept(i, values[i])) continue;
    // best < 0 is tested first, so values[-1] is never read before something is accepted.
    if (best < 0 || values[i] < values[best]) best = i;
  }
  return best;
}

int Math::getMaxIndex(const int* values, int count) {
  if (!values || count <= 0) return -1;
  int best = 0;
  for (int i = 1; i < count; ++i)
    if (values[i] > values[best]) best = i;
  return best;
}

// Both arrays are swapped together, which keeps each value tied to its old index. Descending, {3,
// 9, 5} becomes {9, 5, 3} with order {1, 2, 0}.
void Math::sort(int* values, int count, int* order, bool ascending) {
  if (!values || !order) return;
  for (int i = 0; i < count; ++i) order[i] = i;
  for (int i = 0; i < count; ++i) {
    for (int j = i + 1; j < count; ++j) {
      bool outOfOrder = ascending ? values[j] < values[i] : values[j] > values[i];
      if (!outOfOrder) continue;
      std::swap(values[i], values[j]);
      std::swap(order[i], order[j]);
    }
  }
}

float Line::distanceFrom(engine::Vec2 p, float* t) const {
  engine::Vec2 d = end - start;
  float len2 = d.lengthSquared();
  if (len2 == 0) return 0;
  engine::Vec2 w = p - start;
  if (t) *t = w.dot(d) / len2;
  return std::fabs(d.cross(w)) / std::sqrt(len2);
}

bool Line::intersectWithLine(const Line& other, float* s, float* t) const {
  engine::Vec2 r = end - start;
  engine::Vec2 q = other.end - other.start;
  float denom = r.cross(q);
  // Parallel and coincident lines both end here, with s and t left untouched.
  if (denom == 0) return false;
  engine::Vec2 w = other.start - start;
  if (s) *s = w.cross(q) / denom;
  if (t) *t = w.cross(r) / denom;
  return true;
}

bool Line::intersectWithLine(const Line& other, engine::Vec2* point) const {
  float s = 0;
  if (!intersectWithLine(other, &s, nullptr)) return false;
  if (point) *point = pointAt(s);
  return true;
}

bool Line::intersectWithCircle(engine::Vec2 centre, float radius, float* t1, float* t2) const {
  engine::Vec2 d = end - start;
  float e = d.lengthSquared();
  if (e == 0) return false;  // a point has no direction to solve along
  engine::Vec2 w = start - centre;
  float f = d.x * w.y - d.y * w.x;
  float g = d.dot(w);
  // A quarter of the discriminant of |start + d * t - centre| = radius. Zero means a tangent,
  // where t1 equals t2.
  float disc = e * radius * radius - f * f;
  if (disc < 0) return false;
  float root = std::sqrt(disc);
  if (t1) *t1 = (-g - root) / e;
  if (t2) *t2 = (root - g) / e;
  return true;
}

bool Line::intersectWithCircle(engine::Vec2 centre, float radius, engine::Vec2* p1,
                               engine::Vec2* p2) const {
  float a = 0, b = 0;
  if (!intersectWithCircle(centre, radius, &a, &b)) return false;
  if (p1) *p1 = pointAt(a);
  if (p2) *p2 = pointAt(b);
  return true;
}

}  // namespace pro

void ProLib_Initialize() { pro::Math::randomize(); }
