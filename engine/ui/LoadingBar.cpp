/*
 * Shows a picture cropped to a percentage. The setters store the picture, direction and percent,
 * and draw passes them together to the picture slot, so a new percent shows at the next draw and
 * leaves the content size alone.
 */
#include "engine/ui/LoadingBar.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace ui {

LoadingBar* LoadingBar::create() { return engine::create<LoadingBar>(); }

LoadingBar* LoadingBar::create(const std::string& name, float percent, ImageSource source) {
  return engine::create<LoadingBar>(name, percent, source);
}

bool LoadingBar::init(const std::string& name, float percent, ImageSource source) {
  if (!init()) return false;
  setPicture(name, source);
  setPercent(percent);
  return true;
}

void LoadingBar::setPicture(const std::string& name, ImageSource source) {
  picture_.load(name, source);
  refreshSize();
}

void LoadingBar::setPercent(float percent) {
  // NaN and both infinities become 0, since clamp would let NaN through; finite values are
  // limited, so 130 gives 100 and -5 gives 0.
  percent_ = std::isfinite(percent) ? std::clamp(percent, 0.f, 100.f) : 0.f;
}

void LoadingBar::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  Size s = contentSize();
  picture_.drawBar(*this, renderer, transform, flags, Rect(0, 0, s.width, s.height), percent_,
                   direction_ == Direction::Right);
}

}  // namespace ui
}  // namespace engine
