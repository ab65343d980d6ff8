/*
 * Draws laid-out label lines with SDL2_ttf into one image, and keeps the opened fonts in a table
 * that measuring and drawing share. updateLabelTexture() describes the wanted picture in a key;
 * when that differs from the current texture's name, it turns the lines back into UTF-8, has
 * rasterize() draw them and wraps the image in a new texture. glyphAdvance() serves the layout
 * from the same font handles, so both sides work at the same whole-pixel size. closeFonts() ends
 * the life of those handles.
 */
#include "engine/text/TtfRaster.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "engine/base/Log.h"
#include "engine/render/Texture.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace ttf {
namespace {

using FontKey = std::tuple<std::string, int, int>;

std::map<FontKey, TTF_Font*>& fonts() {
  static std::map<FontKey, TTF_Font*> open;
  return open;
}

// The table owns the returned font, so callers must not close it or keep it past closeFonts().
// SDL2_ttf is started on first need.
TTF_Font* openFont(const std::string& path, int size, int faceIndex) {
  if (path.empty()) return nullptr;
  if (!TTF_WasInit() && TTF_Init() != 0) {
    log::once("ttf.init", "Label: SDL2_ttf cannot start: %s", TTF_GetError());
    return nullptr;
  }
  FontKey key(path, size, faceIndex);
  auto it = fonts().find(key);
  if (it != fonts().end()) return it->second;
  TTF_Font* f = TTF_OpenFontIndex(path.c_str(), size, faceIndex);
  // Layout sums per-glyph advances; kerning would make the drawn line differ from it.
  if (f) TTF_SetFontKerning(f, 0);
  if (!f) log::once("ttf.open:" + path, "Label: cannot open the font \"%s\": %s", path.c_str(), TTF_GetError());
  fonts()[key] = f;  // a failure is remembered too: not retried every frame
  return f;
}

void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // For example, U+20AC becomes the three bytes E2 82 AC: the top 4 bits, then two groups of 6.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

}  // namespace

Image rasterize(const std::string& fontPath, float size, int faceIndex, const std::vector<RasterLine>& lines,
                HAlign hAlign, const Rect& textRect) {
  // Rounded up so a fractional edge keeps its pixels: a width of 40.2 gives 41 columns.
  int w = static_cast<int>(std::ceil(textRect.size.width)), h = static_cast<int>(std::ceil(textRect.size.height));
  if (w <= 0 || h <= 0) return Image();
  // glyphAdvance() must round the size in the same way, or text would be measured with one font
  // size and drawn with another. Size 17.6 opens as 18 in both.
  TTF_Font* font = openFont(fontPath, std::max(1, static_cast<int>(std::lround(size))), faceIndex);
  if (!font) return Image();
  // White everywhere: transparent texels filtered at glyph edges must not darken them.
  Image img = Image::filled(w, h, Rgba(255, 255, 255, 0));
  const SDL_Color white{255, 255, 255, 255};
  for (const RasterLine& line : lines) {
    if (line.utf8.empty()) continue;
    SDL_Surface* drawn = TTF_RenderUTF8_Blended(font, line.utf8.c_str(), white);
    if (!drawn) continue;
    // RGBA32 fixes the byte order in memory on any platform, which is why p[3] below is the alpha.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(drawn);
    if (!s) continue;
    float x = line.rect.minX();
    // Uses the width actually drawn, so a surface slightly wider or narrower than the measured
    // line stays centred.
    if (hAlign == HAlign::Center) x = line.rect.midX() - s->w / 2.f;
    else if (hAlign == HAlign::Right) x = line.rect.maxX() - static_cast<float>(s->w);
    // Vertically centred in the line's slot; image rows count down from the text's top.
    float top = line.rect.maxY() - (line.rect.size.height - static_cast<float>(s->h)) / 2;
    int ox = static_cast<int>(std::lround(x - textRect.minX()));
    // With the text's top at 75, a line rectangle from 25 to 50 and a surface 23 high, top is 50 -
    // 1 = 49 and the first row is 75 - 49 = 26.
    int oy = static_cast<int>(std::lround(textRect.maxY() - top));
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const auto* px = static_cast<const uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
      int ty = oy + y;
      // A surface can reach past the text rectangle, so rows and columns outside the image are
      // skipped.
      if (ty < 0 || ty >= h) continue;
      for (int x2 = 0; x2 < s->w; ++x2) {
        int tx = ox + x2;
        if (tx < 0 || tx >= w) continue;
        // Rows are stepped by pitch, not width * 4, because SDL may pad them.
        const uint8_t* p = px + static_cast<size_t>(y) * s->pitch + static_cast<size_t>(x2) * 4;
        Rgba old = img.pixel(tx, ty);
        // Taking the larger alpha keeps the pixels of a neighbouring line where two surfaces
        // overlap.
        img.setPixel(tx, ty, Rgba(255, 255, 255, std::max(old.a, p[3])));
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return img;
}

bool glyphAdvance(const std::string& fontPath, float size, int faceIndex, char32_t cp, float* advance) {
  TTF_Font* font = openFont(fontPath, std::max(1, static_cast<int>(std::lround(size))), faceIndex);
  // On false, *advance is untouched and FontFace::advance() uses its fixed factor instead.
  if (!font || !TTF_GlyphIsProvided32(font, static_cast<Uint32>(cp))) return false;
  int minx, maxx, miny, maxy, adv;
  if (TTF_GlyphMetrics32(font, static_cast<Uint32>(cp), &minx, &maxx, &miny, &maxy, &adv) != 0) return false;
  *advance = static_cast<float>(adv);
  return true;
}

void updateLabelTexture(const Label& label, RefPtr<Texture>& texture) {
  const FontFace* face = label.fontFace();
  Rect tr = label.textRect();
  if (!face || tr.isEmpty()) {
    texture.reset();
    return;
  }
  // Everything the picture depends on; the texture is remade only when it changes.
  char geometry[160];
  std::snprintf(geometry, sizeof geometry, "|%g|%d|%d|%g,%g,%g,%g", face->size(), face->faceIndex(),
                static_cast<int>(label.hAlign()), tr.minX(), tr.minY(), tr.size.width, tr.size.height);
  std::string key = face->path() + geometry + "|" + label.string();
  // Line ranges belong in the key because the same text can break at other places within an equal
  // rectangle.
  for (const Label::Line& l : label.lines()) key += "|" + std::to_string(l.begin) + "-" + std::to_string(l.end);
  if (texture && texture->name() == key) return;

  std::u32string cps = utf8::decodeLines(label.string());  // as the layout saw them
  std::vector<RasterLine> lines;
  for (const Label::Line& l : label.lines()) {
    RasterLine r;
    r.rect = l.rect;
    // The ranges count code points, not bytes, so they index the decoded text; the second bound
    // guards against a range past its end.
    for (size_t i = l.begin; i < l.end && i < cps.size(); ++i)
      if (cps[i] != U'\n') appendUtf8(r.utf8, cps[i]);
    lines.push_back(std::move(r));
  }
  Image img = rasterize(face->path(), face->size(), face->faceIndex(), lines, label.hAlign(), tr);
  if (img.empty()) {
    texture.reset();  // drawn as the filled rectangle, as without a font
    return;
  }
  // The key becomes the texture's name, which the comparison above checks on the next draw.
  texture = Texture::create(std::move(img), key);
}

void closeFonts() {
  for (auto& [key, font] : fonts())
    if (font) TTF_CloseFont(font);
  fonts().clear();
}

}  // namespace ttf
}  // namespace engine
