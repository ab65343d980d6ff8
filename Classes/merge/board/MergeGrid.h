#pragma once
// The staggered 44 x 40 grid of the island and the read-only questions every board rule asks
// of it: neighbours, scans, rings, nearest free cells and the cells a castle covers.
//
// MergeGrid holds the two pointer grids of the board; MergeBoard derives from it with its
// own MergeCell and MergeItem. The grid owns neither. What it needs of them:
//   Cell: int32 row, col; bool land, fogged, activated; float sortKey; MergeCellInfo getInfo()
//   Item: int32 row, col; MergeKind kind
// Filters are any callables: filter(Cell*) for the cell scans and the ring search,
// filter(Cell*, Item*) for the neighbour and unlocked/active scans (the item may be null).
// No query clears the list it is given; results are appended.
#include <cstdint>

#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeKind.h"

// Cell width x height, and the x and y margin around the grid (board scale 1).
inline constexpr engine::Size gMergeDefCellSize{130.0f, 78.0f};
inline constexpr engine::Vec2 gMergeBoardMargin{0.0f, 100.0f};
// 40 cell widths by 45 half cell heights, plus the margins: 5200 x 1955.
inline constexpr engine::Size gMergeBoardSize{
    gMergeColCount * gMergeDefCellSize.width + 2 * gMergeBoardMargin.x,
    (gMergeRowCount + 1) * gMergeDefCellSize.height / 2 + 2 * gMergeBoardMargin.y};

inline bool isMergeCellInside(int row, int col) {
  return row >= 0 && row < gMergeRowCount && col >= 0 && col < gMergeColCount;
}

// Centre of (row, col) in board space. Odd rows sit half a cell to the right; row 0 is at
// the top. No range check: the formula holds for any row and column.
inline engine::Vec2 getMergeCellPos(int row, int col) {
  const float w = gMergeDefCellSize.width, h = gMergeDefCellSize.height;
  const float x = gMergeBoardMargin.x + w * (col + ((row & 1) ? 1.0f : 0.5f));
  const float y = gMergeBoardSize.height - (gMergeBoardMargin.y + h * (row + 1) / 2);
  return {x, y};
}

// Squared board-space distance between two cell centres; exact in double.
inline double mergeCellDistanceSq(int r1, int c1, int r2, int c2) {
  const engine::Vec2 a = getMergeCellPos(r1, c1), b = getMergeCellPos(r2, c2);
  const double dx = double(a.x) - b.x, dy = double(a.y) - b.y;
  return dx * dx + dy * dy;
}

template <class Cell, class Item>
class MergeGrid {
 public:
  static constexpr int ROWS = gMergeRowCount;
  static constexpr int COLS = gMergeColCount;
  static constexpr pro::Direction4 kDirections[4] = {
      pro::Direction4::UpLeft, pro::Direction4::UpRight, pro::Direction4::DownRight,
      pro::Direction4::DownLeft};

  Cell* cells[ROWS][COLS] = {};
  Item* items[ROWS][COLS] = {};

  static engine::Vec2 getCellPos(int row, int col) { return getMergeCellPos(row, col); }

  Cell* getCell(int row, int col) const {
    return isMergeCellInside(row, col) ? cells[row][col] : nullptr;
  }
  Item* getItem(int row, int col) const {
    return isMergeCellInside(row, col) ? items[row][col] : nullptr;
  }
  Item* getItem(const Cell* cell) const { return cell ? getItem(cell->row, cell->col) : nullptr; }

  // Only empty cells receive new items: land, unlocked, in play and holding nothing.
  bool isEmptyCell(const Cell* cell) const {
    return cell && cell->land && !cell->fogged && cell->activated && !getItem(cell);
  }

  // ---- neighbours ----

  // Writes the neighbour position even when it falls outside the grid; false and nothing
  // written for a value that is not one of the four directions.
  static bool getNeighborPos(const pro::IntVec2& pos, pro::Direction4 d, pro::IntVec2* out) {
    pro::IntVec2 p;
    if (!pro::stepDirection4(pos, d, p)) return false;
    if (out) *out = p;
    return isMergeCellInside(p.x, p.y);
  }

  // Land or water; null for a null cell, a bad direction or a position off the grid.
  Cell* getNeighborCell(const Cell* cell, pro::Direction4 d) const {
    return cell ? getNeighborCell(pro::IntVec2(cell->row, cell->col), d) : nullptr;
  }
  Cell* getNeighborCell(const pro::IntVec2& pos, pro::Direction4 d) const {
    pro::IntVec2 p;
    return getNeighborPos(pos, d, &p) ? cells[p.x][p.y] : nullptr;
  }

  // Bit 1 up-left, 2 up-right, 4 down-right, 8 down-left: that side has no land.
  int getCellBorder(const Cell* cell) const {
    if (!cell || !cell->land || !isMergeCellInside(cell->row, cell->col)) return 0;
    int mask = 0;
    for (pro::Direction4 d : kDirections) {
      const Cell* n = getNeighborCell(cell, d);
      if (!n || !n->land) mask |= static_cast<int>(d);
    }
    return mask;
  }

  template <class F>
  void getNeighborCells(Cell* cell, F&& filter, pro::List<Cell*>& list) const {
    if (!cell) return;
    for (pro::Direction4 d : kDirections) {
      Cell* n = getNeighborCell(cell, d);
      if (!n || list.find(n) >= 0) continue;
      if (filter(n, getItem(n))) list.add(n);
    }
  }
  // Walks the input by index, re-reading its count: passing one list as both input and
  // output floods out from the cells it starts with.
  template <class F>
  void getNeighborCells(const pro::List<Cell*>& from, F&& filter, pro::List<Cell*>& list) const {
    for (int i = 0; i < from.count; ++i) getNeighborCells(from.items[i], filter, list);
  }

  template <class F>
  void getNeighborItems(Item* item, F&& filter, pro::List<Item*>& list) const {
    if (!item) return;
    const pro::IntVec2 pos(item->row, item->col);
    for (pro::Direction4 d : kDirections) {
      Cell* n = getNeighborCell(pos, d);
      if (!n || !n->land) continue;
      Item* other = getItem(n);
      if (!other || list.find(other) >= 0) continue;
      if (filter(n, other)) list.add(other);
    }
  }
  template <class F>
  void getNeighborItems(const pro::List<Item*>& from, F&& filter, pro::List<Item*>& list) const {
    for (int i = 0; i < from.count; ++i) getNeighborItems(from.items[i], filter, list);
  }

  // ---- scans, row by row ----

  // Every cell that exists, land or water. unique skips cells already in the list.
  template <class F>
  int getCells(F&& filter, pro::List<Cell*>& list, bool unique) const {
    int n = 0;
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLS; ++c) {
        Cell* cell = cells[r][c];
        if (!cell || (unique && list.find(cell) >= 0)) continue;
        if (filter(cell)) {
          list.add(cell);
          ++n;
        }
      }
    return n;
  }

  // Land that is not fogged; either output list may be null. Returns the number accepted.
  template <class F>
  int getUnlockedCellsAndItems(F&& filter, pro::List<Cell*>* outCells,
                               pro::List<Item*>* outItems) const {
    return scanLand(false, filter, outCells, outItems);
  }
  // The same over cells that are also activated.
  template <class F>
  int getActiveCellsAndItems(F&& filter, pro::List<Cell*>* outCells,
                             pro::List<Item*>* outItems) const {
    return scanLand(true, filter, outCells, outItems);
  }

  // Whether n empty cells exist (one, for n of 1 or less); stops as soon as they are found.
  bool hasEmptySpace(int n) const {
    int found = 0;
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLS; ++c)
        if (isEmptyCell(cells[r][c]) && ++found >= n) return true;
    return false;
  }

  // ---- ring search ----

  // Offers cells in rings |drow| + |dcol| = 1, 2, ... around (row, col), four per step in
  // the order left, up, right, down of the ring, positions off the grid as null. The count
  // is tested after each group of four, so up to three more than maxCount can be appended,
  // and cells already in the list count.
  template <class F>
  void getNearCells(int row, int col, int maxCount, F&& filter, pro::List<Cell*>& list,
                    bool includeSelf) const {
    if (includeSelf) offer(row, col, filter, list);
    // Out to the farthest corner, so a search from the lower right still reaches (0, 0).
    const int lastRing = max(row, ROWS - 1 - row) + max(col, COLS - 1 - col);
    for (int i = 1; i <= lastRing; ++i) {
      for (int j = 0; j < i; ++j) {
        const int d = i - j;
        offer(row - j, col - d, filter, list);
        offer(row - d, col + j, filter, list);
        offer(row + j, col + d, filter, list);
        offer(row + d, col - j, filter, list);
        if (list.count >= maxCount) return;
      }
    }
  }

  void getEmptyCells(int row, int col, int maxCount, pro::List<Cell*>& list,
                     bool includeSelf) const {
    getNearCells(row, col, maxCount, [this](Cell* c) { return isEmptyCell(c); }, list,
                 includeSelf);
  }

  // The nearest of the first (at least) four empty cells in ring order; ties go to the one
  // found first. Null when the board has no empty cell.
  Cell* getNearestEmptyCell(int row, int col, bool includeSelf) const {
    pro::List<Cell*> found;
    getEmptyCells(row, col, 4, found, includeSelf);
    if (found.count == 0) return nullptr;
    for (Cell* c : found) c->sortKey = float(mergeCellDistanceSq(c->row, c->col, row, col));
    sortBySortKey(found);
    return found.items[0];
  }

  // The empty cell nearest to the (up to four) closest items of the kind's type, chain and
  // level, on unlocked land whether activated or not; with no such item, the empty cell
  // nearest to (row, col). Null when no empty cell lies within sqrt(board area) points.
  Cell* getNearestEmptyCell(int row, int col, const MergeKind& kind, bool includeSelf) const {
    pro::List<Cell*> anchors;
    getNearCells(
        row, col, 4,
        [this, &kind](Cell* c) {
          const Item* it = getItem(c);
          return c && c->land && !c->fogged && it && it->kind.isSameKind(kind);
        },
        anchors, true);
    pro::List<Cell*> empty;
    getEmptyCells(row, col, 200, empty, includeSelf);
    if (empty.count == 0) return nullptr;
    double bound = double(gMergeBoardSize.width) * gMergeBoardSize.height;
    Cell* best = nullptr;
    for (Cell* e : empty)
      for (Cell* a : anchors) {
        const double d = mergeCellDistanceSq(e->row, e->col, a->row, a->col);
        if (d < bound) {
          bound = d;
          best = e;
        }
      }
    if (best) return best;
    for (Cell* e : empty) {
      const double d = mergeCellDistanceSq(e->row, e->col, row, col);
      if (d < bound) {
        bound = d;
        best = e;
      }
    }
    return best;
  }

  // Exchange sort by the cells' sortKey, ascending; moves only pointers.
  static void sortBySortKey(pro::List<Cell*>& list) {
    for (int i = 0; i < list.count; ++i)
      for (int j = i + 1; j < list.count; ++j)
        if (list.items[i]->sortKey > list.items[j]->sortKey) {
          Cell* t = list.items[i];
          list.items[i] = list.items[j];
          list.items[j] = t;
        }
  }

  // ---- castles ----

  // A castle master at pos covers its down-left and down-right neighbours and the cell two
  // rows below, appended in that order. False at the first one off the grid; the ones
  // before it stay appended.
  static bool getBigSlavePositions(const pro::IntVec2& pos, pro::List<pro::IntVec2>& list) {
    pro::IntVec2 p;
    if (!getNeighborPos(pos, pro::Direction4::DownLeft, &p)) return false;
    list.add(p);
    if (!getNeighborPos(pos, pro::Direction4::DownRight, &p)) return false;
    list.add(p);
    p = pro::IntVec2(pos.x + 2, pos.y);
    if (!isMergeCellInside(p.x, p.y)) return false;
    list.add(p);
    return true;
  }

  // The cell's record; the default record off the grid or where there is no cell.
  MergeCellInfo getCellInfo(int row, int col) const {
    const Cell* c = getCell(row, col);
    return c ? c->getInfo() : MergeCellInfo();
  }

 private:
  static int max(int a, int b) { return a > b ? a : b; }

  template <class F>
  void offer(int row, int col, F& filter, pro::List<Cell*>& list) const {
    Cell* c = getCell(row, col);
    if (filter(c)) list.add(c);
  }

  template <class F>
  int scanLand(bool activeOnly, F& filter, pro::List<Cell*>* outCells,
               pro::List<Item*>* outItems) const {
    int n = 0;
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLS; ++c) {
        Cell* cell = cells[r][c];
        if (!cell || !cell->land || cell->fogged || (activeOnly && !cell->activated)) continue;
        Item* item = items[r][c];
        if (!filter(cell, item)) continue;
        if (outCells) outCells->add(cell);
        if (outItems) outItems->add(item);
        ++n;
      }
    return n;
  }
};
