// Rainbows and seeds on a real board: which hits set them off, what their beams reach and
// do, the big sweep's timing by distance, and the seed's growth.
#include <gtest/gtest.h>

#include "engine/scenefile/Timeline.h"
#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/board/Cell.h"
#include "match/pieces/CandyPieces.h"

using namespace matchtest;

namespace {

class BeamPiece : public MatchBoardTest {
 protected:
  // Calls destroy directly with the given reason, so a test needs no real match or blast to set a
  // piece off.
  void hit(CandySprite* piece, ExplosionReason reason = ExplosionReason::Match) {
    piece->destroy(1, reason, 0, false, pro::TDirection::None, CandyColor::None, pro::TDirection::None);
  }
  // The piece's own colour is red whatever its target is. Callers pass a rainbow or a seed, which
  // the cast relies on. Growth is written straight into the kind because a seed placed with a
  // growth value starts at zero.
  BeamCandySprite* beamer(CandyType type, int row, int column, CandyColor target,
                          CandyFunction function = CandyFunction::Normal, int growth = 0) {
    auto* p = static_cast<BeamCandySprite*>(put({type, CandyColor::Red}, row, column));
    p->_kind.variant = growth;
    p->_targetColor = target;
    p->_function = function;
    return p;
  }
};

TEST_F(BeamPiece, OnlyAMatchOrADirectHitSetsOffARainbowOrAGrownSeed) {
  const struct {
    ExplosionReason reason;
    bool setsOff;
  } cases[] = {{ExplosionReason::Bomb, false},      {ExplosionReason::Horizontal, false},
               {ExplosionReason::Vertical, false},  {ExplosionReason::Plane, false},
               {ExplosionReason::Rainbow, false},   {ExplosionReason::Neighbor, false},
               {ExplosionReason::Match, true},      {ExplosionReason::Direct, true}};
  for (CandyType type : {CandyType::Rainbow, CandyType::Seed})
    for (const auto& c : cases) {
      // A fresh board for each case, since a piece that was set off is dead and cannot be tried
      // again.
      draw({});
      CandySprite* p = beamer(type, 4, 4, CandyColor::Green, CandyFunction::Normal, 2);
      hit(p, c.reason);
      EXPECT_EQ(p->isDead(), c.setsOff) << int(type) << " reason " << int(c.reason);
      // Even a piece that was set off still stands in its cell right after the hit: dying and
      // leaving the board are separate steps.
      EXPECT_EQ(at(4, 4) == p, true);
    }
}

TEST_F(BeamPiece, ARainbowWithNothingToReachStillHoldsTheBoard) {
  draw({});  // no green candy
  hit(beamer(CandyType::Rainbow, 4, 4, CandyColor::Green));
  // With no target the rainbow still counts as one busy piece, and lets go between 1.6 and 1.7 s
  // after the hit.
  EXPECT_EQ(board()->getBusyCount(), 1);
  h->advance(1.6);
  EXPECT_EQ(board()->getBusyCount(), 1);
  h->advance(0.1);
  EXPECT_EQ(board()->getBusyCount(), 0);
}

TEST_F(BeamPiece, BeamsSpareIceChainsSeedsAndFallingCandiesButReachWiredOnes) {
  pro::Math::seed(9);
  // The letters cover the first three cells of row 0 with ice, a chain and a wire. Digit 1 draws
  // green, the rainbow's target, so a candy that is spared is spared for its cover or state and
  // not for its colour.
  draw({"1111", "1111"}, {"icw"});
  CandySprite* iced = at(0, 0);
  CandySprite* chained = at(0, 1);
  CandySprite* wired = at(0, 2);
  CandySprite* plain = at(0, 3);
  CandySprite* falling = at(1, 0);
  CandySprite* seed = put({CandyType::Seed, CandyColor::Green}, 1, 1);
  // Set by hand, as no fall is under way; it is put back to Idle at the end.
  falling->_state = CandyState::Moving;
  hit(beamer(CandyType::Rainbow, 6, 6, CandyColor::Green));
  h->advance(1.7);
  EXPECT_FALSE(iced->isDead());
  EXPECT_FALSE(chained->isDead());
  EXPECT_FALSE(seed->isDead());
  EXPECT_EQ(seed->getKind().variant, 0) << "a seed is not reached at all";
  EXPECT_FALSE(falling->isDead());
  // Either outcome proves the beam arrived: the candy died, or the hit was spent on the wire and
  // the cover is gone.
  EXPECT_TRUE(wired->isDead() || board()->getCoverList(0, 2)->empty()) << "the wire's candy is reached";
  EXPECT_TRUE(plain->isDead());
  falling->_state = CandyState::Idle;
}

TEST_F(BeamPiece, WithABombEveryReachedCandyTurnsIntoABombOfItsColourAndGoesOffInTurn) {
  pro::Math::seed(4);
  for (CandyType type : {CandyType::Rainbow, CandyType::Seed}) {
    draw({"1.1.1"});
    // The seed gives its own colour: red bombs; the rainbow the candies' own: green ones.
    const CandyColor made = type == CandyType::Seed ? CandyColor::Red : CandyColor::Green;
    hit(beamer(type, 6, 6, CandyColor::Green, CandyFunction::Bomb, 2));
    // At 1 s the candies have already turned into bombs, but none may have gone off.
    h->advance(1.0);
    std::vector<CandySprite*> bombs;
    for (int c : {0, 2, 4}) {
      CandySprite* p = at(0, c);
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(p->getType(), CandyType::Bomb) << int(type) << " column " << c;
      EXPECT_EQ(p->getCandyColor(), made);
      EXPECT_FALSE(p->isDead()) << "not before the blast's end";
      bombs.push_back(p);
    }
    // Hit one after another over 0.7 s from 1.67 s: the first by 1.67 s, the last after it.
    h->advance(0.6666 + 0.05);
    int gone = 0;
    for (CandySprite* p : bombs) gone += p->isDead();
    EXPECT_GE(gone, 1);
    EXPECT_LT(gone, 3) << "not all at once";
    // This makes about 2.42 s, past 1.67 + 0.7 = 2.37 s, when the last bomb is due.
    h->advance(0.7);
    for (CandySprite* p : bombs) EXPECT_TRUE(p->isDead());
    h->advance(2);
  }
}

TEST_F(BeamPiece, TheBigRainbowHitsByDistanceAndTheBoardIsFreeAfterIt) {
  // A piece is hit at 2.6 s plus 0.05 s per cell of straight-line distance from (4, 4): 1 cell
  // gives 2.65 s, a diagonal step of 1.414 gives about 2.671 s, and 2 cells give 2.70 s.
  const struct {
    pro::IntVec2 cell;
    double at;
  } cases[] = {{{4, 5}, 2.65}, {{5, 5}, 2.6 + 0.05 * 1.41421}, {{6, 4}, 2.70}};  // in time order
  for (CandyType type : {CandyType::Rainbow, CandyType::Seed}) {
    draw({});
    hit(beamer(type, 4, 4, CandyColor::None, CandyFunction::BigRainbow, 2));
    std::vector<CandySprite*> pieces;
    // Taken before the sweep, so each check looks at the piece that stood there when it began.
    for (const auto& c : cases) pieces.push_back(at(c.cell.x, c.cell.y));
    double t = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
      // Each hit must fall within 8 ms of its time. The first two are about 21 ms apart, so their
      // 16 ms windows do not overlap and the order is really tested.
      h->advance(cases[i].at - 0.008 - t);
      EXPECT_FALSE(pieces[i]->isDead()) << int(type) << " before " << cases[i].at;
      h->advance(0.016);
      EXPECT_TRUE(pieces[i]->isDead()) << int(type) << " at " << cases[i].at;
      t = cases[i].at + 0.008;
    }
    h->advance(1);
    EXPECT_EQ(board()->getBusyCount(), 0) << int(type) << ": the sweep's wait ran before its effect went";
  }
}

TEST_F(BeamPiece, ASeedPlacedGrownStartsYoungAndGrowsByTwoMatches) {
  draw({"1.1"});
  // The third value asks for a grown seed, yet the piece placed starts at growth 0. Between two
  // green candies it completes a green three.
  CandySprite* seed = put({CandyType::Seed, CandyColor::Green, 2}, 0, 1);
  EXPECT_EQ(seed->getKind().variant, 0);
  EXPECT_GT(bestMatch(), 0) << "a young seed matches as its colour";
  for (ExplosionReason other : {ExplosionReason::Bomb, ExplosionReason::Horizontal}) {
    hit(seed, other);
    EXPECT_EQ(seed->getKind().variant, 0) << "blasts and lines leave it";
  }
  // A match hit raises growth by one step and leaves the seed alive.
  hit(seed);
  EXPECT_EQ(seed->getKind().variant, 1);
  EXPECT_FALSE(seed->isDead());
  h->advance(1);
  hit(seed);
  EXPECT_EQ(seed->getKind().variant, 2);
  EXPECT_FALSE(seed->isDead());
  // At growth 2 the seed gives up its colour, which is why it no longer makes a three with its
  // green neighbours.
  EXPECT_EQ(seed->getCandyColor(), CandyColor::None);
  EXPECT_EQ(bestMatch(), 0) << "grown it matches no more";
  h->advance(1);
  EXPECT_TRUE(seed->getTimeline() == nullptr || seed->getTimeline()->isPlaying());
}

TEST_F(BeamPiece, AGrownSeedRecoloursWithoutRemovingAndItsOwnColourChangesNothing) {
  pro::Math::seed(8);
  draw({"2.2.1"});
  // The seed is red and aims at blue: the two blue candies turn red, while the green one in column
  // 4 is out of its reach.
  hit(beamer(CandyType::Seed, 6, 6, CandyColor::Blue, CandyFunction::Normal, 2));
  h->advance(2.5);
  for (int c : {0, 2}) {
    ASSERT_NE(at(0, c), nullptr);
    EXPECT_EQ(at(0, c)->getCandyColor(), CandyColor::Red) << "turned into the seed's colour";
    EXPECT_FALSE(at(0, c)->isDead());
  }
  EXPECT_EQ(at(0, 4)->getCandyColor(), CandyColor::Green);

  draw({"3.3"});
  CandySprite* a = at(0, 0);
  CandySprite* b = at(0, 2);
  // Target and own colour are both red here, so recolouring has no effect; the same pieces stay
  // and the board must still become free.
  hit(beamer(CandyType::Seed, 6, 6, CandyColor::Red, CandyFunction::Normal, 2));
  h->advance(2.5);
  EXPECT_EQ(at(0, 0), a) << "the same candies";
  EXPECT_EQ(at(0, 2), b);
  EXPECT_FALSE(a->isDead());
  EXPECT_EQ(board()->getBusyCount(), 0);
}

}  // namespace
