/*
 * Keeps one board square's layout data and its decoration nodes, and works out what follows from
 * its neighbours: borders, entry status and expansion. The pieces are not stored here but looked
 * up through _board at each use, so the lookups give null before onEnterBoard and after
 * onExitBoard. A hit on the square ends in destroyBottom, which first lets the square expand and
 * then deals with its bottom layer.
 */
#include "match/board/Cell.h"

#include <cstdlib>

#include "engine/actions/Actions.h"
#include "engine/scene/Node.h"
#include "framework/SoundManager.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"

namespace {

bool inGrid(int row, int column) { return row >= 0 && row < kBoardRows && column >= 0 && column < kBoardCols; }

// Row and column step towards a fall-source direction; false for anything but 1, 2, 4, 8.
bool sourceStep(int s, int& dr, int& dc) {
  switch (s) {
    case 1: dr = -1, dc = 0; return true;
    case 2: dr = 0, dc = -1; return true;
    case 4: dr = 1, dc = 0; return true;
    case 8: dr = 0, dc = 1; return true;
    default: return false;
  }
}

// Fades one node after a wait; used by both board fades.
void fadeNode(engine::Node* node, float wait, bool in) {
  if (!node) return;
  if (in) {
    node->runAction(engine::Sequence::create(engine::Delay::create(wait), engine::FadeIn::create(Cell::kFadeTime)));
  } else {
    node->runAction(engine::Sequence::create(engine::Delay::create(wait), engine::FadeOut::create(Cell::kFadeTime)));
  }
}

}  // namespace

Cell::Cell(const CellInfo& info) : CellInfo(info) {}

// Releases the reference that addNode took on each node. The nodes may live on elsewhere, which is
// why the pending hit is stopped by its tag first.
Cell::~Cell() {
  for (engine::Node* node : _nodes) {
    // A delayed bottom hit must not outlive the cell it would reach.
    node->stopActionsWithTag(kDestroyDelayTag);
    node->release();
  }
}

Cell* Cell::neighbour(int dRow, int dColumn) const {
  if (!_board || !inGrid(row + dRow, column + dColumn)) return nullptr;
  return _board->getCell(row + dRow, column + dColumn);
}

pro::List<CandySprite*>* Cell::covers() const {
  return _board && inGrid(row, column) ? _board->getCoverList(row, column) : nullptr;
}

CandySprite* Cell::getCandy() const {
  return _board && inGrid(row, column) ? _board->getCandy(row, column) : nullptr;
}

CandySprite* Cell::getBottomCandy() const {
  return _board && inGrid(row, column) ? _board->getBottomCandy(row, column) : nullptr;
}

CandySprite* Cell::getTopmostCandy() const {
  pro::List<CandySprite*>* stack = covers();
  return stack && !stack->empty() ? (*stack)[stack->size() - 1] : nullptr;
}

bool Cell::getBottomTileFlag() const {
  CandySprite* bottom = getBottomCandy();
  return bottom && bottom->getType() == CandyType::Tile;
}

// Sets a bit for each neighbour that is missing or off the grid. A cell at (0, 0) whose neighbours
// inside the grid all exist gives 0x01 + 0x02 + 0x10 + 0x20 + 0x80 = 0xB3.
int Cell::calcBorder(IMatchBoard* board) const {
  if (!exists || !board) return 0;
  struct Bit {
    int dr, dc, bit;
  };
  static const Bit kBits[] = {{-1, 0, 0x01},  {0, -1, 0x02}, {1, 0, 0x04},  {0, 1, 0x08},
                              {-1, -1, 0x10}, {1, -1, 0x20}, {1, 1, 0x40}, {-1, 1, 0x80}};
  int mask = 0;
  for (const Bit& b : kBits) {
    const int r = row + b.dr, c = column + b.dc;
    const Cell* n = inGrid(r, c) ? board->getCell(r, c) : nullptr;
    if (!n || !n->exists) mask |= b.bit;
  }
  return mask;
}

void Cell::addNode(engine::Node* node) {
  if (!node) return;
  // Lets a fade on the node reach its children too.
  node->setCascadeOpacity(true);
  node->retain();
  _nodes.add(node);
}

engine::Node* Cell::findNode(const std::string& name) const {
  for (engine::Node* node : _nodes)
    if (node->name() == name) return node;
  return nullptr;
}

void Cell::setVisible(bool visible) {
  for (engine::Node* node : _nodes) node->setVisible(visible);
}

// Decides whether new pieces enter the board at this cell. It reads the neighbouring cells, so
// they must be in place on the board before it runs. A cell fed by a warp is not an entry.
bool Cell::computeEntry() const {
  if (!exists || warpInId != 0 || !_board) return false;
  int dr = 0, dc = 0;
  if (!sourceStep(fallSourceDir, dr, dc)) return false;
  const BoardExtent& e = _board->getExtent();
  // The edges are the extent's, so a board that does not start at row or column 0 is right.
  auto beyondEdge = [&](int r, int c) {
    return r < e.firstRow || c < e.firstCol || r >= e.firstRow + e.rowCount || c >= e.firstCol + e.colCount;
  };
  auto cellAt = [&](int r, int c) -> const Cell* { return inGrid(r, c) ? _board->getCell(r, c) : nullptr; };
  auto existsAt = [&](int r, int c) {
    const Cell* n = cellAt(r, c);
    return n && n->exists;
  };
  auto passAt = [&](int r, int c) {
    const Cell* n = cellAt(r, c);
    return n && !n->exists && n->passThrough;
  };

  // 1. Over pass-through holes to the edge.
  for (int r = row + dr, c = column + dc;; r += dr, c += dc) {
    if (beyondEdge(r, c)) return true;
    // Stops at the first square that is not a pass-through hole. The walk always ends, since each
    // step goes one square nearer to the edge.
    if (!passAt(r, c)) break;
  }
  // 2. Pieces come from the square on the source side or through its gap.
  const int nr = row + dr, nc = column + dc;
  // Only the nearest square matters here: an existing cell or a gap there brings pieces in, so
  // none need to be made.
  if (existsAt(nr, nc) || passAt(nr, nc)) return false;
  // 3. A plain hole: pieces may still arrive diagonally past it.
  int d1r, d1c, d2r, d2c;
  // For a cell at (3, 4) fed from above, the hole is (2, 4) and the squares tested are (2, 3) and
  // (2, 5). If either exists within the extent, pieces can slide in from there and the cell is no
  // entry.
  if (dr != 0) {
    d1r = d2r = nr;
    d1c = nc - 1;
    d2c = nc + 1;
  } else {
    d1c = d2c = nc;
    d1r = nr - 1;
    d2r = nr + 1;
  }
  if (existsAt(d1r, d1c)) return false;
  if (beyondEdge(d2r, d2c)) return true;
  return !existsAt(d2r, d2c);
}

void Cell::setEnabled(bool enabled) {
  setVisible(enabled);
  // Cleared first, so a disabled cell is not left as an entry.
  _isEntry = false;
  if (enabled) _isEntry = computeEntry();
}

void Cell::onEnterBoard(IMatchBoard* board) {
  _board = board;
  setEnabled(true);
}

void Cell::onExitBoard() {
  setVisible(false);
  _isEntry = false;
  _board = nullptr;
}

namespace {

// Calls fn for the main piece, then the bottom one if asked, then the covers. The cover stack is
// walked in place, so fn must not add or remove covers.
template <class Fn>
void forEachPiece(const Cell& cell, IMatchBoard* board, bool withBottom, Fn fn) {
  if (!board || !inGrid(cell.row, cell.column)) return;
  if (CandySprite* main = board->getCandy(cell.row, cell.column)) fn(main);
  if (withBottom)
    if (CandySprite* bottom = board->getBottomCandy(cell.row, cell.column)) fn(bottom);
  if (pro::List<CandySprite*>* stack = board->getCoverList(cell.row, cell.column))
    for (CandySprite* cover : *stack) fn(cover);
}

}  // namespace

// Hides the pieces ahead of fadeIn, which shows each one only after its wait. The bottom layer is
// left out in both.
void Cell::fadeInInit() {
  forEachPiece(*this, _board, false, [](CandySprite* p) {
    p->setVisible(false);
    p->setOpacity(0);
  });
}

float Cell::fadeIn() {
  if (!_board) return 0;
  const BoardExtent& e = _board->getExtent();
  // With 9 rows from row 0 the centre is 4, with 8 rows it is 3.5. A cell two columns from the
  // centre in the same row waits two steps, so the board appears from the middle outwards.
  const float centreRow = e.firstRow + (e.rowCount - 1) / 2.0f;
  const float centreCol = e.firstCol + (e.colCount - 1) / 2.0f;
  const float wait = kFadeInStep * (std::abs(row - centreRow) + std::abs(column - centreCol));
  IMatchPlayLayer* layer = _board->getPlayLayer();
  const float scale = layer ? layer->getCandyScale() : 1.0f;
  bool any = false;
  forEachPiece(*this, _board, false, [&](CandySprite* p) {
    any = true;
    p->setVisible(false);
    p->setOpacity(0);
    p->setScale(0);
    p->runAction(engine::Sequence::create(
        engine::Delay::create(wait), engine::Show::create(),
        engine::Spawn::create(engine::FadeIn::create(kFadeTime), engine::ScaleTo::create(kFadeTime, scale))));
  });
  // The time until this cell is finished, or 0 when it had nothing to fade.
  return any ? wait + kFadeTime : 0;
}

float Cell::fadeOut(int corner) {
  if (!_board) return 0;
  const BoardExtent& e = _board->getExtent();
  const int lastRow = e.firstRow + e.rowCount - 1, lastCol = e.firstCol + e.colCount - 1;
  int steps;
  // Picks the corner where the fade starts: 1 the bottom right, 2 the top left, 3 the top right,
  // otherwise the bottom left. The wait grows with the row and column distance from it.
  switch (corner) {
    case 1: steps = (lastRow - row) + (lastCol - column); break;
    case 2: steps = (row - e.firstRow) + (column - e.firstCol); break;
    case 3: steps = (row - e.firstRow) + (lastCol - column); break;
    default: steps = (lastRow - row) + (column - e.firstCol); break;
  }
  const float wait = kFadeOutStep * steps;
  bool any = false;
  for (engine::Node* node : _nodes) {
    any = true;
    fadeNode(node, wait, false);
  }
  forEachPiece(*this, _board, true, [&](CandySprite* p) {
    any = true;
    fadeNode(p, wait, false);
  });
  return any ? wait + kFadeTime : 0;
}

void Cell::destroyDelay(float delay, int uid, bool onTile, int direction) {
  // The first node carries the timer, so a cell without nodes or with a hidden one takes no
  // delayed hit.
  if (_nodes.empty() || !_nodes[0]->isVisible()) return;
  engine::Action* hit = _nodes[0]->runAction(engine::Sequence::create(
      engine::Delay::create(delay), engine::Call::create([this, uid, onTile] { destroyBottom(uid, onTile); })));
  // The call captures this, and the tag is how the destructor finds and stops it.
  hit->setTag(kDestroyDelayTag);
}

void Cell::destroyBottom(int uid, bool onTile) {
  // Runs before the checks below, so a square expands even when a covering piece shields its
  // bottom layer.
  processExpand();
  if (!_board || !inGrid(row, column)) return;
  // A main piece or cover that shields the bottom layer ends the hit here, so neither damage nor a
  // new tile gets through.
  if (CandySprite* main = getCandy(); main && main->isBottomCoverable()) return;
  if (pro::List<CandySprite*>* stack = covers())
    for (CandySprite* cover : *stack)
      if (cover->isBottomCoverable()) return;
  CandySprite* bottom = getBottomCandy();
  if (bottom) {
    // A tile already there stays as it is; other bottom pieces take the hit.
    if (bottom->getType() != CandyType::Tile)
      bottom->destroy(uid, ExplosionReason::Match, 0, false, pro::TDirection::None, CandyColor::None,
                      pro::TDirection::None);
    return;
  }
  // A tile spreads only to a square with no bottom piece and no belt, and only from a hit that
  // began on a tile. The level is told of it at the end.
  if (!onTile || conveyerType != 0) return;
  const CandyKind tile(CandyType::Tile, CandyColor::None);
  if (IMatchPlayLayer* layer = _board->getPlayLayer()) layer->addNewBottomCandy(row, column, tile, _board);
  pro::SoundManager::playEffectSound(pro::SoundId::BreakFindTile);
  if (Level* level = _board->getLevel()) level->onCandyAcquired(tile);
}

// Opens the hole next to this cell, below for 4 and above for 1, one cell per hit. If the square
// beyond is a hole as well, the new cell takes over the direction. With holes at rows 4 and 5
// under row 3, the first hit opens row 4 and a later hit on row 4 opens row 5.
void Cell::processExpand() {
  if (!_board || (expansionDir != 4 && expansionDir != 1)) return;
  const int e = expansionDir;
  const int dr = e == 4 ? 1 : -1;
  const int nr = row + dr, mr = row + 2 * dr;
  if (!inGrid(nr, column)) return;
  Cell* n = _board->getCell(nr, column);
  if (!n || n->exists) return;
  n->exists = true;
  n->_isEntry = false;
  n->fallSourceDir = fallSourceDir;
  Cell* m = inGrid(mr, column) ? _board->getCell(mr, column) : nullptr;
  const bool mHole = m && !m->exists;
  n->expansionDir = mHole ? e : 0;
  // Going down, the cell past the new one now has an existing cell above it, so it gives up its
  // entry status.
  if (e == 4 && m && m->exists && m->_isEntry) m->_isEntry = false;
  if (e == 1 && _isEntry) _isEntry = false;
  // Spent once used, so this cell does not expand again.
  expansionDir = 0;
  // Both are redrawn because opening n changes the borders of each.
  _board->drawCell(this, true);
  _board->drawCell(n, true);
}
