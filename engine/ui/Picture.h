#pragma once
// An image widget. Not touch-enabled by default: it never hides a button below it.
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Picture : public Widget {
 public:
  static Picture* create();
  static Picture* create(const std::string& name, ImageSource source = ImageSource::Auto);
  bool init() override { return Widget::init(); }
  bool init(const std::string& name, ImageSource source);

  // The content size follows the picture unless a custom size is kept (then it stretches).
  void setPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  const PictureSlot& picture() const { return picture_; }
  void setFlippedX(bool on);
  void setFlippedY(bool on);
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendFunc(BlendFunc blend) { picture_.setBlendFunc(blend); }
  BlendFunc blendFunc() const { return picture_.blendFunc(); }

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 protected:
  std::optional<Size> naturalSize() const override { return picture_.naturalSize(); }

 private:
  PictureSlot picture_;
  bool flipX_ = false, flipY_ = false;
};

}  // namespace ui
}  // namespace engine
