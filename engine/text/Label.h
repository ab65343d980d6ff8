#pragma once
// Text nodes: TTF text (measured with the face's metrics; fixed metrics in the null mode)
// and bitmap-font text (quads from the font's page textures). The content size is the
// measured text, or the box when one is set; lines are aligned inside it.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/FontCache.h"
#include "engine/text/TextLayout.h"

namespace engine {

class Label : public Node {
 public:
  enum class Kind { Ttf, Bitmap };

  static Label* createTtf(const std::string& text, const FontSpec& font, const Size& box = {},
                          HAlign hAlign = HAlign::Left, VAlign vAlign = VAlign::Top);
  // A missing or unreadable .fnt gives a TTF label in the system font at size 24 (logged once).
  static Label* createBitmap(const std::string& fntFile, const std::string& text,
                             HAlign hAlign = HAlign::Center, float maxLineWidth = 0);

  Label();
  bool initTtf(const std::string& text, const FontSpec& font, const Size& box, HAlign hAlign, VAlign vAlign);
  bool initBitmap(const std::string& fntFile, const std::string& text, HAlign hAlign, float maxLineWidth);

  void setString(const std::string& utf8);
  const std::string& string() const { return text_; }
  // Makes it a TTF label with this face.
  void setFont(const FontSpec& font);
  const FontSpec& font() const { return font_; }
  // Keeps text, size and colour: a ".fnt" file makes it a bitmap label, anything else a TTF label.
  void setFontFile(const std::string& file);
  // Makes it a bitmap label with a font already loaded; null is ignored.
  void setBitmapFont(BitmapFont* font);
  // TTF size; a bitmap label keeps the metrics of its file.
  void setFontSize(float size);
  // Zero width: no wrapping; zero height: the height of the text.
  void setDimensions(const Size& box);
  Size dimensions() const { return box_; }
  void setAlignment(HAlign hAlign, VAlign vAlign);
  void setAlignment(HAlign hAlign) { setAlignment(hAlign, vAlign_); }
  HAlign hAlign() const { return hAlign_; }
  VAlign vAlign() const { return vAlign_; }
  // Wrap width when no box width is set.
  void setMaxLineWidth(float width);
  float maxLineWidth() const { return maxLineWidth_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc blendFunc() const { return blend_; }

  Kind kind() const { return kind_; }
  BitmapFont* bitmapFont() const { return bitmap_.get(); }
  FontFace* fontFace() const { return face_.get(); }
  // The .fnt asked for (also after falling back to TTF).
  const std::string& fntFile() const { return fntFile_; }

  // Layout in the label's space (bottom-left origin, y up).
  struct Line {
    Rect rect;  // x from the alignment, one line height tall
    size_t begin = 0, end = 0;  // code points of the laid-out text (bitmap: characters the font has)
  };
  struct Glyph {
    char32_t codePoint = 0;
    Rect rect;         // where the quad goes
    Rect textureRect;  // pixels from the page's top-left
    int page = 0;
  };
  const std::vector<Line>& lines() const { return lines_; }
  const std::vector<Glyph>& glyphs() const { return glyphs_; }  // bitmap labels only
  // Union of the non-empty lines: what a TTF label fills.
  Rect textRect() const { return textRect_; }
  float lineHeight() const;

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 private:
  void useTtf(const FontSpec& want);
  bool useBitmap(const std::string& fntFile);
  void relayout();

  Kind kind_ = Kind::Ttf;
  std::string text_;
  FontSpec font_;
  std::string fntFile_;
  RefPtr<FontFace> face_;
  RefPtr<BitmapFont> bitmap_;
  Size box_;
  float maxLineWidth_ = 0;
  HAlign hAlign_ = HAlign::Left;
  VAlign vAlign_ = VAlign::Top;
  BlendFunc blend_ = BlendFunc::Normal;

  std::vector<Line> lines_;
  std::vector<Glyph> glyphs_;
  Rect textRect_;
  // The rasterised text in the GL modes; the null mode fills the text rectangle instead.
  RefPtr<Texture> texture_;
};

}  // namespace engine
