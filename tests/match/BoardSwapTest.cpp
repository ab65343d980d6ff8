// The move check and its queue, combinations of two specials, the swap animations and the
// tutorial's veto.
#include <gtest/gtest.h>

#include "match/MatchBoardFixture.h"
#include "match/board/CandyList.h"
#include "match/pieces/CandyPieces.h"

using namespace matchtest;

namespace {

using BoardSwap = MatchBoardTest;
constexpr auto kUp = pro::Direction::Up, kLeft = pro::Direction::Left, kDown = pro::Direction::Down,
               kRight = pro::Direction::Right;

// The result is -1 when the move is not allowed, 0 when it is allowed but makes nothing, and
// otherwise the size of the line. The queued number says how many groups the check has put into
// _pendingMoves.
struct SwapCase {
  const char* name;
  std::vector<std::string> rows, covers;
  pro::IntVec2 from;
  pro::Direction dir;
  int result;
  int queued;
};

// A cover acts differently on the piece that moves and on the piece that matches. A wire on the
// moving piece forbids the move, but on (4,1) it still lets the line of three form. Ice on (4,1)
// leaves the swap legal with a result of 0.
TEST_F(BoardSwap, MoveCheckTable) {
  const SwapCase cases[] = {
      {"plain swap making a line", {"", "", "", "", "11", "..1"}, {}, {5, 2}, kUp, 3, 1},
      {"legal swap making nothing", {}, {}, {4, 0}, kRight, 0, 0},
      {"off the board", {}, {}, {-1, 0}, kDown, -1, 0},
      {"a tap is never a move", {}, {}, {4, 4}, pro::Direction::None, -1, 0},
      {"not a direction", {}, {}, {4, 4}, static_cast<pro::Direction>(3), -1, 0},
      {"wire: the piece cannot move", {"", "", "", "", "11", "..1"}, {"", "", "", "", "", "..w"}, {5, 2}, kUp, -1, 0},
      {"wire: it still matches", {"", "", "", "", "11", "..1"}, {"", "", "", "", ".w"}, {5, 2}, kUp, 3, 1},
      {"ice: the piece cannot move", {"", "", "", "", "11", "..1"}, {"", "", "", "", "", "..i"}, {5, 2}, kUp, -1, 0},
      {"ice: it does not match", {"", "", "", "", "11", "..1"}, {"", "", "", "", ".i"}, {5, 2}, kUp, 0, 0},
      {"chain: cannot move onto it", {"", "", "", "", "11", "..1"}, {"", "", "", "", "..c"}, {5, 2}, kUp, -1, 0},
      {"lines at both cells: the larger count", {"", "", "", "", "112122"}, {}, {4, 2}, kRight, 3, 2},
  };
  for (const SwapCase& k : cases) {
    SCOPED_TRACE(k.name);
    draw(k.rows, k.covers);
    CandySprite* other = nullptr;
    EXPECT_EQ(board()->canSwapCandies(k.from, k.dir, &other, true, true, nullptr), k.result);
    EXPECT_EQ(board()->_pendingMoves.size(), k.queued);
    // The partner is reported even when the swap makes nothing.
    if (k.result >= 0) {
      EXPECT_NE(other, nullptr);
    }
  }
}

TEST_F(BoardSwap, TwoLinesQueueTheStartingCellFirstAndLeaveTheGrid) {
  // Exchanging columns 2 and 3 turns 112122 into 111222, so both pieces complete a line of three
  // in their new cells.
  draw({"", "", "", "", "112122"});
  CandySprite* a = at(4, 2);
  CandySprite* b = at(4, 3);
  CandySprite* other = nullptr;
  ASSERT_EQ(board()->canSwapCandies({4, 2}, kRight, &other, true, true, nullptr), 3);
  EXPECT_EQ(other, b);
  // The check exchanges the two pieces in the grid to test the lines and then puts them back. The
  // real exchange comes later, with the swap animation.
  EXPECT_EQ(at(4, 2), a) << "exchanged back";
  EXPECT_EQ(a->getPos(), pro::IntVec2(4, 2));
  ASSERT_EQ(board()->_pendingMoves.size(), 2);
  // b moves into the starting cell (4,2) and completes the line there, so it leads the first
  // group; a leads the second in the same way.
  EXPECT_EQ(board()->_pendingMoves[0]->pieces[0], b) << "the line at the starting cell first";
  EXPECT_EQ(board()->_pendingMoves[1]->pieces[0], a);
  for (CandyList* l : board()->_pendingMoves) {
    EXPECT_TRUE(l->fromPlayer);
    // A plain line found by canBeBroken() carries its direction in this mask; in the groups of a
    // player's move it is empty.
    EXPECT_EQ(l->directionMask, pro::TDirection::None);
  }
  // Without the queue the sizes + 1, and the info record at the larger side.
  int info[MatchInfo::Size] = {};
  // With the queueing off, the two groups from before must stay alone in the list, so asking about
  // a move has no effect on the queue.
  EXPECT_EQ(board()->canSwapCandies({4, 2}, kRight, &other, false, false, info), 3);
  EXPECT_EQ(board()->_pendingMoves.size(), 2);
  EXPECT_EQ(info[MatchInfo::Kind], 0);
  // Both lines are three long, so neither is larger. On a tie the record is that of the starting
  // cell, column 2.
  EXPECT_EQ(info[MatchInfo::Column], 2);
}

TEST_F(BoardSwap, RainbowOverAFourQueuesOnlyTheCombination) {
  // The candy at (3,3) moves down beside columns 4 to 6 and would make a row of four, while the
  // Rainbow leaves for row 3.
  draw({"", "", "", "...1", "....111"});
  CandySprite* rainbow = put({CandyType::Rainbow, CandyColor::None}, 4, 3);
  CandySprite* candy = at(3, 3);
  CandySprite* other = nullptr;
  // 10 is the result for a combination. It comes before any line, so the row of four is not queued
  // as a second group.
  EXPECT_EQ(board()->canSwapCandies({3, 3}, kDown, &other, true, true, nullptr), 10);
  EXPECT_EQ(other, rainbow);
  ASSERT_EQ(board()->_pendingMoves.size(), 1);
  EXPECT_EQ(board()->_pendingMoves[0]->pieces.size(), 2);
  // The four is not lost: it is noted on the candy, and a row of four makes a Vertical.
  EXPECT_EQ(candy->_convertOnDestroy, ConvertType::Vertical) << "its four makes a Vertical when the beam takes it";
  // Without the queue a Rainbow pair is a combination at once.
  EXPECT_EQ(board()->canSwapCandies({3, 3}, kDown, &other, false, false, nullptr), 10);
}

TEST_F(BoardSwap, SeedsAndMultiCellPieces) {
  draw({"", "", "", "", "...1"});
  // Every seed starts young: grown by hand.
  put({CandyType::Seed, CandyColor::Green, 0}, 4, 4)->_kind.variant = 2;
  CandySprite* other = nullptr;
  // Only the combination is ruled out. Whether the swap is refused or makes a line does not matter
  // here, so the test does not ask for a certain value.
  EXPECT_NE(board()->canSwapCandies({4, 3}, kRight, &other, false, false, nullptr), 10) << "own colour";
  board()->convertCandy({4, 3}, CandyColor::Blue, ConvertType::None, 0, true, true);
  EXPECT_EQ(board()->canSwapCandies({4, 3}, kRight, &other, false, false, nullptr), 10) << "another colour";
  put({CandyType::Seed, CandyColor::Blue, 0}, 4, 3);
  put({CandyType::Seed, CandyColor::Red, 1}, 4, 4);
  EXPECT_NE(board()->canSwapCandies({4, 3}, kRight, &other, false, false, nullptr), 10) << "two young seeds";
  put({CandyType::Rainbow, CandyColor::None}, 4, 4);
  EXPECT_NE(board()->canSwapCandies({4, 3}, kRight, &other, false, false, nullptr), 10) << "young seed and rainbow";

  std::vector<std::string> rows(9, "............");
  BoardDraft d = drawBoard(rows);
  // The cup covers (3,4), (3,5), (4,4) and (4,5). The three checks below reach it from its master
  // square, onto the master, and onto the part at (4,5).
  d.layout[3][4] = asciiPieceCode('C');
  if (layer) TearDown(), SetUp();
  ASSERT_TRUE(build({d}));
  EXPECT_EQ(board()->canSwapCandies({3, 4}, kLeft, &other, true, true, nullptr), -1) << "from a big cup";
  EXPECT_EQ(board()->canSwapCandies({3, 3}, kRight, &other, true, true, nullptr), -1) << "onto a big cup";
  EXPECT_EQ(board()->canSwapCandies({5, 5}, kUp, &other, true, true, nullptr), -1) << "onto a part";
}

// firstFunction is what the first piece turns into. When secondAbsorbed is false, the second piece
// is not swallowed but left for the first one to act on.
struct ComboCase {
  const char* name;
  CandyType first, second;
  pro::Direction dir;
  CandyFunction firstFunction;
  bool secondAbsorbed;
};

TEST_F(BoardSwap, CombinationTable) {
  const ComboCase cases[] = {
      {"striped + striped: cross", CandyType::Horizontal, CandyType::Vertical, kRight, CandyFunction::Cross, true},
      {"bomb + striped along a row", CandyType::Bomb, CandyType::Horizontal, kRight, CandyFunction::BombLinearH, true},
      {"striped + bomb along a column", CandyType::Vertical, CandyType::Bomb, kDown, CandyFunction::BombLinearV, true},
      {"bomb + bomb", CandyType::Bomb, CandyType::Bomb, kRight, CandyFunction::BigBomb, true},
      {"plane + plane", CandyType::Plane, CandyType::Plane, kDown, CandyFunction::BigPlane, true},
      {"rainbow + rainbow", CandyType::Rainbow, CandyType::Rainbow, kRight, CandyFunction::BigRainbow, true},
      {"rainbow + bomb", CandyType::Rainbow, CandyType::Bomb, kRight, CandyFunction::Bomb, false},
  };
  for (const ComboCase& k : cases) {
    SCOPED_TRACE(k.name);
    draw({});
    // Handles right and down only; a table row with another direction would put the second piece
    // in the wrong cell.
    const pro::IntVec2 b = k.dir == kRight ? pro::IntVec2{4, 5} : pro::IntVec2{5, 4};
    CandySprite* first = put({k.first, CandyColor::Red}, 4, 4);
    CandySprite* second = put({k.second, CandyColor::Blue}, b.x, b.y);
    CandySprite* other = nullptr;
    // This call queues the pair, and explodeCandies() below takes it from the queue. Without the
    // queueing the step would find nothing to set off.
    ASSERT_EQ(board()->canSwapCandies({4, 4}, k.dir, &other, true, true, nullptr), 10);
    ASSERT_TRUE(board()->explodeCandies());
    EXPECT_EQ(first->_function, k.firstFunction);
    if (k.secondAbsorbed) {
      EXPECT_EQ(second->_function, CandyFunction::Absorbed);
      EXPECT_NE(at(b.x, b.y), second) << "gone at once";
    }
    // The cast is valid only for a Rainbow, so the kind is checked first. The Rainbow takes over
    // the Bomb function and aims at the bomb's colour, Blue.
    if (k.first == CandyType::Rainbow && k.second == CandyType::Bomb) {
      EXPECT_EQ(static_cast<BeamCandySprite*>(first)->_targetColor, CandyColor::Blue);
    }
  }
}

TEST_F(BoardSwap, RainbowTakesTheCandysColourAndKeyTwelveIsNone) {
  draw({});
  auto* rainbow = static_cast<BeamCandySprite*>(put({CandyType::Rainbow, CandyColor::None}, 4, 4));
  CandySprite* candy = at(4, 5);
  CandySprite* other = nullptr;
  ASSERT_EQ(board()->canSwapCandies({4, 4}, kRight, &other, true, true, nullptr), 10);
  board()->explodeCandies();
  EXPECT_EQ(rainbow->_targetColor, candy->getCandyColor());
  EXPECT_EQ(at(4, 5), candy) << "the candy waits for the rainbow's beam";
  EXPECT_FALSE(candy->isDead());

  CandySprite* striped = put({CandyType::Horizontal, CandyColor::Red}, 6, 4);
  // Calls the pair step directly, without the move check, which would not offer this pair as a
  // combination. A false result has to leave the striped piece's function as it was.
  CandyList pair;
  pair.pieces.add(striped);
  pair.pieces.add(at(6, 5));
  EXPECT_FALSE(board()->explodeSpecialCandies(pair, 610)) << "striped onto plain";
  EXPECT_EQ(striped->_function, CandyFunction::Normal);
}

TEST_F(BoardSwap, SwapAndRefusedSwapAnimations) {
  draw({"", "", "", "", "112"});
  CandySprite* a = at(4, 2);
  CandySprite* b = at(3, 2);
  // Both positions are read before the animation starts, as they are the end points the pieces
  // must have traded.
  const engine::Vec2 pa = a->position(), pb = b->position();
  int ended = 0;
  board()->playSwapAnimation(a, b, [&] { ++ended; });
  EXPECT_EQ(board()->getBusyCount(), 1);
  // The grid changes before any time has passed, while the sprites still travel. The busy count
  // covers that gap and drops back when the callback runs, between 0.1 and 0.2 s.
  EXPECT_EQ(at(3, 2), a) << "exchanged in the grid at once";
  h->advance(0.1);
  EXPECT_EQ(ended, 0);
  h->advance(0.1);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(board()->getBusyCount(), 0);
  EXPECT_NEAR(a->position().y, pb.y, 0.5f);
  EXPECT_NEAR(b->position().y, pa.y, 0.5f);

  // Refused: a goes 0.3 of the way and back, b squashes across the move and back.
  CandySprite* c = at(4, 0);
  CandySprite* d = at(4, 1);
  const engine::Vec2 pc = c->position(), pd = d->position();
  const float sx = d->scaleX(), sy = d->scaleY();
  board()->playNoSwapAnimation(c, d, [&] { ++ended; });
  // Half-way through the refused swap, when the push is at its largest.
  h->advance(0.15);
  EXPECT_NEAR(c->position().x, pc.x + 0.3f * (pd.x - pc.x), 1);
  EXPECT_NEAR(d->scaleX(), sx * 0.82f, 0.02f);
  // 1.2195122 is 1 / 0.82: what the piece loses along the move it gains across it, so its area
  // stays the same.
  EXPECT_NEAR(d->scaleY(), sy * 1.2195122f, 0.02f);
  h->advance(0.17);
  EXPECT_EQ(ended, 2);
  EXPECT_EQ(board()->getBusyCount(), 0);
  EXPECT_NEAR(c->position().x, pc.x, 0.5f);
  EXPECT_NEAR(d->scaleX(), sx, 0.01f);
  EXPECT_EQ(at(4, 0), c) << "the grid is untouched";
}

TEST_F(BoardSwap, SpecialOntoRainbowMovesOnlyTheFirstPiece) {
  draw({});
  CandySprite* bomb = put({CandyType::Bomb, CandyColor::Red}, 4, 4);
  CandySprite* rainbow = put({CandyType::Rainbow, CandyColor::None}, 4, 5);
  const engine::Vec2 pr = rainbow->position();
  board()->playSwapAnimation(bomb, rainbow, nullptr);
  h->advance(0.2);
  // Both pieces are about to go off together, so there is no exchange: the bomb slides onto the
  // Rainbow's place and the Rainbow stays still. The grid therefore no longer tells where the bomb
  // is drawn.
  EXPECT_EQ(at(4, 4), bomb) << "the grid is not changed";
  EXPECT_NEAR(bomb->position().x, pr.x, 0.5f);
  EXPECT_NEAR(rainbow->position().x, pr.x, 0.01f);
}

TEST_F(BoardSwap, ATapQueuesOnePlayerPieceAndCallsBackAtOnce) {
  draw({});
  bool done = false;
  board()->registerSingleSelection(at(2, 2), [&] { done = true; });
  // No time is advanced before this check, so a tap has no animation to wait for.
  EXPECT_TRUE(done);
  ASSERT_EQ(board()->_pendingMoves.size(), 1);
  const CandyList* group = board()->_pendingMoves[0];
  EXPECT_TRUE(group->fromPlayer);
  EXPECT_EQ(group->swapDirection, pro::Direction::None);
  ASSERT_EQ(group->pieces.size(), 1);
  EXPECT_EQ(group->pieces[0], at(2, 2));
  EXPECT_TRUE(board()->explodeCandies());
  EXPECT_TRUE(board()->_pendingMoves.empty());
  // A single plain candy matches nothing. It goes off because it was queued, which shows that
  // queued groups are not held to the size of a line.
  EXPECT_TRUE(at(2, 2)->isDead()) << "the queued piece went off";
}

TEST_F(BoardSwap, TwoCellTutorialStepAcceptsOnlyItsSwap) {
  // Step 0 forces the swap of (5, 2) and (4, 2).
  draw({"", "", "", "", "11", "..1", "", "..1", "11"}, {}, R"(,"tutorials":[{"num":[1,1,5,2,4,2],"key":"a"}])");
  CandySprite* other = nullptr;
  int r = board()->canSwapCandies({5, 2}, kUp, &other, true, true, nullptr);
  ASSERT_EQ(r, 3);
  // An accepted move gives back the result it was handed and leaves its group in the queue.
  EXPECT_EQ(board()->checkTutorial(r, at(5, 2), other), 3);
  EXPECT_EQ(board()->_pendingMoves.size(), 1);
  // The list holds plain pointers, so the groups are deleted before it is emptied. An empty queue
  // is also needed for the check after the refused move.
  for (CandyList* l : board()->_pendingMoves) delete l;
  board()->_pendingMoves.clear();
  // Another legal swap: refused, its groups dropped.
  r = board()->canSwapCandies({7, 2}, kDown, &other, true, true, nullptr);
  ASSERT_GT(r, 0);
  EXPECT_EQ(board()->checkTutorial(r, at(7, 2), other), 0);
  EXPECT_TRUE(board()->_pendingMoves.empty());
  // The tutorial's hint is one group of two pieces, those of the forced swap, where an ordinary
  // hint also holds the rest of the line.
  EXPECT_TRUE(board()->checkTutorialHint());
  ASSERT_EQ(board()->_hintList.size(), 1);
  EXPECT_EQ(board()->_hintList[0]->pieces.size(), 2);
}

}  // namespace
