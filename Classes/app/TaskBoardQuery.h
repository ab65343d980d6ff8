#pragma once
// What the orders need to know about the merge board. The board implements it and hands
// itself to TaskManager::setBoard while it exists; without a board the orders see no items.
#include "framework/List.h"
#include "merge/board/MergeKind.h"

class TaskBoardQuery {
 public:
  virtual ~TaskBoardQuery() = default;
  // Appends the kinds of the items on activated land outside the fog, rows 0 to 43 and
  // columns 0 to 39 in that order.
  virtual void getActiveItemKinds(pro::List<MergeKind>& out) const = 0;
  // The same over all land outside the fog, activated or not.
  virtual void getUnlockedItemKinds(pro::List<MergeKind>& out) const = 0;
};

// The two queries over a board with the grid scans (getActiveCellsAndItems and
// getUnlockedCellsAndItems taking filter(cell, item), items carrying `kind`): the merge board
// can hand one of these to the orders instead of implementing the interface itself.
template <class Board>
class GridTaskBoardQuery : public TaskBoardQuery {
 public:
  explicit GridTaskBoardQuery(const Board& board) : board_(board) {}

  void getActiveItemKinds(pro::List<MergeKind>& out) const override {
    board_.getActiveCellsAndItems(collector(out), nullptr, nullptr);
  }
  void getUnlockedItemKinds(pro::List<MergeKind>& out) const override {
    board_.getUnlockedCellsAndItems(collector(out), nullptr, nullptr);
  }

 private:
  static auto collector(pro::List<MergeKind>& out) {
    return [&out](const auto*, const auto* item) {
      if (item) out.add(item->kind);
      return false;  // nothing to list besides the kinds
    };
  }

  const Board& board_;
};
