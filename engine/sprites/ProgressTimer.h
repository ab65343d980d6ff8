#pragma once
// A sprite's picture cropped to a percentage along the axes with a non-zero fill rate
// (bar type only). ProgressTo drives it through PercentTarget.
#include "engine/actions/Actions.h"
#include "engine/render/BlendFunc.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"

namespace engine {

class ProgressTimer : public Node, public PercentTarget {
 public:
  enum class Type { Bar };

  // Copies the sprite's frame, flips, colour, opacity and blend.
  static ProgressTimer* create(Sprite* sprite);
  ProgressTimer();
  bool init() override { return init(nullptr); }
  bool init(Sprite* sprite);
  void setSprite(Sprite* sprite);

  Type type() const { return Type::Bar; }
  // Per axis with rate r and midpoint m the visible fraction is f = 1 - r + r * percent / 100
  // and the visible interval of the picture [m - m f, m + (1 - m) f].
  void setMidpoint(Vec2 midpoint);
  Vec2 midpoint() const { return midpoint_; }
  void setFillRate(Vec2 rate);
  Vec2 fillRate() const { return rate_; }
  void setPercentage(float percent);  // clamped to 0..100
  float percentage() const { return percent_; }

  float percent() const override { return percent_; }
  void setPercent(float p) override { setPercentage(p); }

  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc blendFunc() const { return blend_; }
  SpriteFrame* frame() const { return frame_.get(); }
  // The visible part of the content box, in content coordinates (empty at 0 %).
  Rect visibleRect() const;

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 private:
  RefPtr<SpriteFrame> frame_;
  Rect picture_;  // where the (trimmed, flipped) picture sits in the content box
  bool flipX_ = false, flipY_ = false;
  Vec2 midpoint_{0.5f, 0.5f};
  Vec2 rate_{1, 0};
  float percent_ = 0;
  BlendFunc blend_ = BlendFunc::Normal;
};

}  // namespace engine
