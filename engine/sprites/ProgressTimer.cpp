/*
 * Draws the part of a sprite's picture that a percentage leaves visible. setSprite copies what it
 * needs from the sprite, so later changes to that sprite show only after another call. visibleRect
 * works in the content box, and draw intersects it with the picture and crops the texture
 * coordinates to match.
 */
#include "engine/sprites/ProgressTimer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Renderer.h"

namespace engine {
namespace {
// NaN and both infinities become 0, so positive infinity does not count as 1.
float unit(float v) { return std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f; }
}  // namespace

ProgressTimer* ProgressTimer::create(Sprite* sprite) { return engine::create<ProgressTimer>(sprite); }

ProgressTimer::ProgressTimer() { setAnchorPoint({0.5f, 0.5f}); }

bool ProgressTimer::init(Sprite* sprite) {
  setSprite(sprite);
  return true;
}

void ProgressTimer::setSprite(Sprite* sprite) {
  if (!sprite) {
    // Without a frame draw returns at once, so the flips and blend left from the last sprite do no
    // harm.
    frame_.reset();
    picture_ = Rect();
    setContentSize(Size());
    return;
  }
  frame_ = sprite->frame();
  picture_ = sprite->pictureRect();
  flipX_ = sprite->isFlippedX();
  flipY_ = sprite->isFlippedY();
  blend_ = sprite->blendFunc();
  setColor(sprite->color());
  setOpacity(sprite->opacity());
  setContentSize(sprite->contentSize());
}

void ProgressTimer::setMidpoint(Vec2 m) { midpoint_ = Vec2(unit(m.x), unit(m.y)); }
void ProgressTimer::setFillRate(Vec2 r) { rate_ = Vec2(unit(r.x), unit(r.y)); }

void ProgressTimer::setPercentage(float p) {
  percent_ = std::isfinite(p) ? std::clamp(p, 0.f, 100.f) : 0.f;
}

Rect ProgressTimer::visibleRect() const {
  Size box = contentSize();
  auto interval = [&](float m, float r, float& lo, float& hi) {
    // With midpoint 0.5, rate 1 and 50 percent, f is 0.5 and the interval 0.25 to 0.75. Rate 0
    // gives f = 1, the full axis.
    float f = 1 - r + r * percent_ / 100;
    lo = m - m * f;
    hi = m + (1 - m) * f;
  };
  float x0, x1, y0, y1;
  interval(midpoint_.x, rate_.x, x0, x1);
  interval(midpoint_.y, rate_.y, y0, y1);
  return Rect(x0 * box.width, y0 * box.height, (x1 - x0) * box.width, (y1 - y0) * box.height);
}

void ProgressTimer::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  if (!frame_ || !frame_->texture()) return;
  // The percentage covers the whole content box, so a trimmed picture may be fully hidden above 0
  // or fully shown below 100.
  Rect shown = picture_.intersection(visibleRect());
  if (shown.isEmpty() || renderer.isCulled(transform, shown)) return;
  float u0, v0, u1, v1;  // at the picture's left, top, right, bottom edges
  frameUvs(*frame_, flipX_, flipY_, u0, v0, u1, v1);
  // Crop the uvs in proportion to the cropped rectangle (y up, v down).
  auto lerp = [](float a, float b, float t) { return a + (b - a) * t; };
  // The empty check above also rules out a picture of zero size, so these divisions are defined.
  float tx0 = (shown.minX() - picture_.minX()) / picture_.size.width;
  float tx1 = (shown.maxX() - picture_.minX()) / picture_.size.width;
  float ty0 = (picture_.maxY() - shown.maxY()) / picture_.size.height;  // from the top
  float ty1 = (picture_.maxY() - shown.minY()) / picture_.size.height;
  DrawState state{frame_->texture(), customShaderState(), blend_};
  renderer.addQuad(makeQuad(state, transform, shown, lerp(u0, u1, tx0), lerp(v0, v1, ty0), lerp(u0, u1, tx1),
                            lerp(v0, v1, ty1), drawColor(displayedColor(), displayedOpacity(), blend_)));
}

}  // namespace engine
