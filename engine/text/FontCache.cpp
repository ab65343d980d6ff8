/*
 * Maps a requested file, size and face index to one shared face object, and tells how far a code
 * point moves the pen. face() corrects the request, looks it up, and on a miss lets resolve()
 * choose a path: the requested file if its first bytes look like a font, else the first usable
 * system font. The face keeps the request beside that path, so advance() can ask the font itself
 * while the global measuring switch is on. The switch is read on each advance() call, so set it
 * before laying out text; widths computed earlier stay as they were.
 */
#include "engine/text/FontCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/text/TtfRaster.h"
#include "engine/text/Utf8.h"

namespace engine {
namespace {

// Order is priority: systemFontPath() returns the first entry that passes looksLikeFont().
const char* const kSystemFonts[] = {
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf",
    "/usr/share/fonts/truetype/freefont/FreeSans.ttf",
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
};

}  // namespace

bool FontFace::init(const FontSpec& want, const std::string& path, bool fallback) {
  font_ = want;
  path_ = path;
  fallback_ = fallback;
  return true;
}

namespace {
std::atomic<bool> gMeasureWithFonts{false};
}  // namespace

void FontCache::setMeasureWithFonts(bool on) { gMeasureWithFonts.store(on); }
bool FontCache::measuresWithFonts() { return gMeasureWithFonts.load(); }

// The fixed factors also serve a glyph the font can't supply. At size 20 a Latin letter then
// advances 12 and a CJK character 20.
float FontFace::advance(char32_t cp) const {
  if (cp == U'\n') return 0;
  float a = 0;
  if (FontCache::measuresWithFonts() && !path_.empty() &&
      ttf::glyphAdvance(path_, font_.size, font_.faceIndex, cp, &a))
    return a;
  return font_.size * (utf8::isCjk(cp) ? 1.0f : 0.6f);
}

FontCache& FontCache::instance() {
  static FontCache cache;
  return cache;
}

FontCache::FontCache() {
  // A new engine (test harness) starts without the faces of the previous one.
  Renderer::addResetHook([this] { clear(); });
}

// Only the first four bytes decide, not the extension; a shorter file fails the gcount() test.
bool FontCache::looksLikeFont(const std::string& fullPath) {
  if (fullPath.empty()) return false;
  std::ifstream in(fullPath, std::ios::binary);
  if (!in) return false;
  unsigned char tag[4] = {0, 0, 0, 0};
  in.read(reinterpret_cast<char*>(tag), 4);
  if (in.gcount() != 4) return false;
  auto is = [&](const char* t) { return std::equal(tag, tag + 4, reinterpret_cast<const unsigned char*>(t)); };
  bool trueType = tag[0] == 0 && tag[1] == 1 && tag[2] == 0 && tag[3] == 0;
  return trueType || is("true") || is("OTTO") || is("ttcf");
}

std::string FontCache::systemFontPath() {
  for (const char* p : kSystemFonts)
    if (looksLikeFont(p)) return p;
  return "";
}

std::string FontCache::resolve(const std::string& file, bool* fellBack) {
  std::string full = file.empty() ? std::string() : Files::instance().fullPath(file);
  if (!full.empty() && looksLikeFont(full)) {
    if (fellBack) *fellBack = false;
    return full;
  }
  // An empty name counts as a fallback too, but has no name to log.
  if (fellBack) *fellBack = true;
  std::string system = systemFontPath();
  if (!file.empty())
    log::once("font:" + file, "FontCache: font \"%s\" is %s; using %s", file.c_str(),
              full.empty() ? "missing" : "unreadable", system.empty() ? "fixed metrics only" : system.c_str());
  if (system.empty()) log::once("font:<system>", "FontCache: no system font found; text is measured only");
  return system;
}

FontFace* FontCache::face(const FontSpec& requested) {
  FontSpec want = requested;
  // This must come before the key is built: NaN has no order, which would break the map lookup.
  // Sizes 0 and 5000 both become 24 and so share one face.
  if (!std::isfinite(want.size) || want.size < 1 || want.size > 1000) {
    log::once("font.size:" + want.file, "FontCache: font size %g for \"%s\" is out of range; using 24",
              static_cast<double>(want.size), want.file.c_str());
    want.size = 24;
  }
  if (want.faceIndex < 0) want.faceIndex = 0;
  Key key(want.file, want.size, want.faceIndex);
  auto it = faces_.find(key);
  // The cache keeps its own reference and hands out a plain pointer; a caller that must outlive
  // clear() needs a RefPtr, as Label holds.
  if (it != faces_.end()) return it->second.get();
  bool fellBack = false;
  std::string path = resolve(want.file, &fellBack);
  auto* f = new (std::nothrow) FontFace();
  if (!f) return nullptr;
  f->init(want, path, fellBack);
  RefPtr<FontFace> face = RefPtr<FontFace>::adopt(f);
  faces_[key] = face;
  return face.get();
}

}  // namespace engine
