#pragma once
// A bar picture shown up to a percentage: the picture is cropped, not scaled, and the
// content size stays the picture's. ProgressTo drives it through PercentTarget.
#include <string>

#include "engine/actions/Actions.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class LoadingBar : public Widget, public PercentTarget {
 public:
  enum class Direction { Left, Right };  // Left fills from the left edge

  static LoadingBar* create();
  static LoadingBar* create(const std::string& name, float percent = 0, ImageSource source = ImageSource::Auto);
  bool init() override { return Widget::init(); }
  bool init(const std::string& name, float percent, ImageSource source);

  void setPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  const PictureSlot& picture() const { return picture_; }
  void setDirection(Direction direction) { direction_ = direction; }
  Direction direction() const { return direction_; }

  void setPercent(float percent) override;  // clamped to 0..100
  float percent() const override { return percent_; }

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 protected:
  std::optional<Size> naturalSize() const override { return picture_.naturalSize(); }

 private:
  PictureSlot picture_;
  Direction direction_ = Direction::Left;
  float percent_ = 0;
};

}  // namespace ui
}  // namespace engine
