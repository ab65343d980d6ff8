/*
 * Holds the match grid, with its cells, main pieces, covers, bottom and ground pieces, and decides
 * which piece falls into which empty cell. initWithLevel builds it in a fixed order of cells,
 * links, drawing and pieces, and needs _layer set by then. dropCandies scans for empty cells and
 * asks getCanFillCandy for a source: a spawning entry, a warp partner, a straight walk, a diagonal
 * step or a wide piece above. The routes are queued on the pieces, which start moving once filling
 * is over. Row numbers grow downwards, so row - 1 is the square above.
 */
#include "match/board/Board.h"

#include "match/pieces/DevicePieces.h"

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "framework/Util.h"
#include "match/board/BorderCell.h"
#include "match/board/CandyList.h"
#include "match/board/CandySource.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/BigCandySprite.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/DevicePieces.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/MatchGameLayer.h"

// Belt pictures indexed by conveyerType. Entry 0 is empty because type 0 draws no belt;
// drawMarkers checks the range before it indexes. The corners 9 to 12 use the pictures of 5 to 8
// in reverse order.
const char* const gszConveyerBgElems[kConveyerTypeMax + 1] = {
    "",
    "images/plist/img_candy/tile_moveRight_2.png",
    "images/plist/img_candy/tile_moveLeft_2.png",
    "images/plist/img_candy/tile_moveDown_2.png",
    "images/plist/img_candy/tile_moveUp_2.png",
    "images/plist/img_candy/tile_movecorner_TL_2.png",
    "images/plist/img_candy/tile_movecorner_BL_2.png",
    "images/plist/img_candy/tile_movecorner_BR_2.png",
    "images/plist/img_candy/tile_movecorner_TR_2.png",
    "images/plist/img_candy/tile_movecorner_TR_2.png",
    "images/plist/img_candy/tile_movecorner_BR_2.png",
    "images/plist/img_candy/tile_movecorner_BL_2.png",
    "images/plist/img_candy/tile_movecorner_TL_2.png",
};
// Chain pictures under the same index as the belts, so both tables must keep the same order.
// Unlike the belts, each corner type has a picture of its own and is not mirrored.
const char* const gszConveyerChainElems[kConveyerTypeMax + 1] = {
    "",
    "images/plist/img_candy/tile_moveRight.png",
    "images/plist/img_candy/tile_moveLeft.png",
    "images/plist/img_candy/tile_moveDown.png",
    "images/plist/img_candy/tile_moveUp.png",
    "images/plist/img_candy/tile_movecorner_TR_up.png",
    "images/plist/img_candy/tile_movecorner_BR_up.png",
    "images/plist/img_candy/tile_movecorner_BL_down.png",
    "images/plist/img_candy/tile_movecorner_TL_down.png",
    "images/plist/img_candy/tile_movecorner_TR_down.png",
    "images/plist/img_candy/tile_movecorner_BR_down.png",
    "images/plist/img_candy/tile_movecorner_BL_up.png",
    "images/plist/img_candy/tile_movecorner_TL_up.png",
};

namespace {

// The accessors below lean on this check, so callers may ask for squares beyond the edge, such as
// the neighbours of a border cell.
bool inGrid(int row, int column) { return row >= 0 && row < kBoardRows && column >= 0 && column < kBoardCols; }

// Types 40 to 46 cover several squares. placePieces tests the same range to choose placeMultiCell,
// so the two ranges have to change together.
bool isMultiCell(const CandySprite* piece) {
  const int t = piece->typeNumber();
  return t >= 40 && t <= 46;
}

// Counts a piece that is still appearing as at rest, which idleMover does not.
bool settled(const CandySprite* piece) {
  return piece->_state == CandyState::Appearing || piece->_state == CandyState::Idle;
}

// Multi-cell pieces are left out because moving one square of them alone would tear the piece
// apart.
bool idleMover(const CandySprite* piece) {
  return piece && piece->isMovable() && piece->_state == CandyState::Idle && !isMultiCell(piece);
}

// Row and column step towards a fall-source side; false for anything but 1, 2, 4, 8.
bool sourceStep(int s, int& dr, int& dc) {
  switch (s) {
    case 1: dr = -1, dc = 0; return true;
    case 2: dr = 0, dc = -1; return true;
    case 4: dr = 1, dc = 0; return true;
    case 8: dr = 0, dc = 1; return true;
    default: return false;
  }
}

// Markers are drawn for a source above, so that side needs no turn; the other sides turn the
// picture to match.
float sourceRotation(int s) {
  switch (s) {
    case 2: return -90;
    case 4: return 180;
    case 8: return 90;
    default: return 0;
  }
}

// The axes are stretched separately, so the picture fills the cell even if its shape differs. A
// node without size keeps its scale, which avoids a division by zero.
void scaleToCell(engine::Node* node, engine::Size cell) {
  const engine::Size s = node->contentSize();
  if (s.width > 0 && s.height > 0) node->setScale(cell.width / s.width, cell.height / s.height);
}

}  // namespace

Board::Board(const BoardInfo& info) {
  copyFrom(info);
  for (auto& row : _coverCandies)
    for (auto& stack : row) stack.setSize(kListRoom);
  _pendingMoves.setSize(kListRoom);
  _hintList.setSize(kListRoom);
}

Board::~Board() {
  // May be null when the factory is already gone, so giveBack has a path for that case.
  SpawnManager* spawn = SpawnManager::peekInstance();
  auto giveBack = [spawn](CandySprite* p) {
    if (!p) return;
    p->removeFromParent();
    // Without a factory there is no pool to hand the grid's reference to.
    if (spawn)
      spawn->returnCandySprite(p);
    else
      p->release();
  };
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      delete _cellGrid[r][c];
      _cellGrid[r][c] = nullptr;
      // The parts of a multi-cell piece are pieces of their own; each slot holds its own.
      giveBack(_candies[r][c]);
      giveBack(_bottomCandies[r][c]);
      giveBack(_groundCandies[r][c]);
      for (CandySprite* cover : _coverCandies[r][c]) giveBack(cover);
      _coverCandies[r][c].clear();
      _candies[r][c] = _bottomCandies[r][c] = _groundCandies[r][c] = nullptr;
    }
  // The board owns the lists that these two hold by pointer, so they are deleted here along with
  // it.
  for (CandyList* list : _pendingMoves) delete list;
  for (CandyList* list : _hintList) delete list;
}

IMatchPlayLayer* Board::getPlayLayer() const { return _layer; }

Cell* Board::getCell(int row, int column) const { return inGrid(row, column) ? _cellGrid[row][column] : nullptr; }

CandySprite* Board::getCandy(int row, int column) const {
  return inGrid(row, column) ? _candies[row][column] : nullptr;
}
void Board::setCandy(int row, int column, CandySprite* piece) {
  if (inGrid(row, column)) _candies[row][column] = piece;
}
CandySprite* Board::getBottomCandy(int row, int column) const {
  return inGrid(row, column) ? _bottomCandies[row][column] : nullptr;
}
void Board::setBottomCandy(int row, int column, CandySprite* piece) {
  if (inGrid(row, column)) _bottomCandies[row][column] = piece;
}
CandySprite* Board::getGroundCandy(int row, int column) const {
  return inGrid(row, column) ? _groundCandies[row][column] : nullptr;
}
void Board::setGroundCandy(int row, int column, CandySprite* piece) {
  if (inGrid(row, column)) _groundCandies[row][column] = piece;
}
pro::List<CandySprite*>* Board::getCoverList(int row, int column) {
  return inGrid(row, column) ? &_coverCandies[row][column] : nullptr;
}

engine::Vec2 Board::getCellPos(int row, int column) const {
  return getCellPos(static_cast<float>(row), static_cast<float>(column));
}
// Fractional rows and columns give points between cells; drawCell uses row + 0.5 to place the
// expansion mark. Without a layer the result is the zero point.
engine::Vec2 Board::getCellPos(float row, float column) const {
  return _layer ? _layer->getCellPos(this, row, column) : engine::Vec2();
}
engine::Vec2 Board::getCellWorldPos(const pro::IntVec2& position) const {
  return _layer ? _layer->getCellWorldPos(this, position) : engine::Vec2();
}

void Board::replaceCandy(int row, int column, CandySprite* piece) {
  if (!inGrid(row, column)) return;
  // The old piece is destroyed before the slot is written, so whatever its destruction does to the
  // slot, the new piece ends up there. Putting the same piece in again destroys nothing.
  if (CandySprite* old = _candies[row][column]; old && old != piece) old->destroyImmediately(true, true);
  _candies[row][column] = piece;
}

// ---- set-up ----

void Board::initWithLevel(Level* level) {
  _level = level;
  // A level left while planes flew leaves their cells behind.
  gReservedPlaneTargets.clear();
  gReservedFishSplitTargets.clear();
  // All cells are created before anything else, because links and borders look at other cells,
  // also at those later in the scan.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      delete _cellGrid[r][c];
      _cellGrid[r][c] = new Cell(BoardInfo::_cells[r][c]);
      _cellGrid[r][c]->_board = this;
    }
  // Has to run before drawing: it clears warp ids without a partner and expansion directions
  // without a hole, and the drawing below shows whatever is left.
  resolveLinks();
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      Cell* cell = _cellGrid[r][c];
      drawCell(cell, false);
      if (cell->exists) drawMarkers(cell);
    }
  // A separate pass in row order, so that placePieces finds the pieces above and to the left
  // already in place when it picks colours.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c)
      if (_cellGrid[r][c]->exists) placePieces(r, c);
  // Once every cover is down, each padlock's lock reaches the chain group over it.
  pro::List<CandySprite*> padlocks;
  getCandies([](Cell*, CandySprite* p) { return p->getType() == CandyType::Padlock; }, padlocks, false);
  for (CandySprite* p : padlocks)
    if (auto* padlock = dynamic_cast<PadlockCandySprite*>(p)) padlock->linkWithChains();
  adjustIntCandyColors();
}

void Board::resolveLinks() {
  // Gives the first match in row order, so when several cells carry the same id the topmost, then
  // leftmost one becomes the partner.
  auto firstCell = [this](auto matches) -> Cell* {
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (_cellGrid[r][c]->exists && matches(_cellGrid[r][c])) return _cellGrid[r][c];
    return nullptr;
  };
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      Cell* cell = _cellGrid[r][c];
      if (!cell->exists) {
        cell->expansionDir = 0;
        continue;
      }
      if (cell->warpOutId) {
        const int id = cell->warpOutId;
        // An out id pairs with the same number as an in id on another square. Here _warpOut is
        // where a piece leaving this cell arrives, and _warpIn below is where an arriving piece
        // comes from.
        cell->_warpOut = firstCell([id](Cell* o) { return o->warpInId == id; });
        // An id without a partner is cleared. For warpInId this also lets queryStraightDrop walk
        // on through the cell, where it would otherwise stop and wait for the warp.
        if (!cell->_warpOut) cell->warpOutId = 0;
      }
      if (cell->warpInId) {
        const int id = cell->warpInId;
        cell->_warpIn = firstCell([id](Cell* o) { return o->warpOutId == id; });
        if (!cell->_warpIn) cell->warpInId = 0;
      }
      auto holeAt = [this](int row, int column) { return inGrid(row, column) && !_cellGrid[row][column]->exists; };
      // An expansion is kept only next to a hole inside the grid: direction 4 needs one below,
      // direction 1 one above. The outer edge of the grid does not count as a hole.
      const bool keep = (cell->expansionDir == 4 && holeAt(r + 1, c)) || (cell->expansionDir == 1 && holeAt(r - 1, c));
      if (!keep) cell->expansionDir = 0;
    }
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) _cellGrid[r][c]->_border = _cellGrid[r][c]->calcBorder(this);
}

void Board::drawCell(Cell* cell, bool withNeighbours) {
  if (!cell || !cell->exists || !_layer || !_layer->_cellLayer) return;
  const int row = cell->row, column = cell->column;
  const engine::Size cs = _layer->getCellSize();
  const engine::Vec2 pos = getCellPos(row, column);
  engine::Node* cellLayer = _layer->_cellLayer;

  auto* border = static_cast<BorderCell*>(cell->findNode("border"));
  // Border and plate are looked up by name and reused, so drawing a cell again updates them
  // without stacking new nodes.
  if (!border) {
    border = BorderCell::create();
    border->setName("border");
    border->setPosition(pos);
    // One unit more than the cell in each direction, so neighbouring borders overlap slightly.
    border->setScale((cs.width + 1) / BorderCell::kWidth, (cs.height + 1) / BorderCell::kHeight);
    cellLayer->addChild(border, 0);
    cell->addNode(border);
  }
  // Worked out afresh on each draw, since a neighbour may have changed after the last one.
  const int m = cell->calcBorder(this);
  cell->_border = m;
  border->setBorder(m & 0x10, m & 0x01, m & 0x80, m & 0x08, m & 0x40, m & 0x04, m & 0x20, m & 0x02);

  // The parity of row + column gives a checkerboard: (0, 0) and (1, 1) share a plate, (0, 1) gets
  // the other.
  const char* plateName = (row + column) % 2 == 0 ? "images/plist/tex_map/map_cell_1.png"
                                                  : "images/plist/tex_map/map_cell_2.png";
  auto* plate = static_cast<engine::Sprite*>(cell->findNode("plate"));
  if (!plate) {
    plate = engine::Sprite::createWithFrameName(plateName);
    plate->setName("plate");
    plate->setPosition(pos);
    cellLayer->addChild(plate, 1);
    cell->addNode(plate);
  } else {
    plate->setFrameName(plateName);
  }
  scaleToCell(plate, cs);

  // The mark is removed and built anew because its direction may have changed or gone. It has to
  // leave both the scene and the cell's node list before the cell's reference is released.
  if (engine::Node* old = cell->findNode("expand")) {
    old->removeFromParent();
    cell->_nodes.remove(old);
    old->release();
  }
  if (cell->expansionDir == 4 || cell->expansionDir == 1) {
    const bool down = cell->expansionDir == 4;
    engine::Sprite* mark = engine::Sprite::createWithFrameName(down ? "images/plist/img_candy/tile_roll.png"
                                                                    : "images/plist/img_candy/tile_roll_2.png");
    mark->setName("expand");
    engine::Vec2 at = getCellPos(row + 0.5f, static_cast<float>(column));
    at.y += down ? -cs.height / 4 : cs.height + 20;
    mark->setPosition(at);
    mark->setScale(_layer->getCandyScale());
    cellLayer->addChild(mark, -1);
    cell->addNode(mark);
  }

  // The neighbours are drawn with false, so the redraw stops after one ring and does not spread
  // over the board. They need it because their borders depend on this cell.
  if (!withNeighbours) return;
  static const int kAround[8][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}, {-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (const auto& d : kAround)
    if (Cell* n = getCell(row + d[0], column + d[1])) drawCell(n, false);
}

void Board::drawMarkers(Cell* cell) {
  const float rotation = sourceRotation(cell->fallSourceDir);
  const float scale = _layer->_scale;
  const engine::Vec2 pos = getCellPos(cell->row, cell->column);
  // Markers also join the cell's node list, so they can be reached through the cell later; a node
  // that could not be made is skipped.
  auto put = [&](engine::Node* node, engine::Node* layer, int z) {
    if (!node || !layer) return;
    node->setPosition(pos);
    node->setScale(scale);
    node->setRotation(rotation);
    layer->addChild(node, z);
    cell->addNode(node);
  };
  if (cell->dropOut && !cell->noDropOutMarker) put(pro::Util::loadCsb(kDropOutFile, "", true), _layer->_dropOutLayer, 0);
  if (cell->warpOutId)
    put(engine::Sprite::createWithFrameName("images/plist/tex_map/tile_warp_1.png"), _layer->_cellLayer, 2);
  if (cell->warpInId)
    put(engine::Sprite::createWithFrameName("images/plist/tex_map/tile_warp_2.png"), _layer->_cellLayer, 2);
  const int t = cell->conveyerType;
  // Types outside the picture tables draw nothing, which also covers type 0, no conveyer.
  if (t >= 1 && t <= kConveyerTypeMax) {
    engine::Sprite* belt = engine::Sprite::createWithFrameName(gszConveyerBgElems[t]);
    engine::Sprite* chain = engine::Sprite::createWithFrameName(gszConveyerChainElems[t]);
    for (engine::Sprite* s : {belt, chain}) {
      s->setPosition(pos);
      s->setScale(scale);
      _layer->_conveyorLayer->addChild(s, 0);
      cell->addNode(s);
    }
    // Types 5 to 8 show their belt corner mirrored from left to right. This must follow setScale
    // above, which sets both axes and would undo the flip.
    if (t >= 5 && t <= 8) belt->setScaleX(-belt->scaleX());
  }
}

void Board::placePieces(int row, int column) {
  const InitCandyInfo& info = _initCandies[row][column];
  // The slot may already hold a part of a multi-cell piece placed from a square above or to the
  // left; it must not be filled twice.
  if (!_candies[row][column] && _level) {
    CandyColor ex1 = CandyColor::None, ex2 = CandyColor::None;
    if (CandySprite* up = getCandy(row - 1, column)) {
      ex1 = up->getCandyColor();
      if (CandySprite* up2 = getCandy(row - 2, column); up2 && up2->getCandyColor() != ex1) ex1 = CandyColor::None;
    }
    if (CandySprite* left = getCandy(row, column - 1)) ex2 = left->getCandyColor();
    CandyKind kind = _level->getInitCandyKind(this, {row, column}, ex1, ex2);
    const int t = static_cast<int>(kind.type);
    if (kind.type == CandyType::Pencilbox) kind.extra = info.pencilContents;
    if (kind.type == CandyType::Button) kind.extra = info.buttonGroup;
    if (t >= 40 && t <= 46) {
      placeMultiCell(row, column, kind);
    } else if (kind.type != CandyType::None) {
      CandySprite* piece = _layer->addNewCandy(row, column, kind, this);
      if (piece && kind.type == CandyType::Padlock) {
        // Padlocks are moved up among the covers. Their z falls as the row grows: with firstRow 0
        // and rowCount 9, row 2 gets 15 and row 3 gets 14, so an upper padlock is drawn over the
        // one below it.
        _layer->addTopCandy(piece, this);
        piece->setLocalZOrder(_extent.firstRow + _extent.rowCount - row + 8);
      }
    }
  }

  const CandyKind bottom = info.getBottomKind();
  if (bottom.type != CandyType::None) _layer->addNewBottomCandy(row, column, bottom, this);

  Cell* cell = _cellGrid[row][column];
  // Covers add to the cell's blocking counters, and a counter above 0 blocks. Frozen layers count
  // against matching, moving and swapping, tied layers only against moving and swapping, and a
  // chain adds 1 to all three. Two frozen layers and a chain give 3 everywhere; one tied layer
  // alone leaves matching free. Whatever removes a cover has to take off the same amounts.
  if (info.frozenLayers > 0) {
    _layer->addNewTopCandy(row, column, CandyKind(CandyType::Frozen, CandyColor::None, info.frozenLayers), this);
    cell->_matchBlocking += info.frozenLayers;
    cell->_moveBlocking += info.frozenLayers;
    cell->_swapBlocking += info.frozenLayers;
  }
  if (info.tiedLayers > 0) {
    _layer->addNewTopCandy(row, column, CandyKind(CandyType::Tied, CandyColor::None, info.tiedLayers), this);
    cell->_moveBlocking += info.tiedLayers;
    cell->_swapBlocking += info.tiedLayers;
  }
  if (info.chained > 0) {
    _layer->addNewTopCandy(row, column, CandyKind(CandyType::Chained, CandyColor::None, 1, info.chainGroup), this);
    cell->_matchBlocking += 1;
    cell->_moveBlocking += 1;
    cell->_swapBlocking += 1;
  }
  if (cell->groundLayers > 0)
    _layer->addNewGroundCandy(row, column, CandyKind(CandyType::Ground, CandyColor::None, cell->groundLayers), this);
}

// Builds a piece that spans several squares from one master at the top left and a part for each
// other square. The parts point back to the master, so code that meets any of them can reach the
// whole piece.
void Board::placeMultiCell(int row, int column, CandyKind kind) {
  const bool puzzle = kind.type == CandyType::Puzzle;
  // Puzzles keep their variant on the master and use 0 for the parts. The other kinds use 0 for
  // the master and 1 for the parts.
  if (!puzzle) kind.variant = 0;
  CandySprite* master = _layer->addNewCandy(row, column, kind, this);
  if (!master) return;
  auto* big = dynamic_cast<BigCandySprite*>(master);
  if (big) big->setMaster(master);
  const pro::IntVec2 size = master->getCandySize();
  CandyKind partKind = kind;
  partKind.variant = puzzle ? 0 : 1;
  // Here size.x counts rows and size.y columns. Squares off the grid or already taken are skipped,
  // so a piece at the edge can have fewer parts than its size says.
  for (int r = 0; r < size.x; ++r)
    for (int c = 0; c < size.y; ++c) {
      if (r == 0 && c == 0) continue;
      if (!inGrid(row + r, column + c) || _candies[row + r][column + c]) continue;
      CandySprite* part = _layer->addNewCandy(row + r, column + c, partKind, this);
      if (auto* p = dynamic_cast<BigCandySprite*>(part)) p->setMaster(master);
    }
}

// ---- queries ----

int Board::getCells(const CellPred& pred, pro::List<Cell*>& cells, bool skipListed) const {
  int added = 0;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      Cell* cell = _cellGrid[r][c];
      if (!cell || (skipListed && cells.contains(cell)) || (pred && !pred(cell))) continue;
      cells.add(cell);
      ++added;
    }
  return added;
}

// Works slot by slot, so a multi-cell piece is listed once for its master and once for each part.
// With skipListed, entries the caller put in the list before are neither added again nor counted.
int Board::getCandies(const PiecePred& pred, pro::List<CandySprite*>& pieces, bool skipListed) const {
  int added = 0;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      Cell* cell = _cellGrid[r][c];
      CandySprite* piece = _candies[r][c];
      if (!cell || !cell->exists || !piece || (skipListed && pieces.contains(piece)) || (pred && !pred(cell, piece)))
        continue;
      pieces.add(piece);
      ++added;
    }
  return added;
}

// Wraps the caller's predicate, which therefore does not see dead pieces or pieces being
// destroyed.
int Board::getAliveCandies(const PiecePred& pred, pro::List<CandySprite*>& pieces, bool skipListed) const {
  return getCandies(
      [&pred](Cell* cell, CandySprite* p) {
        return !p->isDead() && p->_state != CandyState::Destroying && (!pred || pred(cell, p));
      },
      pieces, skipListed);
}

// Fills both lists in step, so index i in one belongs to index i in the other if they start at
// equal length. Either may be null, and both may be, to get just the count.
int Board::getAliveCellsAndCandies(const PiecePred& pred, pro::List<Cell*>* cells,
                                   pro::List<CandySprite*>* pieces) const {
  int added = 0;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      Cell* cell = _cellGrid[r][c];
      CandySprite* p = _candies[r][c];
      if (!cell || !cell->exists || !p || p->isDead() || p->_state == CandyState::Destroying) continue;
      if (pred && !pred(cell, p)) continue;
      if (cells) cells->add(cell);
      if (pieces) pieces->add(p);
      ++added;
    }
  return added;
}

namespace {
// Up, left, down, right.
const int kSides[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
}  // namespace

int Board::getNeighborCells(const Cell* cell, const PiecePred& pred, pro::List<Cell*>& cells, bool) const {
  if (!cell) return 0;
  int added = 0;
  for (const auto& d : kSides) {
    Cell* n = getCell(cell->row + d[0], cell->column + d[1]);
    if (!n || cells.contains(n)) continue;
    // The neighbour may be empty or a hole, so the predicate must cope with a null piece here.
    if (pred && !pred(n, getCandy(n->row, n->column))) continue;
    cells.add(n);
    ++added;
  }
  return added;
}

int Board::getNeighborCandies(const CandySprite* piece, const PiecePred& pred, pro::List<CandySprite*>& pieces,
                              bool) const {
  if (!piece) return 0;
  int added = 0;
  for (const auto& d : kSides) {
    // Starts from the piece's own square, so for a multi-cell piece only the neighbours of that
    // one part are seen, and these can be parts of the same piece.
    Cell* n = getCell(piece->_row + d[0], piece->_column + d[1]);
    CandySprite* p = n && n->exists ? getCandy(n->row, n->column) : nullptr;
    if (!p || pieces.contains(p) || (pred && !pred(n, p))) continue;
    pieces.add(p);
    ++added;
  }
  return added;
}

// Looks at the main pieces only; covers, bottom and ground pieces do not count, and empty slots
// count as quiet.
bool Board::checkQuiet() const {
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c)
      if (_candies[r][c] && !settled(_candies[r][c])) return false;
  return true;
}

// ---- gravity ----

bool Board::dropCandies() {
  bool destroying = false;
  forExtent([&](int r, int c) {
    if (_candies[r][c] && _candies[r][c]->_state == CandyState::Destroying) destroying = true;
  });
  // Gravity waits for the whole board while one piece is being destroyed. The early return also
  // leaves the diagonal flags as they are.
  if (destroying) return false;

  bool filledAny = false;
  for (;;) {
    bool filled = false;
    // One scan offers each empty cell a piece. The outer loop ends only because a chosen piece
    // changes slots when its move is queued, which leaves fewer gaps to fill.
    auto pass = [&](bool noDiagonal) {
      bool any = false;
      forExtent([&](int r, int c) {
        if (_cellGrid[r][c]->exists && !_candies[r][c] && getCanFillCandy(r, c, noDiagonal)) any = true;
      });
      return any;
    };
    while (pass(true)) filled = true;
    // Diagonal moves get a single scan once straight falls are exhausted, then straight falls are
    // tried again. Otherwise pieces would slide sideways into gaps that a piece from straight
    // above could fill.
    if (pass(false)) filled = true;
    if (!filled) break;
    filledAny = true;
  }
  // Pieces start only now, when their routes are complete; a piece may have been moved on by
  // several scans and then travels the whole route in one go.
  if (filledAny)
    forExtent([&](int r, int c) {
      CandySprite* p = _candies[r][c];
      if (p && p->_state == CandyState::Idle && !p->_path.empty()) p->startMoving();
    });
  // Each completed call swaps the side that diagonal falls try first, so gaps are not always fed
  // from the same side.
  forExtent([&](int r, int c) { _cellGrid[r][c]->_gravityFlag = !_cellGrid[r][c]->_gravityFlag; });
  return filledAny;
}

CandySprite* Board::getCanFillCandy(int row, int column, bool noDiagonal) {
  Cell* cell = getCell(row, column);
  if (!cell || !cell->exists) return nullptr;
  // An entry cell takes pieces from its source alone. When the source gives none, the cell stays
  // empty and no neighbour fills it.
  if (cell->_isEntry) {
    if (!cell->_candySource) return nullptr;
    float delay = 0;
    CandySprite* piece = cell->_candySource->spawnNewCandy(delay);
    if (piece) piece->addNextMovePos(row, column, delay);
    return piece;
  }
  // An arrival cell is fed by its partner as long as the partner's first node is visible, and
  // waits if the partner has nothing ready. With a hidden partner it fills like an ordinary cell.
  if (cell->warpInId && cell->_warpIn) {
    Cell* partner = cell->_warpIn;
    const bool shown = !partner->_nodes.empty() && partner->_nodes[0]->isVisible();
    if (shown) {
      CandySprite* piece = getCandy(partner->row, partner->column);
      if (partner->_moveBlocking <= 0 && piece && piece->isMovable() && piece->_state == CandyState::Idle) {
        piece->addNextMovePos(row, column, partner, cell);
        return piece;
      }
      return nullptr;
    }
  }
  bool canDiagonal = false;
  CandySprite* piece = queryStraightDrop(row, column, canDiagonal);
  // Sideways falls need all three: no straight piece, a straight route that is truly blocked, and
  // a scan that allows them.
  if (!piece && canDiagonal && !noDiagonal)
    piece = queryDiagonalDrop(row, column, cell->fallSourceDir, cell->_gravityFlag);
  if (!piece) piece = queryStraightDrop2x2(row, column);
  return piece;
}

// Walks from the empty cell against the fall, following each square's own source side, until it
// meets a piece. canDiagonal tells the two kinds of failure apart: true means nothing can come
// this way, false means something may still arrive, so the cell should wait.
CandySprite* Board::queryStraightDrop(int row, int column, bool& canDiagonal) {
  canDiagonal = false;
  Cell* start = getCell(row, column);
  if (!start || !start->exists) return nullptr;
  // A step adds one turn at most and the steps are capped at the number of squares, so the array
  // cannot overflow.
  pro::IntVec2 turns[kBoardRows * kBoardCols];
  int turnCount = 0;
  int r = row, c = column;
  int dir = start->fallSourceDir;
  // Every square at most once: a loop of directions ends the walk.
  for (int steps = 0; steps < kBoardRows * kBoardCols; ++steps) {
    int dr = 0, dc = 0;
    if (!sourceStep(dir, dr, dc)) {
      canDiagonal = true;
      return nullptr;
    }
    const int nr = r + dr, nc = c + dc;
    Cell* next = getCell(nr, nc);
    // Blocked by the edge, by a hole without passThrough or by a cover that stops movement. A hole
    // with passThrough is crossed as if it were an empty cell.
    if (!next || (!next->exists && !next->passThrough) || (next->exists && next->_moveBlocking > 0)) {
      canDiagonal = true;
      return nullptr;
    }
    CandySprite* piece = next->exists ? _candies[nr][nc] : nullptr;
    if (piece && !piece->isMovable()) {
      canDiagonal = true;
      return nullptr;
    }
    if (piece) {
      // A piece that is still busy can fall later, so canDiagonal stays false and the cell waits
      // for it. Multi-cell pieces are left to queryStraightDrop2x2.
      if (piece->_state != CandyState::Idle || isMultiCell(piece)) return nullptr;
      // Turns were collected from the gap up to the piece, but the piece travels the other way, so
      // they are queued backwards with the target last. Straight stretches need no points in
      // between.
      for (int i = turnCount - 1; i >= 0; --i) piece->addNextMovePos(turns[i].x, turns[i].y, false, 0);
      piece->addNextMovePos(row, column, false, 0);
      return piece;
    }
    // An empty entry or warp arrival on the way will get a piece of its own, so the search waits
    // instead of looking past it.
    if (next->exists && (next->_isEntry || next->warpInId)) return nullptr;
    // Only squares where the direction changes are noted, because the route has to bend there.
    if (next->fallSourceDir != dir) turns[turnCount++] = {nr, nc};
    dir = next->fallSourceDir;
    r = nr, c = nc;
  }
  return nullptr;
}

CandySprite* Board::queryDiagonalDrop(int row, int column, int fallSource, bool flip) {
  Cell* cell = getCell(row, column);
  if (!cell || !cell->exists) return nullptr;
  // Per fall source: the square tried first without and with flip; the other comes second.
  struct Pair {
    int aR, aC, bR, bC;
  };
  Pair p;
  switch (fallSource) {
    case 1: p = {-1, 1, -1, -1}; break;
    case 4: p = {1, 1, 1, -1}; break;
    case 2: p = {1, -1, -1, -1}; break;
    case 8: p = {1, 1, -1, 1}; break;
    default: return nullptr;
  }
  // Takes the two squares on the source side in an order set by flip. For a gap at row 5, column 3
  // with source 1, the first try is (4, 4) and then (4, 2); with flip it is the reverse.
  const int order[2][2] = {{flip ? p.bR : p.aR, flip ? p.bC : p.aC}, {flip ? p.aR : p.bR, flip ? p.aC : p.bC}};
  for (const auto& d : order) {
    Cell* n = getCell(row + d[0], column + d[1]);
    // The neighbour must fall in the same direction as the gap, so pieces are not pulled out of a
    // stream that runs another way.
    if (!n || !n->exists || n->_moveBlocking > 0 || n->fallSourceDir != fallSource) continue;
    CandySprite* piece = _candies[n->row][n->column];
    if (!idleMover(piece)) continue;
    piece->addNextMovePos(row, column, false, 0);
    return piece;
  }
  return nullptr;
}

CandySprite* Board::queryStraightDrop2x2(int row, int column) {
  if (column > 10 || row < 1) return nullptr;
  auto* left = dynamic_cast<BigCandySprite*>(getCandy(row - 1, column));
  auto* right = dynamic_cast<BigCandySprite*>(getCandy(row - 1, column + 1));
  if (!left || !right || left->getType() != CandyType::Bigcup || right->getType() != CandyType::Bigcup) return nullptr;
  CandySprite* master = left->getMaster();
  // Both squares above must belong to one and the same piece; two separate pieces side by side do
  // not fall together.
  if (master != right->getMaster()) return nullptr;
  if (inGrid(row, column + 1) && getCandy(row, column + 1)) return nullptr;
  // Copied before the loop, because the master is itself one of the parts that move and its _row
  // changes on the way.
  const int top = master->_row, first = master->_column;
  const pro::IntVec2 size = master->getCandySize();
  // The lowest row moves first to clear the squares for the row above: with top 3 and two rows,
  // row 4 goes to 5 and then row 3 to 4. From the top down, parts would land on slots still in
  // use.
  for (int r = top + size.x - 1; r >= top; --r)
    for (int c = first; c < first + size.y; ++c)
      if (CandySprite* part = getCandy(r, c); part && part->getType() == CandyType::Bigcup)
        part->addNextMovePos(r + 1, c, false, 0);
  // The gap now holds the part that came down, so the caller gets a piece just as it does from the
  // other searches.
  return getCandy(row, column);
}
