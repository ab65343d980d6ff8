#pragma once
// A picture inside a texture: its rectangle (texture pixels from the top-left), the
// untrimmed size, and the offset of the trimmed centre from the untrimmed centre (y up).
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class SpriteFrame : public Ref {
 public:
  // Untrimmed: the original size is the rectangle's.
  static SpriteFrame* create(Texture* texture, const Rect& rect);
  static SpriteFrame* create(Texture* texture, const Rect& rect, Size originalSize, Vec2 offset);
  bool init(Texture* texture, const Rect& rect, Size originalSize, Vec2 offset);

  Texture* texture() const { return texture_.get(); }
  const Rect& rect() const { return rect_; }
  Size originalSize() const { return original_; }
  Vec2 offset() const { return offset_; }
  // Where the trimmed picture sits inside the untrimmed box (bottom-left, y up).
  Vec2 trimOrigin() const {
    return {(original_.width - rect_.size.width) / 2 + offset_.x, (original_.height - rect_.size.height) / 2 + offset_.y};
  }

 private:
  RefPtr<Texture> texture_;
  Rect rect_;
  Size original_;
  Vec2 offset_;
};

}  // namespace engine
