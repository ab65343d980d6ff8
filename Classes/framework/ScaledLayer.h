#pragma once
// Undoes, node by node, the exact-fit stretch of the 1280 x 720 design space on screens that
// are not 16:9. The values are shared by every layer and computed once.
#include "engine/base/Math.h"
#include "engine/scene/Layer.h"

namespace engine {
class Node;
}

namespace pro {

// How a node's own aspect is corrected.
enum class ScaleMode : int {
  Stretch = 0,  // back to the stretched look (a child of a fitted parent)
  Fit = 1,      // undistorted at the smaller axis scale
  Fill = 2,     // undistorted at the larger axis scale, covering the screen
};

enum class VerticalAnchor : int { Center = 0, Top = 1, Bottom = 2 };
enum class HorizontalAnchor : int { Center = 0, Left = 1, Right = 2 };

class ScaledLayer : public engine::Layer {
 public:
  static ScaledLayer* create();
  ScaledLayer() = default;
  ~ScaledLayer() override = default;

  bool init() override;

  // Reads the frame size and design resolution once; later calls do nothing.
  static void initValues();
  // Back to "not computed" (tests, which run several frame sizes in one process).
  static void resetValues();

  // Corrects the node's scale in place; multiplies into the scale it already has.
  static void adjustNodeScale(engine::Node* node, ScaleMode mode);

  // Wraps node in a new holder added to parent at z, so the node is drawn undistorted and,
  // anchored to an edge, keeps its scaled design distance to that edge.
  static void addChildLayout(engine::Node* parent, engine::Node* node, ScaleMode mode,
                             engine::Vec2 position, VerticalAnchor v, HorizontalAnchor h,
                             int z = 0);
  void addChildLayout(engine::Node* node, ScaleMode mode, engine::Vec2 position,
                      VerticalAnchor v, HorizontalAnchor h, int z = 0);

  static engine::Size _screenSize;
  static engine::Size _designSize;
  static float _scaleX;
  static float _scaleY;
  // _scaleY / _scaleX; 0 until computed.
  static float _rateYX;
};

// Adds a dialog's 1280 x 720 root (anchor and position at the origin) to parent, centred
// and undistorted.
void addRootChild(engine::Node* parent, engine::Node* root);

}  // namespace pro
