/*
 * Draws node trees into an owned texture, each draw() running at once as a renderer pass of its
 * own. The clear colour waits from beginWithClear() until a pass succeeds, so several draws before
 * end() add up on one cleared picture.
 */
#include "engine/render/RenderTexture.h"

#include "engine/base/Log.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"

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

void RenderTexture::beginWithClear(RgbaF clear) {
  if (drawing_) log::warn("RenderTexture: begin while already drawing");
  drawing_ = true;
  clear_ = clear;
  clearPending_ = true;
}

void RenderTexture::draw(Node* node, const Affine& transform) {
  if (!drawing_) log::warn("RenderTexture: draw outside begin/end");
  // Nothing is rasterised without a GL device; the pixels then stay transparent.
  Renderer& r = Director::instance().renderer();
  // The clear is dropped only after a successful pass; a refused one leaves it pending for the
  // next draw.
  if (r.drawToTexture(*texture_, Rect(0, 0, static_cast<float>(width_), static_cast<float>(height_)), node, transform,
                      clearPending_ ? &clear_ : nullptr))
    clearPending_ = false;
}

void RenderTexture::end() {
  // A null node makes a pass that only clears. This must come before drawing_ is reset, or draw()
  // would warn.
  if (drawing_ && clearPending_) draw(nullptr, Affine::identity());
  clearPending_ = false;
  drawing_ = false;
}

Image RenderTexture::readPixels() const {
  Image img = Director::instance().renderer().device().readTexture(*texture_);
  // An empty read-back is replaced by transparent pixels of the texture's size.
  return img.empty() ? Image::filled(width_, height_) : img;
}

}  // namespace engine
