#pragma once
// The candies that match and the specials they become: plain, striped, bomb, plane, time
// bomb, seed, rainbow, and the note a plain candy may carry. Each class answers its constant
// queries here; its hit and removal behaviour grows in its own source as it lands.
#include "match/pieces/CandySprite.h"

// A piece that swaps, falls and matches, and hits its neighbours as it goes.
class MatchingCandySprite : public CandySprite {
 public:
  bool isMatchable() const override { return true; }
  bool isMovable() const override { return true; }
  bool isEffectiveToNeighbors() const override { return true; }
};

class ColorCandySprite : public MatchingCandySprite {};
class HorizontalCandySprite : public MatchingCandySprite {};
class VerticalCandySprite : public MatchingCandySprite {};
class BombCandySprite : public MatchingCandySprite {};
class TimebombCandySprite : public ColorCandySprite {};
class SeedCandySprite : public MatchingCandySprite {};
class RainbowCandySprite : public MatchingCandySprite {};

// Matches and falls, rides conveyors; its take-off does not hit the neighbours.
class PlaneCandySprite : public CandySprite {
 public:
  bool isMatchable() const override { return true; }
  bool isMovable() const override { return true; }
  bool isConveyable() const override { return true; }
  // The plane's scene file leaves its body blank: it shows the plane of the piece's colour.
  void updateImage() override;
};

class NoteCandySprite : public CandySprite {};
