#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) { return engine::create<RenderTexture>(width, height); }

bool RenderTexture::init(int width, int height) {
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192) {
    log::warn("RenderTexture: unusable size %dx%d", width, height);
    return false;
  }
  width_ = width;
  height_ = height;
  texture_ = Texture::create(Image::filled(width, height), "<render texture>");
  return true;
}

void RenderTexture::beginWithClear(RgbaF) {
  if (drawing_) log::warn("RenderTexture: begin while already drawing");
  drawing_ = true;
}

void RenderTexture::draw(Node* node, const Affine&) {
  if (!drawing_) log::warn("RenderTexture: draw outside begin/end");
  (void)node;  // nothing is rasterised without a GL device
}

void RenderTexture::end() { drawing_ = false; }

Image RenderTexture::readPixels() const { return Image::filled(width_, height_); }

}  // namespace engine
