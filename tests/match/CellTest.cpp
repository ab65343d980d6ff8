// Board cells: entry flags against the extent's edges, outline masks, bottom hits with
// covers and tiles, and expansion.
#include <gtest/gtest.h>

#include "match/PieceFixture.h"
#include "match/board/CandyList.h"

using namespace piecetest;

namespace {

const CandyKind kGreen(CandyType::Color, CandyColor::Green);

class CellTest : public PieceTest {};

// The board's cells span rows 2 to 6 and columns 3 to 9; the probe is marked by its
// fall-source digit or 'W'. Rows and columns before the extent are holes.
TEST_F(CellTest, EntryFlagsFollowTheExtentsEdges) {
  struct Case {
    const char* what;
    // One string for each row, with the index as the column. A dot is a plain hole and a colon a
    // hole that pieces pass through. The digits name the side a cell is fed from: 2 left, 4 below,
    // 8 right, 0 none.
    std::vector<std::string> map;
    int row, column;
    bool entry;
  } cases[] = {
      {"top row of the extent, falling from above",
       {"", "", "...#######", "...#######", "...#######", "...#######", "...#######"}, 2, 5, true},
      {"inside, below a cell", {"", "", "...#######", "...#######", "...#######", "...#######", "...#######"},
       3, 5, false},
      {"below a plain hole with holes up-left and up-right",
       {"", "", "...#...###", "...#######", "...#######", "...#######", "...#######"}, 3, 5, true},
      {"below a plain hole with the up-left square existing",
       {"", "", "...##..###", "...#######", "...#######", "...#######", "...#######"}, 3, 5, false},
      {"below a plain hole with up-right beyond the right edge",
       {"", "", "...#####..", "...#######", "...#######", "...#######", "...#######"}, 3, 9, true},
      {"below a plain hole with up-right a hole inside",
       {"", "", "...###...#", "...#######", "...#######", "...#######", "...#######"}, 3, 7, true},
      {"below a plain hole with up-right existing",
       {"", "", "...###..##", "...#######", "...#######", "...#######", "...#######"}, 3, 7, false},
      {"below pass-through holes reaching the top edge",
       {"", "", "...##:####", "...##:####", "...#######", "...#######", "...#######"}, 4, 5, true},
      {"below pass-through holes ending at a cell",
       {"", "", "...#######", "...##:####", "...##:####", "...#######", "...#######"}, 5, 5, false},
      {"a warp-in cell on the top row", {"", "", "...##W####", "...#######", "...#######", "...#######", "...#######"},
       2, 5, false},
      {"falling from below on the extent's last row",
       {"", "", "...#######", "...#######", "...#######", "...#######", "...##4####"}, 6, 5, true},
      {"falling from below above the last row",
       {"", "", "...#######", "...#######", "...#######", "...##4####", "...#######"}, 5, 5, false},
      {"falling from the right on the extent's last column",
       {"", "", "...#######", "...#######", "...######8", "...#######", "...#######"}, 4, 9, true},
      {"falling from the left on the extent's first column",
       {"", "", "...#######", "...#######", "...2######", "...#######", "...#######"}, 4, 3, true},
      {"falling from the left inside", {"", "", "...#######", "...#######", "...#2#####", "...#######", "...#######"},
       4, 4, false},
      {"no fall-source direction", {"", "", "...##0####", "...#######", "...#######", "...#######", "...#######"}, 2,
       5, false},
  };
  for (const Case& c : cases) {
    useLevel(R"([{"target":1,"count":5}])", c.map);
    // The rows and columns in the table hold only if the extent begins at (2, 3), so a wrong
    // extent stops the test before an entry flag is blamed.
    ASSERT_EQ(board->extent.firstRow, 2) << c.what;
    ASSERT_EQ(board->extent.firstCol, 3) << c.what;
    EXPECT_EQ(board->getCell(c.row, c.column)->_isEntry, c.entry) << c.what;
  }
}

TEST_F(CellTest, OutlineMaskMarksMissingNeighbours) {
  useLevel(R"([{"target":1,"count":5}])", {"#...", ".....", "..#..", "..##", "....", "", "", "", "##"});
  struct Case {
    // The mask has one bit for each of the eight neighbours, set where none exists, so the
    // expected values start at 0xFF and clear the bits of those that do. For (2, 2) this gives
    // 0xBB. Squares off the grid count as missing, and a hole gets 0 even though (1, 1) touches
    // two cells.
    int row, column, mask;
  } cases[] = {
      {2, 2, 0xFF & ~0x04 & ~0x40},  // a neighbour below and one down-right
      {1, 1, 0},                     // a hole
      {0, 0, 0xFF},                  // a corner of the grid with no neighbours
      {3, 3, 0xFF & ~0x02 & ~0x10},  // left and up-left exist
      {8, 0, 0xFF & ~0x08},
  };
  for (const Case& c : cases)
    EXPECT_EQ(board->getCell(c.row, c.column)->calcBorder(board.get()), c.mask) << c.row << "," << c.column;
}

TEST_F(CellTest, CoversThatShieldTheBottomKeepTheJelly) {
  struct Case {
    CandyType cover;
    bool jellyHit;
  } cases[] = {{CandyType::Frozen, false}, {CandyType::Tied, true}, {CandyType::Chained, false}};
  for (const Case& c : cases) {
    // A new level for each cover, so the jelly starts whole and nothing from the round before lies
    // on the square.
    useLevel(R"([{"target":32,"count":5}])");
    CandySprite* jelly = board->place({CandyType::Jelly, CandyColor::None, 1}, 4, 4);
    board->place(kGreen, 4, 4);
    board->place({c.cover, CandyColor::None, 1}, 4, 4);
    // The hit goes to the cell's bottom directly, so the cover alone decides whether the jelly
    // gets it. Tied lets it through; Frozen and Chained stop it.
    board->getCell(4, 4)->destroyBottom(1, false);
    EXPECT_EQ(jelly->isDead(), c.jellyHit) << int(c.cover);
  }
}

TEST_F(CellTest, AGroupOnATileLaysTilesUnderItsPieces) {
  useLevel(R"([{"target":31,"count":5}])");
  // A belt cell cannot take a tile, so this square must stay bare although its candy belongs to
  // the group.
  board->getCell(1, 4)->conveyerType = 1;
  board->place({CandyType::Tile, CandyColor::None}, 1, 2);
  CandySprite* jelly = board->place({CandyType::Jelly, CandyColor::None, 1}, 1, 5);
  CandyList group;
  for (int c = 2; c <= 5; ++c) group.pieces.add(board->place(kGreen, 1, c));
  // The flag has to be worked out before the pieces are destroyed, since it is handed to each of
  // them. It is true here because the candy at (1, 2) stands on a tile.
  ASSERT_TRUE(group.calcBottomTileFlag());
  for (CandySprite* p : group.pieces)
    p->destroy(group.uid, ExplosionReason::Match, 0, group.bottomTileFlag, pro::TDirection::None, CandyColor::None,
               pro::TDirection::None);
  // (1, 2) keeps its tile, (1, 3) gets one, (1, 4) has a belt, (1, 5) loses its jelly.
  ASSERT_EQ(layer->bottomsLaid.size(), 1u);
  EXPECT_EQ(layer->bottomsLaid[0], pro::IntVec2(1, 3));
  EXPECT_EQ(board->bottom[1][3]->getType(), CandyType::Tile);
  EXPECT_EQ(board->bottom[1][4], nullptr);
  EXPECT_TRUE(jelly->isDead());
  // Four candies go but just one new tile is laid, so the target drops from 5 to 4; the old tile
  // and the belt square add nothing.
  EXPECT_EQ(level->_levelTargets[0].remaining, 4) << "each new tile counts once";
  h->advance(0.3);
  EXPECT_EQ(board->bottom[1][2]->getType(), CandyType::Tile);
}

TEST_F(CellTest, AnExpandingCellGrowsDownUntilItMeetsACell) {
  useLevel(R"([{"target":1,"count":5}])", {"#", "#", ".", ".", ".", "#", "#"});
  // Direction 4 is down. The cell at row 1 is the lowest before the gap of rows 2 to 4.
  board->getCell(1, 0)->expansionDir = 4;
  // Each hit opens the next square and hands the direction on to it, so the following hit must go
  // one row lower. The fourth hit lands on row 4, which has lost the direction, and changes
  // nothing.
  for (int hitRow = 1; hitRow <= 4; ++hitRow) board->getCell(hitRow, 0)->destroyBottom(1, false);
  for (int r = 2; r <= 4; ++r) {
    EXPECT_TRUE(board->getCell(r, 0)->exists) << r;
    // The new cells are fed from above, and as each has a cell over it, none may become an entry.
    EXPECT_EQ(board->getCell(r, 0)->fallSourceDir, 1) << r;
    EXPECT_FALSE(board->getCell(r, 0)->_isEntry) << r;
  }
  EXPECT_EQ(board->getCell(1, 0)->expansionDir, 0);
  EXPECT_EQ(board->getCell(3, 0)->expansionDir, 0);
  EXPECT_EQ(board->getCell(4, 0)->expansionDir, 0) << "a cell below: it stops";
  // Three squares were opened, and each step redraws the old cell and the new one: 3 x 2 = 6.
  EXPECT_EQ(board->drawn.size(), 6u) << "both cells of each step are redrawn";
}

TEST_F(CellTest, ExpansionUpTakesTheEntryAlong) {
  useLevel(R"([{"target":1,"count":5}])", {".", ".", "#", "#"});
  Cell* cell = board->getCell(2, 0);
  ASSERT_TRUE(cell->_isEntry) << "the top of the extent";
  cell->expansionDir = 1;
  // Called directly, without a hit on the bottom, to test the step by itself.
  cell->processExpand();
  EXPECT_TRUE(board->getCell(1, 0)->exists);
  // Row 0 is still a hole, so the new cell keeps the direction and can grow again; beside a cell
  // it would have dropped to 0.
  EXPECT_EQ(board->getCell(1, 0)->expansionDir, 1) << "a hole above it";
  // With a cell now above it, the old top is fed from there. Left as an entry, it would take in
  // new pieces in the middle of the column.
  EXPECT_FALSE(cell->_isEntry);
}

TEST_F(CellTest, FadesWaitByDistance) {
  useLevel(R"([{"target":1,"count":5}])", {"", "", "...#####", "...#####", "...#####"});
  board->place(kGreen, 4, 7);
  // The extent covers rows 2 to 4 and columns 3 to 7, so this is its bottom right corner.
  Cell* corner = board->getCell(4, 7);
  // Centre (3, 5): 1 + 2 steps of 0.15 s, then the 0.5 s fade.
  EXPECT_NEAR(corner->fadeIn(), 0.15 * 3 + 0.5, 1e-5);
  // This mode counts the distance from the extent's first corner (2, 3): 2 rows and 4 columns at
  // 0.12 s each give 0.72 s, and with the fade 1.22 s. Mode 1 below has no wait, only the fade.
  EXPECT_NEAR(corner->fadeOut(2), 0.12 * (2 + 4) + 0.5, 1e-5);
  EXPECT_NEAR(corner->fadeOut(1), 0.5, 1e-5);
  // An empty cell returns 0, so it adds nothing to a wait for the longest fade.
  EXPECT_EQ(board->getCell(2, 3)->fadeIn(), 0) << "nothing on it";
}

}  // namespace
