#pragma once
// Padlocks, buttons, mirrors and lava: pieces that act on other cells when they go. A padlock
// opens the chains waiting for it, a button group goes off in a chain, a mirror leaves a candy
// of the breaking match's colour, and broken lava keeps the lava from spreading that turn.
#include "engine/base/Ref.h"
#include "match/pieces/CandySprite.h"

namespace engine {
class Timeline;
}

class PadlockCandySprite : public CandySprite {
 public:
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override { return colour == _kind.color; }
  bool isBottomCoverable() const override { return true; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  void updateImage() override;
  // The chain on the padlock's cell, and its group, wait for this lock.
  void linkWithChains();
  int getLockId() const { return _lockId; }

 private:
  int _lockId = 0;
  // Every padlock of a run has its own id, so it is never reset.
  inline static int _lockCounter = 0;
};

class ButtonCandySprite : public CandySprite {
 public:
  static constexpr float kChainStep = 0.05f;
  static constexpr const char* kLineFile = "effect/button_line.csb";

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  void onEnterBoard(IMatchBoard* board) override;
  void updateImage() override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  // Another alive button of the same group.
  bool isLinkedTo(const CandySprite* other) const;

  struct Line {
    engine::RefPtr<engine::Node> node;
    engine::RefPtr<engine::Timeline> timeline;
  };
  // Bits of the linked neighbours (1 up, 2 left, 4 down, 8 right).
  int _linkMask = 0;
  // The lines to the left and upper neighbours: each pair shows one, the lower or right-hand
  // button's.
  Line _hLine, _vLine;

 private:
  void showLine(Line& line, bool linked, engine::Vec2 at, float rotation);
  void explodeLine(Line& line, bool odd);
  void dropLines();
};

class MirrorCandySprite : public CandySprite {
 public:
  static constexpr float kAppearTime = 0.3f;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isMovable() const override { return true; }
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override {
    return colour != CandyColor::None;
  }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  void onAfterDestroy() override;

  // The colour of the match that broke it; none for any other hit.
  CandyColor _turnColour = CandyColor::None;
};

class LavaCandySprite : public CandySprite {
 public:
  // Lava pieces exploded since the last turn: the lava's hit raises it, the board reads and
  // clears it at each new turn. While above 0 the lava does not spread.
  inline static int _explodedCount = 0;

  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
};
