#pragma once
// The three enumerations that tie matches, specials and hits together: the shape a match
// converts into, the effect a special runs when it goes off, and why a piece is hit.
#include <cstdint>

enum class ConvertType : int32_t {
  None = 0,
  Horizontal = 1,
  Vertical = 2,
  Bomb = 3,
  Rainbow = 4,
  Plane = 5,
  Lava = 6,
};

enum class CandyFunction : int32_t {
  Normal = 0,
  Absorbed = 1,
  Horizontal = 2,
  Vertical = 3,
  Bomb = 4,
  Plane = 5,
  BigRainbow = 6,
  BigPlane = 7,
  BigBomb = 8,
  Cross = 9,
  BombLinearH = 10,
  BombLinearV = 11,
};

// 10 is not used.
enum class ExplosionReason : int32_t {
  Match = 0,
  Bomb = 1,
  Horizontal = 2,
  Vertical = 3,
  Plane = 4,
  Rainbow = 5,
  Neighbor = 6,
  Direct = 7,
  Collected = 8,
  Button = 9,
  Umbrella = 11,
};
