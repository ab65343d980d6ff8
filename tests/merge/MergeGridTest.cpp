#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "merge/board/MergeGrid.h"
#include "merge/MergeGridFixture.h"

namespace {

using mergetest::Cell;
using mergetest::Grid;
using mergetest::Item;
using mergetest::posOf;
using pro::Direction4;
using pro::IntVec2;

std::vector<IntVec2> positions(const pro::List<Cell*>& list) {
  std::vector<IntVec2> out;
  for (const Cell* c : list) out.push_back(posOf(c));
  return out;
}

auto anyCell = [](Cell* c) { return c != nullptr; };

class MergeGridTest : public ::testing::Test {
 protected:
  std::unique_ptr<Grid> grid = std::make_unique<Grid>();
  Grid& g = *grid;
};

TEST(MergeGeometry, CellCentresAtTheCornersAndTheBoardSize) {
  struct Case {
    int r, c;
    float x, y;
  } cases[] = {
      {0, 0, 65, 1816}, {1, 0, 130, 1777}, {0, 39, 5135, 1816}, {43, 0, 130, 139},
      {43, 39, 5200, 139}, {42, 0, 65, 178}, {2, 1, 195, 1738},
  };
  for (const Case& c : cases) {
    const engine::Vec2 p = getMergeCellPos(c.r, c.c);
    EXPECT_FLOAT_EQ(p.x, c.x) << c.r << "," << c.c;
    EXPECT_FLOAT_EQ(p.y, c.y) << c.r << "," << c.c;
  }
  EXPECT_FLOAT_EQ(gMergeBoardSize.width, 5200);
  EXPECT_FLOAT_EQ(gMergeBoardSize.height, 1955);
  // Diagonal neighbours are half a cell across and half a cell down.
  EXPECT_DOUBLE_EQ(mergeCellDistanceSq(10, 10, 9, 10), 65.0 * 65 + 39.0 * 39);
}

TEST_F(MergeGridTest, NeighboursFromEvenAndOddRowsAndAtTheEdges) {
  const IntVec2 none(-9, -9);
  struct Case {
    int r, c, dir;
    IntVec2 expected;
  } cases[] = {
      {4, 10, 1, {3, 9}},  {4, 10, 2, {3, 10}},  {4, 10, 4, {5, 10}},  {4, 10, 8, {5, 9}},
      {5, 10, 1, {4, 10}}, {5, 10, 2, {4, 11}},  {5, 10, 4, {6, 11}},  {5, 10, 8, {6, 10}},
      {0, 0, 1, none},     {0, 5, 2, none},      {2, 0, 1, none},      {2, 0, 8, none},
      {2, 0, 4, {3, 0}},   {3, 0, 1, {2, 0}},    {3, 0, 8, {4, 0}},    {1, 39, 4, none},
      {1, 39, 2, none},    {1, 39, 8, {2, 39}},  {43, 5, 4, none},     {43, 5, 8, none},
      {42, 39, 4, {43, 39}},
      // Not one of the four directions.
      {4, 10, 0, none},    {4, 10, 3, none},     {4, 10, 16, none},
  };
  for (const Case& c : cases) {
    const Direction4 d = static_cast<Direction4>(c.dir);
    EXPECT_EQ(posOf(g.getNeighborCell(g.cells[c.r][c.c], d)), c.expected)
        << c.r << "," << c.c << " dir " << c.dir;
    EXPECT_EQ(posOf(g.getNeighborCell(IntVec2(c.r, c.c), d)), c.expected);
  }
  EXPECT_EQ(g.getNeighborCell(static_cast<Cell*>(nullptr), Direction4::UpLeft), nullptr);
  // A missing cell object is no neighbour.
  g.removeCell(3, 9);
  EXPECT_EQ(g.getNeighborCell(IntVec2(4, 10), Direction4::UpLeft), nullptr);
}

TEST(MergeGridPos, NeighbourPositionIsWrittenEvenOffTheGrid) {
  IntVec2 out(7, 7);
  EXPECT_FALSE(Grid::getNeighborPos({0, 0}, Direction4::UpLeft, &out));
  EXPECT_EQ(out, IntVec2(-1, -1));
  EXPECT_TRUE(Grid::getNeighborPos({1, 39}, Direction4::DownLeft, &out));
  EXPECT_EQ(out, IntVec2(2, 39));
  out = IntVec2(7, 7);
  EXPECT_FALSE(Grid::getNeighborPos({1, 1}, static_cast<Direction4>(5), &out));
  EXPECT_EQ(out, IntVec2(7, 7));
  EXPECT_TRUE(Grid::getNeighborPos({1, 1}, Direction4::UpRight, nullptr));
}

TEST_F(MergeGridTest, BorderMarksTheSidesWithoutLand) {
  g.water(9, 10);   // up-right of (10, 10)
  g.removeCell(11, 9);  // down-left
  EXPECT_EQ(g.getCellBorder(g.cells[10][10]), 2 | 8);
  EXPECT_EQ(g.getCellBorder(g.cells[0][0]), 1 | 2 | 8);  // row -1 and column -1 are off
  EXPECT_EQ(g.getCellBorder(g.cells[43][39]), 4 | 8 | 2);
  EXPECT_EQ(g.getCellBorder(g.cells[9][10]), 0);  // water itself
  EXPECT_EQ(g.getCellBorder(nullptr), 0);
}

TEST_F(MergeGridTest, NeighbourCellsInDirectionOrderSkippingListedOnes) {
  g.water(9, 10);
  g.put(11, 9, MergeKind(MergeItemType::Gold, 0, 1));
  std::vector<std::pair<IntVec2, bool>> offered;
  pro::List<Cell*> list;
  list.add(g.cells[11][10]);  // the down-right neighbour is already there
  g.getNeighborCells(
      g.cells[10][10],
      [&](Cell* c, Item* it) {
        offered.push_back({posOf(c), it != nullptr});
        return c->land;
      },
      list);
  // Water is offered too (the filter decides); the listed cell is not offered again.
  const std::vector<std::pair<IntVec2, bool>> expected = {
      {{9, 9}, false}, {{9, 10}, false}, {{11, 9}, true}};
  EXPECT_EQ(offered, expected);
  EXPECT_EQ(positions(list), (std::vector<IntVec2>{{11, 10}, {9, 9}, {11, 9}}));
}

TEST_F(MergeGridTest, OneListAsInputAndOutputFloodsARegion) {
  // Region 2 is a block of rows 10-13, columns 10-12; region 1 around it.
  int expected = 0;
  for (int r = 10; r <= 13; ++r)
    for (int c = 10; c <= 12; ++c) {
      g.cells[r][c]->region = 2;
      ++expected;
    }
  pro::List<Cell*> list;
  list.add(g.cells[11][11]);
  g.getNeighborCells(list, [](Cell* c, Item*) { return c->region == 2; }, list);
  EXPECT_EQ(list.count, expected);
  for (const Cell* c : list) EXPECT_EQ(c->region, 2);
}

TEST_F(MergeGridTest, NeighbourItemsFloodAGroupOfEqualItems) {
  const MergeKind tree(MergeItemType::Tree, 1, 1);
  Item* a = g.put(20, 10, tree);
  g.put(21, 10, tree);  // down-right of (20, 10)
  g.put(22, 10, tree);  // down-left of (21, 10)
  g.put(20, 12, tree);  // touches none of them
  g.put(19, 10, MergeKind(MergeItemType::Tree, 1, 2));  // another level
  pro::List<Item*> group;
  group.add(a);
  g.getNeighborItems(group, [&](Cell*, Item* it) { return it->kind.isSameKind(tree); }, group);
  ASSERT_EQ(group.count, 3);
  EXPECT_EQ(group[1]->row, 21);
  EXPECT_EQ(group[2]->row, 22);
}

TEST_F(MergeGridTest, ScansCountWhatTheyAppend) {
  g.water(0, 0);
  g.removeCell(0, 1);
  g.cells[0][2]->fogged = true;
  g.cells[0][3]->activated = false;
  Item* item = g.put(0, 3, MergeKind(MergeItemType::Wand));

  pro::List<Cell*> cells;
  EXPECT_EQ(g.getCells([](Cell* c) { return c->row == 0; }, cells, false), 39);
  EXPECT_EQ(g.getCells([](Cell* c) { return c->row == 0; }, cells, true), 0);
  EXPECT_EQ(g.getCells([](Cell* c) { return c->row == 0; }, cells, false), 39);
  EXPECT_EQ(cells.count, 78);

  pro::List<Cell*> unlocked;
  pro::List<Item*> items;
  auto row0 = [](Cell* c, Item*) { return c->row == 0; };
  EXPECT_EQ(g.getUnlockedCellsAndItems(row0, &unlocked, &items), 37);  // no water, no fog
  ASSERT_EQ(items.count, 37);
  EXPECT_EQ(items[0], item);  // (0, 3) comes first; empty cells append null
  EXPECT_EQ(items[1], nullptr);
  EXPECT_EQ(g.getActiveCellsAndItems(row0, nullptr, nullptr), 36);
}

TEST_F(MergeGridTest, HasEmptySpaceCountsEmptyCells) {
  g.fillAll();
  for (int open = 0; open <= 2; ++open) {
    if (open > 0) g.clear(30, 30 + open);
    for (int n = 0; n <= 3; ++n)
      EXPECT_EQ(g.hasEmptySpace(n), open >= std::max(n, 1)) << open << " open, n " << n;
  }
  // Fogged, water and sleeping cells are not empty.
  g.fillAll();
  g.clear(1, 1);
  g.cells[1][1]->fogged = true;
  g.clear(1, 2);
  g.cells[1][2]->activated = false;
  g.clear(1, 3);
  g.water(1, 3);
  EXPECT_FALSE(g.hasEmptySpace(1));
}

TEST_F(MergeGridTest, RingOrderAroundACell) {
  pro::List<Cell*> list;
  g.getNearCells(10, 10, 12, anyCell, list, false);
  const std::vector<IntVec2> expected = {
      {10, 9}, {9, 10},  {10, 11}, {11, 10},  // ring 1
      {10, 8}, {8, 10},  {10, 12}, {12, 10},  // ring 2, j = 0
      {9, 9},  {9, 11},  {11, 11}, {11, 9},   // ring 2, j = 1
  };
  EXPECT_EQ(positions(list), expected);

  pro::List<Cell*> self;
  g.getNearCells(10, 10, 1, anyCell, self, true);
  EXPECT_EQ(positions(self), (std::vector<IntVec2>{{10, 10}, {10, 9}, {9, 10}, {10, 11}, {11, 10}}));
}

TEST_F(MergeGridTest, RingSearchStopsOnlyAfterAGroupOfFour) {
  pro::List<Cell*> list;
  g.getNearCells(10, 10, 5, anyCell, list, false);
  EXPECT_EQ(list.count, 8);

  // Cells already in the list count, but the first group always runs.
  pro::List<Cell*> full;
  for (int i = 0; i < 5; ++i) full.add(g.cells[0][i]);
  g.getNearCells(20, 20, 2, anyCell, full, false);
  EXPECT_EQ(full.count, 9);
}

TEST_F(MergeGridTest, RingSearchOffersOffGridPositionsAsNullAndCoversTheGrid) {
  int nulls = 0;
  pro::List<Cell*> first;
  g.getNearCells(0, 0, 1, [&](Cell* c) { return c ? true : (++nulls, false); }, first, false);
  EXPECT_EQ(nulls, 2);  // (0, -1) and (-1, 0)
  EXPECT_EQ(positions(first), (std::vector<IntVec2>{{0, 1}, {1, 0}}));

  // From any corner or the middle every other cell is reached exactly once.
  for (IntVec2 from : {IntVec2(0, 0), IntVec2(43, 39), IntVec2(22, 20), IntVec2(43, 0)}) {
    pro::List<Cell*> all;
    g.getNearCells(from.x, from.y, 100000, anyCell, all, false);
    std::set<std::pair<int, int>> seen;
    for (const Cell* c : all) seen.insert({c->row, c->col});
    EXPECT_EQ(all.count, 44 * 40 - 1) << from.x << "," << from.y;
    EXPECT_EQ(seen.size(), size_t(all.count));
    EXPECT_EQ(seen.count({from.x, from.y}), 0u);
  }
}

TEST_F(MergeGridTest, NearestEmptyCellSortsTheFirstFoundByDistance) {
  g.fillAll();
  // Ring order finds (10, 9) first, but the diagonal (9, 10) is nearer.
  g.clear(10, 9);
  g.clear(9, 10);
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, false)), IntVec2(9, 10));

  // Equal distances: the one reached first in ring order wins.
  g.fillAll();
  g.clear(10, 11);
  g.clear(10, 9);
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, false)), IntVec2(10, 9));
}

TEST_F(MergeGridTest, NearestEmptyCellChoosesAmongTheFirstFourOnly) {
  g.fillAll();
  // Ring 1 yields two, the first group of ring 2 two more: the search stops there, so the
  // nearer diagonal (9, 9) of the next group is never looked at.
  for (IntVec2 p : {IntVec2(10, 9), IntVec2(10, 11), IntVec2(8, 10), IntVec2(12, 10),
                    IntVec2(9, 9)})
    g.clear(p.x, p.y);
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, false)), IntVec2(8, 10));
  EXPECT_LT(mergeCellDistanceSq(9, 9, 10, 10), mergeCellDistanceSq(8, 10, 10, 10));

  g.clear(10, 10);
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, true)), IntVec2(10, 10));
  EXPECT_NE(posOf(g.getNearestEmptyCell(10, 10, false)), IntVec2(10, 10));
}

TEST_F(MergeGridTest, NearestEmptyCellWithFewOrNoEmptyCells) {
  g.fillAll();
  EXPECT_EQ(g.getNearestEmptyCell(20, 20, true), nullptr);
  // A single empty cell at the far corner is still found.
  g.clear(0, 0);
  EXPECT_EQ(posOf(g.getNearestEmptyCell(43, 39, false)), IntVec2(0, 0));
  g.clear(43, 0);
  EXPECT_EQ(posOf(g.getNearestEmptyCell(43, 39, false)), IntVec2(43, 0));
}

TEST_F(MergeGridTest, NearestEmptyCellToAKindPlacesNearThatItem) {
  const MergeKind key(MergeItemType::Unlock, 2, 1);
  // On a sleeping cell: activation does not matter for the anchor.
  g.put(12, 12, MergeKind(MergeItemType::Unlock, 2, 1, 0, 55));
  g.cells[12][12]->activated = false;
  // Of the anchor's diagonals, (11, 11) comes first in ring order from (10, 10).
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, key, false)), IntVec2(11, 11));

  // Another level, or a fogged anchor, is no anchor: the nearest to the origin is taken.
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, MergeKind(MergeItemType::Unlock, 2, 2), false)),
            IntVec2(9, 10));
  g.cells[12][12]->fogged = true;
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, key, false)), IntVec2(9, 10));
  EXPECT_EQ(posOf(g.getNearestEmptyCell(10, 10, key, true)), IntVec2(10, 10));
}

TEST_F(MergeGridTest, NearestEmptyCellToAKindIgnoresCellsBeyondTheBoardDiagonalBound) {
  g.fillAll();
  g.clear(43, 39);  // about 5400 points from (0, 0), beyond sqrt(5200 * 1955)
  EXPECT_EQ(g.getNearestEmptyCell(0, 0, MergeKind(MergeItemType::Box, 0, 1), false), nullptr);
  EXPECT_EQ(posOf(g.getNearestEmptyCell(0, 0, false)), IntVec2(43, 39));
}

TEST(MergeGridCastle, SlavePositionsNearTheEdges) {
  struct Case {
    IntVec2 master;
    bool fits;
    std::vector<IntVec2> appended;
  } cases[] = {
      {{10, 10}, true, {{11, 9}, {11, 10}, {12, 10}}},
      {{11, 10}, true, {{12, 10}, {12, 11}, {13, 10}}},
      {{41, 5}, true, {{42, 5}, {42, 6}, {43, 5}}},
      {{42, 5}, false, {{43, 4}, {43, 5}}},
      {{43, 5}, false, {}},
      {{10, 0}, false, {}},
      {{11, 39}, false, {{12, 39}}},
  };
  for (const Case& c : cases) {
    pro::List<IntVec2> list;
    list.add(IntVec2(-1, -1));  // appended after what is there
    EXPECT_EQ(Grid::getBigSlavePositions(c.master, list), c.fits) << c.master.x << "," << c.master.y;
    std::vector<IntVec2> got(list.begin() + 1, list.end());
    EXPECT_EQ(got, c.appended) << c.master.x << "," << c.master.y;
  }
}

TEST_F(MergeGridTest, CellInfoOfCellsAndOffTheGrid) {
  g.cells[3][4]->region = 9;
  g.cells[3][4]->pictureId = 2;
  EXPECT_EQ(g.getCellInfo(3, 4).region, 9);
  EXPECT_EQ(g.getCellInfo(3, 4).pictureId, 2);
  g.removeCell(3, 5);
  for (IntVec2 p : {IntVec2(3, 5), IntVec2(-1, 0), IntVec2(44, 0), IntVec2(0, 40)}) {
    const MergeCellInfo info = g.getCellInfo(p.x, p.y);
    EXPECT_FALSE(info.land);
    EXPECT_TRUE(info.activated);
  }
}

}  // namespace
