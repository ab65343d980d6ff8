#pragma once
// A touch-enabled widget with a normal, a pressed and a disabled picture. No feedback of its
// own beyond the pressed picture: the game adds its press animation. Children (labels,
// icons) are ordinary children.
#include <string>

#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Button : public Widget {
 public:
  static Button* create();
  static Button* create(const std::string& normal, const std::string& pressed = "",
                        const std::string& disabled = "", ImageSource source = ImageSource::Auto);
  Button();
  bool init() override;
  bool init(const std::string& normal, const std::string& pressed, const std::string& disabled,
            ImageSource source);

  // An empty name leaves that state looking like the normal one.
  void setPictures(const std::string& normal, const std::string& pressed = "", const std::string& disabled = "",
                   ImageSource source = ImageSource::Auto);
  void setNormalPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  void setPressedPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  void setDisabledPicture(const std::string& name, ImageSource source = ImageSource::Auto);
  const PictureSlot& normalPicture() const { return normal_; }
  const PictureSlot& pressedPicture() const { return pressed_; }
  const PictureSlot& disabledPicture() const { return disabled_; }
  // The picture the button shows in its current state (null when it has none).
  const PictureSlot* shownPicture() const;

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 protected:
  std::optional<Size> naturalSize() const override { return normal_.naturalSize(); }

 private:
  PictureSlot normal_, pressed_, disabled_;
};

}  // namespace ui
}  // namespace engine
