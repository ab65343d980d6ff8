#pragma once
// TTF faces by (file, size, face index). A missing or unreadable file falls back to the
// system font, logged once per name. In the null mode no font file has to exist: faces
// measure with fixed metrics (0.6 x size per code point, 1.0 x size for CJK, line height
// 1.25 x size), so layout is the same on every machine.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

struct FontSpec {
  std::string file;
  float size = 24;
  int faceIndex = 0;
};

class FontFace : public Ref {
 public:
  bool init(const FontSpec& want, const std::string& path, bool fallback);

  const std::string& file() const { return font_.file; }  // as requested
  float size() const { return font_.size; }
  int faceIndex() const { return font_.faceIndex; }
  // The file actually opened (the fallback when the requested one failed); "" when no font
  // file exists at all, which only the null mode can live with.
  const std::string& path() const { return path_; }
  bool isFallback() const { return fallback_; }

  // Fixed metrics, or the font's own when faces measure with their fonts (GL modes).
  float advance(char32_t cp) const;
  float lineHeight() const { return font_.size * 1.25f; }

 private:
  FontSpec font_;
  std::string path_;
  bool fallback_ = false;
};

class FontCache {
 public:
  static FontCache& instance();

  // Never null. Sizes that are not finite or outside 1..1000 become 24 (logged once).
  FontFace* face(const FontSpec& want);
  // The requested file when it exists and looks like a font, else the system font; *fellBack
  // tells which. Logs once per name. "" when not even a system font exists.
  std::string resolve(const std::string& file, bool* fellBack = nullptr);
  // DejaVu Sans, else the first font of a short built-in list that exists; "" when none.
  static std::string systemFontPath();
  // A ".ttf", ".otf" or ".ttc" file that starts with a font signature.
  static bool looksLikeFont(const std::string& fullPath);

  // On in the modes that draw glyphs (offscreen, window): the drawn text then fits the
  // measured rectangle. Off (the default) keeps the fixed metrics of the null mode.
  static void setMeasureWithFonts(bool on);
  static bool measuresWithFonts();

  size_t size() const { return faces_.size(); }
  void clear() { faces_.clear(); }

 private:
  FontCache();
  using Key = std::tuple<std::string, float, int>;
  std::map<Key, RefPtr<FontFace>> faces_;
};

}  // namespace engine
