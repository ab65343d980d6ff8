/*
 * Holds decoded pixels in reference-counted textures and caches them by resolved path. add()
 * returns the cached texture or decodes the file, falling back to a generated placeholder, and
 * stores either result under the same key. Constructor and destructor also keep a process-wide set
 * of live textures, which forEachLive() walks whether or not the cache knows them.
 */
#include "engine/render/Texture.h"

#include <cmath>
#include <set>
#include <vector>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {
std::set<Texture*>& liveTextures() {
  // Never destroyed: caches that outlive static teardown still unregister here.
  static auto* live = new std::set<Texture*>();
  return *live;
}
}  // namespace

Texture::Texture() { liveTextures().insert(this); }
Texture::~Texture() {
  liveTextures().erase(this);
  // Only a device that uploaded it has a handle to give back.
  if (handle_) Director::instance().renderer().device().releaseTexture(*this);
}

void Texture::forEachLive(const std::function<void(Texture&)>& fn) {
  // Iterating over a copy lets fn create textures, which inserts into the set; those are not
  // visited in this pass.
  std::vector<Texture*> snapshot(liveTextures().begin(), liveTextures().end());
  for (Texture* t : snapshot) fn(*t);
}

size_t Texture::liveCount() { return liveTextures().size(); }

Texture* Texture::create(Image image, const std::string& name) {
  return engine::create<Texture>(std::move(image), name);
}

bool Texture::init(Image image, const std::string& name) {
  image_ = std::move(image);
  name_ = name;
  return true;
}

void Texture::setImage(Image image) {
  image_ = std::move(image);
  ++revision_;
}

Rgba Texture::sample(float u, float v) const {
  if (image_.empty()) return Rgba(0, 0, 0, 0);
  // NaN would pass through the clamp, and converting it to int is undefined.
  if (!std::isfinite(u) || !std::isfinite(v)) return Rgba(0, 0, 0, 0);
  int x = static_cast<int>(std::floor(std::clamp(u, 0.f, 1.f) * image_.width));
  int y = static_cast<int>(std::floor(std::clamp(v, 0.f, 1.f) * image_.height));
  // With width 4, u = 0.5 gives column 2, while u = 1 gives 4, one past the end, and is pulled
  // back to 3.
  return image_.pixel(std::min(x, image_.width - 1), std::min(y, image_.height - 1));
}

TextureCache& TextureCache::instance() {
  static TextureCache cache;
  return cache;
}

std::string TextureCache::keyFor(const std::string& file) const {
  std::string full = Files::instance().fullPath(file);
  // An unresolved name serves as its own key, so its placeholder is found again on the next
  // request.
  return full.empty() ? file : full;
}

Texture* TextureCache::add(const std::string& file) { return add(file, Size(64, 64)); }

Texture* TextureCache::add(const std::string& file, Size placeholderSize) {
  std::string key = keyFor(file);
  auto it = textures_.find(key);
  // A hit ignores placeholderSize: the first request fixes the size.
  if (it != textures_.end()) return it->second.get();

  Image image;
  std::string why = "not found";
  std::string full = Files::instance().fullPath(file);
  if (!full.empty()) {
    auto data = Files::instance().readData(full);
    if (data)
      image = Image::decode(data->data(), data->size(), file, &why);
    else
      why = "unreadable";
  }
  // Unresolved, unreadable and undecodable files all arrive here with an empty image; the flag
  // must be taken before the placeholder fills it.
  bool placeholder = image.empty();
  if (placeholder) {
    // One line per name, however often it is asked for.
    log::once("texture:" + file, "TextureCache: \"%s\" is missing or unreadable (%s); using a placeholder",
              file.c_str(), why.c_str());
    // Each side is checked by itself, so 0 x 200 becomes 64 x 200. NaN fails both comparisons and
    // gives 64 too.
    int w = placeholderSize.width >= 1 && placeholderSize.width <= 8192 ? static_cast<int>(placeholderSize.width) : 64;
    int h = placeholderSize.height >= 1 && placeholderSize.height <= 8192 ? static_cast<int>(placeholderSize.height) : 64;
    image = Image::placeholder(file, w, h);
  }
  RefPtr<Texture> tex = Texture::create(std::move(image), file);
  tex->setPlaceholder(placeholder);
  textures_[key] = tex;
  return tex.get();
}

Texture* TextureCache::get(const std::string& file) const {
  auto it = textures_.find(keyFor(file));
  return it == textures_.end() ? nullptr : it->second.get();
}

void TextureCache::removeUnused() {
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A count of 1 is the map's own reference. The white texture is held outside the map and is
    // not touched.
    if (it->second->referenceCount() == 1)
      it = textures_.erase(it);
    else
      ++it;
  }
}

// Holders keep their texture; the next add() loads a separate one.
void TextureCache::remove(const std::string& file) { textures_.erase(keyFor(file)); }

void TextureCache::clear() {
  textures_.clear();
  white_.reset();
}

Texture* TextureCache::white() {
  if (!white_) white_ = Texture::create(Image::filled(1, 1, Rgba(255, 255, 255, 255)), "<white>");
  return white_.get();
}

}  // namespace engine
