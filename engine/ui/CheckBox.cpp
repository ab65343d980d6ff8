/*
 * Toggles a selected flag on each click and draws a background with a check mark over it while the
 * flag is set. The setters fill four picture slots; draw chooses between the enabled and disabled
 * forms from the current state. Clicks go through clicked, which changes the flag, then calls the
 * event handler, then sends the ordinary click.
 */
#include "engine/ui/CheckBox.h"

namespace engine {
namespace ui {

CheckBox* CheckBox::create() { return engine::create<CheckBox>(); }

CheckBox* CheckBox::create(const std::string& background, const std::string& check, ImageSource source) {
  return engine::create<CheckBox>(background, check, source);
}

bool CheckBox::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool CheckBox::init(const std::string& background, const std::string& check, ImageSource source) {
  if (!init()) return false;
  setPictures(background, check, "", "", source);
  return true;
}

void CheckBox::setPictures(const std::string& background, const std::string& check,
                           const std::string& backgroundDisabled, const std::string& checkDisabled,
                           ImageSource source) {
  background_.load(background, source);
  check_.load(check, source);
  backgroundDisabled_.load(backgroundDisabled, source);
  checkDisabled_.load(checkDisabled, source);
  // One refresh after the loads is enough: the natural size is the background's, or the check's
  // when there is no background.
  refreshSize();
}

void CheckBox::setBackgroundPicture(const std::string& name, ImageSource source) {
  background_.load(name, source);
  refreshSize();
}

void CheckBox::setCheckPicture(const std::string& name, ImageSource source) {
  check_.load(name, source);
  // The check picture sets the natural size when the background slot is empty, so it needs a
  // refresh too.
  refreshSize();
}

void CheckBox::setBackgroundDisabledPicture(const std::string& name, ImageSource source) {
  backgroundDisabled_.load(name, source);
}

void CheckBox::setCheckDisabledPicture(const std::string& name, ImageSource source) {
  checkDisabled_.load(name, source);
}

void CheckBox::clicked() {
  // The flag flips before any report, so a handler that calls isSelected gets the state its event
  // names.
  selected_ = !selected_;
  if (onEvent_) {
    // The call runs on a copy, so a handler may replace itself through onEvent without destroying
    // the function being executed.
    auto fn = onEvent_;
    fn(this, selected_ ? CheckBoxEvent::Selected : CheckBoxEvent::Unselected);
  }
  sendClick();
}

void CheckBox::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  Size s = contentSize();
  Rect box(0, 0, s.width, s.height);
  bool off = !isEnabled();
  // Background and mark fall back separately: with only a disabled background loaded, a disabled
  // selected box shows that background under the normal check.
  const PictureSlot& bg = off && !backgroundDisabled_.empty() ? backgroundDisabled_ : background_;
  bg.draw(*this, renderer, transform, flags, box);
  if (selected_) {
    const PictureSlot& mark = off && !checkDisabled_.empty() ? checkDisabled_ : check_;
    mark.draw(*this, renderer, transform, flags, box);
  }
}

}  // namespace ui
}  // namespace engine
