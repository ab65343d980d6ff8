// Gravity and refill on small drawn boards: entries, gaps, diagonal slides, covers, warps,
// pieces being destroyed and a board that does not start at row and column 0.
#include <gtest/gtest.h>

#include "match/MatchLayerFixture.h"
#include "match/board/CandyPath.h"
#include "match/board/Cell.h"
#include "match/pieces/CandySprite.h"

using namespace layertest;

namespace {

using BoardGravity = LayerTest;

// An empty cell reads as None, the same as a piece without a colour, so use getCandy where that
// difference matters.
CandyColor colourAt(Board* b, int r, int c) {
  CandySprite* p = b->getCandy(r, c);
  return p ? p->getCandyColor() : CandyColor::None;
}

// Takes a piece off the board as a finished explosion would, without counting it.
void clear(Board* b, int r, int c) {
  if (CandySprite* p = b->getCandy(r, c)) p->destroyImmediately(true, true);
}

TEST_F(BoardGravity, ColumnFallsAndTwoNewPiecesEnterSpacedApart) {
  // The first map draws the cells and the second the pieces, with a dot for an empty one. Both
  // candies fall two rows and keep their order, which leaves rows 0 and 1 to be refilled.
  buildPlaying({asciiBoard({"#", "#", "#", "#"}, {"1", "2", ".", "."})});
  Board* b = board();
  ASSERT_TRUE(b->getCell(0, 0)->_isEntry);
  // The board assigns pieces to their new cells at once, while the sprites still have to travel.
  // That is why the new pieces are found in rows 1 and 0 but stand at the spawn point.
  ASSERT_TRUE(b->dropCandies());
  EXPECT_EQ(colourAt(b, 2, 0), static_cast<CandyColor>(1));
  EXPECT_EQ(colourAt(b, 3, 0), static_cast<CandyColor>(2));
  CandySprite* first = b->getCandy(1, 0);
  CandySprite* second = b->getCandy(0, 0);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Row -1 is one cell above the entry.
  const float spawnY = b->getCellPos(-1, 0).y;
  EXPECT_FLOAT_EQ(first->position().y, spawnY);
  EXPECT_FLOAT_EQ(second->position().y, spawnY);
  // The first new piece sets off at once, the second 0.12 s later.
  h->advance(0.1);
  EXPECT_LT(first->position().y, spawnY - 1);
  EXPECT_FLOAT_EQ(second->position().y, spawnY);
  h->advance(0.05);
  EXPECT_LT(second->position().y, spawnY - 1);
  h->advance(1.0);
  EXPECT_FLOAT_EQ(first->position().y, b->getCellPos(1, 0).y);
  EXPECT_FLOAT_EQ(second->position().y, b->getCellPos(0, 0).y);
  EXPECT_TRUE(b->checkQuiet());
}

TEST_F(BoardGravity, APieceCrossesAGapOfPassThroughHolesInOneMove) {
  buildPlaying({asciiBoard({"#", ":", ":", "#"}, {"1", ".", ".", "."})});
  CandySprite* piece = board()->getCandy(0, 0);
  // The call also moves the piece on the board: afterwards row 3 holds it and row 0 is empty. The
  // two holes cost no steps of their own, so the path is one move of three rows.
  ASSERT_EQ(board()->getCanFillCandy(3, 0, true), piece);
  ASSERT_EQ(piece->_path.size(), 1);
  EXPECT_EQ(piece->_path[0].kind, CandyPath::Move);
  EXPECT_EQ(piece->_path[0].move.count, 3);
  EXPECT_EQ(board()->getCandy(3, 0), piece);
  EXPECT_EQ(board()->getCandy(0, 0), nullptr);
}

TEST_F(BoardGravity, DiagonalSlidePastAStoneAlternatesSides) {
  buildPlaying({asciiBoard({"###", "###"}, {"1S2", "3.4"})});
  Board* b = board();
  CandySprite* left = b->getCandy(0, 0);
  CandySprite* right = b->getCandy(0, 2);
  ASSERT_TRUE(b->dropCandies());
  // The stone does not fall, so the hole beneath it can be filled just from the sides. The cell's
  // flag remembers which side goes next.
  EXPECT_EQ(b->getCandy(1, 1), right) << "up-right first";
  EXPECT_EQ(b->getCandy(0, 1)->getType(), CandyType::Stone);
  EXPECT_TRUE(b->getCell(1, 1)->_gravityFlag) << "flipped after the step";
  h->advance(1.0);
  // Opens the same hole again; with the flag now set, the candy on the left takes it.
  clear(b, 1, 1);
  ASSERT_TRUE(b->dropCandies());
  EXPECT_EQ(b->getCandy(1, 1), left) << "then up-left";
}

TEST_F(BoardGravity, AnEmptyEntryAboveBlocksTheDiagonalUntilItIsFilled) {
  buildPlaying({asciiBoard({"###", "###"}, {"1.2", "3.4"})});
  Board* b = board();
  CandySprite* left = b->getCandy(0, 0);
  CandySprite* right = b->getCandy(0, 2);
  // The empty cell above the hole is an entry, so the middle column refills itself from the top
  // and neither side candy has to slide in.
  ASSERT_TRUE(b->dropCandies());
  EXPECT_EQ(b->getCandy(0, 0), left);
  EXPECT_EQ(b->getCandy(0, 2), right);
  ASSERT_NE(b->getCandy(1, 1), nullptr);
  EXPECT_NE(b->getCandy(1, 1), left);
  EXPECT_NE(b->getCandy(1, 1), right);
}

TEST_F(BoardGravity, AWireCoveredCandyStaysAndTheCellBelowFillsDiagonally) {
  BoardDraft draft = asciiBoard({"##", "##"}, {"12", ".3"});
  draft.layout[0][0] |= 1u << 18;  // tied, one layer
  buildPlaying({draft});
  Board* b = board();
  CandySprite* held = b->getCandy(0, 0);
  CandySprite* slider = b->getCandy(0, 1);
  // The wire holds the candy at (0, 0), so nothing can drop straight into (1, 0) and the neighbour
  // slides in from (0, 1).
  ASSERT_TRUE(b->dropCandies());
  EXPECT_EQ(b->getCandy(0, 0), held);
  EXPECT_EQ(b->getCandy(1, 0), slider);
}

TEST_F(BoardGravity, AWarpTakesThePieceOnItsPartnerWithTheJumpFades) {
  buildPlaying({asciiBoard({"O.I", "#.#"}, {"1..", "2.3"})});
  Board* b = board();
  CandySprite* piece = b->getCandy(0, 0);
  ASSERT_EQ(b->getCanFillCandy(0, 2, true), piece);
  ASSERT_EQ(piece->_path.size(), 2);
  EXPECT_EQ(piece->_path[0].kind, CandyPath::WarpLeave);
  EXPECT_EQ(piece->_path[1].kind, CandyPath::WarpEnter);
  EXPECT_EQ(b->getCandy(0, 2), piece);
  // The call above made the plan; the sprite does not travel until this starts it.
  piece->startMoving();
  h->advance(CandyPath::kWarpHalfTime);
  EXPECT_LT(piece->displayedOpacity(), 255) << "fading out past the partner";
  h->advance(1.0);
  EXPECT_EQ(piece->displayedOpacity(), 255);
  EXPECT_FLOAT_EQ(piece->position().x, b->getCellPos(0, 2).x);
}

TEST_F(BoardGravity, NoPlanWhileAPieceIsBeingDestroyed) {
  buildPlaying({asciiBoard({"##", "##"}, {"12", ".3"})});
  Board* b = board();
  // The hole at (1, 0) could be filled, but one piece being destroyed elsewhere is enough to
  // refuse the whole plan. The empty path shows that nothing was planned halfway.
  b->getCandy(1, 1)->_state = CandyState::Destroying;
  EXPECT_FALSE(b->dropCandies());
  EXPECT_EQ(b->getCandy(1, 0), nullptr);
  EXPECT_TRUE(b->getCandy(0, 0)->_path.empty());
}

TEST_F(BoardGravity, AnOffsetBoardRefillsItsLastRowAndColumn) {
  std::vector<std::string> map(9, "");
  // Four dots and eight cells put the board in columns 4 to 11 and rows 3 to 8.
  for (int r = 3; r < 9; ++r) map[r] = "....########";
  buildPlaying({asciiBoard(map)});
  Board* b = board();
  ASSERT_EQ(b->getExtent().firstRow, 3);
  ASSERT_EQ(b->getExtent().firstCol, 4);
  // Column 11 is the last of eight columns that start at 4. A refill that took the column count
  // for the last index would stop short of it and leave these cells empty.
  for (int r = 3; r < 9; ++r) clear(b, r, 11);
  ASSERT_TRUE(b->dropCandies());
  for (int r = 3; r < 9; ++r) EXPECT_NE(b->getCandy(r, 11), nullptr) << "row " << r;
}

}  // namespace
