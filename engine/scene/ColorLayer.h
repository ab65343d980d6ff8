#pragma once
// A rectangle of its content size in one colour; the colour's alpha is the node's opacity.
#include "engine/render/BlendFunc.h"
#include "engine/scene/Layer.h"

namespace engine {

class ColorLayer : public Layer {
 public:
  // Width or height <= 0: the visible size.
  static ColorLayer* create(Rgba color = Rgba(0, 0, 0, 0), float width = 0, float height = 0);
  bool init() override;
  bool init(Rgba color, float width, float height);
  // Colour and opacity together.
  void setColorRgba(Rgba color);
  Rgba colorRgba() const;
  // Drawn with the engine's white texture, so neighbouring colour layers share a draw call.
  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc blendFunc() const { return blend_; }

 private:
  BlendFunc blend_ = BlendFunc::Normal;
};

}  // namespace engine
