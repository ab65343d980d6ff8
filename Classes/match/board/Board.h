#pragma once
// One board of a level at play time: the level data plus the grids of cells, pieces, bottom
// layers, ground and cover stacks, the counters the play layer waits on, the set-up from the
// level file, gravity and the steps the play layer drives. Pieces and cells reach it only
// through IMatchBoard; the layer only through IBoardSteps and its own placing operations.
#include <algorithm>
#include <functional>

#include "framework/List.h"
#include "match/board/BoardInfo.h"
#include "match/board/IBoardSteps.h"
#include "match/board/IMatchBoard.h"

class CandyList;
class Cell;
class Level;
class MatchGameLayer;

// Belt and chain art of the conveyor types; entry 0 is empty.
extern const char* const gszConveyerBgElems[kConveyerTypeMax + 1];
extern const char* const gszConveyerChainElems[kConveyerTypeMax + 1];

// Scratch of the match ranking and the hint search (108 cells x 3 moves); every use rewrites
// them and no two users run at once.
constexpr int kScoreListSize = kBoardRows * kBoardCols * 3;
extern int g_scoreList[kScoreListSize];
extern int g_rankList[kScoreListSize];
// The bonus of the piece that becomes the special, by ConvertType.
extern const int gnScoresOfMakingSpecials[7];

// One move as the match and swap checks describe it: eight ints, by these indexes. Kind is
// written by the swap check only (0 at the moved piece's cell, 1 at the other's, 2 a
// combination, 3 a single piece); corner is a Plane's square (1 up-left, 2 up-right,
// 3 down-left, 4 down-right).
namespace MatchInfo {
enum : int { Row, Column, Up, Left, Down, Right, Kind, Corner, Size };
}

class Board : public BoardInfo, public IMatchBoard, public IBoardSteps {
 public:
  static constexpr int kListRoom = 8;
  static constexpr const char* kDropOutFile = "effect/drop_out.csb";

  explicit Board(const BoardInfo& info);
  ~Board() override;

  // Builds cells, markers and pieces from the level. The layer must be set first.
  void initWithLevel(Level* level);
  void setPlayLayer(MatchGameLayer* layer) { _layer = layer; }
  MatchGameLayer* getGameLayer() const { return _layer; }

  // ---- IMatchBoard ----
  Level* getLevel() const override { return _level; }
  IMatchPlayLayer* getPlayLayer() const override;
  const BoardExtent& getExtent() const override { return _extent; }
  Cell* getCell(int row, int column) const override;
  CandySprite* getCandy(int row, int column) const override;
  void setCandy(int row, int column, CandySprite* piece) override;
  CandySprite* getBottomCandy(int row, int column) const override;
  void setBottomCandy(int row, int column, CandySprite* piece) override;
  CandySprite* getGroundCandy(int row, int column) const override;
  void setGroundCandy(int row, int column, CandySprite* piece) override;
  pro::List<CandySprite*>* getCoverList(int row, int column) override;
  void addBusyCount(int delta) override { _busyCount += delta; }
  void addFlyingCount(int delta) override { _flyingCount += delta; }
  engine::Vec2 getCellPos(int row, int column) const override;
  // Fractions allowed (a marker between two rows).
  engine::Vec2 getCellPos(float row, float column) const;
  engine::Vec2 getCellWorldPos(const pro::IntVec2& position) const;
  CandySprite* convertCandy(const pro::IntVec2& pos, CandyColor colour, ConvertType type, int score,
                            bool noEffect, bool keepState) override;
  void drawCell(Cell* cell, bool withNeighbours) override;
  void findTargets(pro::List<Cell*>& cells, bool onTile) override;

  // Removes the main piece at once without counting it and stores piece in its slot.
  void replaceCandy(int row, int column, CandySprite* piece);

  // ---- queries: each returns how many were added ----
  using CellPred = std::function<bool(Cell*)>;
  using PiecePred = std::function<bool(Cell*, CandySprite*)>;
  int getCells(const CellPred& pred, pro::List<Cell*>& cells, bool skipListed) const;
  int getCandies(const PiecePred& pred, pro::List<CandySprite*>& pieces, bool skipListed) const;
  int getAliveCandies(const PiecePred& pred, pro::List<CandySprite*>& pieces, bool skipListed) const;
  int getAliveCellsAndCandies(const PiecePred& pred, pro::List<Cell*>* cells,
                              pro::List<CandySprite*>* pieces) const;
  int getNeighborCells(const Cell* cell, const PiecePred& pred, pro::List<Cell*>& cells, bool flag) const;
  int getNeighborCandies(const CandySprite* piece, const PiecePred& pred, pro::List<CandySprite*>& pieces,
                         bool flag) const;

  // ---- gravity ----
  CandySprite* getCanFillCandy(int row, int column, bool noDiagonal);
  CandySprite* queryStraightDrop(int row, int column, bool& canDiagonal);
  CandySprite* queryDiagonalDrop(int row, int column, int fallSource, bool flip);
  CandySprite* queryStraightDrop2x2(int row, int column);

  // ---- IBoardSteps ----
  IMatchBoard* getMatchBoard() override { return this; }
  int getBusyCount() const override { return _busyCount; }
  bool dropCandies() override;
  bool checkQuiet() const override;

  // ---- matching and scoring ----
  // The shape test at pos. Without a list: match size + 1 (0 for none); with one: the pieces
  // put into it (its shape and mask set, reserved with reserve). info gets the MatchInfo.
  int canBeBroken(pro::IntVec2 pos, CandyList* list, bool reserve, int* info);
  // 0 off the grid, on a hole or on a match-blocked cell.
  int canBeBroken(int row, int column);
  // Scores of the 108 cells, sorted in place, highest first; ranks[i] is the cell of scores[i].
  int getExplosionPossibilities(int* scores, int* ranks);
  bool explodeCandies() override;
  void explodeCandyList(CandyList& list);
  void explodeCandy(CandySprite* piece, int uid, ExplosionReason reason, ConvertType shape, CandySprite* maker,
                    int score, bool bottomTile, pro::TDirection mask);
  void clearCandiesReserved();
  // Recolours initial pieces until no match is left that can be changed.
  void adjustIntCandyColors();
  // Two specials swapped together; false when the pair is no combination.
  bool explodeSpecialCandies(CandyList& pair, int score);

  // ---- swaps ----
  int canSwapCandies(const pro::IntVec2& pos, pro::Direction dir, CandySprite** other, bool queue, bool player,
                     int* info) override;
  void swapCandiesInternal(CandySprite* a, CandySprite* b);
  int checkTutorial(int result, CandySprite* a, CandySprite* b) override;
  bool checkTutorialHint();
  void playSwapAnimation(CandySprite* a, CandySprite* b, Callback onEnd) override;
  void playNoSwapAnimation(CandySprite* a, CandySprite* b, Callback onEnd) override;
  void registerSingleSelection(CandySprite* piece, Callback onEnd) override;
  // ---- turn hooks ----
  // Collection at drop-out cells and the lamps' removal; true when a drop or cup was taken.
  bool onUpdate(float dt) override;
  bool onQuiet() override { return false; }
  void onFirstTurnStart() override;
  // Time bombs count down and belts carry their pieces one cell on.
  void onBeforeNewTurn() override;
  // Lava spreads (not on a fresh board, nor after a lava piece exploded) and notes hop.
  void onNewTurnStart() override;
  void onBeforeChange() override {}
  void onAfterChange() override;
  // Every watch may turn once more: a booster's hits turn them too.
  void onBeforeBoosterUse();
  void onAfterUserAction() override {}
  // Every piece on the belts one step on, all taken off before any lands.
  void moveConveyors();
  // One neighbour of a lava piece turned into lava, a plain candy first.
  void spreadLava();
  // Each plain candy with a note takes another colour and keeps the note.
  void moveNotes();
  // Sets every watch's may-turn flag.
  void letWatchesTurn();
  // ---- start items and boosters ----
  static constexpr float kStartItemGap = 0.4f, kBoosterHitDelay = 1.2166667f, kBoosterDoneDelay = 0.1f;
  static constexpr const char* kStartItemFile = "effect/spawn_start_item.csb";
  static constexpr const char* kUseBoosterFile = "effect/use_booster.csb";
  static constexpr const char* kBoardEffectFile = "effect/board_effect.csb";
  // The chosen start items from stock, then the win-streak row, turn free candies into
  // specials (or add moves) 0.4 s apart from delay; onDone after the last one (at once when
  // there is none). A chosen item no candy is left for goes back to the stock.
  void applyStartItems(float delay, Callback onDone) override;
  // Hammer, cross bomb, bomb or rainbow bomb on the piece; onDone when it has gone off.
  bool useBooster(int type, CandySprite* piece, CandySprite* second, Callback onDone) override;
  // The in-game booster that serves the target cells best (0 for none).
  int checkBoosterHint() override;
  // ---- hints, shuffle and the target check ----
  // Every cell's right swap, down swap and tap (3k, 3k + 1, 3k + 2), ranked best first.
  int getSwapPossibilities(int* scores, int* ranks);
  // False only on a quiet board without a move; the hint list holds the best move's pieces.
  bool checkAndGetHints() override;
  // Pulses the hint pieces three times; nothing while a pulse shows.
  void showHints() override;
  void clearHints(bool emptyList);
  // Arrows along the fall paths from every entry, for boards that do not fall straight down.
  void showGravityMap() override;
  void showGravityMap(Cell* cell, int step);
  // Up to five plain candies shine.
  void showReflect() override;
  void showReflectCell(CandySprite* piece);
  // The free plain candies and time bombs shrink, trade cells and grow back; with fewer
  // than two the level is lost. The busy counter is up for the whole of it.
  void shakeCandies(bool, Callback onDone) override;
  void shakeCandiesFormer(Callback onDone);
  void shakeCandiesLatter(Callback onDone);
  // Whether every piece target the level has is settled on this board.
  bool hasNoTarget() override;
  const pro::List<CandyList*>& getHintList() const { return _hintList; }

  Level* _level = nullptr;
  MatchGameLayer* _layer = nullptr;
  Board* _nextBoard = nullptr;
  Cell* _cellGrid[kBoardRows][kBoardCols] = {};  // BoardInfo::_cells keeps the file data
  CandySprite* _candies[kBoardRows][kBoardCols] = {};
  CandySprite* _groundCandies[kBoardRows][kBoardCols] = {};
  CandySprite* _bottomCandies[kBoardRows][kBoardCols] = {};
  pro::List<CandySprite*> _coverCandies[kBoardRows][kBoardCols];
  bool _enabled = false;
  int _busyCount = 0;
  int _flyingCount = 0;
  pro::List<CandyList*> _pendingMoves;
  pro::List<CandyList*> _hintList;
  int _hintState = 0;

 private:
  static void runNow(const Callback& fn) {
    if (fn) fn();
  }
  void resolveLinks();
  bool joinsRun(int row, int column, CandyColor colour) const;
  bool cornerSquare(int row, int column, CandyColor colour) const;
  // Gathers the non-overlapping match groups of the board, largest first.
  void gatherMatches(pro::List<CandyList*>& kept);
  // The match at pos queued as a player group (before the last queued one when asked).
  int queueMatchAt(pro::IntVec2 pos, bool queue, bool player, bool beforeLast);
  void clearHints();
  // The pieces of the match centred at info's cell, in run order, null off the grid.
  void addMatchPiecesAround(const int* info, pro::List<CandySprite*>& out) const;
  // The shuffle's pieces, bottom row first.
  int getShuffleCandidates(pro::List<CandySprite*>& pieces) const;
  float shuffleRowDelay(int row) const;
  void drawMarkers(Cell* cell);
  void placePieces(int row, int column);
  void placeMultiCell(int row, int column, CandyKind kind);
  // Takes piece off the board and moves it from the belt cell at from to the cell at to.
  void carryOnBelt(CandySprite* piece, const pro::IntVec2& from, const pro::IntVec2& to);
  // The area every pass walks: the whole extent.
  template <class Fn>
  void forExtent(Fn fn) const;
};

template <class Fn>
inline void Board::forExtent(Fn fn) const {
  // The extent from its own first row and column, so a board that does not start at 0
  // still reaches its last rows and columns.
  const int r1 = std::min(_extent.firstRow + _extent.rowCount, kBoardRows);
  const int c1 = std::min(_extent.firstCol + _extent.colCount, kBoardCols);
  for (int r = std::max(_extent.firstRow, 0); r < r1; ++r)
    for (int c = std::max(_extent.firstCol, 0); c < c1; ++c) fn(r, c);
}
