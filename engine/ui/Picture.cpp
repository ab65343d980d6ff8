/*
 * Draws a single picture over the widget's content rectangle. Loading a picture refreshes the
 * size, while flipping changes only how the slot draws.
 */
#include "engine/ui/Picture.h"

namespace engine {
namespace ui {

Picture* Picture::create() { return engine::create<Picture>(); }

Picture* Picture::create(const std::string& name, ImageSource source) {
  return engine::create<Picture>(name, source);
}

bool Picture::init(const std::string& name, ImageSource source) {
  if (!init()) return false;
  setPicture(name, source);
  return true;
}

void Picture::setPicture(const std::string& name, ImageSource source) {
  picture_.load(name, source);
  refreshSize();
}

void Picture::setFlippedX(bool on) {
  flipX_ = on;
  // The slot takes both axes in one call, so the stored flag of the other axis goes along;
  // otherwise flipping x would undo an earlier flip in y.
  picture_.setFlipped(flipX_, flipY_);
}

void Picture::setFlippedY(bool on) {
  flipY_ = on;
  picture_.setFlipped(flipX_, flipY_);
}

void Picture::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  Size s = contentSize();
  picture_.draw(*this, renderer, transform, flags, Rect(0, 0, s.width, s.height));
}

}  // namespace ui
}  // namespace engine
