#pragma once
// Pieces that change each turn: crowns, crystals, lamps, telephones, watches, fans and
// gramophones. Answers that follow their state land with each class.
#include "match/pieces/CandySprite.h"

class CrownCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return _kind.variant == 0; }
};

class CrystalCandySprite : public CandySprite {
 public:
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

class LampCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return _kind.variant != 0; }
};

class TelephoneCandySprite : public CandySprite {
 public:
  bool isBottomCoverable() const override { return true; }
};

class WatchCandySprite : public CandySprite {
 public:
  bool isBottomCoverable() const override { return true; }
};

class FanCandySprite : public CandySprite {
 public:
  bool isMovable() const override { return true; }
};

class GramophoneCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return true; }
};
