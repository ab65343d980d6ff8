#pragma once
// One square of a board at play time: its level data plus the links and counters the rules
// need (board, warp partners, entry flag and source, cover counters, outline mask) and the
// picture nodes drawn for it. The board makes one for each of the 9 x 12 squares, holes too.
#include <string>

#include "framework/List.h"
#include "match/board/BoardInfo.h"

namespace engine {
class Node;
}
class CandySource;
class CandySprite;
class IMatchBoard;

class Cell : public CellInfo {
 public:
  // Seconds between the rings of a board's fade-in and fade-out, and each fade's length.
  static constexpr float kFadeInStep = 0.15f;
  static constexpr float kFadeOutStep = 0.12f;
  static constexpr float kFadeTime = 0.5f;
  static constexpr int kDestroyDelayTag = 0x0ce11;

  explicit Cell(const CellInfo& info);
  virtual ~Cell();
  Cell(const Cell&) = delete;
  Cell& operator=(const Cell&) = delete;

  CandySprite* getCandy() const;
  CandySprite* getBottomCandy() const;
  // The top of the cell's cover stack, or null.
  CandySprite* getTopmostCandy() const;
  bool getBottomTileFlag() const;

  // The board's cell one square away, holes included; null outside the grid.
  Cell* getTopCell() const { return neighbour(-1, 0); }
  Cell* getLeftCell() const { return neighbour(0, -1); }
  Cell* getBottomCell() const { return neighbour(1, 0); }
  Cell* getRightCell() const { return neighbour(0, 1); }
  Cell* getTopLeftCell() const { return neighbour(-1, -1); }
  Cell* getLeftBottomCell() const { return neighbour(1, -1); }
  Cell* getBottomRightCell() const { return neighbour(1, 1); }
  Cell* getRightTopCell() const { return neighbour(-1, 1); }

  // Which of the eight neighbours are missing (1 top, 2 left, 4 bottom, 8 right, 0x10 top-left,
  // 0x20 bottom-left, 0x40 bottom-right, 0x80 top-right); 0 for a hole.
  int calcBorder(IMatchBoard* board) const;

  // The cell keeps a reference to each picture node until it is deleted.
  void addNode(engine::Node* node);
  engine::Node* findNode(const std::string& name) const;
  void setVisible(bool visible);
  void setEnabled(bool enabled);
  void onEnterBoard(IMatchBoard* board);
  void onExitBoard();

  void fadeInInit();
  // Seconds until the cell's pieces have appeared (0 when nothing fades).
  float fadeIn();
  float fadeOut(int corner);

  void destroyDelay(float delay, int uid, bool onTile, int direction);
  // The hit on what lies under a destroyed piece.
  void destroyBottom(int uid, bool onTile);
  // Grows the board by one cell in the expansion direction.
  void processExpand();

  // The entry flag as the board's existing cells and the extent decide it.
  bool computeEntry() const;

  IMatchBoard* _board = nullptr;
  Cell* _warpOut = nullptr;
  Cell* _warpIn = nullptr;
  bool _isEntry = false;
  CandySource* _candySource = nullptr;
  int _matchBlocking = 0;
  int _moveBlocking = 0;
  int _swapBlocking = 0;
  int _border = 0;
  pro::List<engine::Node*> _nodes;
  bool _gravityFlag = false;
  // Written by the plane's target search: how much a plane landing here serves the targets.
  float _targetScore = 0;

 private:
  Cell* neighbour(int dRow, int dColumn) const;
  pro::List<CandySprite*>* covers() const;
};
