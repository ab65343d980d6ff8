/*
 * Converts between window pixels and design points by stretching each axis on its own. Both sizes
 * accept only positive values, which keeps the divisions here away from zero.
 */
#include "engine/scene/View.h"

namespace engine {

View* View::createHeadless(Size frameSize) { return engine::create<View>(frameSize); }

bool View::init(Size frameSize) {
  if (frameSize.width <= 0 || frameSize.height <= 0) return false;
  frameSize_ = frameSize;
  return true;
}

void View::setFrameSize(Size frameSize) {
  if (frameSize.width > 0 && frameSize.height > 0) frameSize_ = frameSize;
}

void View::setDesignResolution(Size design, ResolutionPolicy) {
  if (design.width > 0 && design.height > 0) designSize_ = design;
}

float View::scaleX() const { return frameSize_.width / designSize_.width; }
float View::scaleY() const { return frameSize_.height / designSize_.height; }

// The flip happens in pixels, before scaling. With a 2560x1440 frame and a 1280x720 design, pixel
// (0, 0) becomes (0, 720).
Vec2 View::pixelToDesign(Vec2 px) const {
  return {px.x * designSize_.width / frameSize_.width,
          (frameSize_.height - px.y) * designSize_.height / frameSize_.height};
}

Vec2 View::designToPixel(Vec2 d) const {
  return {d.x * frameSize_.width / designSize_.width,
          frameSize_.height - d.y * frameSize_.height / designSize_.height};
}

}  // namespace engine
