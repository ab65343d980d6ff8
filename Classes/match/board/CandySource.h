#pragma once
// The entry point of new candies at one entry cell of a board: draws the next kind from the
// level and places it just outside the cell, spacing pieces of one gravity step 0.12 s apart.
#include "framework/IntVec2.h"

class Cell;
class CandySprite;
class IMatchBoard;
class Level;
class SpawnManager;

class CandySource {
 public:
  static constexpr float kSpawnInterval = 0.12f;

  // Binds the source; the spawn square is the entry cell's neighbour on its fall-source side.
  void initWithCell(Cell* cell, IMatchBoard* board, Level* level);
  // Lets the cooldown run down; called every frame.
  void update(float dt);
  // The next piece placed at the spawn square, or null when the level gives no kind; delay
  // is the wait before it may start falling.
  CandySprite* spawnNewCandy(float& delay);

  IMatchBoard* _board = nullptr;
  Cell* _cell = nullptr;
  Level* _level = nullptr;
  SpawnManager* _spawnManager = nullptr;
  pro::IntVec2 _spawnPos = pro::IntVec2::MINUS_ONE;
  float _cooldown = 0;
};
