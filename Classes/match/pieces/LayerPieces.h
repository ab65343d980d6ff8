#pragma once
// What lies under the pieces: the ground, and the bottom layer of tiles, jelly and ice
// cookies. Jelly and cookies lose a layer per hit through their cell; a ground is revealed
// and collected once the last ice cookie above it has gone.
#include "match/pieces/CandySprite.h"

class GroundCandySprite;

class BottomCandySprite : public CandySprite {
 public:
  // The picture is stretched to fill the cell, whatever its own proportions.
  void updateImage() override;

 protected:
  // Sound and one layer less; false when this was the last layer (the caller removes it).
  bool loseLayer();
  // The removal of the last layer: the base hit without colour or side.
  void removeLastLayer(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction);
};

class TileCandySprite : public BottomCandySprite {
 public:
  bool isExplodable() const override { return false; }
};

class JellyCandySprite : public BottomCandySprite {
 public:
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
};

class IceCookieCandySprite : public BottomCandySprite {
 public:
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  // A cookie laid after its ground (set-up goes row by row) links itself.
  void onEnterBoard(IMatchBoard* board) override;
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;

  GroundCandySprite* _ground = nullptr;
};

class GroundCandySprite : public CandySprite {
 public:
  static constexpr float kImageScale = 0.5f;

  // Rows x columns by variant, down and to the right of its own cell.
  static pro::IntVec2 sizeOfVariant(int variant);
  pro::IntVec2 getCandySize() const override { return sizeOfVariant(_kind.variant); }
  bool covers(int row, int column) const;
  void updateImage() override;
  void onEnterBoard(IMatchBoard* board) override;
  // One ice cookie above it has gone; the last one reveals it.
  void notifyCoverDeath(CandySprite* cover);
  int getCoverCount() const { return _coverCount; }

  int _coverCount = 0;

 private:
  void link(IceCookieCandySprite* cookie);
  void reveal();
};
