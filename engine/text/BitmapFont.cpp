/*
 * Reads text bitmap fonts and keeps the loaded ones in a cache. load() resolves the file and looks
 * in the cache; on a miss it passes the text to fromString(), which has BitmapFontData::parse
 * check it line by line and then lets init() fetch one texture per page. Parsing fails as a whole
 * only for a binary file or an unusable common line, while other bad lines are dropped and
 * counted. The layout queries then work from the parsed tables, and a renderer reset empties the
 * cache.
 */
#include "engine/text/BitmapFont.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Values beyond these are not from a real font; refusing them keeps every later sum small.
constexpr long kMaxCoord = 16384;
constexpr long kMaxMetric = 4096;
// Page ids run from 0 to 63. The page list gets one entry per declared page, so this also caps its
// size.
constexpr int kMaxPages = 64;

struct Field {
  std::string key;
  std::string value;
};

// "tag key=value key="quoted value" ..."; a missing closing quote takes the rest of the line.
std::vector<Field> splitFields(const std::string& line, std::string& tag) {
  // The line char id=65 note="a b" flag gives the tag char and three fields, the last with an
  // empty value. Each pass moves i forward, even for a token that starts with '=', which yields an
  // empty key.
  std::vector<Field> out;
  size_t i = 0, n = line.size();
  auto skipSpace = [&] {
    while (i < n && (line[i] == ' ' || line[i] == '\t')) ++i;
  };
  skipSpace();
  size_t t = i;
  while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
  tag = line.substr(t, i - t);
  while (true) {
    skipSpace();
    if (i >= n) break;
    size_t k = i;
    while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') ++i;
    Field f;
    f.key = line.substr(k, i - k);
    if (i < n && line[i] == '=') {
      ++i;
      if (i < n && line[i] == '"') {
        ++i;
        size_t v = i;
        while (i < n && line[i] != '"') ++i;
        f.value = line.substr(v, i - v);
        // Steps over the closing quote, which is absent when the value ran to the end of the line.
        if (i < n) ++i;
      } else {
        size_t v = i;
        while (i < n && line[i] != ' ' && line[i] != '\t') ++i;
        f.value = line.substr(v, i - v);
      }
    }
    out.push_back(std::move(f));
  }
  return out;
}

// The first of duplicate keys wins. The result points into fields and is valid only as long as
// they are.
const std::string* find(const std::vector<Field>& fields, const char* key) {
  for (const Field& f : fields)
    if (f.key == key) return &f.value;
  return nullptr;
}

// A whole decimal integer within [lo, hi].
bool toInt(const std::string& s, long lo, long hi, long& out) {
  if (s.empty() || s.size() > 20) return false;
  // strtol reports overflow only through errno and never clears it, so an old error would reject a
  // good number.
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s.c_str(), &end, 10);
  // The end check refuses trailing text: for 12px, parsing stops at the p.
  if (errno != 0 || end != s.c_str() + s.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Required key: false when absent or out of range.
bool readInt(const std::vector<Field>& fields, const char* key, long lo, long hi, int& out) {
  const std::string* v = find(fields, key);
  long x;
  if (!v || !toInt(*v, lo, hi, x)) return false;
  out = static_cast<int>(x);
  return true;
}

// Optional key: the default stays when absent; false only when present and bad.
bool readOptional(const std::vector<Field>& fields, const char* key, long lo, long hi, int& out) {
  const std::string* v = find(fields, key);
  if (!v) return true;
  long x;
  if (!toInt(*v, lo, hi, x)) return false;
  out = static_cast<int>(x);
  return true;
}

std::map<std::string, RefPtr<BitmapFont>>& cache() {
  static std::map<std::string, RefPtr<BitmapFont>> fonts;
  // The hook is registered once, on first use. Cached fonts hold references to their page
  // textures, so a reset has to drop them too.
  static bool hooked = false;
  if (!hooked) {
    hooked = true;
    Renderer::addResetHook([] { fonts.clear(); });
  }
  return fonts;
}

// Keeps the trailing slash: fonts/a.fnt gives fonts/, and a bare file name gives an empty string.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

std::optional<BitmapFontData> BitmapFontData::parse(const std::string& text, std::string* error, int* skipped) {
  auto fail = [&](const std::string& why) -> std::optional<BitmapFontData> {
    if (error) *error = why;
    return std::nullopt;
  };
  // Cleared up front, so a failed parse reports 0 skipped lines.
  if (skipped) *skipped = 0;
  if (text.size() >= 3 && text.compare(0, 3, "BMF") == 0) return fail("binary BMFont files are not read");

  BitmapFontData d;
  bool haveCommon = false;
  int pages = 1;
  // Page and char lines are held back until the whole text is read, because the common line that
  // declares the page count may come after them.
  std::vector<std::pair<int, std::string>> pageLines;
  std::vector<BitmapGlyph> chars;
  int bad = 0;

  size_t pos = 0;
  while (pos < text.size()) {
    size_t eol = text.find('\n', pos);
    // A last line without a newline ends at the text's end; pos then passes the size and the loop
    // stops.
    if (eol == std::string::npos) eol = text.size();
    std::string line = text.substr(pos, eol - pos);
    pos = eol + 1;
    // With CRLF line ends, the '\r' would otherwise stick to the last value and make its number
    // invalid.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string tag;
    std::vector<Field> f = splitFields(line, tag);
    if (tag == "info") {
      if (const std::string* face = find(f, "face")) d.face = *face;
      int size = 0;
      // A bad size is ignored without being counted: d.size keeps its earlier value, 0 at first.
      if (readOptional(f, "size", -kMaxMetric, kMaxMetric, size)) d.size = size;
    } else if (tag == "common") {
      if (haveCommon) continue;  // the first one counts
      int lineHeight = 0, base = 0, sw = 0, sh = 0, p = 1;
      if (!readInt(f, "lineHeight", 1, kMaxMetric, lineHeight)) return fail("common line without a valid lineHeight");
      // Without a base key the baseline sits at the full line height.
      base = lineHeight;
      if (!readOptional(f, "base", -kMaxMetric, kMaxMetric, base) ||
          !readOptional(f, "scaleW", 1, kMaxCoord, sw) || !readOptional(f, "scaleH", 1, kMaxCoord, sh) ||
          !readOptional(f, "pages", 1, kMaxPages, p))
        return fail("common line with a bad base, scaleW, scaleH or pages value");
      d.lineHeight = lineHeight;
      d.base = base;
      d.scaleW = sw;
      d.scaleH = sh;
      pages = p;
      haveCommon = true;
    } else if (tag == "page") {
      int id = 0;
      const std::string* file = find(f, "file");
      if (!readInt(f, "id", 0, kMaxPages - 1, id) || !file || file->empty()) {
        ++bad;
        continue;
      }
      pageLines.emplace_back(id, *file);
    } else if (tag == "char") {
      BitmapGlyph g;
      int id = 0;
      // Only id is required; absent keys keep the glyph's zeros, so a blank character needs no
      // rectangle. 0x10FFFF is the highest Unicode code point.
      bool ok = readInt(f, "id", 0, 0x10FFFF, id) && readOptional(f, "x", 0, kMaxCoord, g.x) &&
                readOptional(f, "y", 0, kMaxCoord, g.y) && readOptional(f, "width", 0, kMaxMetric, g.width) &&
                readOptional(f, "height", 0, kMaxMetric, g.height) &&
                readOptional(f, "xoffset", -kMaxMetric, kMaxMetric, g.xoffset) &&
                readOptional(f, "yoffset", -kMaxMetric, kMaxMetric, g.yoffset) &&
                readOptional(f, "xadvance", -kMaxMetric, kMaxMetric, g.xadvance) &&
                readOptional(f, "page", 0, kMaxPages - 1, g.page);
      if (!ok) {
        ++bad;
        continue;
      }
      g.id = static_cast<char32_t>(id);
      chars.push_back(g);
    } else if (tag == "kerning") {
      int first = 0, second = 0, amount = 0;
      if (!readInt(f, "first", 0, 0x10FFFF, first) || !readInt(f, "second", 0, 0x10FFFF, second) ||
          !readInt(f, "amount", -kMaxMetric, kMaxMetric, amount)) {
        ++bad;
        continue;
      }
      // A later line for the same ordered pair replaces the earlier amount.
      d.kerning[{static_cast<char32_t>(first), static_cast<char32_t>(second)}] = amount;
    }
    // "chars count=…" and unknown lines carry nothing the layout needs.
  }
  if (!haveCommon) return fail("no common line (not a BMFont text file?)");

  // Declared pages without a page line keep an empty name, which init() handles. With pages=1, a
  // page line with id 1 counts as bad.
  d.pageFiles.assign(static_cast<size_t>(pages), std::string());
  for (auto& [id, file] : pageLines) {
    if (id < pages)
      d.pageFiles[static_cast<size_t>(id)] = file;
    else
      ++bad;
  }
  for (const BitmapGlyph& g : chars) {
    // A glyph on an undeclared page is dropped, so each stored glyph's page is a valid index into
    // pageFiles.
    if (g.page >= pages) {
      ++bad;
      continue;
    }
    d.glyphs[g.id] = g;  // a later line for the same character wins
  }
  if (skipped) *skipped = bad;
  return d;
}

const BitmapGlyph* BitmapFontData::glyph(char32_t cp) const {
  auto it = glyphs.find(cp);
  return it == glyphs.end() ? nullptr : &it->second;
}

int BitmapFontData::kerningBetween(char32_t first, char32_t second) const {
  if (kerning.empty()) return 0;
  auto it = kerning.find({first, second});
  return it == kerning.end() ? 0 : it->second;
}

bool BitmapFont::init(BitmapFontData data, const std::string& fntPath, bool loadPages) {
  data_ = std::move(data);
  path_ = fntPath;
  pages_.clear();
  if (!loadPages) return true;
  std::string folder = folderOf(fntPath);
  // The placeholder only has to look like a page; uvs come from the declared size anyway,
  // and a hostile scaleW must not make a huge picture.
  auto side = [](int declared) { return declared > 0 ? static_cast<float>(std::min(declared, 1024)) : 64.f; };
  // A declared 2048 by 512 page gets a 1024 by 512 placeholder; an undeclared size gives 64 a
  // side.
  Size placeholder(side(data_.scaleW), side(data_.scaleH));
  for (size_t i = 0; i < data_.pageFiles.size(); ++i) {
    std::string file = data_.pageFiles[i];
    while (!file.empty() && file[0] == '/') file.erase(0, 1);  // pages always live beside the font
    // A nameless page gets a name of its own, such as fonts/a.fnt#page0. Each pass adds one entry,
    // even for such a page, so that the index in pages_ stays the page id.
    std::string name = file.empty() ? fntPath + "#page" + std::to_string(i) : folder + file;
    pages_.emplace_back(TextureCache::instance().add(name, placeholder));
  }
  return true;
}

Size BitmapFont::pageSize(int id) const {
  // Both sides must be declared; with only one, the texture's size serves for both.
  if (data_.scaleW > 0 && data_.scaleH > 0) return Size(static_cast<float>(data_.scaleW), static_cast<float>(data_.scaleH));
  Texture* t = page(id);
  return t ? t->size() : Size();
}

float BitmapFont::advance(char32_t prev, char32_t cp) const {
  const BitmapGlyph* g = data_.glyph(cp);
  if (!g) return 0;
  float a = static_cast<float>(g->xadvance);
  // A prev of 0 means there is no character before, so no kerning. An xadvance of 20 with kerning
  // -2 gives 18.
  if (prev) a += static_cast<float>(data_.kerningBetween(prev, cp));
  return a;
}

Texture* BitmapFont::page(int id) const {
  if (id < 0 || static_cast<size_t>(id) >= pages_.size()) return nullptr;
  return pages_[static_cast<size_t>(id)].get();
}

RefPtr<BitmapFont> BitmapFont::fromString(const std::string& text, const std::string& fntPath) {
  std::string error;
  int skipped = 0;
  auto data = BitmapFontData::parse(text, &error, &skipped);
  if (!data) {
    log::warn("BitmapFont: \"%s\" is not a usable font: %s", fntPath.c_str(), error.c_str());
    return nullptr;
  }
  if (skipped > 0)
    log::warn("BitmapFont: \"%s\": %d bad line(s) skipped", fntPath.c_str(), skipped);
  // With nothrow, a failed allocation comes back as null instead of an exception.
  auto* f = new (std::nothrow) BitmapFont();
  if (!f) return nullptr;
  RefPtr<BitmapFont> font = RefPtr<BitmapFont>::adopt(f);
  font->init(std::move(*data), fntPath);
  return font;
}

// The cache owns the result, so a caller that keeps it past a cache clear or renderer reset needs
// its own reference.
BitmapFont* BitmapFont::load(const std::string& fntFile) {
  std::string full = Files::instance().fullPath(fntFile);
  if (full.empty()) {
    log::once("fnt:" + fntFile, "BitmapFont: \"%s\" is missing", fntFile.c_str());
    return nullptr;
  }
  auto& fonts = cache();
  // The key is the resolved path, so two names for one file share a font, whose pages are named
  // from whichever name loaded it first.
  auto it = fonts.find(full);
  if (it != fonts.end()) return it->second.get();  // a bad file is remembered as null
  auto text = Files::instance().read(full);
  // Pages are named from the font's own name, not where it was found: built pictures may sit
  // under another search root than the text content.
  RefPtr<BitmapFont> font = text ? fromString(*text, fntFile) : nullptr;
  if (!font) log::once("fnt:" + fntFile, "BitmapFont: \"%s\" could not be read", fntFile.c_str());
  // Failures are stored too, so the file is not read again until the cache is cleared.
  fonts[full] = font;
  return font.get();
}

void BitmapFont::clearCache() { cache().clear(); }

}  // namespace engine
