#pragma once
// The game's own random source (a rand()-style generator, separate from the engine's shared
// Mersenne Twister) and a few angle, array and segment helpers.
#include <cstdint>
#include <functional>

#include "engine/base/Math.h"

namespace pro {

class Math {
 public:
  static constexpr float PI = 3.1415927f;
  // Largest value rand() returns.
  static constexpr int RAND_MAX_VALUE = 0x7fffffff;

  // Seeds the generator from the engine clock, or from the run's seed when one is fixed.
  static void randomize();
  // Seeds the generator; tests use it for repeatable draws. Safe from any thread.
  static void seed(uint32_t s);
  // Next value in [0, RAND_MAX_VALUE]. Safe from any thread.
  static int rand();

  // True when rand() is even.
  static bool random();
  // rand() % n; 0 when n <= 0.
  static int random(int n);
  // a + rand() % (b - a), in [a, b); a when a >= b.
  static int random(int a, int b);
  // a + (b - a) * (rand() % 4096) / 4095, in [a, b] in 4096 steps.
  static float random(float a, float b);
  // Weighted pick of an index 0 to count - 1; fallback when count < 1 or the weights sum to 0.
  static int random(int count, const int* weights, int fallback);

  // Direction in degrees, clockwise from straight up.
  static float getRotation(engine::Vec2 v);
  static float getRotation(engine::Vec2 from, engine::Vec2 to);
  // Unit vector of a direction given clockwise from straight up.
  static engine::Vec2 getVector(float degrees);

  // Index of the smallest accepted value (first on ties); -1 when none is accepted.
  // A null predicate accepts every value.
  static int getMinIndex(const float* values, int count,
                         const std::function<bool(int index, float value)>& accept);
  // Index of the first largest value; -1 when count <= 0.
  static int getMaxIndex(const int* values, int count);
  // Exchange sort in place (descending unless ascending); order[i] receives the original
  // index of values[i]. Not stable.
  static void sort(int* values, int count, int* order, bool ascending);
};

// A segment from start to end; point(t) = start + (end - start) * t.
struct Line {
  engine::Vec2 start;
  engine::Vec2 end;

  Line() = default;
  Line(engine::Vec2 s, engine::Vec2 e) : start(s), end(e) {}

  engine::Vec2 pointAt(float t) const { return start + (end - start) * t; }
  // Distance from p to the infinite line, and in t the foot of the perpendicular.
  // 0 (t untouched) when start and end coincide.
  float distanceFrom(engine::Vec2 p, float* t) const;
  // Whether the two infinite lines meet; s and t are the parameters along this and other.
  bool intersectWithLine(const Line& other, float* s, float* t) const;
  bool intersectWithLine(const Line& other, engine::Vec2* point) const;
  // Where the infinite line meets the circle; t1 <= t2. False when it misses or the
  // line has no length.
  bool intersectWithCircle(engine::Vec2 centre, float radius, float* t1, float* t2) const;
  bool intersectWithCircle(engine::Vec2 centre, float radius, engine::Vec2* p1,
                           engine::Vec2* p2) const;
};

}  // namespace pro

// Framework start-up hook: seeds pro::Math as randomize() does.
void ProLib_Initialize();
