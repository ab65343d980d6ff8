#pragma once
// A grid of plain cells and items standing in for the board's own, for the query tests and
// the island map checker.
#include <memory>
#include <vector>

#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeGrid.h"

namespace mergetest {

struct Cell {
  int32_t row = 0;
  int32_t col = 0;
  bool land = true;
  int32_t region = 1;
  int32_t cloudStyle = 0;
  bool activated = true;
  bool fogged = false;
  int32_t pictureId = 0;
  float sortKey = 0;

  MergeCellInfo getInfo() const { return {land, region, cloudStyle, activated, pictureId}; }
};

struct Item {
  MergeKind kind;
  int32_t row = -1;
  int32_t col = -1;
};

// Owns its cells and items. Starts as all activated land of region 1, no items.
class Grid : public MergeGrid<Cell, Item> {
 public:
  Grid() {
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLS; ++c) {
        ownedCells_.push_back(std::make_unique<Cell>());
        Cell* cell = ownedCells_.back().get();
        cell->row = r;
        cell->col = c;
        cells[r][c] = cell;
      }
  }

  // Cells from a map template; fogged unless the region is one of `unlocked`.
  explicit Grid(const MergeBoardInfo& info, const std::vector<int>& unlocked) : Grid() {
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLS; ++c) {
        Cell* cell = cells[r][c];
        const MergeCellInfo& ci = info.cells[r][c];
        cell->land = ci.land;
        cell->region = ci.region;
        cell->cloudStyle = ci.cloudStyle;
        cell->activated = ci.activated;
        cell->pictureId = ci.pictureId;
        cell->fogged = true;
        for (int u : unlocked)
          if (u == ci.region) cell->fogged = false;
        if (info.items[r][c].type != MergeItemType::None) put(r, c, info.items[r][c]);
      }
  }

  Item* put(int r, int c, const MergeKind& kind) {
    ownedItems_.push_back(std::make_unique<Item>());
    Item* item = ownedItems_.back().get();
    item->kind = kind;
    item->row = r;
    item->col = c;
    items[r][c] = item;
    return item;
  }
  // Fills every cell that holds nothing, so tests can open a few chosen empty cells.
  void fillAll() {
    for (int r = 0; r < ROWS; ++r)
      for (int c = 0; c < COLS; ++c)
        if (!items[r][c]) put(r, c, MergeKind(MergeItemType::Gold, 0, 1));
  }
  void clear(int r, int c) { items[r][c] = nullptr; }
  void water(int r, int c) { cells[r][c]->land = false; }
  void removeCell(int r, int c) { cells[r][c] = nullptr; }

 private:
  std::vector<std::unique_ptr<Cell>> ownedCells_;
  std::vector<std::unique_ptr<Item>> ownedItems_;
};

inline pro::IntVec2 posOf(const Cell* c) { return c ? pro::IntVec2(c->row, c->col) : pro::IntVec2(-9, -9); }

}  // namespace mergetest
