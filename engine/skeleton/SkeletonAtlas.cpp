/*
 * Reads a text atlas into pages and regions, line by line. The text is split into trimmed lines
 * that remember their indentation, and a small state machine in read() decides from blank lines,
 * indentation and colons whether a line names a page, describes it, names a region or describes
 * that. A region is collected in a local and stored only when the next name, a blank line or the
 * end of the text closes it. Malformed input fails the whole load with a log line, while rotated
 * and repeated regions are merely left out with a warning.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <cerrno>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

// Larger values cannot be a texture coordinate; they only invite overflow.
constexpr long kMaxCoordinate = 1 << 20;

// A string of nothing but spaces and tabs gives an empty one, which read() takes as a blank line.
std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t')) --e;
  return s.substr(b, e - b);
}

// Keeps the trailing slash so a page name can be appended directly: "a/b.atlas" gives "a/", and a
// bare file name gives "".
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// "a, b, c" -> exactly `count` integers in [-kMaxCoordinate, kMaxCoordinate].
bool parseInts(const std::string& value, int* out, int count) {
  const char* p = value.c_str();
  for (int i = 0; i < count; ++i) {
    while (*p == ' ' || *p == '\t') ++p;
    if (*p == '\0') return false;
    char* end = nullptr;
    // strtol sets errno on overflow but does not clear it on success, so an old error would
    // otherwise reject a good number.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    // end == p means no digits were read. The range test also makes the narrowing to int below
    // lossless.
    if (end == p || errno != 0 || v < -kMaxCoordinate || v > kMaxCoordinate) return false;
    out[i] = static_cast<int>(v);
    p = end;
    while (*p == ' ' || *p == '\t') ++p;
    if (i + 1 < count) {
      if (*p != ',') return false;
      ++p;
    }
  }
  // Leftover text fails the parse: "1, 2, 3" read with count 2 stops at the second comma and is
  // refused.
  return *p == '\0';
}

struct Line {
  int number;
  bool indented;
  std::string text;  // trimmed
};

// Accepts both \n and \r\n endings. Text that ends in a newline yields one last empty line, and
// empty text yields a single empty line. Numbers start at 1 for the log messages.
std::vector<Line> splitLines(const std::string& text) {
  std::vector<Line> lines;
  size_t start = 0;
  int number = 1;
  while (start <= text.size()) {
    size_t nl = text.find('\n', start);
    std::string raw = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    // Must be noted before trim removes the evidence: indentation is what tells a region's
    // attributes from a new name.
    bool indented = !raw.empty() && (raw[0] == ' ' || raw[0] == '\t');
    lines.push_back({number++, indented, trim(raw)});
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

// Splits at the first colon, so later ones stay in the value. Without a colon key and value are
// left untouched.
bool splitKey(const std::string& line, std::string& key, std::string& value) {
  size_t colon = line.find(':');
  if (colon == std::string::npos) return false;
  key = trim(line.substr(0, colon));
  value = trim(line.substr(colon + 1));
  return true;
}

}  // namespace

RefPtr<SkeletonAtlas> SkeletonAtlas::load(const std::string& atlasFile) {
  auto text = Files::instance().read(atlasFile);
  if (!text) {
    log::error("SkeletonAtlas: cannot read '%s'", atlasFile.c_str());
    return nullptr;
  }
  return parse(*text, atlasFile);
}

RefPtr<SkeletonAtlas> SkeletonAtlas::parse(const std::string& text, const std::string& atlasFile) {
  auto atlas = RefPtr<SkeletonAtlas>::adopt(new (std::nothrow) SkeletonAtlas());
  if (!atlas) return nullptr;
  atlas->file_ = atlasFile;
  // On failure the partly filled atlas is released here by its RefPtr, so callers get a complete
  // atlas or null.
  if (!atlas->read(text)) return nullptr;
  return atlas;
}

// The map holds indices rather than pointers because regions_ can reallocate while it is being
// filled.
const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : &regions_[it->second];
}

bool SkeletonAtlas::read(const std::string& text) {
  const char* file = file_.c_str();
  // A zero byte would also cut strings short wherever c_str() is used, in parseInts and in the log
  // lines.
  if (text.find('\0') != std::string::npos) {
    log::error("SkeletonAtlas '%s': not a text file", file);
    return false;
  }
  const std::string folder = folderOf(file_);
  bool expectPage = true;   // after a blank line (or at the start) comes a page name
  bool inPageHeader = false;  // page lines until the first region name
  bool haveRegion = false;
  AtlasRegion region;
  bool regionRotated = false, regionSized = false;
  int regionLine = 0;

  // Closes the region being collected, if there is one. False means the file is bad; a skipped
  // region still returns true so that reading goes on. Clearing haveRegion first makes a repeated
  // call harmless, as with several blank lines in a row.
  auto finishRegion = [&]() -> bool {
    if (!haveRegion) return true;
    haveRegion = false;
    if (!regionSized) {
      log::error("SkeletonAtlas '%s' line %d: region '%s' has no bounds or size", file, regionLine,
                 region.name.c_str());
      return false;
    }
    if (regionRotated) {
      log::warn("SkeletonAtlas '%s': region '%s' is rotated; rotated regions are not supported, skipped",
                file, region.name.c_str());
      return true;
    }
    // Without original sizes the region counts as untrimmed, its original being as large as its
    // packed part.
    if (region.originalWidth == 0 && region.originalHeight == 0) {
      region.originalWidth = region.width;
      region.originalHeight = region.height;
    }
    if (byName_.count(region.name)) {
      log::warn("SkeletonAtlas '%s': region '%s' appears twice; the first is kept", file, region.name.c_str());
      return true;
    }
    // Taken before the push, so the size is the index the new region is about to get.
    byName_[region.name] = regions_.size();
    regions_.push_back(region);
    return true;
  };

  // Editors on some systems start text files with a UTF-8 byte order mark.
  const bool bom = text.compare(0, 3, "\xEF\xBB\xBF") == 0;
  // Left in, the mark would become part of the first page's name and file path.
  for (const Line& line : splitLines(bom ? text.substr(3) : text)) {
    if (line.text.empty()) {
      if (!finishRegion()) return false;
      expectPage = true;
      continue;
    }
    if (expectPage) {
      if (!finishRegion()) return false;
      // A colon or indentation here means an attribute line after a stray blank line; taking it
      // for an image name would hide the mistake.
      if (line.indented || line.text.find(':') != std::string::npos) {
        log::error("SkeletonAtlas '%s' line %d: expected a page image name, got '%s'", file, line.number,
                   line.text.c_str());
        return false;
      }
      AtlasPage page;
      page.name = line.text;
      page.file = folder + line.text;
      pages_.push_back(page);
      expectPage = false;
      inPageHeader = true;
      continue;
    }
    std::string key, value;
    // The colon decides only inside the page header. After the first region name, an unindented
    // line is a region name even if it contains a colon.
    if (!line.indented && inPageHeader && splitKey(line.text, key, value)) {
      if (key == "size") {
        int v[2];
        if (!parseInts(value, v, 2) || v[0] < 0 || v[1] < 0) {
          log::error("SkeletonAtlas '%s' line %d: bad page size '%s'", file, line.number, value.c_str());
          return false;
        }
        pages_.back().width = v[0];
        pages_.back().height = v[1];
      }
      // format, filter, repeat and the rest describe the texture: read and ignored.
      continue;
    }
    if (!line.indented) {
      if (!finishRegion()) return false;
      inPageHeader = false;
      haveRegion = true;
      // Starts from a blank region so that offsets and sizes of the previous one do not carry
      // over.
      region = AtlasRegion();
      region.name = line.text;
      region.page = static_cast<int>(pages_.size() - 1);
      regionRotated = false;
      regionSized = false;
      regionLine = line.number;
      continue;
    }
    // Reached by an indented line between a page name and its first region.
    if (!haveRegion) {
      log::error("SkeletonAtlas '%s' line %d: '%s' outside a region", file, line.number, line.text.c_str());
      return false;
    }
    if (!splitKey(line.text, key, value)) {
      log::error("SkeletonAtlas '%s' line %d: expected 'key: value', got '%s'", file, line.number,
                 line.text.c_str());
      return false;
    }
    int v[4];
    bool ok = true;
    if (key == "bounds") {
      // Here and below v is examined only once parseInts has succeeded, since a failed parse may
      // leave it partly unset. Positions may be negative, sizes may not.
      ok = parseInts(value, v, 4) && v[2] >= 0 && v[3] >= 0;
      if (ok) {
        region.x = v[0], region.y = v[1], region.width = v[2], region.height = v[3];
        regionSized = true;
      }
    } else if (key == "xy") {
      // "xy" with "size" sets the same fields as "bounds", and "offset" with "orig" the same as
      // "offsets". Either spelling works; if both appear, the later line wins.
      ok = parseInts(value, v, 2);
      if (ok) region.x = v[0], region.y = v[1];
    } else if (key == "size") {
      ok = parseInts(value, v, 2) && v[0] >= 0 && v[1] >= 0;
      if (ok) {
        region.width = v[0], region.height = v[1];
        regionSized = true;
      }
    } else if (key == "offsets") {
      ok = parseInts(value, v, 4) && v[2] >= 0 && v[3] >= 0;
      if (ok) region.offsetX = v[0], region.offsetY = v[1], region.originalWidth = v[2], region.originalHeight = v[3];
    } else if (key == "offset") {
      ok = parseInts(value, v, 2);
      if (ok) region.offsetX = v[0], region.offsetY = v[1];
    } else if (key == "orig") {
      ok = parseInts(value, v, 2) && v[0] >= 0 && v[1] >= 0;
      if (ok) region.originalWidth = v[0], region.originalHeight = v[1];
    } else if (key == "rotate") {
      // "true" or any turn in degrees but 0.
      if (value == "true") regionRotated = true;
      else if (value != "false") {
        ok = parseInts(value, v, 1);
        // Whole turns count as upright: 360 leaves remainder 0, while 90 and -90 mark the region
        // as rotated.
        if (ok && v[0] % 360 != 0) regionRotated = true;
      }
    } else if (key == "index") {
      // Checked for being a number, then dropped.
      ok = parseInts(value, v, 1);
    }
    // split, pad and other keys are read and ignored.
    if (!ok) {
      log::error("SkeletonAtlas '%s' line %d: bad value for '%s': '%s'", file, line.number, key.c_str(),
                 value.c_str());
      return false;
    }
  }
  // Text that does not end in a newline or blank line still has its last region open here.
  if (!finishRegion()) return false;
  // Happens when the text holds nothing but blank lines, since the first other line must name a
  // page or fail.
  if (pages_.empty()) {
    log::error("SkeletonAtlas '%s': no pages", file);
    return false;
  }
  return true;
}

}  // namespace engine
