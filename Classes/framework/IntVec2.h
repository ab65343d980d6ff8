#pragma once
// Grid positions and the direction bits both boards use.
#include <cstdint>

namespace pro {

struct IntVec2 {
  int32_t x = 0;
  int32_t y = 0;

  constexpr IntVec2() = default;
  constexpr IntVec2(int32_t x_, int32_t y_) : x(x_), y(y_) {}

  constexpr bool operator==(const IntVec2& o) const { return x == o.x && y == o.y; }
  constexpr bool operator!=(const IntVec2& o) const { return !(*this == o); }
  constexpr IntVec2 operator+(const IntVec2& o) const { return {x + o.x, y + o.y}; }
  constexpr IntVec2 operator-(const IntVec2& o) const { return {x - o.x, y - o.y}; }

  static const IntVec2 ZERO;
  static const IntVec2 ONE;
  static const IntVec2 MINUS_ONE;
};

inline constexpr IntVec2 IntVec2::ZERO{0, 0};
inline constexpr IntVec2 IntVec2::ONE{1, 1};
inline constexpr IntVec2 IntVec2::MINUS_ONE{-1, -1};

// A step on a board; also the result of a swipe test.
enum class Direction : int {
  None = 0,
  Up = 1,     // row - 1
  Left = 2,   // column - 1
  Down = 4,   // row + 1
  Right = 8,  // column + 1
};

// Set of the sides of a cell a hit arrives from; values combine (12 is bottom and right).
enum class TDirection : int {
  None = 0,
  Top = 1,
  Left = 2,
  Bottom = 4,
  Right = 8,
};
constexpr TDirection operator|(TDirection a, TDirection b) {
  return static_cast<TDirection>(static_cast<int>(a) | static_cast<int>(b));
}
constexpr TDirection operator&(TDirection a, TDirection b) {
  return static_cast<TDirection>(static_cast<int>(a) & static_cast<int>(b));
}
inline TDirection& operator|=(TDirection& a, TDirection b) { return a = a | b; }
// Whether the set holds every side of `sides`.
constexpr bool hasSides(TDirection set, TDirection sides) {
  return (static_cast<int>(set) & static_cast<int>(sides)) == static_cast<int>(sides);
}

// The eight neighbours of a match-3 cell; exactly one bit in a valid value.
enum class Direction8 : int {
  None = 0,
  Up = 1,
  Left = 2,
  Down = 4,
  Right = 8,
  UpLeft = 16,
  DownLeft = 32,
  DownRight = 64,
  UpRight = 128,
};

// The four diagonal neighbours of a staggered merge cell.
enum class Direction4 : int {
  None = 0,
  UpLeft = 1,
  UpRight = 2,
  DownRight = 4,
  DownLeft = 8,
};

// Row and column step of a Direction8; false for anything but one valid bit.
inline bool direction8Step(Direction8 d, IntVec2& step) {
  switch (d) {
    case Direction8::Up: step = {-1, 0}; return true;
    case Direction8::Left: step = {0, -1}; return true;
    case Direction8::Down: step = {1, 0}; return true;
    case Direction8::Right: step = {0, 1}; return true;
    case Direction8::UpLeft: step = {-1, -1}; return true;
    case Direction8::DownLeft: step = {1, -1}; return true;
    case Direction8::DownRight: step = {1, 1}; return true;
    case Direction8::UpRight: step = {-1, 1}; return true;
    default: return false;
  }
}

// Row and column step of a Direction; false for None or a combination.
inline bool directionStep(Direction d, IntVec2& step) {
  switch (d) {
    case Direction::Up: step = {-1, 0}; return true;
    case Direction::Left: step = {0, -1}; return true;
    case Direction::Down: step = {1, 0}; return true;
    case Direction::Right: step = {0, 1}; return true;
    default: return false;
  }
}

// Neighbour of merge cell (row x, column y) by a Direction4. Even rows sit half a cell
// further left, so the column step depends on the row's parity. Returns false (and leaves
// out untouched) for a value that is not one of the four directions.
inline bool stepDirection4(const IntVec2& cell, Direction4 d, IntVec2& out) {
  const bool odd = (cell.x & 1) != 0;
  switch (d) {
    case Direction4::UpLeft: out = {cell.x - 1, cell.y + (odd ? 0 : -1)}; return true;
    case Direction4::UpRight: out = {cell.x - 1, cell.y + (odd ? 1 : 0)}; return true;
    case Direction4::DownRight: out = {cell.x + 1, cell.y + (odd ? 1 : 0)}; return true;
    case Direction4::DownLeft: out = {cell.x + 1, cell.y + (odd ? 0 : -1)}; return true;
    default: return false;
  }
}

}  // namespace pro
