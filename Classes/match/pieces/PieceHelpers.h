#pragma once
// Small helpers the piece sources share: grid bounds, numbered file names, the play layer of
// a board, whether a square holds an existing cell and the pieces' death particles.
#include <cstdio>
#include <string>

#include "match/board/BoardInfo.h"
#include "match/board/Cell.h"
#include "match/board/IMatchBoard.h"
#include "match/board/IMatchPlayLayer.h"
#include "match/pieces/CandySprite.h"

namespace pieces {

// What destroyByFunction returns for a piece the hit leaves on the board.
constexpr float kSurvives = -1;

inline bool onGrid(int row, int column) {
  return row >= 0 && row < kBoardRows && column >= 0 && column < kBoardCols;
}

inline std::string numbered(const char* format, int n) {
  char name[128];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

inline IMatchPlayLayer* layerOf(IMatchBoard* board) { return board ? board->getPlayLayer() : nullptr; }

// A pooled death particle with the texture, shown at (piece-layer space) on the effect layer
// above the pieces for 1 s and then handed back to its pool.
void showDieParticle(IMatchBoard* board, engine::Vec2 at, const std::string& texture, float scale,
                     CandyColor colour = CandyColor::None);

inline bool cellExists(IMatchBoard* board, int row, int column) {
  const Cell* cell = onGrid(row, column) ? board->getCell(row, column) : nullptr;
  return cell && cell->exists;
}

// The main pieces of the type on existing cells, row by row; with aliveOnly, none that is
// dead or being destroyed.
inline void piecesOfType(IMatchBoard* board, CandyType type, bool aliveOnly, pro::List<CandySprite*>& out) {
  if (!board) return;
  for (int r = 0; r < kBoardRows; ++r)
    for (int c = 0; c < kBoardCols; ++c) {
      CandySprite* p = cellExists(board, r, c) ? board->getCandy(r, c) : nullptr;
      if (!p || p->getType() != type || out.contains(p)) continue;
      if (aliveOnly && (p->isDead() || p->_state == CandyState::Destroying)) continue;
      out.add(p);
    }
}

}  // namespace pieces
