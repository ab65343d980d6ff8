/*
 * Measures how unevenly the design space is stretched onto the screen and cancels that stretch
 * through node scales and positions. The static values are filled by initValues(), which each
 * correcting function calls first, so callers need no set-up beyond a usable view. A ratio above 1
 * means the screen is taller in shape than the design, below 1 wider, and each correction touches
 * one axis only.
 */
#include "framework/ScaledLayer.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"

namespace pro {

using engine::Node;
using engine::Size;
using engine::Vec2;

Size ScaledLayer::_screenSize;
Size ScaledLayer::_designSize;
float ScaledLayer::_scaleX = 0;
float ScaledLayer::_scaleY = 0;
float ScaledLayer::_rateYX = 0;

namespace {

// The dialogs' root files are laid out for this size whatever the design resolution says.
constexpr float kRootWidth = 1280;
constexpr float kRootHeight = 720;

// A value that was never computed (or could not be) corrects nothing.
bool computed() { return ScaledLayer::_rateYX > 0; }

}  // namespace

ScaledLayer* ScaledLayer::create() { return engine::create<ScaledLayer>(); }

bool ScaledLayer::init() {
  if (!Layer::init()) return false;
  initValues();
  return true;
}

void ScaledLayer::initValues() {
  // The ratio doubles as the "already computed" flag, so it is written only after both sizes have
  // passed the check below.
  if (_rateYX != 0) return;
  engine::Director& director = engine::Director::instance();
  engine::View* view = director.view();
  Size screen = view ? view->frameSize() : director.frameSize();
  Size design = view ? view->designSize() : director.winSize();
  if (screen.width <= 0 || screen.height <= 0 || design.width <= 0 || design.height <= 0) {
    // Left uncomputed: a later call retries once the view exists.
    engine::log::error("ScaledLayer: no usable frame size (%gx%g) or design size (%gx%g)",
                       screen.width, screen.height, design.width, design.height);
    return;
  }
  _screenSize = screen;
  _designSize = design;
  _scaleX = screen.width / design.width;
  _scaleY = screen.height / design.height;
  // A 1280 x 960 screen with a 1280 x 720 design gives scales 1 and 1.333, so the ratio is 1.333.
  _rateYX = _scaleY / _scaleX;
}

void ScaledLayer::resetValues() {
  _screenSize = Size();
  _designSize = Size();
  _scaleX = 0;
  _scaleY = 0;
  _rateYX = 0;
}

void ScaledLayer::adjustNodeScale(Node* node, ScaleMode mode) {
  if (!node) return;
  initValues();
  const float r = _rateYX;
  if (!computed() || r == 1) return;
  const float sx = node->scaleX(), sy = node->scaleY();
  const bool taller = r > 1;
  // With r = 4/3, Fit multiplies y by 3/4 so both axes end at the smaller scale, and Fill
  // multiplies x by 4/3 so both end at the larger. Stretch is the exact inverse of Fit. Repeated
  // calls compound.
  switch (mode) {
    case ScaleMode::Stretch:
      if (taller) node->setScale(sx, sy * r);
      else node->setScale(sx / r, sy);
      break;
    case ScaleMode::Fit:
      if (taller) node->setScale(sx, sy / r);
      else node->setScale(sx * r, sy);
      break;
    case ScaleMode::Fill:
      if (taller) node->setScale(sx * r, sy);
      else node->setScale(sx, sy / r);
      break;
    default:
      break;
  }
}

void ScaledLayer::addChildLayout(Node* parent, Node* node, ScaleMode mode, Vec2 position,
                                 VerticalAnchor v, HorizontalAnchor h, int z) {
  if (!parent || !node) return;
  if (node->parent()) {
    engine::log::error("ScaledLayer: addChildLayout given a node that already has a parent");
    return;
  }
  // Called before any scaled layer was initialised, the holder would get scale 0.
  initValues();
  Node* holder = Node::create();
  Vec2 p = position;
  const float r = _rateYX;
  const bool fit = mode == ScaleMode::Fit, fill = mode == ScaleMode::Fill;
  if (computed() && r != 1 && (fit || fill)) {
    // s is the uniform screen scale wanted; one axis already has it, so the holder corrects the
    // other. On a 1600 x 720 screen (scales 1.25 and 1, r = 0.8), Fit gives s = 1. Design x = 1180
    // anchored right becomes (1600 - 100) / 1.25 = 1200, drawn at pixel 1500, still 100 from the
    // edge.
    const float s = fit ? std::min(_scaleX, _scaleY) : std::max(_scaleX, _scaleY);
    const bool correctX = fit ? r < 1 : r > 1;
    if (correctX) {
      holder->setScale(r, 1);
      if (h == HorizontalAnchor::Left)
        p.x = s * position.x / _scaleX;
      else if (h == HorizontalAnchor::Right)
        p.x = (_screenSize.width - s * (_designSize.width - position.x)) / _scaleX;
    } else {
      holder->setScale(1, 1 / r);
      if (v == VerticalAnchor::Bottom)
        p.y = s * position.y / _scaleY;
      else if (v == VerticalAnchor::Top)
        p.y = (_screenSize.height - s * (_designSize.height - position.y)) / _scaleY;
    }
  }
  // The holder carries the position and the correction, so the node's own scale stays free for its
  // owner.
  node->setPosition(Vec2(0, 0));
  holder->setPosition(p);
  holder->addChild(node);
  parent->addChild(holder, z);
}

void ScaledLayer::addChildLayout(Node* node, ScaleMode mode, Vec2 position, VerticalAnchor v,
                                 HorizontalAnchor h, int z) {
  addChildLayout(this, node, mode, position, v, h, z);
}

void addRootChild(Node* parent, Node* root) {
  if (!parent || !root) return;
  ScaledLayer::initValues();
  const float r = ScaledLayer::_rateYX;
  // Centres the root along the axis that Fit is about to shrink. With r = 4/3 the height becomes
  // 540 of 720, so y = 90 leaves equal bands above and below; with r = 0.8, x = 128.
  if (r > 1)
    root->setPosition(Vec2(root->position().x, (1 - 1 / r) * kRootHeight * 0.5f));
  else if (r > 0 && r < 1)
    root->setPosition(Vec2((1 - r) * kRootWidth * 0.5f, root->position().y));
  ScaledLayer::adjustNodeScale(root, ScaleMode::Fit);
  parent->addChild(root);
}

}  // namespace pro
