#pragma once
// Bitmap fonts in the BMFont text format: info, common, page, chars, char and kerning lines.
// Page files are relative to the .fnt; glyph offsets are y-down from the line top.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

struct BitmapGlyph {
  char32_t id = 0;
  int x = 0, y = 0, width = 0, height = 0;  // pixels from the page's top-left
  int xoffset = 0, yoffset = 0, xadvance = 0;
  int page = 0;
};

struct BitmapFontData {
  std::string face;
  int size = 0;
  int lineHeight = 0;
  int base = 0;
  int scaleW = 0, scaleH = 0;  // page size the coordinates refer to
  std::vector<std::string> pageFiles;  // by page id, as written in the file
  std::unordered_map<char32_t, BitmapGlyph> glyphs;
  std::map<std::pair<char32_t, char32_t>, int> kerning;

  // nullopt (with a line in *error) when there is no usable common line or the text is not
  // the text format. Bad char and kerning lines are dropped and counted in *skipped.
  static std::optional<BitmapFontData> parse(const std::string& text, std::string* error = nullptr,
                                             int* skipped = nullptr);

  const BitmapGlyph* glyph(char32_t cp) const;
  int kerningBetween(char32_t first, char32_t second) const;
};

class BitmapFont : public Ref {
 public:
  // Cached by resolved path; null (logged once per name) when missing or not a font.
  static BitmapFont* load(const std::string& fntFile);
  // From text in memory; fntPath only locates the pages (and names the font in logs).
  static RefPtr<BitmapFont> fromString(const std::string& text, const std::string& fntPath);
  static void clearCache();

  // loadPages false leaves the font without page textures (layout only: tools, fuzzing).
  bool init(BitmapFontData data, const std::string& fntPath, bool loadPages = true);

  const BitmapFontData& data() const { return data_; }
  const std::string& path() const { return path_; }
  float lineHeight() const { return static_cast<float>(data_.lineHeight); }
  const BitmapGlyph* glyph(char32_t cp) const { return data_.glyph(cp); }
  // Advance of cp after prev, kerning included; 0 for a character the font lacks.
  float advance(char32_t prev, char32_t cp) const;
  // The page texture (a placeholder of the declared page size when the file is missing);
  // null for an unknown id.
  Texture* page(int id) const;
  // Texture coordinates divide by these: the declared scaleW/scaleH, else the page's size.
  Size pageSize(int id) const;
  size_t pageCount() const { return pages_.size(); }

 private:
  BitmapFontData data_;
  std::string path_;
  std::vector<RefPtr<Texture>> pages_;
};

}  // namespace engine
