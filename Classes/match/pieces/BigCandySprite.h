#pragma once
// Multi-cell pieces: one piece per cell of a block, the top-left one the master that draws
// the block, the others slaves that pass their hits to it. Gold bars and books are what
// vaults and bookshelves release.
#include "framework/List.h"
#include "match/pieces/CandySprite.h"

class BigCandySprite : public CandySprite {
 public:
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  virtual bool isMaster() const { return !_master || _master == this; }
  virtual CandySprite* getMaster() const { return _master ? _master : const_cast<BigCandySprite*>(this); }
  virtual void setMaster(CandySprite* master) { _master = master; }

 protected:
  CandySprite* _master = nullptr;
};

class VaultCandySprite : public BigCandySprite {
 public:
  pro::IntVec2 getCandySize() const override { return {2, 2}; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

class BigcupCandySprite : public BigCandySprite {
 public:
  pro::IntVec2 getCandySize() const override { return {2, 2}; }
  bool isExplodable() const override { return false; }
  bool isMovable() const override { return true; }
};

class BookshelfCandySprite : public BigCandySprite {
 public:
  static BookshelfCandySprite* create() { return engine::create<BookshelfCandySprite>(); }
  pro::IntVec2 getCandySize() const override { return {2, 2}; }

  pro::List<int> _list;
};

class UmbrellaCandySprite : public BigCandySprite {
 public:
  pro::IntVec2 getCandySize() const override { return {2, 2}; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

// Its size follows its variant, which lands with its class.
class PuzzleCandySprite : public BigCandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

class FishboxCandySprite : public BigCandySprite {
 public:
  static FishboxCandySprite* create() { return engine::create<FishboxCandySprite>(); }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }

  pro::List<int> _list;
};

class GoldbarCandySprite : public CandySprite {};
class BookCandySprite : public CandySprite {};
