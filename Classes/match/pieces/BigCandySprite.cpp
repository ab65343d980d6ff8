#include "match/pieces/BigCandySprite.h"

bool BigCandySprite::initWithKind(const CandyKind& kind, IMatchBoard* board) {
  // A pooled part must not keep the master of the block it last belonged to.
  _master = nullptr;
  return CandySprite::initWithKind(kind, board);
}
