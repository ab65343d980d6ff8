/*
 * Feeds new pieces into one entry cell. initWithCell must run first, as it sets the spawn square
 * and the level that spawnNewCandy draws from; update then lowers the cooldown that spaces the
 * pieces.
 */
#include "match/board/CandySource.h"

#include <algorithm>

#include "match/board/Cell.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"

void CandySource::initWithCell(Cell* cell, IMatchBoard* board, Level* level) {
  _cell = cell;
  _board = board;
  _level = level;
  _spawnManager = SpawnManager::getInstance();
  _cooldown = 0;
  if (!cell) return;
  switch (cell->fallSourceDir) {
    case 2: _spawnPos = {cell->row, cell->column - 1}; break;
    case 4: _spawnPos = {cell->row + 1, cell->column}; break;
    case 8: _spawnPos = {cell->row, cell->column + 1}; break;
    default: _spawnPos = {cell->row - 1, cell->column}; break;
  }
}

void CandySource::update(float dt) { _cooldown = std::max(0.0f, _cooldown - dt); }

CandySprite* CandySource::spawnNewCandy(float& delay) {
  // The wait is read before the cooldown grows, so three pieces spawned in one step get 0, 0.12
  // and 0.24 s. A failed spawn returns early and adds no wait.
  delay = _cooldown;
  if (!_level || !_spawnManager) return nullptr;
  const CandyKind kind = _level->generateNewCandy(false, CandyColor::None, CandyColor::None);
  if (kind.type == CandyType::None) return nullptr;
  CandySprite* piece = _spawnManager->spawnCandySprite(kind, _board);
  if (!piece) return nullptr;
  if (IMatchPlayLayer* layer = _board ? _board->getPlayLayer() : nullptr)
    layer->addChildCandy(_spawnPos.x, _spawnPos.y, piece, _board);
  piece->_row = _spawnPos.x;
  piece->_column = _spawnPos.y;
  _cooldown += kSpawnInterval;
  return piece;
}
