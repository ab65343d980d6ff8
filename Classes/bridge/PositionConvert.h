#pragma once
// Screen conversions for host overlays; nothing in the game calls them.
#include "engine/base/Math.h"

namespace engine {
class Node;
}

class PositionConvert {
 public:
  // The node's top-left corner and size in device pixels (y down from the top).
  static engine::Rect convertToUI(const engine::Node* parent, const engine::Node* node);
  // The node's top-left corner in world design points (y up).
  static engine::Vec2 convertToParent(const engine::Node* parent, const engine::Node* node);
  // The packed value keeps red in its low byte: int2rgb(0x0000ff) is pure red.
  static engine::Rgba int2rgb(int value);
  static int rgb2int(engine::Rgba colour);
  // A design length in device pixels, by the smaller of the view's two scales.
  static float convertSize(float length);
};
