#pragma once
// Collectables and the pieces that release them: drops, fireplaces, key bags, compasses,
// mouse boxes, pencil boxes and fish, and the keys, mice and pencils they give.
#include "framework/List.h"
#include "match/pieces/CandySprite.h"

class DropCandySprite : public CandySprite {
 public:
  bool isExplodable() const override { return false; }
  bool isMovable() const override { return true; }
};

class FireplaceCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

class KeybagCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return true; }
};

class CompassCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

class MouseboxCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
};

// Its neighbour rule reads the four colours it holds, which land with its class.
class PencilboxCandySprite : public CandySprite {
 public:
  bool isBottomCoverable() const override { return true; }
};

class FishCandySprite : public CandySprite {
 public:
  static FishCandySprite* create() { return engine::create<FishCandySprite>(); }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }

  pro::List<int> _list;
};

class KeyCandySprite : public CandySprite {};
class MouseCandySprite : public CandySprite {};
class PencilCandySprite : public CandySprite {};
