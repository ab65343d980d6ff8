/*
 * Checks the direction helpers: steps between cells of a staggered board, side bits that combine,
 * and the sorting of a free vector into four or six directions. The step functions return false
 * for an unknown direction and otherwise write their result to the out argument. The vector
 * helpers return the direction itself, with y pointing up.
 */
#include <gtest/gtest.h>

#include "framework/IntVec2.h"
#include "framework/Util.h"

using pro::Direction;
using pro::Direction4;
using pro::IntVec2;
using pro::Util;

// x is the row and y the column. From an even row a left step lowers the column and a right step
// keeps it: (4, 10) goes to (3, 9) or (3, 10). From an odd row a left step keeps it and a right
// step raises it: (5, 10) goes to (4, 10) or (4, 11).
TEST(Direction4, ColumnStepDependsOnRowParity) {
  struct Case {
    IntVec2 from;
    Direction4 d;
    IntVec2 to;
  };
  const Case cases[] = {
      {{4, 10}, Direction4::UpLeft, {3, 9}},    {{4, 10}, Direction4::UpRight, {3, 10}},
      {{4, 10}, Direction4::DownRight, {5, 10}}, {{4, 10}, Direction4::DownLeft, {5, 9}},
      {{5, 10}, Direction4::UpLeft, {4, 10}},   {{5, 10}, Direction4::UpRight, {4, 11}},
      {{5, 10}, Direction4::DownRight, {6, 11}}, {{5, 10}, Direction4::DownLeft, {6, 10}},
      {{0, 0}, Direction4::UpLeft, {-1, -1}},  // off the board: the caller range-checks
  };
  for (const Case& c : cases) {
    IntVec2 out = IntVec2::MINUS_ONE;
    ASSERT_TRUE(pro::stepDirection4(c.from, c.d, out));
    EXPECT_EQ(out, c.to) << c.from.x << "," << c.from.y << " d" << static_cast<int>(c.d);
  }
  // A stepped pair of cells is the reverse of one another.
  IntVec2 there, back;
  // The way there leaves an odd row and the way back an even one: (7, 3) to (6, 4) to (7, 3).
  pro::stepDirection4({7, 3}, Direction4::UpRight, there);
  pro::stepDirection4(there, Direction4::DownLeft, back);
  EXPECT_EQ(back, IntVec2(7, 3));
}

TEST(Direction4, InvalidValuesFindNoNeighbour) {
  for (int v : {0, 3, 5, 16, -1}) {
    // The marker value shows that a failed step leaves out as it was.
    IntVec2 out{42, 42};
    EXPECT_FALSE(pro::stepDirection4({4, 4}, static_cast<Direction4>(v), out)) << v;
    EXPECT_EQ(out, IntVec2(42, 42));
  }
  IntVec2 step;
  EXPECT_FALSE(pro::direction8Step(static_cast<pro::Direction8>(3), step));
  ASSERT_TRUE(pro::direction8Step(pro::Direction8::DownLeft, step));
  EXPECT_EQ(step, IntVec2(1, -1));
}

TEST(Direction, TDirectionBitsCombine) {
  pro::TDirection sides = pro::TDirection::Bottom | pro::TDirection::Right;
  EXPECT_EQ(static_cast<int>(sides), 12);
  EXPECT_TRUE(pro::hasSides(sides, pro::TDirection::Right));
  EXPECT_FALSE(pro::hasSides(sides, pro::TDirection::Top));
}

TEST(Direction, SwipeDirectionVerticalWinsTies) {
  struct Case {
    engine::Vec2 v;
    Direction d;
  };
  const Case cases[] = {
      {{3, 3}, Direction::Up},     {{-3, 3}, Direction::Up},    {{3, -3}, Direction::Down},
      {{3, -1}, Direction::Right}, {{-5, 2}, Direction::Left},  {{0, -0.5f}, Direction::Down},
      {{0, 0}, Direction::None},   {{0.1f, 0}, Direction::Right},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Util::getDirection(c.v), c.d) << c.v.x << "," << c.v.y;
}

// The bits double clockwise from straight up. A level (1, 0) gives 4, while the slight rise of (1,
// 0.2) already gives 2.
TEST(Direction, SixSectors) {
  struct Case {
    engine::Vec2 v;
    int bit;
  };
  const Case cases[] = {
      {{0, 1}, 1},  {{1, 1}, 2},   {{1, 0}, 4},    {{0, -1}, 8},
      {{-1, -1}, 16}, {{-1, 1}, 32}, {{-0.1f, 1}, 1}, {{1, 0.2f}, 2},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Util::getDirection6(c.v), c.bit) << c.v.x << "," << c.v.y;
}
