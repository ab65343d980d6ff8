#pragma once
// Textures and the cache that loads them by file name. The pixels stay on the CPU in the
// null mode (the pixel probe samples them); a GL device uploads them as well.
#include <functional>
#include <map>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"

namespace engine {

class Texture : public Ref {
 public:
  // Takes the pixels; name is the file (or description) it came from.
  static Texture* create(Image image, const std::string& name = "");
  Texture();
  ~Texture() override;
  bool init(Image image, const std::string& name);
  // Every texture alive, cached or not (a rebuilt GL context uploads them again).
  static void forEachLive(const std::function<void(Texture&)>& fn);
  static size_t liveCount();

  Size size() const { return Size(static_cast<float>(image_.width), static_cast<float>(image_.height)); }
  int pixelsWide() const { return image_.width; }
  int pixelsHigh() const { return image_.height; }
  const std::string& name() const { return name_; }
  // The kept pixels, top row first.
  const Image& image() const { return image_; }
  // Label textures are redrawn in place.
  void setImage(Image image);
  bool isPlaceholder() const { return placeholder_; }
  void setPlaceholder(bool on) { placeholder_ = on; }
  // Nearest texel at uv (0..1, v down from the top row), clamped to the edge.
  Rgba sample(float u, float v) const;

  // For a GL device: its handle, 0 while not uploaded. The revision counts setImage()
  // calls, so a device re-uploads pixels that changed since its upload.
  uint32_t deviceHandle() const { return handle_; }
  void setDeviceHandle(uint32_t h) { handle_ = h; }
  uint32_t revision() const { return revision_; }
  uint32_t deviceRevision() const { return deviceRevision_; }
  void setDeviceRevision(uint32_t r) { deviceRevision_ = r; }

 private:
  Image image_;
  std::string name_;
  bool placeholder_ = false;
  uint32_t handle_ = 0;
  uint32_t revision_ = 0;
  uint32_t deviceRevision_ = 0;
};

class TextureCache {
 public:
  static TextureCache& instance();

  // Never null: a missing or undecodable file gives the placeholder of the requested name
  // (64 x 64, or placeholderSize when given), logged once per name. Cached either way.
  Texture* add(const std::string& file);
  Texture* add(const std::string& file, Size placeholderSize);
  // Null when not loaded.
  Texture* get(const std::string& file) const;
  // Drops textures nobody but the cache holds.
  void removeUnused();
  void remove(const std::string& file);
  void clear();
  size_t size() const { return textures_.size(); }

  // The engine's 1 x 1 white texture (colour layers, filled rectangles).
  Texture* white();

 private:
  TextureCache() = default;
  std::string keyFor(const std::string& file) const;

  std::map<std::string, RefPtr<Texture>> textures_;
  RefPtr<Texture> white_;
};

}  // namespace engine
