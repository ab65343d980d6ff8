/*
 * Shows a rectangle of a texture, held as a sprite frame, in a content box that may be larger than
 * the picture when the frame is trimmed. The create functions funnel through make into the init
 * overloads, which end in initWithTexture. From then on texture_, frame_ and the content size
 * change together, and draw needs both the texture and the frame.
 */
#include "engine/sprites/Sprite.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/sprites/FrameCache.h"

namespace engine {
namespace {

// The lambda lets each create function pick its own init overload. A sprite that fails is deleted
// here; one that succeeds is autoreleased, so the caller must retain it or add it to a parent to
// keep it.
template <class Init>
Sprite* make(Init init) {
  auto* s = new (std::nothrow) Sprite();
  if (!s) return nullptr;
  if (!init(s)) {
    delete s;
    return nullptr;
  }
  s->autorelease();
  return s;
}

Rect wholeTexture(Texture* t) { return t ? Rect(0, 0, t->size().width, t->size().height) : Rect(); }

}  // namespace

// A rectangle at x 64, 32 wide, on a 256-pixel texture gives u 0.25 to 0.375. A flip swaps the
// pair, so u0 still belongs to the left edge on screen but reads the right side of the picture.
// Without a measurable texture the range stays 0 to 1.
void frameUvs(const SpriteFrame& frame, bool flipX, bool flipY, float& u0, float& v0, float& u1, float& v1) {
  u0 = v0 = 0;
  u1 = v1 = 1;
  Texture* t = frame.texture();
  if (t && t->pixelsWide() > 0 && t->pixelsHigh() > 0) {
    const Rect& r = frame.rect();
    float w = static_cast<float>(t->pixelsWide()), h = static_cast<float>(t->pixelsHigh());
    u0 = r.minX() / w;
    u1 = r.maxX() / w;
    v0 = r.minY() / h;
    v1 = r.maxY() / h;
  }
  if (flipX) std::swap(u0, u1);
  if (flipY) std::swap(v0, v1);
}

Sprite* Sprite::create() { return make([](Sprite* s) { return s->init(); }); }
Sprite* Sprite::create(const std::string& file) { return make([&](Sprite* s) { return s->init(file); }); }
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
  return make([&](Sprite* s) { return s->init(file, rect); });
}
Sprite* Sprite::createWithFrameName(const std::string& name) {
  return make([&](Sprite* s) { return s->initWithFrameName(name); });
}
Sprite* Sprite::createWithFrame(SpriteFrame* frame) { return make([&](Sprite* s) { return s->init(frame); }); }
Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
  return make([&](Sprite* s) { return s->init(texture, rect); });
}

Sprite::Sprite() { setAnchorPoint({0.5f, 0.5f}); }

bool Sprite::init() { return initWithTexture(nullptr, Rect()); }

bool Sprite::init(const std::string& file) {
  Texture* t = TextureCache::instance().add(file);
  return initWithTexture(t, wholeTexture(t));
}

bool Sprite::init(const std::string& file, const Rect& rect) {
  return initWithTexture(TextureCache::instance().add(file), rect);
}

bool Sprite::init(SpriteFrame* frame) {
  if (!frame) {
    log::warn("Sprite: created with a null frame");
    return initWithTexture(nullptr, Rect());
  }
  if (!initWithTexture(frame->texture(), frame->rect())) return false;
  setFrame(frame);  // keeps the trim of the frame
  return true;
}

bool Sprite::init(Texture* texture, const Rect& rect) {
  // An empty rectangle means the whole texture here, whereas the overload taking a file passes its
  // rectangle on as it is.
  return initWithTexture(texture, rect.isEmpty() ? wholeTexture(texture) : rect);
}

bool Sprite::initWithFrameName(const std::string& name) {
  // Cached frames come before files, so a frame hides a file of the same name.
  if (SpriteFrame* f = FrameCache::instance().frame(name)) return init(f);
  return init(name);  // the file, else its placeholder (logged by the cache)
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect) {
  texture_ = texture;
  // Cleared first because setTextureRect does not run for a null texture, and the old frame would
  // otherwise remain.
  frame_.reset();
  if (texture) setTextureRect(rect);
  else setContentSize(Size());
  return true;
}

void Sprite::setFrame(SpriteFrame* frame) {
  // Null is ignored and the current picture stays; setTexture with null is the way to empty the
  // sprite.
  if (!frame) return;
  frame_ = frame;
  texture_ = frame->texture();
  setContentSize(frame->originalSize());
}

bool Sprite::setFrameName(const std::string& name) {
  if (SpriteFrame* f = FrameCache::instance().frame(name)) {
    setFrame(f);
    return true;
  }
  // The result tells whether the file exists, not whether the sprite changed: setTexture runs
  // either way.
  bool found = Files::instance().exists(name);
  setTexture(name);
  return found;
}

void Sprite::setTexture(const std::string& file) { setTexture(TextureCache::instance().add(file)); }

void Sprite::setTexture(Texture* texture) {
  texture_ = texture;
  if (texture)
    setTextureRect(wholeTexture(texture));
  else {
    frame_.reset();
    setContentSize(Size());
  }
}

void Sprite::setTextureRect(const Rect& rect) {
  if (!texture_) return;
  // The new frame carries no trim, so the content box becomes exactly the rectangle's size.
  frame_ = SpriteFrame::create(texture_.get(), rect);
  setContentSize(rect.size);
}

Rect Sprite::pictureRect() const {
  if (!frame_) return Rect();
  Vec2 o = frame_->trimOrigin();
  // In a box 100 wide, a picture 60 wide with its origin at 10 moves to 100 - 10 - 60 = 30 when
  // flipped.
  Size s = frame_->rect().size;
  Size box = contentSize();
  // A flip mirrors the whole picture in its box, trim included.
  if (flipX_) o.x = box.width - o.x - s.width;
  if (flipY_) o.y = box.height - o.y - s.height;
  return Rect(o, s);
}

void Sprite::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  if (!texture_ || !frame_) return;
  Rect local = pictureRect();
  if (local.isEmpty() || renderer.isCulled(transform, local)) return;
  float u0, v0, u1, v1;
  frameUvs(*frame_, flipX_, flipY_, u0, v0, u1, v1);
  DrawState state{texture_.get(), customShaderState(), blend_};
  renderer.addQuad(makeQuad(state, transform, local, u0, v0, u1, v1, drawColor(displayedColor(), displayedOpacity(), blend_)));
}

}  // namespace engine
