#pragma once
// Pieces that change each turn: crowns, crystals, lamps, telephones, watches, fans and
// gramophones. The board's turn hooks step them; each answers hits by its own state.
#include "engine/base/Ref.h"
#include "match/pieces/CandySprite.h"

class CrownCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return _kind.variant == 0; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  void updateImage() override;
  // Shown (variant 0) and hidden (1) in turn.
  void updateState();
};

class CrystalCandySprite : public CandySprite {
 public:
  static constexpr const char* kBallFrame = "images/plist/img_candy/Oven_ball.png";

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  // Lit turns left (the variant) go down by one.
  void updateState();

 private:
  engine::RefPtr<engine::Node> _ball;
};

class LampCandySprite : public CandySprite {
 public:
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return _kind.variant != 0; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;

  // The beam that lit the lamp also hits it as a neighbour; that second hit is ignored.
  int _rainbowUid = -1;
};

class TelephoneCandySprite : public CandySprite {
 public:
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return _active; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return !_active; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  TargetPieceState getTargetPieceState() const override {
    TargetPieceState state;
    state.ringing = _active;
    return state;
  }
  void setActive(bool active);
  bool isActive() const { return _active; }

  // Restarts the count so that telephones ring at once.
  static void onFirstTurnStart(IMatchBoard* board);
  // Every third turn one to three telephones ring, the ringing ones silenced first.
  static void onNewTurn(IMatchBoard* board);
  static int getTurnCounter() { return _turnCounter; }

 private:
  bool _active = false;
  inline static int _turnCounter = -1;
};

class WatchCandySprite : public CandySprite {
 public:
  // The hand position every watch has to reach; -1 while none is chosen.
  inline static int _target = -1;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  void onEnterBoard(IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return !_done && _mayTurn; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return !_done; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  TargetPieceState getTargetPieceState() const override {
    TargetPieceState state;
    state.isCurrentWatch = _done;
    return state;
  }
  // Locks the watch on the target: green marks, no more hits.
  void activate();
  // Chooses the target once more than half of all watches show one hand.
  void checkWatchState();
  static void onFirstTurnStart() { _target = -1; }

  int hand() const { return _kind.variant; }
  bool _touched = false, _done = false, _mayTurn = false, _turning = false;

 private:
  void onTurned();
  void showMark(const char* name, bool visible);
};

class FanCandySprite : public CandySprite {
 public:
  static constexpr float kTurnTime = 0.45f;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor, pro::TDirection side) const override;
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  // A quarter turn clockwise, the open sides with it.
  void rotate();

  // The open sides (pro::TDirection values); the second only while the variant is 2.
  int _sides[2] = {0, 0};

 private:
  engine::Node* _pivot = nullptr;
  engine::Node* _h2 = nullptr;
};

class GramophoneCandySprite : public CandySprite {
 public:
  static constexpr float kNoteGap = 0.12f, kNoteFlightTime = 0.6f;

  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return true; }
  // Gathers the hit; the gramophone never goes.
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  // With three or more hits gathered, one note fewer than two below the count.
  void emitNotes();
  // One note flown onto a plain candy that has none and awaits none.
  void emitNote();
};
