#pragma once
// A bar with a progress picture filled from the left up to the percent and a ball at the
// percent. Dragging (or touching the bar) moves the percent and reports each change.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Slider : public Widget {
 public:
  static Slider* create();
  static Slider* create(const std::string& bar, const std::string& progress, const std::string& ball,
                        ImageSource source = ImageSource::Auto);
  bool init() override;
  bool init(const std::string& bar, const std::string& progress, const std::string& ball, ImageSource source);

  void setBarPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  void setProgressPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  void setBallPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  const PictureSlot& barPicture() const { return bar_; }
  const PictureSlot& progressPicture() const { return progress_; }
  const PictureSlot& ballPicture() const { return ball_; }

  // 0..100; from code it reports nothing.
  void setPercent(int percent);
  int percent() const { return percent_; }
  void onPercentChanged(std::function<void(Ref*, int)> fn) { onPercent_ = std::move(fn); }

  // The ball's rectangle in the slider's space (centred on the percent along the bar).
  Rect ballRect() const;
  // The bar or the ball.
  bool hitTest(Vec2 worldPoint) const override;

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 protected:
  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  std::optional<Size> naturalSize() const override { return bar_.naturalSize(); }

 private:
  void followTouch(Touch* touch);

  PictureSlot bar_, progress_, ball_;
  int percent_ = 0;
  std::function<void(Ref*, int)> onPercent_;
};

}  // namespace ui
}  // namespace engine
