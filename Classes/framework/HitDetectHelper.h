#pragma once
// Whether a touch hit a node: by its rectangle, optionally padded, and by its actual pixels
// (board items are irregular pictures that overlap their neighbours).
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/scene/Node.h"
#include "framework/List.h"

namespace engine {
class Touch;
}

namespace pro {

class HitDetectHelper {
 public:
  // Holds the one pixel a test read: what the node's picture puts at the tested point.
  class HitDetectHelperNode : public engine::Node {
   public:
    static HitDetectHelperNode* create(engine::Vec2 position);
    using engine::Node::init;
    bool init(engine::Vec2 position);
    // Clears the pixel and the read flag.
    void reset();
    // Byte i of the pixel: 0 red, 1 green, 2 blue, 3 alpha; 0 out of range.
    uint8_t getPixelValue(int i) const;
    bool isRead() const { return _read != 0; }
    engine::Vec2 pixelPosition() const { return _pixelPosition; }
    // Reads the pixel that node's subtree, drawn upright at scale 1 from its own origin, puts
    // at its local point, through the renderer's probe (a 1 x 1 target read back in the GL
    // modes, the CPU evaluation in the null mode); sets the read flag.
    void readPixel(engine::Node* node, engine::Vec2 localPoint);

   private:
    uint8_t _pixel[4] = {0, 0, 0, 0};
    uint8_t _read = 0;
    engine::Vec2 _pixelPosition;
  };

  // Touches and points are in world space; they are converted into the node's own space,
  // where its content rectangle is (0, 0, width, height). The margins px and py widen it to
  // (0, 0, width + px, height + py): to the right and upwards only.

  // Inside the padded rectangle, and with no margin also on an opaque pixel.
  static bool hitObject(engine::Node* node, const engine::Touch* touch, float px = 0, float py = 0);
  static bool hitObject(engine::Node* node, engine::Vec2 point, float px = 0, float py = 0);
  static bool hitObjectJustBounds(engine::Node* node, const engine::Touch* touch, float px = 0,
                                  float py = 0);
  static bool hitObjectJustBounds(engine::Node* node, engine::Vec2 point, float px = 0, float py = 0);
  static bool hitObjectJustPixels(engine::Node* node, const engine::Touch* touch);
  static bool hitObjectJustPixels(engine::Node* node, engine::Vec2 point);

  // The topmost visible direct child hit by rectangle and pixels; null when none, or when the
  // node itself is invisible.
  static engine::Node* hitChildren(engine::Node* node, const engine::Touch* touch);
  // Appends every such child, topmost first; returns how many.
  static int hitChildren(engine::Node* node, const engine::Touch* touch, List<engine::Node*>& hits);
  // Depth-first from the topmost child: a child hit itself wins, else its own children are
  // searched before the next child. Invisible subtrees are skipped.
  static engine::Node* hitAllChildren(engine::Node* node, const engine::Touch* touch);

  // Created on first use, kept until the engine shuts down.
  static HitDetectHelperNode* _helperNode;

 private:
  static bool pixelHit(engine::Node* node, engine::Vec2 localPoint);
  static bool insideContent(const engine::Node* node, engine::Vec2 localPoint, float px, float py);
  static engine::Node* hitAllChildren(engine::Node* node, engine::Vec2 world);
};

}  // namespace pro
