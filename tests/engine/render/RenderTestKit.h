#pragma once
// Nodes shared by the render tests on the null and the GL device: an 8 x 8 texture whose
// transparent corner and single green texel make misses and flips visible, a scissor node,
// and the probe's hit table that the CPU and the GL probe must both answer.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/render/ClippingNode.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/Sprite.h"

namespace rendertest {

inline const engine::Rgba kRed(255, 0, 0, 255);
inline const engine::Rgba kClear(0, 0, 0, 0);

// 8 x 8 opaque red with a transparent 2 x 2 top-left corner (top row first), and a green
// texel at the top-right so flips are visible.
inline engine::Texture* cornerTexture() {
  engine::Image img = engine::Image::filled(8, 8, kRed);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) img.setPixel(x, y, kClear);
  img.setPixel(7, 0, engine::Rgba(0, 255, 0, 255));
  return engine::Texture::create(std::move(img), "corner");
}

inline engine::Sprite* anchoredAtOrigin(engine::Texture* t) {
  engine::Sprite* s = engine::Sprite::createWithTexture(t);
  s->setAnchorPoint(engine::Vec2(0, 0));
  return s;
}

// The corner sprite clipped by a white 4 x 8 stencil over its left half.
inline engine::ClippingNode* clipOverCorner(bool inverted) {
  auto* clip = engine::ClippingNode::create(engine::ColorLayer::create(engine::Rgba(255, 255, 255, 255), 4, 8));
  clip->setInverted(inverted);
  clip->addChild(anchoredAtOrigin(cornerTexture()));
  return clip;
}

// A blue 8 x 8 layer clipped by the corner sprite itself, so its texels' alpha decides.
inline engine::ClippingNode* blueClippedByCorner() {
  auto* clip = engine::ClippingNode::create(anchoredAtOrigin(cornerTexture()));
  clip->addChild(engine::ColorLayer::create(engine::Rgba(0, 0, 255, 255), 8, 8));
  return clip;
}

inline bool hit(engine::Rgba c) { return c.r || c.g || c.b || c.a; }

// Pushes a world scissor rectangle around its children.
struct Scissored : engine::Node {
  engine::Rect rect;
  void visit(engine::Renderer& r, const engine::Affine& parent, uint32_t flags) override {
    r.pushScissor(rect);
    engine::Node::visit(r, parent, flags);
    r.popScissor();
  }
};

// The corner sprite with an odd position, rotation, scale and anchor: the probe ignores them.
inline engine::Sprite* oddlyPlacedCornerSprite() {
  engine::Sprite* s = engine::Sprite::createWithTexture(cornerTexture());
  s->setPosition(engine::Vec2(30, 20));
  s->setRotation(37);
  s->setScale(2.5f, 0.5f);
  s->setAnchorPoint(engine::Vec2(0.3f, 0.8f));
  return s;
}

struct ProbeCase {
  const char* name;
  std::function<engine::Node*()> build;
  engine::Vec2 point;  // in the built node's space
  bool hit;
};

// Every probe path must give these answers for these subtrees.
inline std::vector<ProbeCase> probeCases() {
  using engine::Node;
  using engine::Sprite;
  using engine::Vec2;
  auto rotatedAndScaled = [] {
    Sprite* s = oddlyPlacedCornerSprite();
    s->setRotation(90);
    s->setScale(3, 0.25f);
    return static_cast<Node*>(s);
  };
  // A moved parent (ignored) with a child at (100, 50), anchor (0.5, 0.5): the child covers
  // 96..104 x 46..54 of the parent's space.
  auto withChild = [] {
    Node* n = Node::create();
    n->setPosition(Vec2(10, 10));
    Sprite* c = Sprite::createWithTexture(cornerTexture());
    c->setPosition(Vec2(100, 50));
    n->addChild(c);
    return n;
  };
  auto thresholdClip = [](bool inverted) {
    auto* clip = blueClippedByCorner();
    clip->setAlphaThreshold(0.5f);
    clip->setInverted(inverted);
    return static_cast<Node*>(clip);
  };
  return {
      {"opaque centre", oddlyPlacedCornerSprite, {4, 4}, true},
      {"transparent corner (top-left)", oddlyPlacedCornerSprite, {0.5f, 7.5f}, false},
      {"just inside the corner's edge", oddlyPlacedCornerSprite, {2.5f, 7.5f}, true},
      {"outside to the left", oddlyPlacedCornerSprite, {-0.5f, 4}, false},
      {"outside above", oddlyPlacedCornerSprite, {4, 8.5f}, false},
      {"rotated and scaled node, centre", rotatedAndScaled, {4, 4}, true},
      {"rotated and scaled node, corner", rotatedAndScaled, {1, 7}, false},
      {"child with offset, on the child", withChild, {101, 49}, true},
      {"child with offset, its corner", withChild, {96.5f, 53.5f}, false},
      {"child with offset, where the child is not", withChild, {4, 4}, false},
      {"scaled child keeps its scale (green texel)",
       [] {
         Node* n = Node::create();
         Sprite* c = anchoredAtOrigin(cornerTexture());
         c->setScale(4);
         n->addChild(c);
         return n;
       },
       {30, 30}, true},
      {"hidden child",
       [] {
         Node* n = Node::create();
         Sprite* c = anchoredAtOrigin(cornerTexture());
         c->setVisible(false);
         n->addChild(c);
         return n;
       },
       {4, 4}, false},
      {"clip: inside the stencil", [] { return clipOverCorner(false); }, {3, 3}, true},
      {"clip: outside the stencil", [] { return clipOverCorner(false); }, {6, 3}, false},
      {"inverted clip: inside the stencil", [] { return clipOverCorner(true); }, {3, 3}, false},
      {"inverted clip: outside the stencil", [] { return clipOverCorner(true); }, {6, 3}, true},
      {"threshold clip: transparent stencil texels do not count", [=] { return thresholdClip(false); },
       {0.5f, 7.5f}, false},
      {"no threshold: every stencil fragment counts", blueClippedByCorner, {0.5f, 7.5f}, true},
      {"inverted threshold clip: outside the opaque texels", [=] { return thresholdClip(true); },
       {0.5f, 7.5f}, true},
      {"invisible node",
       [] {
         Sprite* s = oddlyPlacedCornerSprite();
         s->setVisible(false);
         return static_cast<Node*>(s);
       },
       {4, 4}, false},
  };
}

struct ColourCase {
  const char* name;
  std::function<engine::Node*()> build;
  engine::Vec2 point;
  engine::Rgba expected;
};

// Additive nodes fade with their opacity: under ONE, ONE the colour itself carries it.
inline std::vector<ColourCase> additiveFadeCases() {
  using engine::ColorLayer;
  using engine::Node;
  using engine::Rgba;
  auto glowOver = [](bool base, uint8_t opacity) {
    return [=] {
      Node* n = Node::create();
      if (base) n->addChild(ColorLayer::create(Rgba(100, 0, 0, 255), 10, 10));
      auto* glow = ColorLayer::create(Rgba(100, 50, 0, 255), 10, 10);
      glow->setBlendFunc(engine::BlendFunc::Additive);
      glow->setOpacity(opacity);
      n->addChild(glow);
      return n;
    };
  };
  auto glowSprite = [](uint8_t opacity) {
    return [=] {
      Node* n = Node::create();
      n->addChild(ColorLayer::create(Rgba(0, 0, 100, 255), 8, 8));
      engine::Sprite* s = anchoredAtOrigin(cornerTexture());
      s->setBlendFunc(engine::BlendFunc::Additive);
      s->setOpacity(opacity);
      n->addChild(s);
      return n;
    };
  };
  // Opacity set on a parent reaches the additive child through cascading.
  auto fadedParent = [] {
    Node* n = Node::create();
    n->setCascadeOpacity(true);
    n->setOpacity(51);
    auto* glow = ColorLayer::create(Rgba(250, 100, 0, 255), 10, 10);
    glow->setBlendFunc(engine::BlendFunc::Additive);
    n->addChild(glow);
    return n;
  };
  return {
      {"opaque glow adds", glowOver(true, 255), {5, 5}, Rgba(200, 50, 0, 255)},
      {"half-faded glow adds half", glowOver(true, 128), {5, 5}, Rgba(150, 25, 0, 255)},
      {"faded-out glow adds nothing", glowOver(true, 0), {5, 5}, Rgba(100, 0, 0, 255)},
      {"half-faded glow alone", glowOver(false, 128), {5, 5}, Rgba(50, 25, 0, 128)},
      {"faded-out glow alone is no hit", glowOver(false, 0), {5, 5}, Rgba(0, 0, 0, 0)},
      {"additive sprite at a quarter", glowSprite(64), {4, 4}, Rgba(64, 0, 100, 255)},
      {"faded additive sprite", glowSprite(0), {4, 4}, Rgba(0, 0, 100, 255)},
      {"a faded parent fades the glow", fadedParent, {5, 5}, Rgba(50, 20, 0, 51)},
  };
}

// What the probe must leave as it found it.
struct NodeSnapshot {
  engine::Vec2 position, anchor;
  float sx, sy, rotation;
  engine::Size size;
  bool visible;
  engine::Node* parent;
  explicit NodeSnapshot(const engine::Node* n)
      : position(n->position()), anchor(n->anchorPoint()), sx(n->scaleX()), sy(n->scaleY()),
        rotation(n->rotation()), size(n->contentSize()), visible(n->isVisible()), parent(n->parent()) {}
  bool operator==(const NodeSnapshot& o) const {
    return position == o.position && anchor == o.anchor && sx == o.sx && sy == o.sy && rotation == o.rotation &&
           size == o.size && visible == o.visible && parent == o.parent;
  }
};

}  // namespace rendertest
