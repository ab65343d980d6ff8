/*
 * Turns plist sprite sheets into named frames that share the sheet's texture. addSheet resolves
 * and reads the file, then hands the text to addSheetFromString, which checks the document, parses
 * the frames, works out the texture's path and size, and only then fills the map. Two collections
 * are kept in step: the frames by name, and the full paths of the sheets already read. A path is
 * recorded only after its sheet has loaded, so a failed sheet can be tried again.
 */
#include "engine/sprites/FrameCache.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/base/Plist.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// A declared sheet size above this is not believed (a placeholder that large is useless).
constexpr float kMaxSheetSide = 4096;

// Needed beside the sign checks in parseFrame, because NaN compares false with everything and
// would pass a test for negative sizes.
bool finite(const Rect& r) {
  return std::isfinite(r.origin.x) && std::isfinite(r.origin.y) && std::isfinite(r.size.width) &&
         std::isfinite(r.size.height);
}

// Keeps the trailing slash, so a file name can be appended directly: "ui/icons.plist" gives "ui/",
// and a bare name gives an empty string.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Only the last extension is replaced: "ui/icons.v2.plist" gives "icons.v2.png", without the
// folder.
std::string defaultTextureName(const std::string& plistPath) {
  std::string name = plistPath.substr(folderOf(plistPath).size());
  size_t dot = name.find_last_of('.');
  return (dot == std::string::npos ? name : name.substr(0, dot)) + ".png";
}

// Holds a frame's values until the texture exists, which has to wait until all the frames have
// been measured.
struct ParsedFrame {
  std::string name;
  Rect rect;
  Size original;
  Vec2 offset;
};

// Reads one frame dict; false (logged) when it cannot be used.
bool parseFrame(const std::string& sheet, const std::string& name, const PlistValue& v, int format,
                ParsedFrame& out) {
  if (!v.isDict()) {
    log::warn("FrameCache: \"%s\": frame \"%s\" is not a dict; skipped", sheet.c_str(), name.c_str());
    return false;
  }
  // format is a copy, so a choice made from one frame's keys does not carry over to the next
  // frame.
  if (format == 0) format = v.has("textureRect") ? 3 : 2;
  const char* rectKey = format == 3 ? "textureRect" : "frame";
  const char* offsetKey = format == 3 ? "spriteOffset" : "offset";
  const char* sizeKey = format == 3 ? "spriteSourceSize" : "sourceSize";
  const char* rotatedKey = format == 3 ? "textureRotated" : "rotated";

  const PlistValue& rectValue = v[rectKey];
  std::optional<Rect> rect = rectValue.isString() ? parsePlistRect(rectValue.asString()) : std::nullopt;
  // The rectangle is the one required value. A zero width or height is accepted; negative or
  // non-finite numbers are not.
  if (!rect || !finite(*rect) || rect->size.width < 0 || rect->size.height < 0) {
    log::warn("FrameCache: \"%s\": frame \"%s\" has no usable \"%s\"; skipped", sheet.c_str(), name.c_str(),
              rectKey);
    return false;
  }
  const PlistValue& rotated = v[rotatedKey];
  // A missing key means not rotated. Any other type skips the frame, since treating it as
  // unrotated could show the wrong part of the sheet.
  if (!rotated.isNone() && rotated.type() != PlistValue::Type::Bool) {
    log::warn("FrameCache: \"%s\": frame \"%s\": \"%s\" is not a bool; skipped", sheet.c_str(), name.c_str(),
              rotatedKey);
    return false;
  }
  if (rotated.asBool(false)) {
    log::warn("FrameCache: \"%s\": frame \"%s\" is rotated, which is not supported; skipped", sheet.c_str(),
              name.c_str());
    return false;
  }
  out.name = name;
  out.rect = *rect;
  // The defaults describe an untrimmed frame. A missing or bad offset or source size leaves them
  // in place, so the frame is still usable.
  out.original = rect->size;
  out.offset = Vec2();
  const PlistValue& offset = v[offsetKey];
  if (!offset.isNone()) {
    std::optional<Vec2> o = offset.isString() ? parsePlistPoint(offset.asString()) : std::nullopt;
    if (!o || !std::isfinite(o->x) || !std::isfinite(o->y)) {
      log::warn("FrameCache: \"%s\": frame \"%s\": bad \"%s\"; using no offset", sheet.c_str(), name.c_str(),
                offsetKey);
    } else {
      out.offset = *o;
    }
  }
  const PlistValue& source = v[sizeKey];
  if (!source.isNone()) {
    std::optional<Size> s = source.isString() ? parsePlistSize(source.asString()) : std::nullopt;
    if (!s || !std::isfinite(s->width) || !std::isfinite(s->height) || s->width < 0 || s->height < 0) {
      log::warn("FrameCache: \"%s\": frame \"%s\": bad \"%s\"; using the rectangle's size", sheet.c_str(),
                name.c_str(), sizeKey);
    } else {
      out.original = *s;
    }
  }
  return true;
}

}  // namespace

FrameCache& FrameCache::instance() {
  static FrameCache cache;
  return cache;
}

FrameCache::FrameCache() {
  // The hook keeps this pointer for later calls, which works because the instance is a static that
  // outlives normal use of the renderer.
  Renderer::addResetHook([this] { clear(); });
}

bool FrameCache::hasSheet(const std::string& plistFile) const {
  std::string full = Files::instance().fullPath(plistFile);
  // Uses the same key as addSheet. When the name does not resolve it is tried as given, which
  // still matches if it is already the full path.
  return sheets_.count(full.empty() ? plistFile : full) != 0;
}

bool FrameCache::addSheet(const std::string& plistFile) {
  std::string full = Files::instance().fullPath(plistFile);
  if (full.empty()) {
    log::warn("FrameCache: sheet \"%s\" not found", plistFile.c_str());
    return false;
  }
  // Returns before reading, so frames removed one by one do not come back by adding their sheet
  // again; that takes a clear first.
  if (sheets_.count(full)) return true;
  std::optional<std::string> text = Files::instance().read(full);
  if (!text) {
    log::warn("FrameCache: cannot read sheet \"%s\"", plistFile.c_str());
    return false;
  }
  // The caller's path is passed on, not the resolved one, so the texture path is built from the
  // folder as the caller wrote it.
  if (!addSheetFromString(*text, plistFile)) return false;
  sheets_.insert(full);
  return true;
}

bool FrameCache::addSheetFromString(const std::string& xml, const std::string& plistPath) {
  std::string error;
  std::optional<PlistValue> doc = parsePlist(xml, &error);
  if (!doc) {
    log::warn("FrameCache: \"%s\" is not a property list: %s", plistPath.c_str(), error.c_str());
    return false;
  }
  const PlistValue& root = *doc;
  const PlistValue& frames = root["frames"];
  if (!frames.isDict()) {
    log::warn("FrameCache: \"%s\" has no \"frames\" dict", plistPath.c_str());
    return false;
  }
  const PlistValue& meta = root["metadata"];
  // Metadata may be absent: the format is then decided per frame, the texture name comes from the
  // plist and the size from the frames.
  if (!meta.isNone() && !meta.isDict()) {
    log::warn("FrameCache: \"%s\": \"metadata\" is not a dict", plistPath.c_str());
    return false;
  }
  int format = 0;  // 0: decided per frame by its keys
  if (meta.has("format")) {
    const PlistValue& f = meta["format"];
    if (f.type() != PlistValue::Type::Integer || (f.asInt() != 2 && f.asInt() != 3)) {
      log::warn("FrameCache: \"%s\": only sheet formats 2 and 3 are read", plistPath.c_str());
      return false;
    }
    format = f.asInt();
  }
  std::string textureName;
  // The first non-empty string wins, in this order; a value of another type is logged and passed
  // over.
  for (const char* key : {"textureFileName", "realTextureFileName"}) {
    const PlistValue& t = meta[key];
    if (!t.isNone() && !t.isString())
      log::warn("FrameCache: \"%s\": \"%s\" is not a string", plistPath.c_str(), key);
    else if (textureName.empty())
      textureName = t.asString();
  }
  if (textureName.empty()) textureName = defaultTextureName(plistPath);

  std::vector<ParsedFrame> parsed;
  Size extent;
  for (const auto& [name, value] : frames.entries()) {
    ParsedFrame f;
    // A bad frame costs only itself. From here on the sheet no longer fails, and frames_ has not
    // been changed before this point.
    if (!parseFrame(plistPath, name, value, format, f)) continue;
    // The extent is the furthest right and bottom edge: a frame at x 100, 50 wide, needs 150.
    extent.width = std::max(extent.width, f.rect.maxX());
    extent.height = std::max(extent.height, f.rect.maxY());
    parsed.push_back(std::move(f));
  }

  // The declared size, else one that holds every frame, so a placeholder keeps the rectangles.
  Size declared = extent;
  const PlistValue& sizeValue = meta["size"];
  if (sizeValue.isString()) {
    std::optional<Size> s = parsePlistSize(sizeValue.asString());
    if (s && std::isfinite(s->width) && std::isfinite(s->height) && s->width >= 1 && s->height >= 1) declared = *s;
  }
  // Rounded up so no frame's edge is cut off, then limited: 300.5 becomes 301, 9000 becomes 4096,
  // and a sheet with no frames gets 1.
  declared.width = std::clamp(std::ceil(declared.width), 1.f, kMaxSheetSide);
  declared.height = std::clamp(std::ceil(declared.height), 1.f, kMaxSheetSide);

  std::string texturePath = !textureName.empty() && textureName[0] == '/' ? textureName : folderOf(plistPath) + textureName;
  Texture* texture = TextureCache::instance().add(texturePath, declared);
  for (const auto& f : parsed) frames_[f.name] = SpriteFrame::create(texture, f.rect, f.original, f.offset);
  return true;
}

void FrameCache::addFrame(const std::string& name, SpriteFrame* frame) {
  // Null removes the name. Storing it would make hasFrame true for a name whose frame is null.
  if (frame)
    frames_[name] = frame;
  else
    frames_.erase(name);
}

// The cache keeps ownership, so a caller that holds the pointer across a removal, replacement or
// clear must retain it.
SpriteFrame* FrameCache::frame(const std::string& name) const {
  auto it = frames_.find(name);
  return it == frames_.end() ? nullptr : it->second.get();
}

void FrameCache::clear() {
  // Both go together: if the paths stayed, addSheet would report success without restoring the
  // frames.
  frames_.clear();
  sheets_.clear();
}

}  // namespace engine
