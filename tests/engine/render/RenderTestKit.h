#pragma once
// Nodes shared by the render tests on the null and the GL device: an 8 x 8 texture whose
// transparent corner and single green texel make misses and flips visible, and a scissor node.
#include <cstdint>
#include <utility>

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

}  // namespace rendertest
