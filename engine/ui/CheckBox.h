#pragma once
// A background with a check mark shown while selected. A click toggles the state and
// reports it; setSelected from code reports nothing.
#include <functional>
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

enum class CheckBoxEvent { Selected, Unselected };

class CheckBox : public Widget {
 public:
  static CheckBox* create();
  static CheckBox* create(const std::string& background, const std::string& check,
                          ImageSource source = ImageSource::Auto);
  bool init() override;
  bool init(const std::string& background, const std::string& check, ImageSource source);

  // The disabled forms are optional: without them a disabled box keeps its look.
  void setPictures(const std::string& background, const std::string& check,
                   const std::string& backgroundDisabled = "", const std::string& checkDisabled = "",
                   ImageSource source = ImageSource::Auto);
  void setBackgroundPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  void setCheckPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  void setBackgroundDisabledPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  void setCheckDisabledPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  const PictureSlot& backgroundPicture() const { return background_; }
  const PictureSlot& checkPicture() const { return check_; }

  void setSelected(bool on) { selected_ = on; }
  bool isSelected() const { return selected_; }
  void onEvent(std::function<void(Ref*, CheckBoxEvent)> fn) { onEvent_ = std::move(fn); }

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 protected:
  void clicked() override;
  std::optional<Size> naturalSize() const override {
    return background_.empty() ? check_.naturalSize() : background_.naturalSize();
  }

 private:
  PictureSlot background_, check_, backgroundDisabled_, checkDisabled_;
  bool selected_ = false;
  std::function<void(Ref*, CheckBoxEvent)> onEvent_;
};

}  // namespace ui
}  // namespace engine
