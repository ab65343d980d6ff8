/*
 * Builds frames through one path: the short create passes the rectangle's size and a zero offset
 * to the long one, so trimOrigin() gives (0, 0).
 */
#include "engine/sprites/SpriteFrame.h"

namespace engine {

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect) {
  return create(texture, rect, rect.size, Vec2());
}

SpriteFrame* SpriteFrame::create(Texture* texture, const Rect& rect, Size originalSize, Vec2 offset) {
  return engine::create<SpriteFrame>(texture, rect, originalSize, offset);
}

bool SpriteFrame::init(Texture* texture, const Rect& rect, Size originalSize, Vec2 offset) {
  texture_ = texture;
  rect_ = rect;
  original_ = originalSize;
  offset_ = offset;
  return true;
}

}  // namespace engine
