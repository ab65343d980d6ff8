/*
 * Wraps a label in a widget, so that the widget's size follows the text or the text follows a kept
 * custom size. Setters pass changes to the label and refresh the size from it. The label exists
 * only after a successful init, and the text, font, box and alignment calls need it.
 */
#include "engine/ui/Text.h"

#include "engine/base/Log.h"

namespace engine {
namespace ui {

Text* Text::create() { return engine::create<Text>(); }

Text* Text::create(const std::string& text, const std::string& fontFile, float fontSize) {
  return engine::create<Text>(text, fontFile, fontSize);
}

bool Text::init() { return init("", "", 24); }

bool Text::init(const std::string& text, const std::string& fontFile, float fontSize) {
  if (!Widget::init()) return false;
  fontFile_ = fontFile;
  fontSize_ = fontSize;
  FontSpec font;
  font.file = fontFile;
  font.size = fontSize;
  Label* l = Label::createTtf(text, font);
  if (!l) {
    log::error("ui::Text: could not make a label");
    return false;
  }
  label_ = l;
  // The label is anchored at its corner, not its centre, to match the widget's rectangle from (0,
  // 0).
  label_->setAnchorPoint(Vec2(0, 0));
  refreshSize();
  return true;
}

const std::string& Text::string() const { return label_->string(); }

void Text::setString(const std::string& text) {
  label_->setString(text);
  refreshSize();
}

void Text::setFontFile(const std::string& file) {
  fontFile_ = file;
  label_->setFontFile(file);
  refreshSize();
}

void Text::setFontSize(float size) {
  fontSize_ = size;
  label_->setFontSize(size);
  refreshSize();
}

void Text::setBox(Size box) {
  box_ = box;
  // The label is laid out before the refresh, because naturalSize reads the label's resulting
  // size.
  layoutBox();
  refreshSize();
}

void Text::setAlignment(HAlign hAlign, VAlign vAlign) { label_->setAlignment(hAlign, vAlign); }

void Text::setContentSize(Size size) {
  Widget::setContentSize(size);
  // The label check allows a size to be set before init has made the label.
  if (label_ && keepsCustomSize()) layoutBox();
}

void Text::layoutBox() {
  // A kept custom size is the box the text lays out in.
  Size want = keepsCustomSize() ? contentSize() : box_;
  // Since draw calls this each time, the comparison avoids setting unchanged dimensions. While a
  // custom size is kept, box_ is only remembered; it applies again once the custom size is
  // dropped.
  if (label_->dimensions() != want) label_->setDimensions(want);
}

std::optional<Size> Text::naturalSize() const {
  if (!label_) return std::nullopt;
  return label_->contentSize();
}

void Text::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  layoutBox();  // setKeepCustomSize may have changed since the size was given
  // The colour is passed at draw time, so setTextColor only has to store it.
  drawOwned(label_.get(), renderer, transform, flags, textColor_);
}

}  // namespace ui
}  // namespace engine
