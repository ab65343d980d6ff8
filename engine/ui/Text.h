#pragma once
// A label inside a widget. Not touch-enabled by default. With a custom size kept the text
// lays out in that box.
#include <string>

#include "engine/base/Ref.h"
#include "engine/text/Label.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class Text : public Widget {
 public:
  static Text* create();
  static Text* create(const std::string& text, const std::string& fontFile = "", float fontSize = 24);
  bool init() override;
  bool init(const std::string& text, const std::string& fontFile, float fontSize);

  void setString(const std::string& text);
  const std::string& string() const;
  // Any time: the text, size and colour are kept.
  void setFontFile(const std::string& file);
  const std::string& fontFile() const { return fontFile_; }
  void setFontSize(float size);
  float fontSize() const { return fontSize_; }
  void setTextColor(Rgba color) { textColor_ = color; }
  Rgba textColor() const { return textColor_; }
  // Wraps in the box; a zero size removes it.
  void setBox(Size box);
  Size box() const { return box_; }
  void setAlignment(HAlign hAlign, VAlign vAlign);
  Label* label() const { return label_.get(); }

  void setContentSize(Size size) override;
  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 protected:
  std::optional<Size> naturalSize() const override;

 private:
  void layoutBox();

  RefPtr<Label> label_;
  std::string fontFile_;
  float fontSize_ = 24;
  Rgba textColor_;
  Size box_;
};

}  // namespace ui
}  // namespace engine
