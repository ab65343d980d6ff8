/*
 * Links one board position to its item, its neighbours and the nodes drawn for it. Items and
 * neighbours are looked up through the board on each call, so the cell keeps no copy that could go
 * stale. Activation changes the cell's own flag first, then wakes its item and spreads through the
 * board's neighbour search, treating castles as one unit.
 */
#include "merge/board/MergeCell.h"

#include "framework/UITools.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/BigMergeItem.h"

MergeCell::MergeCell(int32_t r, int32_t c, MergeBoard* b, const MergeCellInfo& info)
    : row(r), col(c), land(info.land), region(info.region), cloudStyle(info.cloudStyle),
      activated(info.activated), fogged(false), pictureId(info.pictureId), board(b) {
  // Fog is derived from the board's unlocked regions at construction, so those must be set before
  // cells are built.
  fogged = b ? !b->state.isRegionUnlocked(region) : false;
}

MergeItem* MergeCell::getItem() const { return board ? board->getItem(row, col) : nullptr; }

MergeCell* MergeCell::getLeftTopCell() const {
  return board ? board->getNeighborCell(this, pro::Direction4::UpLeft) : nullptr;
}
MergeCell* MergeCell::getTopRightCell() const {
  return board ? board->getNeighborCell(this, pro::Direction4::UpRight) : nullptr;
}
MergeCell* MergeCell::getRightBottomCell() const {
  return board ? board->getNeighborCell(this, pro::Direction4::DownRight) : nullptr;
}
MergeCell* MergeCell::getBottomLeftCell() const {
  return board ? board->getNeighborCell(this, pro::Direction4::DownLeft) : nullptr;
}

void MergeCell::addNode(engine::Node* node) {
  if (!node) return;
  node->setCascadeOpacity(true);
  nodes.add(node);
}

engine::Node* MergeCell::findNode(const char* name) const {
  for (engine::Node* n : nodes)
    if (n && n->name() == name) return n;
  return nullptr;
}

engine::Node* MergeCell::takeNode(const char* name) {
  // Removing inside the loop is harmless because the method returns at once; later nodes of the
  // same name stay in the list.
  for (int i = 0; i < nodes.count; ++i)
    if (nodes[i] && nodes[i]->name() == name) {
      engine::Node* n = nodes[i];
      nodes.removeAt(i);
      return n;
    }
  return nullptr;
}

void MergeCell::activate() {
  if (activated) return;
  // Set before anything else is woken, because this flag ends the recursion when neighbours or
  // castle parts call back.
  activated = true;
  if (engine::Node* plate = findNode("plate")) setBlackwhite(plate, false);

  if (MergeItem* item = getItem()) {
    // A castle part passes the call to its master, and the master wakes the parts. Those parts
    // call the master again, which returns at once as already active. A castle does not spread to
    // its neighbours.
    if (isCastleKind(item->kind)) {
      auto* big = dynamic_cast<BigMergeItem*>(item);
      if (big && big->isMaster()) {
        pro::List<pro::IntVec2> parts;
        board->getBigSlavePositions(pro::IntVec2(row, col), parts);
        for (const pro::IntVec2& p : parts)
          if (MergeCell* c = board->getCell(p.x, p.y)) c->activate();
        // A castle stays grey until a house switches it on; that is the castle's own look.
        item->onStartLife();
      } else if (big && big->getMaster()) {
        if (MergeCell* c = big->getMaster()->getCell()) c->activate();
      }
      return;
    }
    setBlackwhite(item, false);
    item->onStartLife();
    // These items wake themselves but stop the spread at their cell.
    if (item->kind.type == MergeItemType::Resource || item->kind.type == MergeItemType::Cage)
      return;
  }

  pro::List<MergeCell*> next;
  board->getNeighborCells(this, board->sameRegionAsleep(this), next);
  // An earlier neighbour's spread may already have woken a later one in this list; its call then
  // does nothing.
  for (MergeCell* c : next) c->activate();
}
