#pragma once
// Padlocks, buttons, mirrors and lava: pieces wired to other pieces or spreading over the
// board.
#include "match/pieces/CandySprite.h"

class PadlockCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override { return colour == _kind.color; }
  bool isBottomCoverable() const override { return true; }
};

class ButtonCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
};

class MirrorCandySprite : public CandySprite {
 public:
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override {
    return colour != CandyColor::None;
  }
};

class LavaCandySprite : public CandySprite {
 public:
  // Lava pieces exploded since the last turn: the lava's hit raises it, the board reads and
  // clears it at each new turn. While above 0 the lava does not spread.
  inline static int _explodedCount = 0;

  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};
