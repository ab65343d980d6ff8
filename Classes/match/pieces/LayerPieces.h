#pragma once
// What lies under the pieces: the ground, and the bottom layer of tiles, jelly and ice
// cookies.
#include "match/pieces/CandySprite.h"

class BottomCandySprite : public CandySprite {};

class TileCandySprite : public BottomCandySprite {
 public:
  bool isExplodable() const override { return false; }
};

class JellyCandySprite : public BottomCandySprite {};
class IceCookieCandySprite : public BottomCandySprite {};

class GroundCandySprite : public CandySprite {};
