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

class NoteCandySprite;

// The plain candy; it may carry a note, which goes with it.
class ColorCandySprite : public MatchingCandySprite {
 public:
  static constexpr float kRemovalDelay = 0.1f;
  static constexpr float kShrink = 0.06f, kShrinkTime = 0.5f;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  // Takes over the caller's reference to the note.
  void attachNote(NoteCandySprite* note);
  // Hands the note's reference back; null when none is attached.
  NoteCandySprite* detachNote();
  NoteCandySprite* getNote() const { return _note; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;

 protected:
  // Sound, burst, particles, shrink and the note's collection.
  void playRemoval(bool countsForTarget);

  NoteCandySprite* _note = nullptr;
};

// A candy with a countdown of turns (its variant); the level is lost when it reaches 0.
class TimebombCandySprite : public ColorCandySprite {
 public:
  static constexpr const char* kBangFile = "effect/timeBomb_bang.csb";

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  // One turn: false once the count is 0 (a bomb already at 0 is left alone).
  bool updateTime();
  void updateText();
  int getCount() const { return _kind.variant; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;

 private:
  engine::Node* _label = nullptr;
};

// Clears its row; the line operations are shared with the bombs and planes.
class HorizontalCandySprite : public MatchingCandySprite {
 public:
  static constexpr float kLineTime = 0.5f;
  static constexpr float kFirstHit = 1.0f / 6, kHitStep = 0.05f;
  static constexpr int kLineScore = 600;

  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  static float destroyHorizontally(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                   ExplosionReason reason, bool countsForTarget, bool onTile, bool showEffect);
  // The shared walk: rows when horizontal, columns otherwise.
  static float destroyLine(bool horizontal, int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                           bool onTile, bool showEffect);
  // The effect a striped piece runs by its function; own is its line.
  static float fire(CandySprite* piece, bool ownHorizontal, int uid, ExplosionReason reason, bool countsForTarget,
                    bool onTile);
};

// Clears its column.
class VerticalCandySprite : public MatchingCandySprite {
 public:
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  static float destroyVertically(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                 ExplosionReason reason, bool countsForTarget, bool onTile, bool showEffect);
};

// Blasts the cells around it: a diamond, the 7 x 7 square of two bombs, or three rows and
// three columns with a striped candy.
class BombCandySprite : public MatchingCandySprite {
 public:
  static constexpr const char* kFrameFile = "effect/explode_bomb_frame.csb";
  static constexpr float kBlastTime = 0.5f, kLinesTime = 0.7f, kLinesWait = 0.4f;
  static constexpr float kDiamondHit = 0.35f, kRingBase = 0.3f, kRingStep = 0.05f;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  static float destroyBomb(int row, int column, ExplosionReason, CandyColor, IMatchBoard* board, int uid,
                           ExplosionReason, bool, bool onTile);
  static float destroyBigBomb(int row, int column, int, CandyColor colour, IMatchBoard* board, int uid,
                              ExplosionReason, bool, bool onTile);
  static float destroyBombLinearH(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                  ExplosionReason reason, bool countsForTarget, bool onTile);
  static float destroyBombLinearV(int row, int column, CandyColor colour, IMatchBoard* board, int uid,
                                  ExplosionReason reason, bool countsForTarget, bool onTile);

 private:
  static float destroyBombLinear(bool rowsFirst, int row, int column, CandyColor colour, IMatchBoard* board,
                                 int uid, ExplosionReason reason, bool countsForTarget, bool onTile);
  // One blast hit on the piece and the bottom layer of a cell.
  static void hitCell(IMatchBoard* board, int row, int column, float delay, int uid, bool onTile);
};
// The rainbow and the seed fire at the pieces of one colour: the one a combination gives.
class BeamCandySprite : public MatchingCandySprite {
 public:
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override {
    _targetColor = CandyColor::None;
    return MatchingCandySprite::initWithKind(kind, board);
  }
  CandyColor _targetColor = CandyColor::None;
};
class SeedCandySprite : public BeamCandySprite {};
class RainbowCandySprite : public BeamCandySprite {};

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
