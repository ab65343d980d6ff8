#pragma once
// Level data of one board: cells, initial pieces, conveyor loops and the board's extent.
#include <cstdint>

#include "framework/IntVec2.h"
#include "framework/List.h"
#include "match/board/CandyKind.h"
#include "rapidjson/document.h"

constexpr int kBoardRows = 9;
constexpr int kBoardCols = 12;

// One belt square: where it takes pieces from and where it hands them on.
enum class ConveyerType : int32_t {
  None = 0,
  LeftToRight = 1,
  RightToLeft = 2,
  TopToBottom = 3,
  BottomToTop = 4,
  BottomToLeft = 5,
  LeftToTop = 6,
  TopToRight = 7,
  RightToBottom = 8,
  LeftToBottom = 9,
  TopToLeft = 10,
  RightToTop = 11,
  BottomToRight = 12,
};
constexpr int kConveyerTypeMax = 12;

// Piece codes of "layout" (bits 0-7); 255 is no piece.
enum class InitCandyId : int32_t {
  Color = 1,
  Horizontal = 2,
  Vertical = 3,
  Bomb = 4,
  Jar = 5,
  ColorBox = 6,
  Padlock = 7,
  Timebomb = 8,
  Rainbow = 9,
  Stone = 10,
  Drop = 11,
  WoodenBox = 12,
  Fireplace = 13,
  Keybag = 14,
  Compass = 15,
  Crown = 16,
  Letter = 17,
  Crystal = 18,
  IronBox = 19,
  Lava = 20,
  Mirror = 21,
  Bear = 22,
  Lamp = 23,
  Button = 24,
  Vault = 25,
  Bigcup = 26,
  Bookshelf = 27,
  Umbrella = 28,
  Plane = 29,
  Fan = 30,
  Telephone = 31,
  Pencilbox = 32,
  Gramophone = 33,
  Watch = 34,
  Puzzle = 35,
  Fishbox = 36,
  Mousebox = 37,
  Seed = 38,
  None = 255,
};

class CellInfo {
 public:
  // Unpacks a "map" cell code.
  void init(int32_t row, int32_t column, uint32_t code);

  int32_t row = -1;
  int32_t column = -1;
  bool exists = false;
  bool passThrough = false;
  bool noDropOutMarker = false;
  bool dropOut = false;
  int32_t warpOutId = 0;
  int32_t warpInId = 0;
  int32_t fallSourceDir = 4;  // a pro::Direction bit
  int32_t conveyerType = 0;
  int32_t expansionDir = 0;  // as the file says; the board keeps only 1 and 4
  int32_t groundLayers = 0;
  pro::IntVec2 nextConveyerPos = pro::IntVec2::MINUS_ONE;
  pro::IntVec2 prevConveyerPos = pro::IntVec2::MINUS_ONE;
};

class InitCandyInfo {
 public:
  // Unpacks a "layout" code and its "layout2" companion.
  void init(uint32_t code, uint32_t code2);

  // The bottom layer the code lays (Tile, Jelly or IceCookie with its variant), or a kind of
  // type None.
  CandyKind getBottomKind() const;

  int32_t initCandyId = 0;
  int32_t color = 0;
  int32_t variant = 0;
  int32_t bottomCode = 0;
  int32_t frozenLayers = 0;
  int32_t tiedLayers = 0;
  int32_t chained = 0;
  int32_t buttonGroup = 0;
  int32_t chainGroup = 0;
  int32_t pencilContents = 0;
};

// First row and column of the existing cells and how many rows and columns they span.
struct BoardExtent {
  int32_t firstRow = 0;
  int32_t firstCol = 0;
  int32_t rowCount = 0;
  int32_t colCount = 0;
};

class BoardInfo {
 public:
  BoardInfo() = default;
  virtual ~BoardInfo();
  BoardInfo(const BoardInfo&) = delete;
  BoardInfo& operator=(const BoardInfo&) = delete;

  // Reads one board object. False (with a log line) when "map" or "layout" is missing or not
  // 9 arrays of 12 integer codes; the board then holds only holes.
  bool init(int32_t index, const rapidjson::Value& board);
  // Links conveyors into loops, builds the chain lists and computes the extent.
  void initConstruct();
  void copyFrom(const BoardInfo& other);

  // New copies of the chains; the caller owns the list's elements.
  pro::List<pro::List<pro::IntVec2>*>* getConveyerList() const;
  // Deletes the position lists held in list, empties it and appends copies of the chains.
  void getConveyerList(pro::List<pro::List<pro::IntVec2>*>& list) const;

  static pro::IntVec2 getNextConveyerPos(const pro::IntVec2& pos, int32_t type);
  static pro::IntVec2 getPrevConveyerPos(const pro::IntVec2& pos, int32_t type);

  static bool isInGrid(const pro::IntVec2& p) {
    return p.x >= 0 && p.x < kBoardRows && p.y >= 0 && p.y < kBoardCols;
  }

  int32_t _boardIndex = 0;
  int32_t _link = 0;
  CellInfo _cells[kBoardRows][kBoardCols];
  InitCandyInfo _initCandies[kBoardRows][kBoardCols];
  BoardExtent _extent;
  pro::List<pro::List<pro::IntVec2>*> _conveyerList;

 private:
  void clearChains();
  void resetGrids();
};
