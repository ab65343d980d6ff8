/*
 * Turns node boxes, lengths and colours into the forms a host overlay uses. Both position methods
 * start from worldBox, and convertToUI then flips the y axis and applies the view's scales.
 * Without a view the scales are 1 and the design height is 720.
 */
#include "bridge/PositionConvert.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"

namespace {

// The node's box in world design points.
engine::Rect worldBox(const engine::Node* parent, const engine::Node* node) {
  if (!node) return {};
  engine::Rect box = node->boundingBox();
  if (!parent) return box;
  engine::Vec2 a = parent->toWorld(box.origin);
  engine::Vec2 b = parent->toWorld({box.maxX(), box.origin.y + box.size.height});
  // A parent with a negative scale swaps the two corners, so min and abs restore a lower-left
  // origin and a positive size.
  return {std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y)};
}

}  // namespace

engine::Rect PositionConvert::convertToUI(const engine::Node* parent, const engine::Node* node) {
  engine::Rect box = worldBox(parent, node);
  engine::View* view = engine::Director::instance().view();
  float sx = view ? view->scaleX() : 1, sy = view ? view->scaleY() : 1;
  float designHeight = view ? view->designSize().height : 720;
  // Flips y by measuring from the top of the design area: with height 720 and scale 1, a box at y
  // 100 that is 50 high gets 720 - 150 = 570.
  return {box.origin.x * sx, (designHeight - (box.origin.y + box.size.height)) * sy,
          box.size.width * sx, box.size.height * sy};
}

engine::Vec2 PositionConvert::convertToParent(const engine::Node* parent,
                                              const engine::Node* node) {
  engine::Rect box = worldBox(parent, node);
  return {box.origin.x, box.origin.y + box.size.height};
}

engine::Rgba PositionConvert::int2rgb(int value) {
  // Works on unsigned bits so that shifts of a negative value are plain; the top byte is ignored
  // and alpha is set to 255.
  uint32_t v = static_cast<uint32_t>(value);
  return engine::Rgba(static_cast<uint8_t>(v & 0xff), static_cast<uint8_t>((v >> 8) & 0xff),
                      static_cast<uint8_t>((v >> 16) & 0xff), 255);
}

int PositionConvert::rgb2int(engine::Rgba c) {
  // Alpha is dropped: r 1, g 2, b 3 gives 1 + 512 + 196608 = 197121.
  return static_cast<int>(uint32_t(c.r) | uint32_t(c.g) << 8 | uint32_t(c.b) << 16);
}

float PositionConvert::convertSize(float length) {
  engine::View* view = engine::Director::instance().view();
  if (!view) return length;
  return length * std::min(view->scaleX(), view->scaleY());
}
