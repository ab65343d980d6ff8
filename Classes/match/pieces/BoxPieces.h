#pragma once
// Pieces that lose layers to hits: jars, colour boxes, wooden and iron boxes, letters and
// bears. Constant answers and the colour rules of their neighbour hits are here.
#include "match/pieces/CandySprite.h"

class JarCandySprite : public CandySprite {
 public:
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override {
    return _kind.color == CandyColor::None || colour == _kind.color;
  }
};

class ColorBoxCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override { return colour == _kind.color; }
  bool isBottomCoverable() const override { return true; }
};

class WoodenBoxCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
};

class LetterCandySprite : public CandySprite {
 public:
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

class IronBoxCandySprite : public CandySprite {};

class BearCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};
