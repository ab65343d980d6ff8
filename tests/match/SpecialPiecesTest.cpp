// Striped lines, bomb blasts and their timing, the time bomb's countdown and the plain
// candy's removal with its note, on a real board.
#include <gtest/gtest.h>

#include "engine/text/Label.h"
#include "engine/ui/Text.h"
#include "match/MatchBoardFixture.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/SpawnManager.h"

using namespace matchtest;

namespace {

using SpecialPieces = MatchBoardTest;

// Tests lay out a board with draw, put chosen pieces on it, set one off through fire or
// destroyByFunction, and step the harness clock h to either side of the moment a hit is due. A
// Watch has to be taken before the blast, because it keeps the piece that stood on the square; the
// square itself may be empty or refilled later. Delays add up across advance calls, since each
// call moves the clock on from where the last one left it.
void fire(CandySprite* piece) {
  piece->destroy(1, ExplosionReason::Match, 0, false, pro::TDirection::None, CandyColor::None, pro::TDirection::None);
}

// Whether the piece standing on the square at the start was hit by now.
struct Watch {
  CandySprite* piece;
  bool hit() const { return piece->isDead(); }
};

TEST_F(SpecialPieces, RowFromColumnZeroHitsOutwardsAndSkipsAHole) {
  // An x in the map is a hole and a dot a candy square; squares left out of a short row get
  // candies too, so (4, 11) and (3, 0) can be watched.
  draw({"", "", "", "", "...x"});
  CandySprite* striped = put({CandyType::Horizontal, CandyColor::Red}, 4, 0);
  Watch w1{at(4, 1)}, w2{at(4, 2)}, w4{at(4, 4)}, w11{at(4, 11)}, above{at(3, 0)};
  fire(striped);
  // A square is due 1/6 s plus 0.05 s for each column between it and the striped piece, so column
  // 1 is due at about 0.217 s.
  const double first = 1.0 / 6 + 0.05;
  h->advance(first - 0.01);
  EXPECT_FALSE(w1.hit());
  h->advance(0.02);
  EXPECT_TRUE(w1.hit()) << "1/6 s + 0.05 s after the blast";
  EXPECT_FALSE(w2.hit());
  // The clock now stands at first + 0.06, about 0.277 s, just past column 2's due time of 0.267 s.
  h->advance(0.05);
  EXPECT_TRUE(w2.hit());
  // (4, 3) is a hole: (4, 4) keeps its own distance.
  h->advance(1.0 / 6 + 0.05 * 4 - (first + 0.06) - 0.01);
  EXPECT_FALSE(w4.hit());
  h->advance(0.02);
  EXPECT_TRUE(w4.hit());
  // Column 11 is due at 1/6 + 0.55, about 0.717 s; this step takes the clock to about 0.877 s.
  h->advance(0.5);
  EXPECT_TRUE(w11.hit());
  EXPECT_FALSE(above.hit()) << "its own row only";
}

// A Horizontal piece caught by a Horizontal blast would only clear the same row again, so its
// _function becomes Vertical. The piece that is Vertical by type already crosses the row and keeps
// Normal.
TEST_F(SpecialPieces, AStripedPieceInTheLineIsTurnedAcross) {
  draw({});
  CandySprite* striped = put({CandyType::Horizontal, CandyColor::Red}, 4, 0);
  CandySprite* same = put({CandyType::Horizontal, CandyColor::Blue}, 4, 6);
  CandySprite* other = put({CandyType::Vertical, CandyColor::Blue}, 4, 8);
  // Both squares lie in row 1, out of reach of the blast along row 4, so only the column blasts of
  // the two caught pieces can hit them.
  Watch up{at(1, 6)}, far{at(1, 8)};
  fire(striped);
  // The turn is made inside the fire call, before the clock has moved at all.
  EXPECT_EQ(same->_function, CandyFunction::Vertical);
  EXPECT_EQ(other->_function, CandyFunction::Normal);
  h->advance(1.5);
  EXPECT_TRUE(up.hit()) << "the turned piece cleared its column";
  EXPECT_TRUE(far.hit()) << "the Vertical one cleared its own column";
}

// With _function set to Absorbed the call returns 0 and starts no line. Square (2, 4) is in the
// piece's own column, so a Vertical blast would have hit it within the second.
TEST_F(SpecialPieces, AbsorbedStripedPieceDoesNothing) {
  draw({});
  CandySprite* striped = put({CandyType::Vertical, CandyColor::Red}, 4, 4);
  striped->_function = CandyFunction::Absorbed;
  EXPECT_FLOAT_EQ(striped->destroyByFunction(1, ExplosionReason::Match, false, false, CandyColor::None), 0);
  h->advance(1);
  EXPECT_FALSE(at(2, 4)->isDead());
}

// The Normal bomb reaches squares whose row and column offsets add up to 2 or less, all at 0.35 s:
// (1, 1) is hit, (1, 2) is spared. The BigBomb works in square rings by the larger offset, 0.05 s
// apart: from (4, 5), square (6, 3) is in ring 2 and due at 0.4 s, while (4, 9) would be ring 4
// and is spared.
TEST_F(SpecialPieces, BombTimings) {
  struct Case {
    const char* name;
    // Squares are held as x for the row and y for the column.
    pro::IntVec2 bomb;
    CandyFunction function;
    std::vector<std::pair<pro::IntVec2, double>> hits;  // square and when it is hit
    std::vector<pro::IntVec2> spared;
  } cases[] = {
      {"corner diamond of five", {0, 0}, CandyFunction::Normal,
       {{{0, 1}, 0.35}, {{0, 2}, 0.35}, {{1, 0}, 0.35}, {{2, 0}, 0.35}, {{1, 1}, 0.35}}, {{0, 3}, {1, 2}, {2, 1}, {3, 0}}},
      {"big bomb rings", {4, 5}, CandyFunction::BigBomb,
       {{{4, 6}, 0.35}, {{3, 4}, 0.35}, {{4, 7}, 0.4}, {{6, 3}, 0.4}, {{4, 8}, 0.45}, {{1, 2}, 0.45}}, {{4, 9}, {0, 5}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw({});
    CandySprite* bomb = put({CandyType::Bomb, CandyColor::Red}, k.bomb.x, k.bomb.y);
    bomb->_function = k.function;
    std::vector<std::pair<Watch, double>> watches;
    for (const auto& hit : k.hits) watches.push_back({Watch{at(hit.first.x, hit.first.y)}, hit.second});
    std::vector<Watch> spared;
    for (pro::IntVec2 p : k.spared) spared.push_back({at(p.x, p.y)});
    fire(bomb);
    double now = 0;
    // The samples lie 0.01 s either side of 0.35, 0.40 and 0.45, so none ties with a due time and
    // the strict comparison below is clear.
    for (double t : {0.34, 0.36, 0.39, 0.41, 0.44, 0.46}) {
      h->advance(t - now);
      now = t;
      for (const auto& w : watches) EXPECT_EQ(w.first.hit(), t > w.second) << "at " << t << " s, due " << w.second;
    }
    // Spared squares are read a second later, so a late hit on them would show as well.
    h->advance(1);
    for (const Watch& w : spared) EXPECT_FALSE(w.hit());
  }
}

TEST_F(SpecialPieces, ThreeLinesHoldTheFlyingCounterThroughTheWait) {
  draw({});
  CandySprite* bomb = put({CandyType::Bomb, CandyColor::Red}, 4, 5);
  bomb->_function = CandyFunction::BombLinearH;
  // From (4, 5) the lines cover rows 3 to 5 and columns 4 to 6. The diagonal square is where row 3
  // and column 4 cross, and (0, 0) is on none of the lines.
  Watch row3{at(3, 0)}, row5{at(5, 11)}, col4{at(0, 4)}, col6{at(8, 6)}, diagonal{at(3, 4)}, outside{at(0, 0)};
  EXPECT_FLOAT_EQ(bomb->destroyByFunction(1, ExplosionReason::Match, false, false, CandyColor::None), 0.7f);
  EXPECT_EQ(board()->_flyingCount, 1);
  h->advance(0.39);
  EXPECT_EQ(board()->_flyingCount, 1) << "the level waits for the lines";
  EXPECT_FALSE(diagonal.hit());
  // The clock passes 0.4 s here, and the count taken by the call is given back.
  h->advance(0.03);
  EXPECT_EQ(board()->_flyingCount, 0);
  h->advance(1.2);
  for (const Watch& w : {row3, row5, col4, col6, diagonal}) EXPECT_TRUE(w.hit());
  EXPECT_FALSE(outside.hit());
}

std::string labelText(CandySprite* bomb) {
  // A missing image or child leaves lbl null; both casts then give null and the fallback text
  // comes back, so a comparison fails readably instead of crashing.
  engine::Node* lbl = bomb->getImage() ? bomb->getImage()->child("lbl") : nullptr;
  if (auto* l = dynamic_cast<engine::Label*>(lbl)) return l->string();
  if (auto* t = dynamic_cast<engine::ui::Text*>(lbl)) return t->string();
  return "<no label>";
}

TEST_F(SpecialPieces, TimeBombCountsDownAndTheBangLosesTheLevel) {
  draw({});
  // The third value of the kind is the starting count, so the three calls below go 3, 2, 1, 0.
  auto* bomb = static_cast<TimebombCandySprite*>(put({CandyType::Timebomb, CandyColor::Red, 3}, 4, 4));
  EXPECT_EQ(labelText(bomb), "3");
  EXPECT_TRUE(bomb->updateTime());
  EXPECT_TRUE(bomb->updateTime());
  EXPECT_EQ(labelText(bomb), "1");
  // Other nodes may already be on the effect layer, so the bang is measured against this number.
  const int effectsBefore = layer->_effectLayer->childCount();
  EXPECT_FALSE(bomb->updateTime());
  EXPECT_EQ(labelText(bomb), "0");
  EXPECT_EQ(layer->_effectLayer->childCount(), effectsBefore + 1) << "the bang";
  EXPECT_EQ(board()->getBusyCount(), 1);
  EXPECT_FALSE(level->_failed);
  h->advance(0.3);
  EXPECT_FALSE(level->_failed) << "not before the bang's end";
  h->advance(0.5);
  EXPECT_TRUE(level->_failed);
  EXPECT_EQ(board()->getBusyCount(), 0);
  EXPECT_FALSE(bomb->updateTime()) << "a fourth turn changes nothing";
  EXPECT_EQ(board()->getBusyCount(), 0);
  EXPECT_EQ(layer->_effectLayer->childCount(), effectsBefore);

  // The flag is cleared so that the check at the end speaks for the second bomb alone.
  level->_failed = false;
  auto* spent = static_cast<TimebombCandySprite*>(put({CandyType::Timebomb, CandyColor::Blue, 0}, 5, 5));
  EXPECT_FALSE(spent->updateTime());
  EXPECT_EQ(spent->getCount(), 0);
  h->advance(1);
  EXPECT_FALSE(level->_failed) << "count 0 from the level never counts";
}

TEST_F(SpecialPieces, CandyRemovalShrinksUnlessItServesATargetAndCollectsItsNote) {
  draw({});
  CandySprite* candy = at(4, 4);
  auto* colour = dynamic_cast<ColorCandySprite*>(candy);
  ASSERT_NE(colour, nullptr);
  const float scale = candy->scaleX();
  EXPECT_FLOAT_EQ(candy->destroyByFunction(1, ExplosionReason::Match, false, false, CandyColor::None), 0.1f);
  h->advance(0.5);
  EXPECT_NEAR(candy->scaleX(), scale * 0.06f, 0.01f);

  CandySprite* served = at(5, 5);
  const float servedScale = served->scaleX();
  // The third argument is true here, and the candy keeps its scale instead of shrinking to 0.06 of
  // it.
  served->destroyByFunction(1, ExplosionReason::Match, true, false, CandyColor::None);
  h->advance(0.5);
  EXPECT_FLOAT_EQ(served->scaleX(), servedScale);

  // A note still flying onto its candy: the flight's count is given back, the note collected.
  auto* holder = dynamic_cast<ColorCandySprite*>(at(6, 6));
  auto* note = static_cast<NoteCandySprite*>(SpawnManager::getInstance()->spawnCandySprite(CandyKind(CandyType::Note, CandyColor::None), board()));
  ASSERT_NE(note, nullptr);
  holder->attachNote(note);
  EXPECT_EQ(holder->getNote(), note);
  EXPECT_EQ(note->parent(), holder);
  // The state and the count are set by hand to imitate a note in mid-flight; without the added
  // count there would be nothing for the removal to give back.
  note->_state = CandyState::Moving;
  board()->addFlyingCount(1);
  const int pooled = SpawnManager::getInstance()->getPoolSize(CandyType::Note);
  holder->destroyByFunction(1, ExplosionReason::Match, false, false, CandyColor::None);
  EXPECT_EQ(board()->_flyingCount, 0);
  EXPECT_EQ(holder->getNote(), nullptr);
  EXPECT_TRUE(note->isDead());
  EXPECT_EQ(SpawnManager::getInstance()->getPoolSize(CandyType::Note), pooled + 1);
}

}  // namespace
