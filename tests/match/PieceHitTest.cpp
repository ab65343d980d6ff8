// The piece base's hit pipeline: covers first, neighbour hits, bottom hits, removal, and
// counting for targets at once or after the flight to the target icon.
#include <gtest/gtest.h>

#include "match/PieceFixture.h"
#include "match/board/CandyList.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/CoverPieces.h"
#include "match/pieces/DevicePieces.h"

using namespace piecetest;

namespace {

const CandyKind kGreen(CandyType::Color, CandyColor::Green);
const CandyKind kBlue(CandyType::Color, CandyColor::Blue);

// Ice whose layers go one per hit, as the cover class will do it.
class LayeredIce : public FrozenCandySprite {
 public:
  float destroyByFunction(int, ExplosionReason, bool, bool, CandyColor) override {
    // A negative result keeps the ice and zero lets it go without delay. Ice of variant 2 drops to
    // 1 on the first hit and returns -1, then drops to 0 on the second and returns 0.
    return --_kind.variant > 0 ? -1.0f : 0.0f;
  }
};

void hit(CandySprite* p, ExplosionReason reason = ExplosionReason::Match, int score = 0, bool onTile = false) {
  // A new uid for each call makes every hit an explosion of its own, so hitting one piece twice is
  // not taken for a repeat.
  p->destroy(CandyList::generateUid(), reason, score, onTile, pro::TDirection::None, CandyColor::None,
             pro::TDirection::None);
}

class PieceHitTest : public PieceTest {};

TEST_F(PieceHitTest, IceOverACandyLosesALayerAndTheCandyStays) {
  CandySprite* candy = board->place(kGreen, 4, 4);
  // The empty kind is ignored because a ready piece is passed. The ice lands in the cover list by
  // its own type number.
  CandySprite* ice = board->place({}, 4, 4, standIn<LayeredIce>({CandyType::Frozen, CandyColor::None, 2}));
  // The score of 610 is there to show up in the layer's list if the hit went through to the candy.
  hit(candy, ExplosionReason::Match, 610);
  h->advance(0.5);
  EXPECT_EQ(ice->getKind().variant, 1);
  EXPECT_FALSE(ice->isDead());
  EXPECT_EQ(board->covers[4][4].size(), 1);
  EXPECT_FALSE(candy->isDead());
  EXPECT_EQ(candy->_state, CandyState::Idle);
  EXPECT_EQ(board->main[4][4], candy);
  EXPECT_TRUE(layer->scores.empty()) << "the candy scored nothing";

  hit(candy);  // the last layer goes; the candy still stays
  h->advance(0.5);
  EXPECT_TRUE(board->covers[4][4].empty());
  EXPECT_EQ(board->main[4][4], candy);
  EXPECT_FALSE(candy->isDead());
}

TEST_F(PieceHitTest, APadlockUnderAChainIsHitItself) {
  // Unlike the candy under ice, the padlock takes the hit although a cover lies over it, and the
  // chain stays unharmed.
  CandySprite* padlock = board->place({CandyType::Padlock, CandyColor::Red}, 2, 2);
  CandySprite* chain = board->place({CandyType::Chained, CandyColor::None}, 2, 2);
  hit(padlock);
  EXPECT_TRUE(padlock->isDead());
  EXPECT_FALSE(chain->isDead());
  // The padlock is dead at once but keeps its cell while "explode" plays, so the wait is the
  // length of that animation plus a margin.
  h->advance(padlock->getAnimLength("explode") + 0.2);
  EXPECT_EQ(board->main[2][2], nullptr) << "removed after its \"explode\"";
  EXPECT_EQ(board->covers[2][2].size(), 1);
  EXPECT_EQ(board->covers[2][2][0], chain);
}

TEST_F(PieceHitTest, ANeighbourHitReachesOnlyPiecesThatReact) {
  struct Case {
    CandyKind neighbour;
    bool hit;
  } cases[] = {
      {kBlue, false},                                        // a plain candy: base answer false
      {{CandyType::WoodenBox, CandyColor::None, 1}, true},   // reacts to any neighbour
      {{CandyType::ColorBox, CandyColor::Blue}, false},      // another colour
      {{CandyType::ColorBox, CandyColor::Green}, true},      // the matched colour
      {{CandyType::Stone, CandyColor::None}, false},
  };
  for (const Case& c : cases) {
    // A new board for each case keeps dead pieces and scores of the case before out of the counts.
    useLevel(R"([{"target":7,"count":5}])");
    CandySprite* matched = board->place(kGreen, 4, 4);
    CandySprite* left = board->place(c.neighbour, 4, 3);
    CandySprite* below = board->place(c.neighbour, 5, 4);
    hit(matched);
    // Both neighbours are checked before any frame runs, so the match must reach them within the
    // same call.
    for (CandySprite* n : {left, below}) {
      EXPECT_EQ(n->isDead(), c.hit) << int(c.neighbour.type) << " colour " << int(c.neighbour.color);
    }
    int neighbourScores = 0;
    // Only entries with the neighbour score are counted, which leaves out what the matched candy
    // itself may add. Two neighbours that react give 2.
    for (const auto& s : layer->scores) neighbourScores += s.score == CandySprite::kNeighborScore;
    EXPECT_EQ(neighbourScores, c.hit ? 2 : 0) << int(c.neighbour.type);
    h->advance(0.3);
  }
}

TEST_F(PieceHitTest, OnlyMatchesAndBeamsHitTheJellyUnderAPiece) {
  struct Case {
    ExplosionReason reason;
    bool jellyHit;
  } cases[] = {
      {ExplosionReason::Match, true},      {ExplosionReason::Horizontal, false},
      {ExplosionReason::Vertical, false},  {ExplosionReason::Bomb, false},
      {ExplosionReason::Neighbor, false},  {ExplosionReason::Rainbow, true},
      {ExplosionReason::Plane, true},      {ExplosionReason::Direct, true},
  };
  for (const Case& c : cases) {
    useLevel(R"([{"target":32,"count":5}])");
    CandySprite* jelly = board->place({CandyType::Jelly, CandyColor::None, 1}, 3, 3);
    // A bear takes neighbour hits too and does not shield what lies under it.
    CandySprite* piece = board->place({CandyType::Bear, CandyColor::None, 1}, 3, 3);
    // The bear dies for each reason in the table, so a jelly left alone is due to the reason and
    // not to a hit that failed.
    hit(piece, c.reason);
    EXPECT_TRUE(piece->isDead()) << int(c.reason);
    EXPECT_EQ(jelly->isDead(), c.jellyHit) << int(c.reason);
    EXPECT_EQ(board->bottom[3][3] == nullptr, c.jellyHit) << int(c.reason);
    // This is read before any frame runs: a jelly that was hit takes the count from 5 to 4 without
    // a flight.
    EXPECT_EQ(level->_levelTargets[0].remaining, c.jellyHit ? 4 : 5) << "a jelly counts at once";
    h->advance(0.3);
  }
}

TEST_F(PieceHitTest, ACandyForATargetFliesAndCountsOnArrival) {
  useLevel(R"([{"target":1,"count":5}])");  // green
  CandySprite* green = board->place(kGreen, 6, 2);
  CandySprite* blue = board->place(kBlue, 6, 3);
  hit(green);
  hit(blue);
  // Both candies leave their cells alike, but only green is wanted. Blue goes to the pool, while
  // green moves to the flight layer and holds one flying count.
  h->advance(0.15);  // both removed from the board after 0.1 s
  EXPECT_EQ(board->main[6][2], nullptr);
  EXPECT_EQ(board->main[6][3], nullptr);
  EXPECT_EQ(spawn->getPoolSize(CandyType::Color), 1) << "the blue one is back at once";
  EXPECT_EQ(board->flying, 1);
  EXPECT_EQ(green->parent(), layer->hud.get());
  EXPECT_EQ(level->_levelTargets[0].remaining, 5) << "counted only on arrival";

  h->advance(0.8);
  EXPECT_EQ(level->_levelTargets[0].remaining, 5);
  // The checks fall at 0.95 s and 1.1 s after the hit, so the arrival must lie between them.
  // Counting and giving back the flying count belong to that moment.
  h->advance(0.15);
  EXPECT_EQ(level->_levelTargets[0].remaining, 4);
  EXPECT_EQ(board->flying, 0);
  EXPECT_EQ(green->parent(), nullptr);
  EXPECT_EQ(spawn->getPoolSize(CandyType::Color), 2);
  // The layer puts icon 0 at (1000, 650 - 80 x 0). The position can still be read because the
  // piece is kept in the pool, not freed.
  EXPECT_NEAR(green->position().x, 1000, 1) << "landed on the icon";
  EXPECT_NEAR(green->position().y, 650, 1);
}

TEST_F(PieceHitTest, SpecialsCountAtOnceWithoutFlying) {
  // A bomb counts for target 8 and takes it from 3 to 2, but a plane does not and leaves it at 3.
  // A striped candy counts for target 7.
  struct Case {
    const char* targets;
    CandyType type;
    int remaining;
  } cases[] = {
      {R"([{"target":8,"count":3}])", CandyType::Bomb, 2},
      {R"([{"target":8,"count":3}])", CandyType::Plane, 3},
      {R"([{"target":7,"count":3}])", CandyType::Horizontal, 2},
  };
  for (const Case& c : cases) {
    useLevel(c.targets);
    CandySprite* piece = board->place({c.type, CandyColor::Red}, 1, 1);
    hit(piece);
    // Past a striped candy's line, a bomb's blast and a plane's take-off.
    h->advance(0.85);
    // The highest count is checked rather than the current one, so even a flight that had already
    // ended would be noticed.
    EXPECT_EQ(board->maxFlying, 0) << int(c.type);
    EXPECT_EQ(level->_levelTargets[0].remaining, c.remaining) << int(c.type);
    EXPECT_EQ(spawn->getPoolSize(c.type), 1) << int(c.type);
  }
}

TEST_F(PieceHitTest, AMovingPieceOnlyConsumesItsPendingHit) {
  CandySprite* candy = board->place(kGreen, 0, 0);
  // The hit is due after 0.05 s, and the state changes to Moving before that. When it comes due it
  // takes itself off the pending count and leaves the candy alone, so the count does not stay
  // raised.
  candy->destroyDelay(0.05f, 1, ExplosionReason::Match, 0, false, pro::TDirection::None, CandyColor::None,
                      pro::TDirection::None);
  EXPECT_EQ(candy->_pendingHits, 1);
  candy->_state = CandyState::Moving;
  h->advance(0.1);
  EXPECT_EQ(candy->_pendingHits, 0);
  EXPECT_FALSE(candy->isDead());
  EXPECT_EQ(board->main[0][0], candy);
}

TEST_F(PieceHitTest, APulledPieceIsDrawnToTheCellAndRemoved) {
  CandySprite* candy = board->place(kBlue, 2, 2);
  const engine::Vec2 from = candy->position();
  // The last argument is the cell the piece is drawn to, two columns to the right in the same row.
  candy->destroy(1, ExplosionReason::Rainbow, 0, false, pro::TDirection::None, pro::IntVec2(2, 4));
  EXPECT_TRUE(candy->isDead());
  h->advance(0.3);
  EXPECT_EQ(board->main[2][2], nullptr);
  EXPECT_EQ(candy->parent(), nullptr);
  // Back by 0.2 and forward by 1.2 of the two cells: one cell's width past the start.
  EXPECT_NEAR(candy->position().x - from.x, 150, 0.5);
}

// A delayed removal must never reach a piece that was handed back and reused meanwhile.
TEST_F(PieceHitTest, ADelayedRemovalNeverReachesAReusedPiece) {
  // The two ways differ in what is left to stop the old removal. In the first the piece is
  // detached and goes through the pool. In the second its actions survive the detaching and it
  // never enters the pool.
  enum class Reuse { RemovedAndReturned, ReinitialisedInPlace };
  for (Reuse reuse : {Reuse::RemovedAndReturned, Reuse::ReinitialisedInPlace}) {
    useLevel(R"([{"target":3,"count":5}])");
    CandySprite* first = board->place(kBlue, 2, 2);
    hit(first);  // removal due in 0.1 s
    ASSERT_EQ(board->main[2][2], first);
    CandySprite* again = nullptr;
    if (reuse == Reuse::RemovedAndReturned) {
      board->main[2][2] = nullptr;  // the board tears down before the removal runs
      first->removeFromParent();
      spawn->returnCandySprite(first);
      again = board->place(kGreen, 5, 5);
      // Without this the test would prove nothing, as the old removal could not reach a different
      // piece.
      ASSERT_EQ(again, first) << "the pool hands the same piece out";
    } else {
      first->removeFromParent(false);  // no clean-up: only the re-initialisation stops it
      board->main[2][2] = nullptr;
      again = board->place(kGreen, 5, 5, spawn->spawnCandySprite(kGreen, board.get()));
      // The first piece was not returned, so the factory has to hand out another. That one takes
      // (5, 5), and the first is set up again and placed at (5, 6).
      ASSERT_NE(again, first);
      first->initWithKind(kGreen, board.get());
      board->place({}, 5, 6, first);
      again = first;
    }
    h->advance(0.3);
    EXPECT_FALSE(again->isDead());
    EXPECT_NE(again->parent(), nullptr);
    // The 0.3 s run past the moment the old removal was due. Had it still acted, the reused piece
    // would have left its cell and gone to the pool, making this 1.
    EXPECT_EQ(spawn->getPoolSize(CandyType::Color), 0) << "pooled once at most";
    EXPECT_TRUE(board->main[5][5] == again || board->main[5][6] == again);
  }
}

}  // namespace
