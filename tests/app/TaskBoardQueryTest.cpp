/*
 * Checks that the grid-backed board query lists items outside the fog in row order, with a
 * deactivated item counted as unlocked but not active.
 */
#include <gtest/gtest.h>

#include "app/TaskBoardQuery.h"
#include "merge/MergeGridFixture.h"

namespace {

TEST(GridTaskBoardQuery, SeesItemsOutsideTheFogInScanOrder) {
  mergetest::Grid grid;
  const MergeKind a(MergeItemType::Resource, 2, 1), b(MergeItemType::Animal, 3, 0),
      c(MergeItemType::Gold, 0, 1), d(MergeItemType::Box, 0, 2);
  // b goes in before a, yet a is listed first: row 2 is scanned before row 5.
  grid.put(5, 7, b);
  grid.put(2, 30, a);
  grid.put(9, 1, c);
  grid.cells[9][1]->activated = false;  // unlocked, not in play
  grid.put(10, 10, d);
  grid.cells[10][10]->fogged = true;  // never seen by the orders
  GridTaskBoardQuery<mergetest::Grid> query(grid);

  pro::List<MergeKind> active, unlocked;
  query.getActiveItemKinds(active);
  query.getUnlockedItemKinds(unlocked);
  ASSERT_EQ(active.size(), 2);
  EXPECT_EQ(active[0], a);
  EXPECT_EQ(active[1], b);
  ASSERT_EQ(unlocked.size(), 3);
  EXPECT_EQ(unlocked[2], c);
}

}  // namespace
