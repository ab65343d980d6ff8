#pragma once
// The candies that match and the specials they become: plain, striped, bomb, plane, time
// bomb, seed, rainbow, and the note a plain candy may carry. Each class answers its constant
// queries here; its hit and removal behaviour grows in its own source as it lands.
#include <string>

#include "framework/List.h"
#include "match/pieces/CandySprite.h"

namespace engine {
class FiniteTimeAction;
}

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
  // Takes over the caller's reference to a note still flying here; it is attached on landing.
  void awaitNote(NoteCandySprite* note) { _note = note; }
  // Hands the note's reference back; null when none is attached. A note still in flight
  // stops there and no longer holds the board's flying count.
  NoteCandySprite* detachNote();
  NoteCandySprite* getNote() const { return _note; }
  TargetPieceState getTargetPieceState() const override {
    TargetPieceState state;
    state.carriesNote = _note != nullptr;
    return state;
  }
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
// The rainbow and the seed fire beams at the pieces of one colour (the one a combination
// gives, else a drawn one) and, doubled up, sweep the whole board; the two share the beams,
// the blast and the sweep here and differ only in what the beams do to a reached piece.
class BeamCandySprite : public MatchingCandySprite {
 public:
  static constexpr float kBlastTime = 1.6666666f, kSweepTime = 2.6f;
  static constexpr float kBeamSpread = 0.7f, kBeamStart = 1.0f / 6, kBeamStretch = 0.3f, kBeamHold = 0.25f;
  static constexpr float kSweepStep = 0.05f;
  static constexpr int kBeamScore = 600;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override {
    _targetColor = CandyColor::None;
    return MatchingCandySprite::initWithKind(kind, board);
  }
  // A rainbow or a seed survives every hit but a match and a direct one.
  static bool setsOff(ExplosionReason reason) {
    return reason == ExplosionReason::Match || reason == ExplosionReason::Direct;
  }
  // The pieces a beam reaches: alive, of the colour, matchable, settled, not seeds, on cells
  // that do not block matches; shuffled with pro::Math.
  static void listBeamTargets(IMatchBoard* board, CandyColor colour, pro::List<CandySprite*>& pieces);
  // One beam per reached piece from the cell's centre. A seed's beams recolour into own
  // (function Normal) and hit only what they converted; a rainbow's convert into own pieces'
  // colours. The blast effect file holds the busy counter for the blast's time.
  static void fireBeams(int row, int column, IMatchBoard* board, CandyColor target, CandyFunction function,
                        bool seed, CandyColor own, const std::string& blastFile, int uid, bool onTile);
  // The board-wide clear: the darkening, the effect held for the sweep time (with the seed's
  // picture under its child when given) and every settled explodable piece hit by distance.
  static void sweepBoard(int row, int column, IMatchBoard* board, const char* file, float darkWidth,
                         engine::Node* picture, int uid, bool onTile);

  CandyColor _targetColor = CandyColor::None;
};

// Grows with each match it is part of (variant 0, 1, then 2: grown). Grown it has no colour,
// matches no more and, set off, recolours the candies of one other colour into its own or,
// from a combination, turns them into specials of its own colour.
class SeedCandySprite : public BeamCandySprite {
 public:
  static constexpr const char* kBigFile = "effect/explode_bigseed_zoo.csb";
  static constexpr float kDarkWidth = 1280;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  CandyColor getCandyColor() const override { return _kind.variant >= 2 ? CandyColor::None : _kind.color; }
  bool isGrown() const { return _kind.variant >= 2; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  static float destroySeed(int row, int column, CandyColor target, CandyColor own, IMatchBoard* board,
                           CandyFunction function, int uid, ExplosionReason reason, bool countsForTarget,
                           bool onTile);
  static float destroyBigSeed(int row, int column, engine::Node* picture, IMatchBoard* board, int uid,
                              ExplosionReason reason, bool countsForTarget, bool onTile);
};

// Made from a line of five; colourless. Beams reach every candy of its target colour.
class RainbowCandySprite : public BeamCandySprite {
 public:
  static constexpr const char* kBlastFile = "effect/explode_rainbow.csb";
  static constexpr const char* kBigFile = "effect/explode_bigrainbow_zoo.csb";
  static constexpr float kDarkWidth = 1920;

  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  static float destroyRainbow(int row, int column, CandyColor target, IMatchBoard* board, CandyFunction function,
                              int uid, ExplosionReason reason, bool countsForTarget, bool onTile);
  static float destroyBigRainbow(int row, int column, IMatchBoard* board, int uid, ExplosionReason reason,
                                 bool countsForTarget, bool onTile);
};

// Matches and falls, rides conveyors. Set off it hits its four neighbours and takes off as a
// paper plane that lands on the cell the target search scores best, carrying a line or a
// blast there from a combination; two planes make a big one that launches three.
class PlaneCandySprite : public CandySprite {
 public:
  static constexpr float kTakeOffTime = 0.8f, kBigTakeOffTime = 0.5f;
  static constexpr int kHitScore = 600;
  static constexpr const char* kLandingFile = "effect/explode_by_plane.csb";
  static constexpr const char* kBigFile = "effect/explode_bigplane.csb";

  bool isMatchable() const override { return true; }
  bool isMovable() const override { return true; }
  bool isConveyable() const override { return true; }
  // The plane's scene file leaves its body blank: it shows the plane of the piece's colour.
  void updateImage() override;
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;

  static float destroyPlane(int row, int column, IMatchBoard* board, CandyFunction carried, int uid,
                            ExplosionReason reason, bool countsForTarget, bool onTile, CandyColor colour);
  static float destroyBigPlane(int row, int column, IMatchBoard* board, int uid, ExplosionReason reason,
                               bool countsForTarget, bool onTile, CandyColor colour);
  // A pooled flying plane showing the colour's plane; a bare node when the pool has none.
  static engine::Node* prepareFlyingPlane(CandyFunction, bool, CandyColor colour);
  // The landing cell by priority, not one another plane is heading for while a free one of
  // the same threshold is left; null when the board has no cell a plane could hit.
  static Cell* findTarget(IMatchBoard* board, bool onTile);
  // Launches the plane node (already on the effect layer); a plane with nowhere to land is
  // dropped.
  static void flyToHitTarget(engine::Node* plane, IMatchBoard* board, int uid, CandyFunction carried, bool onTile);
  static engine::FiniteTimeAction* makeFlyAnimation(engine::Node* plane, engine::Vec2 target, IMatchBoard* board);
};

// The cells planes in flight are heading for, one entry per plane.
extern pro::List<pro::IntVec2> gReservedPlaneTargets;

class NoteCandySprite : public CandySprite {};
