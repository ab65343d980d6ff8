// The plane on a real board: its take-off hits, the flight to the best free target cell, the
// carried line at the landing, the big plane's three, and the plane with nowhere to land.
// The level's green candies ('1') are its targets.
#include <gtest/gtest.h>

#include <set>

#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/board/Cell.h"
#include "match/pieces/CandyPieces.h"

using namespace matchtest;

namespace {

class PlanePiece : public MatchBoardTest {
 protected:
  void fire(CandySprite* piece) {
    piece->destroy(1, ExplosionReason::Match, 0, false, pro::TDirection::None, CandyColor::None,
                   pro::TDirection::None);
  }
  // A flying plane on the layer at the cell, launched.
  void launch(int row, int column, CandyFunction carried = CandyFunction::Normal) {
    engine::Node* plane = PlaneCandySprite::prepareFlyingPlane(carried, false, CandyColor::Red);
    layer->showEffect(plane, board()->getCellPos(row, column), 0, 1, nullptr, 0);
    plane->release();
    PlaneCandySprite::flyToHitTarget(plane, board(), 7, carried, false);
  }
  bool flying() const { return layer->_animationCount > 0; }
  // Runs frames until every plane has landed (a flight lasts at most 2 s).
  void land() { ASSERT_TRUE(h->runUntil([&] { return !flying(); }, 60 * 4)); }
};

TEST_F(PlanePiece, NeighboursAreHitAtTheTakeOffAndThePlaneFliesAfterItsEffect) {
  pro::Math::seed(3);
  draw({"", "", "", "", "", "", "", "", "1"});
  CandySprite* plane = put({CandyType::Plane, CandyColor::Yellow}, 4, 4);
  CandySprite* up = at(3, 4);
  CandySprite* left = at(4, 3);
  CandySprite* diagonal = at(3, 3);
  fire(plane);
  EXPECT_TRUE(flying()) << "the take-off counts";
  h->advance(0.75);
  EXPECT_FALSE(up->isDead());
  EXPECT_EQ(plane->parent() != nullptr, true) << "still on the board";
  EXPECT_EQ(gReservedPlaneTargets.size(), 1) << "its take-off effect has played: it is flying";
  h->advance(0.1);
  EXPECT_TRUE(up->isDead()) << "0.8 s after the hit";
  EXPECT_TRUE(left->isDead());
  EXPECT_FALSE(diagonal->isDead()) << "four neighbours only";
  EXPECT_EQ(plane->parent(), nullptr) << "removed at 0.8 s";
  ASSERT_EQ(gReservedPlaneTargets.size(), 1);
  EXPECT_EQ(gReservedPlaneTargets[0], pro::IntVec2(8, 0)) << "the only target candy";
  CandySprite* target = at(8, 0);
  land();
  EXPECT_TRUE(target->isDead());
  EXPECT_EQ(gReservedPlaneTargets.size(), 0);
}

TEST_F(PlanePiece, PlanesInFlightNeverShareACellWhileAnotherIsFree) {
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    pro::Math::seed(seed);
    draw({"1", "", "", "", "", "", "", "", "...........1"});
    launch(4, 4);
    launch(4, 5);
    ASSERT_EQ(gReservedPlaneTargets.size(), 2);
    const std::set<std::pair<int, int>> cells{{gReservedPlaneTargets[0].x, gReservedPlaneTargets[0].y},
                                              {gReservedPlaneTargets[1].x, gReservedPlaneTargets[1].y}};
    EXPECT_EQ(cells, (std::set<std::pair<int, int>>{{0, 0}, {8, 11}})) << "seed " << seed;
    land();
  }
}

TEST_F(PlanePiece, AMovingTargetIsSparedButTheCarriedLineGoesOff) {
  pro::Math::seed(5);
  draw({"", "", "", "", "", "", "1"});
  CandySprite* target = at(6, 0);
  CandySprite* inRow = at(6, 5);
  CandySprite* above = at(5, 0);
  launch(0, 11, CandyFunction::Horizontal);
  ASSERT_EQ(gReservedPlaneTargets[0], pro::IntVec2(6, 0));
  target->_state = CandyState::Moving;
  land();
  EXPECT_FALSE(target->isDead()) << "a moving piece is left alone";
  h->advance(1);
  EXPECT_TRUE(inRow->isDead()) << "the row is cleared from the target";
  EXPECT_FALSE(above->isDead());
  target->_state = CandyState::Idle;
}

TEST_F(PlanePiece, ACarriedRowLandingOnAnEmptyCellClearsTheRow) {
  pro::Math::seed(2);
  draw({});
  board()->replaceCandy(2, 3, nullptr);
  // Every other cell is taken: the plane can only come down on the empty one.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c)
      if (r != 2 || c != 3) gReservedPlaneTargets.add({r, c});
  CandySprite* inRow = at(2, 9);
  CandySprite* below = at(3, 3);
  launch(7, 7, CandyFunction::Horizontal);
  EXPECT_EQ(gReservedPlaneTargets[gReservedPlaneTargets.size() - 1], pro::IntVec2(2, 3));
  land();
  h->advance(1);
  EXPECT_TRUE(inRow->isDead());
  EXPECT_FALSE(below->isDead());
  gReservedPlaneTargets.clear();
}

TEST_F(PlanePiece, ABigPlaneHitsEightNeighboursAndLaunchesThreeBarePlanes) {
  pro::Math::seed(4);
  draw({"1", "", "", "", "", "", "", "", "1..........1"});
  CandySprite* plane = put({CandyType::Plane, CandyColor::Blue}, 4, 4);
  CandySprite* diagonal = at(3, 3);
  plane->_function = CandyFunction::BigPlane;
  fire(plane);
  h->advance(0.55);
  EXPECT_TRUE(diagonal->isDead()) << "0.5 s after the hit";
  ASSERT_TRUE(h->runUntil([&] { return gReservedPlaneTargets.size() == 3; }, 60 * 2));
  EXPECT_EQ(layer->_animationCount, 3) << "three flights, the take-off done";
  land();
  // Planes that carried nothing hit their cell only.
  EXPECT_FALSE(at(8, 5)->isDead());
  EXPECT_FALSE(at(0, 5)->isDead());
}

TEST_F(PlanePiece, TheLevelCannotEndWhileAPlaneFlies) {
  pro::Math::seed(6);
  draw({});
  level->_levelTargets[0].remaining = 0;
  fire(put({CandyType::Plane, CandyColor::Blue}, 4, 4));
  bool sawFlight = false;
  for (int f = 0; f < 60 * 4 && flying(); ++f) {
    sawFlight = true;
    EXPECT_FALSE(layer->checkGameEnd());
    h->step();
  }
  EXPECT_TRUE(sawFlight);
  EXPECT_FALSE(flying());
}

TEST_F(PlanePiece, APlaneWithNowhereToLandIsDropped) {
  std::vector<std::string> rows(9, "xxxxxxxxxxxx");
  rows[4] = "xxxx...xxxxx";
  draw(rows);
  for (int c = 4; c <= 6; ++c) put({CandyType::Stone, CandyColor::None}, 4, c);
  // A free stone cell still takes a plane, which lands there harmlessly.
  launch(4, 5);
  EXPECT_TRUE(flying());
  land();
  // Every cell held by a plane in flight and no piece a hit could reach: nowhere is left.
  for (int c = 4; c <= 6; ++c) gReservedPlaneTargets.add({4, c});
  launch(4, 5);
  EXPECT_FALSE(flying()) << "dropped: the level goes on";
  EXPECT_EQ(gReservedPlaneTargets.size(), 3);
  gReservedPlaneTargets.clear();
}

TEST_F(PlanePiece, SettingUpALevelClearsStaleReservations) {
  draw({});
  gReservedPlaneTargets.add({1, 1});
  draw({});
  EXPECT_EQ(gReservedPlaneTargets.size(), 0);
}

}  // namespace
