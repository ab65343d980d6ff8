#pragma once
// Collectables and the pieces that release them: drops, fireplaces, key bags, compasses,
// mouse boxes, pencil boxes and fish, and the keys, mice and pencils they give. A released
// collectable never stands on a cell: it flies from its source to the target icon at once.
#include "engine/base/Ref.h"
#include "framework/IntVec2.h"
#include "framework/List.h"
#include "match/pieces/CandySprite.h"

namespace pieces {

// When a level target still needs the kind's type, a piece of the kind leaves from the world
// point of source's cell and flies to its icon; false when nothing needs it.
bool releaseCollectable(CandySprite* source, const CandyKind& kind, engine::Vec2 world);

}  // namespace pieces

class DropCandySprite : public CandySprite {
 public:
  bool isExplodable() const override { return false; }
  bool isMovable() const override { return true; }
  // At each new turn: "toggle" once, then "normal" looped.
  void updateShow();
};

class FireplaceCandySprite : public CandySprite {
 public:
  static constexpr const char* kFlameFrame = "images/plist/img_candy/fire_flame.png";

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  void updateShow();
};

class KeybagCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  bool isBottomImpossible() const override { return true; }
  // A key for every hit; the bag stays.
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
};

class CompassCandySprite : public CandySprite {
 public:
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  // Only the hit that breaks the last cover over it brings it out.
  void destroy(int uid, ExplosionReason reason, int score, bool onTile, pro::TDirection direction,
               CandyColor colour, pro::TDirection side) override;
  using CandySprite::destroy;
};

class MouseCandySprite;

class MouseboxCandySprite : public CandySprite {
 public:
  static constexpr int kLayerNodes = 4;
  static constexpr float kExitDelay = 0.3f;
  static constexpr float kCaughtScale = 0.8333333f;
  static constexpr const char* kCaughtFile = "effect/explode_mouse.csb";

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  void onEnterBoard(IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  TargetPieceState getTargetPieceState() const override { return {false, false, false, false, holdsMouse()}; }

  void enterMouse(MouseCandySprite* mouse, pro::Direction direction);
  void exitMouse();
  bool holdsMouse() const { return _mouse.get() != nullptr; }
  int getLayersLeft() const { return _layersLeft; }
  // Free for a running mouse: standing, empty and not awaited by another.
  bool canShelter() const;

  int _layersLeft = 0;
  engine::RefPtr<MouseCandySprite> _mouse;
  engine::RefPtr<MouseCandySprite> _incoming;

 private:
  void showLayers();
  engine::Node* _layers[kLayerNodes] = {};
};

class PencilboxCandySprite : public CandySprite {
 public:
  static constexpr int kPencils = 4;

  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  void onEnterBoard(IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor colour, pro::TDirection) const override {
    return colour != CandyColor::None && hasColor(colour);
  }
  bool isBottomCoverable() const override { return true; }
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;
  // The slot a hit of the colour takes (colour 0: a random remaining one); -1 for none.
  int getIndex(CandyColor colour) const;
  bool hasColor(CandyColor colour) const;
  int getPencilsLeft() const { return _pencilsLeft; }
  CandyColor getPencilColor(int slot) const { return _colours[slot]; }

 private:
  int _pencilsLeft = kPencils;
  CandyColor _colours[kPencils] = {};
  engine::Node* _pencils[kPencils] = {};
};

class MouseCandySprite : public CandySprite {
 public:
  static constexpr float kRunTime = 0.4f;
  static constexpr float kShowDelay = 0.2f;

  // Runs from its start cell to a free neighbouring box, or back to its own.
  void move();
  // Into the box at its target cell, or collected when that box cannot take it.
  void attachToBox();

  pro::IntVec2 _from{-1, -1};
  pro::IntVec2 _to{-1, -1};
  pro::Direction _direction = pro::Direction::None;
};

class FishCandySprite : public CandySprite {
 public:
  static FishCandySprite* create() { return engine::create<FishCandySprite>(); }
  bool initWithKind(const CandyKind& kind, IMatchBoard* board) override;
  bool isExplodableByNeighbor(CandyColor, pro::TDirection) const override { return true; }
  bool isBottomCoverable() const override { return true; }
  // One hit per explosion id; the second goes.
  float destroyByFunction(int uid, ExplosionReason reason, bool countsForTarget, bool onTile,
                          CandyColor colour) override;

  pro::List<int> _list;
};

class KeyCandySprite : public CandySprite {};
class PencilCandySprite : public CandySprite {};
