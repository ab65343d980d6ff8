/*
 * Decides whether a touch or point hits a node, by its content box, by its pixel, or by both.
 * Points are moved into the node's local space first; the pixel test then has the renderer probe
 * one point and stores the colour in a shared helper node. The child searches build on hitObject
 * with no padding, so there a hit needs both the box and the pixel.
 */
#include "framework/HitDetectHelper.h"

#include <vector>

#include "engine/events/Touch.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace pro {

using engine::Node;
using engine::Touch;
using engine::Vec2;

HitDetectHelper::HitDetectHelperNode* HitDetectHelper::_helperNode = nullptr;

// ---- HitDetectHelperNode ----

HitDetectHelper::HitDetectHelperNode* HitDetectHelper::HitDetectHelperNode::create(Vec2 position) {
  return engine::create<HitDetectHelperNode>(position);
}

bool HitDetectHelper::HitDetectHelperNode::init(Vec2 position) {
  if (!Node::init()) return false;
  _pixelPosition = position;
  reset();
  return true;
}

void HitDetectHelper::HitDetectHelperNode::reset() {
  for (uint8_t& b : _pixel) b = 0;
  _read = 0;
}

uint8_t HitDetectHelper::HitDetectHelperNode::getPixelValue(int i) const {
  return i >= 0 && i < 4 ? _pixel[i] : 0;
}

void HitDetectHelper::HitDetectHelperNode::readPixel(Node* node, Vec2 localPoint) {
  const engine::Rgba c = engine::Director::instance().renderer().probe(node, localPoint);
  _pixel[0] = c.r;
  _pixel[1] = c.g;
  _pixel[2] = c.b;
  _pixel[3] = c.a;
  _read = 1;
}

// ---- tests ----

namespace {

// The helper node belongs to one engine: dropped when the renderer resets (engine start and
// shutdown), so no node outlives the director it was made under.
void ensureResetHook() {
  // The hook is added once and stays registered. After a reset _helperNode is null, and the next
  // pixel test makes a new node under the same hook.
  static bool installed = false;
  if (installed) return;
  installed = true;
  engine::Renderer::addResetHook([] {
    if (HitDetectHelper::_helperNode) {
      HitDetectHelper::_helperNode->release();
      HitDetectHelper::_helperNode = nullptr;
    }
  });
}

}  // namespace

bool HitDetectHelper::pixelHit(Node* node, Vec2 localPoint) {
  if (!node) return false;
  if (!_helperNode) {
    ensureResetHook();
    _helperNode = HitDetectHelperNode::create(Vec2());
    if (!_helperNode) return false;
    // This reference keeps the node alive between tests; the reset hook releases it.
    _helperNode->retain();
  } else {
    _helperNode->reset();
  }
  _helperNode->readPixel(node, localPoint);
  for (int i = 0; i < 4; ++i)
    if (_helperNode->getPixelValue(i) != 0) return true;
  return false;
}

bool HitDetectHelper::insideContent(const Node* node, Vec2 p, float px, float py) {
  const engine::Size s = node->contentSize();
  // Edges count as inside. Padding moves only the right and top limits: with width 100 and px 10,
  // x 110 hits and x -1 misses.
  return p.x >= 0 && p.y >= 0 && p.x <= s.width + px && p.y <= s.height + py;
}

bool HitDetectHelper::hitObject(Node* node, const Touch* touch, float px, float py) {
  return touch && hitObject(node, touch->location(), px, py);
}

bool HitDetectHelper::hitObject(Node* node, Vec2 point, float px, float py) {
  if (!node) return false;
  const Vec2 p = node->toLocal(point);
  if (!insideContent(node, p, px, py)) return false;
  // Positive padding on either axis makes the box decide alone and skips the pixel test, for
  // points within the unpadded content as well.
  if (px > 0 || py > 0) return true;
  return pixelHit(node, p);
}

bool HitDetectHelper::hitObjectJustBounds(Node* node, const Touch* touch, float px, float py) {
  return touch && hitObjectJustBounds(node, touch->location(), px, py);
}

bool HitDetectHelper::hitObjectJustBounds(Node* node, Vec2 point, float px, float py) {
  return node && insideContent(node, node->toLocal(point), px, py);
}

bool HitDetectHelper::hitObjectJustPixels(Node* node, const Touch* touch) {
  return touch && hitObjectJustPixels(node, touch->location());
}

bool HitDetectHelper::hitObjectJustPixels(Node* node, Vec2 point) {
  return node && pixelHit(node, node->toLocal(point));
}

Node* HitDetectHelper::hitChildren(Node* node, const Touch* touch) {
  if (!node || !touch || !node->isVisible()) return nullptr;
  const auto& children = node->children();
  // Runs from the last child to the first, so the latest in the list wins where several overlap.
  // The decrement inside the test lets an unsigned index stop after 0 without wrapping.
  for (size_t i = children.size(); i-- > 0;) {
    Node* c = children[i].get();
    if (c->isVisible() && hitObject(c, touch->location(), 0, 0)) return c;
  }
  return nullptr;
}

// Looks at direct children only. Hits are appended, last child first, without clearing the list;
// the result counts just those added by this call.
int HitDetectHelper::hitChildren(Node* node, const Touch* touch, List<Node*>& hits) {
  if (!node || !touch || !node->isVisible()) return 0;
  int found = 0;
  const auto& children = node->children();
  for (size_t i = children.size(); i-- > 0;) {
    Node* c = children[i].get();
    if (c->isVisible() && hitObject(c, touch->location(), 0, 0)) {
      hits.add(c);
      ++found;
    }
  }
  return found;
}

Node* HitDetectHelper::hitAllChildren(Node* node, const Touch* touch) {
  return touch ? hitAllChildren(node, touch->location()) : nullptr;
}

Node* HitDetectHelper::hitAllChildren(Node* node, Vec2 world) {
  if (!node || !node->isVisible()) return nullptr;
  // A snapshot: nothing here should change the tree, but the list is not ours.
  const std::vector<engine::RefPtr<Node>> children = node->children();
  for (size_t i = children.size(); i-- > 0;) {
    Node* c = children[i].get();
    if (!c->isVisible()) continue;
    // A child is tested before its own descendants, so a hit on it hides anything deeper. If it
    // misses, its subtree is still searched, because descendants may lie outside its box, and that
    // happens before earlier siblings are tried.
    if (hitObject(c, world, 0, 0)) return c;
    if (Node* deeper = hitAllChildren(c, world)) return deeper;
  }
  return nullptr;
}

}  // namespace pro
