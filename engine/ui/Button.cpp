/*
 * Draws one of three pictures for a touch-enabled widget, chosen from its state at each draw. The
 * setters load pictures into slots, shownPicture picks a slot from the enabled and highlighted
 * state, and draw hands it the content rectangle. The natural size comes from the normal picture
 * alone, so changing state does not change the layout.
 */
#include "engine/ui/Button.h"

namespace engine {
namespace ui {

Button* Button::create() { return engine::create<Button>(); }

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled,
                       ImageSource source) {
  return engine::create<Button>(normal, pressed, disabled, source);
}

Button::Button() = default;

bool Button::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled,
                  ImageSource source) {
  // The base set-up runs first; when it fails, no picture is loaded.
  if (!init()) return false;
  setPictures(normal, pressed, disabled, source);
  return true;
}

void Button::setPictures(const std::string& normal, const std::string& pressed, const std::string& disabled,
                         ImageSource source) {
  setNormalPicture(normal, source);
  setPressedPicture(pressed, source);
  setDisabledPicture(disabled, source);
}

void Button::setNormalPicture(const std::string& name, ImageSource source) {
  normal_.load(name, source);
  // The normal slot supplies naturalSize, so the size is refreshed here and not in the pressed or
  // disabled setters.
  refreshSize();
}

void Button::setPressedPicture(const std::string& name, ImageSource source) { pressed_.load(name, source); }

void Button::setDisabledPicture(const std::string& name, ImageSource source) { disabled_.load(name, source); }

const PictureSlot* Button::shownPicture() const {
  // Disabled is tested before highlighted, so its picture wins when both hold. An empty slot falls
  // through to the next test, ending at the normal picture or null.
  if (!isEnabled() && !disabled_.empty()) return &disabled_;
  if (isHighlighted() && !pressed_.empty()) return &pressed_;
  return normal_.empty() ? nullptr : &normal_;
}

void Button::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  if (const PictureSlot* p = shownPicture()) {
    Size s = contentSize();
    p->draw(*this, renderer, transform, flags, Rect(0, 0, s.width, s.height));
  }
}

}  // namespace ui
}  // namespace engine
