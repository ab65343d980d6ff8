#pragma once
// What pieces, cells and sources may see and change of the board they sit on: its grids and
// cover stacks, its counters, conversions and cell drawing. The board implements it; tests
// give a recording fake.
#include "engine/base/Math.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "match/board/BoardInfo.h"
#include "match/board/CandyKind.h"
#include "match/board/MatchTypes.h"

class CandySprite;
class Cell;
class Level;
class IMatchPlayLayer;

class IMatchBoard {
 public:
  virtual ~IMatchBoard() = default;

  virtual Level* getLevel() const = 0;
  virtual IMatchPlayLayer* getPlayLayer() const = 0;
  virtual const BoardExtent& getExtent() const = 0;

  // Every square of the 9 x 12 grid has a cell, holes included; null outside the grid.
  virtual Cell* getCell(int row, int column) const = 0;
  // The main, bottom and ground layers; reads outside the grid give null, writes are ignored.
  virtual CandySprite* getCandy(int row, int column) const = 0;
  virtual void setCandy(int row, int column, CandySprite* piece) = 0;
  virtual CandySprite* getBottomCandy(int row, int column) const = 0;
  virtual void setBottomCandy(int row, int column, CandySprite* piece) = 0;
  virtual CandySprite* getGroundCandy(int row, int column) const = 0;
  virtual void setGroundCandy(int row, int column, CandySprite* piece) = 0;
  // The cell's covers from the bottom of the stack up; null outside the grid.
  virtual pro::List<CandySprite*>* getCoverList(int row, int column) = 0;

  // Animations under way (no input or board step while above 0) and pieces flying to the
  // target bar (the level cannot end while above 0).
  virtual void addBusyCount(int delta) = 0;
  virtual void addFlyingCount(int delta) = 0;

  // Where the cell's pieces stand, in the space of the piece layers.
  virtual engine::Vec2 getCellPos(int row, int column) const = 0;
  // Replaces the main piece at pos by a new piece of the shape's kind; null when nothing
  // was converted.
  virtual CandySprite* convertCandy(const pro::IntVec2& pos, CandyColor colour, ConvertType type,
                                    int score, bool noEffect, bool keepState) = 0;
  virtual void drawCell(Cell* cell, bool withNeighbours) = 0;
  // Appends every existing cell in row order and writes each one's target score: how much a
  // hit there serves the level's remaining targets.
  virtual void findTargets(pro::List<Cell*>& cells, bool onTile) = 0;
};
