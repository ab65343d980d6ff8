#pragma once
// Covers laid over a cell's piece (ice, wire, chain): they take the cell's hits first and
// add their layers to the cell's blocking counters while attached.
#include "framework/List.h"
#include "match/pieces/CandySprite.h"

class TopCandySprite : public CandySprite {
 public:
  // Called when the cover joins or leaves its cell's cover stack.
  virtual void onAttach() {}
  virtual void onDetach() {}
};

class FrozenCandySprite : public TopCandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
};

class TiedCandySprite : public TopCandySprite {};

class ChainedCandySprite : public TopCandySprite {
 public:
  static ChainedCandySprite* create() { return engine::create<ChainedCandySprite>(); }
  bool isBottomCoverable() const override { return true; }

  pro::List<int> _list;
};
