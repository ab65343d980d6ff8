/*
 * Turns a string into positioned lines and, for bitmap fonts, glyph rectangles, then draws them. A
 * setter stores its input, switches fonts through useTtf() or useBitmap() where needed, and runs
 * relayout() when the layout depends on the change. relayout() rebuilds the lines, glyphs, text
 * rectangle and content size together, and draw() takes them as they stand: one quad for TTF text,
 * one per glyph for bitmap text. At most one of face_ and bitmap_ is held, in step with kind_, so
 * a font switch has to update all three.
 */
#include "engine/text/Label.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/text/TtfRaster.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

bool endsWithFnt(const std::string& file) {
  // Without this, size() - 4 would wrap around and substr() would throw.
  if (file.size() < 4) return false;
  std::string ext = file.substr(file.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".fnt";
}

// NaN, infinity and negative values become 0, which the layout reads as "not set" for box sides
// and wrap widths.
float sane(float v) { return std::isfinite(v) && v > 0 ? v : 0; }

template <class Init>
Label* make(Init init) {
  auto* l = new (std::nothrow) Label();
  if (!l) return nullptr;
  // Init runs before autorelease(), so a label that fails can still be deleted directly.
  if (!init(l)) {
    delete l;
    return nullptr;
  }
  l->autorelease();
  return l;
}

}  // namespace

Label* Label::createTtf(const std::string& text, const FontSpec& font, const Size& box, HAlign h, VAlign v) {
  return make([&](Label* l) { return l->initTtf(text, font, box, h, v); });
}

Label* Label::createBitmap(const std::string& fntFile, const std::string& text, HAlign h, float maxLineWidth) {
  return make([&](Label* l) { return l->initBitmap(fntFile, text, h, maxLineWidth); });
}

Label::Label() { setAnchorPoint({0.5f, 0.5f}); }

bool Label::initTtf(const std::string& text, const FontSpec& font, const Size& box, HAlign h, VAlign v) {
  text_ = text;
  box_ = Size(sane(box.width), sane(box.height));
  hAlign_ = h;
  vAlign_ = v;
  useTtf(font);
  relayout();
  return true;
}

bool Label::initBitmap(const std::string& fntFile, const std::string& text, HAlign h, float maxLineWidth) {
  text_ = text;
  hAlign_ = h;
  vAlign_ = VAlign::Top;
  maxLineWidth_ = sane(maxLineWidth);
  if (!useBitmap(fntFile)) useTtf(FontSpec{"", 24, 0});
  relayout();
  return true;
}

void Label::useTtf(const FontSpec& want) {
  kind_ = Kind::Ttf;
  bitmap_.reset();
  face_ = FontCache::instance().face(want);
  // The size and index are read back from the face because the cache may have corrected them: a
  // request for size 0 is stored as 24. The file name stays as requested.
  font_ = face_ ? FontSpec{want.file, face_->size(), face_->faceIndex()} : want;
}

// On failure only fntFile_ has changed; the old kind and font are still in place, so the callers
// follow a false result with useTtf().
bool Label::useBitmap(const std::string& fntFile) {
  fntFile_ = fntFile;
  BitmapFont* font = BitmapFont::load(fntFile);
  if (!font) {
    log::once("label.fnt:" + fntFile, "Label: bitmap font \"%s\" unavailable; using the system font at size 24",
              fntFile.c_str());
    return false;
  }
  kind_ = Kind::Bitmap;
  bitmap_ = font;
  face_.reset();
  return true;
}

void Label::setBitmapFont(BitmapFont* font) {
  if (!font) return;
  kind_ = Kind::Bitmap;
  bitmap_ = font;
  fntFile_ = font->path();
  face_.reset();
  relayout();
}

void Label::setString(const std::string& utf8) {
  if (utf8 == text_) return;
  text_ = utf8;
  relayout();
}

void Label::setFont(const FontSpec& font) {
  useTtf(font);
  relayout();
}

void Label::setFontFile(const std::string& file) {
  if (endsWithFnt(file)) {
    if (!useBitmap(file)) useTtf(FontSpec{"", 24, 0});
  } else {
    // Starts from font_, which a bitmap label also keeps, so the last TTF size carries over. The
    // face index belonged to the previous file and goes back to 0.
    FontSpec want = font_;
    want.file = file;
    want.faceIndex = 0;
    useTtf(want);
  }
  relayout();
}

void Label::setFontSize(float size) {
  // A bitmap label only remembers the size here; it takes effect if setFontFile() later makes it a
  // TTF label.
  font_.size = size;
  if (kind_ == Kind::Ttf) {
    useTtf(font_);
    relayout();
  }
}

void Label::setDimensions(const Size& box) {
  box_ = Size(sane(box.width), sane(box.height));
  relayout();
}

void Label::setAlignment(HAlign h, VAlign v) {
  hAlign_ = h;
  vAlign_ = v;
  relayout();
}

void Label::setMaxLineWidth(float width) {
  maxLineWidth_ = sane(width);
  relayout();
}

float Label::lineHeight() const {
  if (kind_ == Kind::Bitmap && bitmap_) return bitmap_->lineHeight();
  return face_ ? face_->lineHeight() : font_.size * 1.25f;
}

// Works in a fixed order: filter the characters, break them into lines, size the block, then place
// lines and glyphs. Line ranges index the filtered text, so for a bitmap label they can differ
// from positions in text_.
void Label::relayout() {
  std::u32string cps = utf8::decodeLines(text_);
  if (kind_ == Kind::Bitmap && bitmap_) {
    // Characters the font lacks are dropped before layout, so they take no room and do not
    // break kerning pairs around them.
    std::u32string kept;
    kept.reserve(cps.size());
    for (char32_t cp : cps) {
      if (cp == U'\n' || bitmap_->glyph(cp)) {
        kept.push_back(cp);
        continue;
      }
      log::once("label.glyph:" + bitmap_->path() + ":" + std::to_string(static_cast<uint32_t>(cp)),
                "Label: \"%s\" has no character U+%04X; skipped", bitmap_->path().c_str(),
                static_cast<unsigned>(cp));
    }
    cps.swap(kept);
  }
  AdvanceFn advance;
  if (kind_ == Kind::Bitmap && bitmap_) {
    // The raw pointer is enough, since the lambda doesn't outlive this call and bitmap_ holds the
    // font meanwhile.
    BitmapFont* font = bitmap_.get();
    advance = [font](char32_t prev, char32_t cp) { return font->advance(prev, cp); };
  } else {
    FontFace* face = face_.get();
    float size = font_.size;
    advance = [face, size](char32_t, char32_t cp) {
      if (face) return face->advance(cp);
      return size * (utf8::isCjk(cp) ? 1.0f : 0.6f);
    };
  }
  // A box width wins over maxLineWidth_; if both are 0, only newlines break lines.
  float wrap = box_.width > 0 ? box_.width : maxLineWidth_;
  std::vector<TextLine> broken = breakLines(cps, wrap, advance);

  float lh = lineHeight();
  float widest = 0;
  for (const TextLine& l : broken) widest = std::max(widest, l.width);
  float blockHeight = lh * static_cast<float>(broken.size());
  // Width and height are chosen separately, so a box with only a width set still grows in height
  // with its text.
  Size size(box_.width > 0 ? box_.width : widest, box_.height > 0 ? box_.height : blockHeight);
  // For example, two lines of height 25 centred in a box 100 high give a block of 50 and a top of
  // (100 + 50) / 2 = 75. The lines then fill y 50 to 75 and 25 to 50.
  float top = alignBlockTop(vAlign_, size.height, blockHeight);

  lines_.clear();
  glyphs_.clear();
  textRect_ = Rect();
  bool haveRect = false;
  for (size_t i = 0; i < broken.size(); ++i) {
    const TextLine& tl = broken[i];
    float x = alignLineX(hAlign_, size.width, tl.width);
    float lineTop = top - lh * static_cast<float>(i);
    Line line;
    line.rect = Rect(x, lineTop - lh, tl.width, lh);
    line.begin = tl.begin;
    line.end = tl.end;
    lines_.push_back(line);
    // Zero-width lines stay in lines_ but don't stretch the rectangle, so a trailing newline adds
    // no filled area.
    if (tl.width > 0) {
      textRect_ = haveRect ? textRect_.unionWith(line.rect) : line.rect;
      haveRect = true;
    }
    if (kind_ != Kind::Bitmap || !bitmap_) continue;
    float pen = 0;
    char32_t prev = 0;
    for (size_t k = tl.begin; k < tl.end; ++k) {
      char32_t cp = cps[k];
      const BitmapGlyph* g = bitmap_->glyph(cp);
      if (!g) continue;  // filtered above
      // prev is 0 at a line start, so no kerning reaches across a line break.
      if (prev) pen += static_cast<float>(bitmap_->data().kerningBetween(prev, cp));
      // A glyph without pixels gets no quad but still moves the pen below.
      if (g->width > 0 && g->height > 0) {
        Glyph out;
        out.codePoint = cp;
        // yoffset counts down from the line's top while y points up: with lineTop 75, yoffset 4
        // and height 10, the quad's bottom is 75 - 4 - 10 = 61.
        out.rect = Rect(x + pen + static_cast<float>(g->xoffset),
                        lineTop - static_cast<float>(g->yoffset) - static_cast<float>(g->height),
                        static_cast<float>(g->width), static_cast<float>(g->height));
        out.textureRect = Rect(static_cast<float>(g->x), static_cast<float>(g->y), static_cast<float>(g->width),
                               static_cast<float>(g->height));
        out.page = g->page;
        glyphs_.push_back(out);
      }
      pen += static_cast<float>(g->xadvance);
      prev = cp;
    }
  }
  setContentSize(size);
}

void Label::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  Rgba color = drawColor(displayedColor(), displayedOpacity(), blend_);
  // Text made only of spaces measures 0 wide, leaves this rectangle empty and draws nothing.
  if (textRect_.isEmpty() || renderer.isCulled(transform, textRect_)) return;
  // GL modes draw TTF text rasterised; the null mode keeps the filled rectangle.
  if (kind_ == Kind::Ttf && !renderer.isProbing() && renderer.device().hasPixels())
    ttf::updateLabelTexture(*this, texture_);
  // The CPU probe treats any label as a filled rectangle of its colour.
  if (renderer.isProbing() || kind_ == Kind::Ttf) {
    // Without a rasterised texture, the white one tinted by the colour gives the plain filled
    // rectangle.
    Texture* tex = texture_ ? texture_.get() : TextureCache::instance().white();
    DrawState state{tex, customShaderState(), blend_};
    renderer.addQuad(makeQuad(state, transform, textRect_, 0, 0, 1, 1, color));
    return;
  }
  for (const Glyph& g : glyphs_) {
    Texture* page = bitmap_ ? bitmap_->page(g.page) : nullptr;
    // A page that can't be had drops only its own glyphs; the rest of the text still appears.
    if (!page) continue;
    Size ps = bitmap_->pageSize(g.page);
    if (ps.width <= 0 || ps.height <= 0) continue;
    float w = ps.width, h = ps.height;
    DrawState state{page, customShaderState(), blend_};
    // Page pixels become 0..1 coordinates: x 64 on a page 256 wide gives 0.25.
    renderer.addQuad(makeQuad(state, transform, g.rect, g.textureRect.minX() / w, g.textureRect.minY() / h,
                              g.textureRect.maxX() / w, g.textureRect.maxY() / h, color));
  }
}

}  // namespace engine
