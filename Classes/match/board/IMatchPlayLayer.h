#pragma once
// What pieces, cells and sources may ask of the play layer: its cell size and piece scale,
// placing pieces on a board's layers, the floating score and the flight to a target icon.
// The play layer implements it; tests give a recording fake.
#include <functional>
#include <string>

#include "engine/base/Math.h"
#include "match/board/CandyKind.h"

namespace engine {
class FiniteTimeAction;
class Node;
}
class CandySprite;
class IMatchBoard;

class IMatchPlayLayer {
 public:
  virtual ~IMatchPlayLayer() = default;

  virtual engine::Size getCellSize() const = 0;
  virtual float getCandyScale() const = 0;

  // Puts an existing main piece on the board's piece layer at (row, column) and enters it.
  virtual void addChildCandy(int row, int column, CandySprite* piece, IMatchBoard* board) = 0;
  // A new bottom piece (tile, jelly, ice cookie) set in the board's bottom grid.
  virtual CandySprite* addNewBottomCandy(int row, int column, const CandyKind& kind,
                                         IMatchBoard* board) = 0;
  // Adds the score to the level and floats it at position (piece-layer space).
  virtual void showScoreLabel(int score, engine::Vec2 position, CandyColor colour) = 0;

  // A scene file (".csb", its named animation or whole timeline once) or the line skeleton
  // (".json") on the effect layer above the pieces; it removes itself at its end after onEnd.
  virtual engine::Node* showEffect(const std::string& file, const char* name, engine::Vec2 position,
                                   float rotation, float scale, std::function<void(engine::Node*)> onEnd,
                                   int z) = 0;
  // A ready node above, or below, the pieces, running action when one is given.
  virtual void showEffect(engine::Node* node, engine::Vec2 position, float rotation, float scale,
                          engine::FiniteTimeAction* action, int z) = 0;
  virtual void showBelowEffect(engine::Node* node, engine::Vec2 position, float rotation, float scale,
                               engine::FiniteTimeAction* action, int z) = 0;
  // Runs an action on the layer itself, for delays that outlive the piece that set them.
  virtual void runLayerAction(engine::FiniteTimeAction* action) = 0;
  // Animations the layer waits on before input, the end check and the next turn (planes
  // taking off and flying).
  virtual void addAnimationCount(int delta) = 0;

  // The level scene's HUD effect layer that pieces fly on; null without a scene.
  virtual engine::Node* getFlightLayer() const = 0;
  // World position and size of target icon index; false when there is no such icon.
  virtual bool getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const = 0;
};
