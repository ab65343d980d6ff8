// The idle side of a board: which move the hint shows, the fall arrows, the shine, the
// shuffle of a stuck board, and when a board has nothing left for the level's piece targets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "engine/scenefile/Timeline.h"
#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"

using namespace matchtest;

namespace {

class BoardHints : public MatchBoardTest {
 protected:
  // Flattens the groups of getHintList() into one list and keeps their order, so a test can check
  // which piece comes first as well as which pieces belong to the hint.
  std::vector<CandySprite*> hint() const {
    std::vector<CandySprite*> out;
    for (CandyList* list : board()->getHintList())
      for (CandySprite* p : list->pieces) out.push_back(p);
    return out;
  }
  // Counts visible nodes only. A node that is in the effect layer but hidden is left out here,
  // while effectChildren() counts it; the arrow test needs both numbers.
  int arrows() const {
    int n = 0;
    for (engine::Node* child : layer->_effectLayer->children())
      if (child->isVisible()) ++n;
    return n;
  }
  int effectChildren() const { return static_cast<int>(layer->_effectLayer->children().size()); }
};

// Both moves would complete a line of three, so size cannot decide between them. The pieces in the
// hint tell which move was taken: (1,3) and (1,4) belong to the rightward one.
TEST_F(BoardHints, AmongEqualMovesTheHintIsTheFirstInScanOrderRightBeforeDown) {
  // (1,1) moved right lines up with (1,3) and (1,4); moved down with (3,1) and (4,1).
  draw({"", ".1.11", "", ".1", ".1"});
  ASSERT_TRUE(board()->checkAndGetHints());
  EXPECT_EQ(hint(), (std::vector<CandySprite*>{at(1, 1), at(1, 3), at(1, 4)}));

  // The same line twice: the upper one is found first.
  draw({"", "11.1", "", "", "", "11.1"});
  // Moving (1,3) or (5,3) one cell to the left completes a line of three, and the pair in row 1
  // has to win.
  ASSERT_TRUE(board()->checkAndGetHints());
  // The partner that moves in, then the run it completes.
  EXPECT_EQ(hint(), (std::vector<CandySprite*>{at(1, 3), at(1, 0), at(1, 1)}));
}

TEST_F(BoardHints, NoMoveOnAQuietBoardAsksForAShuffle) {
  draw({});
  // A false result is how the caller learns that no move exists; the hint list is left empty with
  // it.
  EXPECT_FALSE(board()->checkAndGetHints());
  EXPECT_TRUE(hint().empty());
}

TEST_F(BoardHints, PulseRunsThreeTimesAndClearsAfterItsTime) {
  pro::Math::seed(4);
  draw({"", "11.1"});
  ASSERT_TRUE(board()->checkAndGetHints());
  CandySprite* partner = at(1, 3);
  // The resting scale is read before the pulse starts, because the later checks compare against
  // it.
  const float scale = partner->scaleX();
  board()->showHints();
  EXPECT_EQ(board()->_hintState, 1);
  h->advance(0.2);
  EXPECT_NE(partner->scaleX(), scale);
  // A second call while it shows changes nothing.
  board()->showHints();
  // This brings the total to 1.25 s since the first call. Had the second call at 0.2 s started the
  // pulse afresh, it would still be running now and the scale and state checks below would fail.
  h->advance(1.05);
  EXPECT_NEAR(partner->scaleX(), scale, 1e-3);
  EXPECT_EQ(board()->_hintState, 0);
}

TEST_F(BoardHints, FallArrowsOnlyWhereTheBoardDoesNotFallStraightDown) {
  draw({});
  board()->showGravityMap();
  // Checked on all children, hidden ones included, so a board that falls straight down must not
  // create arrow nodes at all.
  EXPECT_EQ(effectChildren(), 0);

  // Row 0 fed from the left: the arrows run along it, one cell per 0.1 s.
  BoardDraft draft = drawBoard({});
  // The flow codes are changed in the draft, before drawDraft() lays the board out, so set-up
  // already sees row 0 as fed from the side.
  for (int c = 0; c < 12; ++c) draft.map[0][c] = asciiCellCode('L');
  drawDraft(draft);
  board()->showGravityMap();
  EXPECT_GT(effectChildren(), 0);
  h->advance(0.05);
  const int first = arrows();
  EXPECT_GE(first, 1);
  h->advance(0.1);
  EXPECT_GE(arrows(), 1);
  // Twelve columns at 0.1 s each take about 1.2 s, so by 2.15 s the run is over. The nodes must
  // then be removed from the layer, not just hidden.
  h->advance(2.0);
  EXPECT_EQ(effectChildren(), 0);
}

TEST_F(BoardHints, ThreePlainCandiesAllShine) {
  // Holes everywhere but three plain candies and a stone.
  std::vector<std::string> rows(9, std::string(12, 'x'));
  // With three plain candies and no others on the board, the expected set is fixed: whichever
  // candies the shine picks from, all three have to be in it. The stone in column 3 is no
  // candidate.
  rows[0] = "123Sxxxxxxxx";
  draw(rows);
  // isPlaying() alone would also accept another animation of the same timeline, so the current
  // frame must lie within the frame range of "reflect", both ends included.
  auto shining = [this](int c) {
    engine::Timeline* t = at(0, c)->getTimeline();
    const engine::AnimationInfo a = t->animation("reflect");
    return t->isPlaying() && t->currentFrame() >= a.start && t->currentFrame() <= a.end;
  };
  for (int c = 0; c < 3; ++c) {
    engine::Timeline* t = at(0, c)->getTimeline();
    // The lambda above uses the timeline without a null check, so this stops the test before it is
    // called on a piece that has none.
    ASSERT_TRUE(t && t->hasAnimation("reflect"));
  }
  h->advance(0.02);
  board()->showReflect();
  h->advance(0.02);
  for (int c = 0; c < 3; ++c) EXPECT_TRUE(shining(c)) << c;
}

class BoardShuffle : public BoardHints {};

TEST_F(BoardShuffle, ShrinksBottomFirstThenPermutesOnlyTheFreeCandies) {
  pro::Math::seed(7);
  // The second argument holds the covers by row and column: ice at (0,0) and, after seven spaces,
  // a wire at (8,7). With the line candy put at (4,4), three pieces must keep their cells and the
  // other 105 may move.
  draw({}, {"i", "", "", "", "", "", "", "", "       w"});
  CandySprite* iced = at(0, 0);
  CandySprite* wired = at(8, 7);
  CandySprite* line = put({CandyType::Horizontal, CandyColor::Red}, 4, 4);
  // A multiset, because a piece that ended up in two cells would be counted twice and make the
  // comparison with the later state fail; a set would hide it.
  std::multiset<CandySprite*> free;
  std::map<CandySprite*, pro::IntVec2> before;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c)
      if (at(r, c) != iced && at(r, c) != wired && at(r, c) != line) free.insert(at(r, c)), before[at(r, c)] = {r, c};
  CandySprite* top = at(0, 5);
  CandySprite* bottom = at(8, 5);
  const float scale = layer->getCandyScale();
  bool done = false;
  board()->shakeCandies(false, [&done] { done = true; });
  EXPECT_EQ(board()->getBusyCount(), 1);
  // The shrink runs from the bottom up: at 0.5 s row 8 has already gone to zero while row 0 has
  // not started.
  h->advance(0.5);
  EXPECT_NEAR(bottom->scaleX(), 0, 1e-3);
  EXPECT_NEAR(top->scaleX(), scale, 1e-3);
  // At 1.5 s the grid already holds the new order, but the callback has not run. Grid contents and
  // the end of the animation are separate moments.
  h->advance(1.0);
  EXPECT_EQ(at(0, 0), iced);
  EXPECT_EQ(at(8, 7), wired);
  EXPECT_EQ(at(4, 4), line);
  std::multiset<CandySprite*> after;
  int moved = 0;
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c) {
      CandySprite* p = at(r, c);
      if (p == iced || p == wired || p == line) continue;
      after.insert(p);
      // The piece's own record of its place has to agree with the grid cell that holds it.
      EXPECT_EQ(p->getPos(), (pro::IntVec2{r, c}));
      if (!(before[p] == pro::IntVec2{r, c})) ++moved;
    }
  EXPECT_EQ(after, free);
  // A permutation may leave some pieces where they were, so one changed place is enough; the fixed
  // seed keeps the outcome repeatable.
  EXPECT_GT(moved, 0);
  EXPECT_FALSE(done);
  h->advance(1.1);
  EXPECT_TRUE(done);
  EXPECT_EQ(board()->getBusyCount(), 0);
  // After the callback each shuffled piece is back at full scale and drawn at the centre of its
  // new cell, so nothing of the animation is left on it.
  for (CandySprite* p : after) {
    EXPECT_NEAR(p->scaleX(), scale, 1e-3);
    EXPECT_EQ(p->position(), board()->getCellPos(p->_row, p->_column));
  }
  EXPECT_FALSE(level->_failed);
}

// One free candy has nothing to trade places with. The callback still runs before shakeCandies()
// returns, as no time is advanced here, so a caller waiting for it goes on in both cases; the
// booster only decides whether the level is marked as failed.
TEST_F(BoardShuffle, OneFreeCandyLosesTheLevelUnlessABoosterIsInUse) {
  std::vector<std::string> rows(9, std::string(12, 'x'));
  rows[0] = "1Sxxxxxxxxxx";
  draw(rows);
  layer->_boosterInUse = true;
  bool done = false;
  board()->shakeCandies(false, [&done] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_FALSE(level->_failed);

  layer->_boosterInUse = false;
  done = false;
  board()->shakeCandies(false, [&done] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(level->_failed);
  EXPECT_EQ(board()->getBusyCount(), 0);
}

class TargetCheck : public MatchBoardTest {};

// The expected value is true when this board has nothing more to give. Colour and line targets
// alone never settle a board in this table, and beside a jar target the colour is ignored. Tiles
// work the other way round from jars: a board without any is unsettled, a fully covered one is
// settled.
TEST_F(TargetCheck, SettledTargetsByTheirRules) {
  struct Case {
    const char* name;
    const char* targets;
    const char* pieces;  // 'J' a jar at (4,4) ('J0' with the count done), 'D' a drop of variant 1 at (4,4), 'T' tiles everywhere
    bool linked;
    bool expected;
  } cases[] = {
      {"colour only", R"([{"target":1,"count":10}])", "", false, false},
      {"colour and line", R"([{"target":2,"count":10},{"target":7,"count":3}])", "", false, false},
      {"jar, none left here", R"([{"target":10,"count":3}])", "", false, true},
      {"jar still here", R"([{"target":10,"count":3}])", "J", false, false},
      {"jar done", R"([{"target":10,"count":3}])", "J0", false, true},
      {"colour beside a jar left elsewhere", R"([{"target":1,"count":5},{"target":10,"count":3}])", "", false, true},
      {"tile, none laid", R"([{"target":31,"count":20}])", "", false, false},
      {"tile everywhere", R"([{"target":31,"count":20}])", "T", false, true},
      {"drop here, linked", R"([{"target":11,"count":2}])", "D", true, true},
      {"drop here, last board", R"([{"target":11,"count":2}])", "D", false, false},
      {"no drop here, linked", R"([{"target":11,"count":2}])", "", true, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Has to be set before draw(), which builds the level from it.
    targets = k.targets;
    draw({});
    const std::string p = k.pieces;
    if (p == "J" || p == "J0") put({CandyType::Jar, CandyColor::None}, 4, 4);
    // Marks the jar target as met while a jar still stands on the board, so the piece alone must
    // not keep the board open.
    if (p == "J0") level->_levelTargets[0].remaining = 0;
    if (p == "D") put({CandyType::Drop, CandyColor::None, 1}, 4, 4);
    if (p == "T")
      for (int r = 0; r < 9; ++r)
        for (int c = 0; c < 12; ++c) layer->addNewBottomCandy(r, c, {CandyType::Tile, CandyColor::None}, board());
    // The link is needed only to be non-null, so the board points at itself. It is cleared after
    // the check, since a walk along _nextBoard would not end on such a loop.
    board()->_nextBoard = k.linked ? board() : nullptr;
    EXPECT_EQ(board()->hasNoTarget(), k.expected);
    board()->_nextBoard = nullptr;
  }
}

}  // namespace
