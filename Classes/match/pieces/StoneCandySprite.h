#pragma once
// An indestructible block: it cannot ride a conveyor, shields the bottom layer of its cell
// and keeps a bottom piece from being laid under it.
#include "match/pieces/CandySprite.h"

class StoneCandySprite : public CandySprite {
 public:
  bool isExplodable() const override { return false; }
  bool isConveyable() const override { return false; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return true; }
};
