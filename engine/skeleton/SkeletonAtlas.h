#pragma once
// The text atlas of a skeleton: page images and the named regions packed into them.
// Immutable once loaded; shared by every skeleton drawn from it.
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

struct AtlasPage {
  std::string name;  // as written in the atlas
  std::string file;  // resolved against the atlas file's folder
  int width = 0;     // declared size; 0 when the atlas gives none
  int height = 0;
};

// Pixel rectangle in its page, from the page's top-left. offsetX/offsetY place the packed
// rectangle inside the untrimmed original (from the original's bottom-left, y up).
struct AtlasRegion {
  std::string name;
  int page = 0;
  int x = 0, y = 0, width = 0, height = 0;
  int offsetX = 0, offsetY = 0;
  int originalWidth = 0, originalHeight = 0;
};

class SkeletonAtlas : public Ref {
 public:
  // null (logged) when the file is missing or malformed.
  static RefPtr<SkeletonAtlas> load(const std::string& atlasFile);
  // From text already in memory; atlasFile names it in log lines and anchors page paths.
  static RefPtr<SkeletonAtlas> parse(const std::string& text, const std::string& atlasFile);

  const std::string& file() const { return file_; }
  const std::vector<AtlasPage>& pages() const { return pages_; }
  const std::vector<AtlasRegion>& regions() const { return regions_; }
  const AtlasRegion* findRegion(const std::string& name) const;

 private:
  SkeletonAtlas() = default;
  bool read(const std::string& text);

  std::string file_;
  std::vector<AtlasPage> pages_;
  std::vector<AtlasRegion> regions_;
  std::unordered_map<std::string, size_t> byName_;
};

}  // namespace engine
