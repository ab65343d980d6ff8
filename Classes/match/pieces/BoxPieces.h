#pragma once
// Pieces that lose layers to hits: jars, colour boxes, wooden and iron boxes, letters and
// bears. Each hit the base lets through takes a layer or breaks the piece, with its sound and
// break particles.
#include <string>

#include "match/pieces/CandySprite.h"

// Every blocker here answers a hit by its own rule; the base removes it after 0.1 s or keeps it.
class LayeredCandySprite : public CandySprite {
 public:
  static constexpr float kRemovalDelay = 0.1f;
  static constexpr float kSurvives = -1;

 protected:
  // Break particles of the texture at the piece, scaled to the cell width / divisor.
  void scatter(const std::string& texture, float divisor);
  // One layer off and the thinner picture; false when none was left to lose.
  bool peelLayer();
};

class JarCandySprite : public LayeredCandySprite {
 public:
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override {
    return _kind.color == CandyColor::None || colour == _kind.color;
  }
};

class ColorBoxCandySprite : public LayeredCandySprite {
 public:
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override { return colour == _kind.color; }
  bool isBottomCoverable() const override { return true; }
};

class WoodenBoxCandySprite : public LayeredCandySprite {
 public:
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
};

class LetterCandySprite : public LayeredCandySprite {
 public:
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};

class IronBoxCandySprite : public LayeredCandySprite {
 public:
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
};

class BearCandySprite : public LayeredCandySprite {
 public:
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
};
