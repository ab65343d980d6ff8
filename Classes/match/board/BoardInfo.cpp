/*
 * Turns the JSON of one level board into cells, starting pieces, conveyor loops and the extent of
 * the existing cells. Loading clears the old data, reads both grids in full, and only then unpacks
 * the packed integer codes square by square. Belt linking comes last, because it needs the
 * neighbours' unpacked types, and it closes each run of belt squares into a loop. The loops are
 * heap lists owned by the board, so copies between boards are deep. Positions hold the row in x
 * and the column in y.
 */
#include "match/board/BoardInfo.h"

#include "engine/base/Log.h"
#include "match/board/JsonRead.h"

namespace {

struct BeltSides {
  pro::IntVec2 entry;  // step to the square pieces come from
  pro::IntVec2 exit;   // step to the square pieces go to
};

const pro::IntVec2 kLeft{0, -1}, kRight{0, 1}, kUp{-1, 0}, kDown{1, 0};

// Indexed by ConveyerType 1..12.
const BeltSides kBelts[kConveyerTypeMax + 1] = {
    {{0, 0}, {0, 0}}, {kLeft, kRight}, {kRight, kLeft}, {kUp, kDown},  {kDown, kUp},
    {kDown, kLeft},   {kLeft, kUp},    {kUp, kRight},   {kRight, kDown}, {kLeft, kDown},
    {kUp, kLeft},     {kRight, kUp},   {kDown, kRight},
};

// Upper bound for the belt walks, so that a bad chain of links cannot loop forever.
constexpr int kSquares = kBoardRows * kBoardCols;

// A 9 x 12 array of integer codes; false for any other shape or value type.
bool readGrid(const rapidjson::Value& board, const char* key, uint32_t (&grid)[kBoardRows][kBoardCols]) {
  // On false the grid may be partly filled, so the caller must not use it.
  const rapidjson::Value* rows = level_json::findArray(board, key);
  if (!rows || rows->Size() != kBoardRows) return false;
  for (int r = 0; r < kBoardRows; ++r) {
    const rapidjson::Value& row = (*rows)[r];
    if (!row.IsArray() || row.Size() != kBoardCols) return false;
    for (int c = 0; c < kBoardCols; ++c)
      if (!level_json::readCode(row[c], grid[r][c])) return false;
  }
  return true;
}

}  // namespace

// Takes the fields from fixed bit ranges. For example 0x10100001 is an existing cell with fall
// source 1 and conveyor type 1.
void CellInfo::init(int32_t r, int32_t c, uint32_t code) {
  row = r;
  column = c;
  exists = (code & 1u) != 0;
  passThrough = (code & 2u) != 0;
  noDropOutMarker = (code & 4u) != 0;
  dropOut = (code & 8u) != 0;
  expansionDir = static_cast<int32_t>((code >> 4) & 0xFu);
  warpOutId = static_cast<int32_t>((code >> 8) & 0x3Fu);
  warpInId = static_cast<int32_t>((code >> 14) & 0x3Fu);
  fallSourceDir = static_cast<int32_t>((code >> 20) & 0xFu);
  // A code without a direction falls from above, which is 1.
  if (fallSourceDir == 0) fallSourceDir = 1;
  groundLayers = static_cast<int32_t>((code >> 24) & 0xFu);
  conveyerType = static_cast<int32_t>((code >> 28) & 0xFu);
  // Four bits can hold 13 to 15, which would index past the end of kBelts; they become no belt.
  if (conveyerType > kConveyerTypeMax) conveyerType = 0;
  // Links stay unset until initConstruct has seen the neighbours.
  nextConveyerPos = pro::IntVec2::MINUS_ONE;
  prevConveyerPos = pro::IntVec2::MINUS_ONE;
}

// For example code 0x00052001 gives id 1, colour 0, bottom code 2 and, from the 5, one frozen and
// one tied layer.
void InitCandyInfo::init(uint32_t code, uint32_t code2) {
  initCandyId = static_cast<int32_t>(code & 0xFFu);
  color = static_cast<int32_t>((code >> 8) & 0xFu);
  if (color >= kCandyColorCount) color = 0;  // not a colour: drawn like 0
  bottomCode = static_cast<int32_t>((code >> 12) & 0xFu);
  if (bottomCode > 7) bottomCode = 0;
  frozenLayers = static_cast<int32_t>((code >> 16) & 3u);
  tiedLayers = static_cast<int32_t>((code >> 18) & 3u);
  chained = static_cast<int32_t>((code >> 20) & 1u);
  variant = static_cast<int32_t>((code >> 24) & 0xFFu);
  buttonGroup = static_cast<int32_t>(code2 & 0xFFu);
  chainGroup = static_cast<int32_t>((code2 >> 8) & 0xFFu);
  pencilContents = static_cast<int32_t>((code2 >> 16) & 0xFFFFu);
}

// One code carries both type and variant: 3 is Jelly variant 2, and 7 is IceCookie variant 3. Code
// 0 lays nothing.
CandyKind InitCandyInfo::getBottomKind() const {
  if (bottomCode == 1) return {CandyType::Tile, CandyColor::None, 0};
  if (bottomCode >= 2 && bottomCode <= 4) return {CandyType::Jelly, CandyColor::None, bottomCode - 1};
  if (bottomCode >= 5 && bottomCode <= 7)
    return {CandyType::IceCookie, CandyColor::None, bottomCode - 4};
  return {};
}

BoardInfo::~BoardInfo() { clearChains(); }

// The list holds raw pointers that this board owns, so each chain is deleted before the list is
// emptied.
void BoardInfo::clearChains() {
  for (pro::List<pro::IntVec2>* chain : _conveyerList) delete chain;
  _conveyerList.clear();
}

// Default cells do not exist, so a board whose loading fails after this is all holes.
void BoardInfo::resetGrids() {
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      _cells[r][c] = CellInfo();
      _initCandies[r][c] = InitCandyInfo();
    }
  _extent = BoardExtent();
}

bool BoardInfo::init(int32_t index, const rapidjson::Value& board) {
  _boardIndex = index;
  _link = 0;
  clearChains();
  resetGrids();
  if (!board.IsObject()) {
    engine::log::error("level board %d: not an object", index);
    return false;
  }

  // The second layout is sparse: a flat array of row, column, value triples. Squares it does not
  // name keep 0.
  uint32_t layout2[kBoardRows][kBoardCols] = {};
  if (const rapidjson::Value* extra = level_json::findArray(board, "layout2")) {
    // An incomplete triple at the end is ignored: 7 entries give two triples.
    for (rapidjson::SizeType i = 0; i + 2 < extra->Size(); i += 3) {
      const rapidjson::Value& r = (*extra)[i];
      const rapidjson::Value& c = (*extra)[i + 1];
      uint32_t value = 0;
      // A bad triple is skipped and loading goes on, whereas a bad "map" or "layout" fails the
      // board.
      if (!r.IsInt() || !c.IsInt() || !level_json::readCode((*extra)[i + 2], value)) continue;
      if (!isInGrid({r.GetInt(), c.GetInt()})) continue;
      layout2[r.GetInt()][c.GetInt()] = value;
    }
  }
  level_json::readInt(board, "link", _link);

  // Both grids are read into locals first, so a fault in the second leaves no half-filled cells.
  uint32_t map[kBoardRows][kBoardCols];
  uint32_t layout[kBoardRows][kBoardCols];
  if (!readGrid(board, "map", map)) {
    engine::log::error("level board %d: \"map\" is not 9 rows of 12 cell codes", index);
    return false;
  }
  if (!readGrid(board, "layout", layout)) {
    engine::log::error("level board %d: \"layout\" is not 9 rows of 12 piece codes", index);
    return false;
  }
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      _cells[r][c].init(r, c, map[r][c]);
      _initCandies[r][c].init(layout[r][c], layout2[r][c]);
    }
  // initConstruct only appends chains, so the list must be empty when it starts.
  clearChains();
  initConstruct();
  return true;
}

// The result may lie off the grid, so callers test it before indexing. Type 1 at row 2, column 3
// leads to column 4.
pro::IntVec2 BoardInfo::getNextConveyerPos(const pro::IntVec2& pos, int32_t type) {
  if (type < 1 || type > kConveyerTypeMax) return pro::IntVec2::MINUS_ONE;
  return pos + kBelts[type].exit;
}

pro::IntVec2 BoardInfo::getPrevConveyerPos(const pro::IntVec2& pos, int32_t type) {
  if (type <= 0) return pro::IntVec2::MINUS_ONE;
  // Unlike getNextConveyerPos, a type above the maximum answers with the square itself.
  if (type > kConveyerTypeMax) return pos;
  return pos + kBelts[type].entry;
}

void BoardInfo::initConstruct() {
  auto cell = [this](const pro::IntVec2& p) -> CellInfo& { return _cells[p.x][p.y]; };
  auto isBelt = [&](const pro::IntVec2& p) {
    return isInGrid(p) && cell(p).exists && cell(p).conveyerType != 0;
  };

  // A belt drawn on a hole carries nothing.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c)
      if (!_cells[r][c].exists) _cells[r][c].conveyerType = 0;

  // Link each belt square to the one it feeds; the last square of a run feeds the first.
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      const pro::IntVec2 pos{r, c};
      CellInfo& self = cell(pos);
      if (!self.exists || self.conveyerType == 0) continue;
      pro::IntVec2 next = getNextConveyerPos(pos, self.conveyerType);
      // Touching is not enough: the next belt must also take its pieces from this side.
      if (isBelt(next) && getPrevConveyerPos(next, cell(next).conveyerType) == pos) {
        self.nextConveyerPos = next;
        cell(next).prevConveyerPos = pos;
        continue;
      }
      // This square ends a run, so walk back to the run's head. With type 1 on columns 2 to 4,
      // column 4 finds no belt ahead, reaches column 2 and feeds it.
      pro::IntVec2 head = pos;
      for (int guard = 0; guard < kSquares; ++guard) {
        pro::IntVec2 prev = getPrevConveyerPos(head, cell(head).conveyerType);
        if (!isBelt(prev) || prev == pos ||
            getNextConveyerPos(prev, cell(prev).conveyerType) != head)
          break;
        head = prev;
      }
      // A belt square with no partner has nowhere to move its piece and stops being a belt.
      if (head == pos) {
        self.conveyerType = 0;
      } else {
        self.nextConveyerPos = head;
        cell(head).prevConveyerPos = pos;
      }
    }

  // One position list per loop, in belt order.
  bool seen[kBoardRows][kBoardCols] = {};
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      // Each remaining belt square lies on a closed loop, so any start reaches the whole of it.
      // The chain starts at the first square in reading order, not at the head: type 2 on columns
      // 2 to 4 gives 2, 4, 3.
      if (seen[r][c] || !isBelt({r, c})) continue;
      auto* chain = new pro::List<pro::IntVec2>();
      pro::IntVec2 p{r, c};
      for (int guard = 0; guard < kSquares && isInGrid(p) && !seen[p.x][p.y]; ++guard) {
        seen[p.x][p.y] = true;
        chain->add(p);
        p = cell(p).nextConveyerPos;
      }
      _conveyerList.add(chain);
    }

  // Start values lie outside the grid, so the first existing cell replaces all four; maxRow still
  // at -1 means there was none.
  int minRow = kBoardRows, minCol = kBoardCols, maxRow = -1, maxCol = -1;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      if (!_cells[r][c].exists) continue;
      if (r < minRow) minRow = r;
      if (c < minCol) minCol = c;
      if (r > maxRow) maxRow = r;
      if (c > maxCol) maxCol = c;
    }
  if (maxRow < 0) {
    _extent = BoardExtent();
  } else {
    // Both ends count: rows 2 to 6 span 5.
    _extent = {minRow, minCol, maxRow - minRow + 1, maxCol - minCol + 1};
  }
}

void BoardInfo::copyFrom(const BoardInfo& other) {
  // Copying onto itself would delete the chains before they are read.
  if (&other == this) return;
  _boardIndex = other._boardIndex;
  _link = other._link;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      _cells[r][c] = other._cells[r][c];
      _initCandies[r][c] = other._initCandies[r][c];
    }
  _extent = other._extent;
  other.getConveyerList(_conveyerList);
}

// The caller must delete the returned list as well as the chains in it.
pro::List<pro::List<pro::IntVec2>*>* BoardInfo::getConveyerList() const {
  auto* list = new pro::List<pro::List<pro::IntVec2>*>();
  getConveyerList(*list);
  return list;
}

void BoardInfo::getConveyerList(pro::List<pro::List<pro::IntVec2>*>& list) const {
  // Elements passed in must be heap lists that the caller gives up, as they are deleted here.
  for (pro::List<pro::IntVec2>* chain : list) delete chain;
  list.clear();
  for (const pro::List<pro::IntVec2>* chain : _conveyerList) {
    auto* copy = new pro::List<pro::IntVec2>();
    for (const pro::IntVec2& p : *chain) copy->add(p);
    list.add(copy);
  }
}
