#pragma once
// A textured quad. Every creation path ends in the virtual initWithTexture, so derived
// sprites can rely on it. The content size is the frame's untrimmed size; a trimmed
// picture is drawn at its offset inside it.
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/sprites/SpriteFrame.h"

namespace engine {

class Sprite : public Node {
 public:
  static Sprite* create();                                   // no picture
  static Sprite* create(const std::string& file);            // placeholder if missing
  static Sprite* create(const std::string& file, const Rect& rect);
  static Sprite* createWithFrameName(const std::string& name);  // frame, else file, else placeholder
  static Sprite* createWithFrame(SpriteFrame* frame);
  static Sprite* createWithTexture(Texture* texture, const Rect& rect = {});  // empty rect: whole texture

  Sprite();
  bool init() override;
  bool init(const std::string& file);
  bool init(const std::string& file, const Rect& rect);
  bool init(SpriteFrame* frame);
  bool init(Texture* texture, const Rect& rect);
  bool initWithFrameName(const std::string& name);
  // Null texture: an empty sprite (draws nothing).
  virtual bool initWithTexture(Texture* texture, const Rect& rect);

  // Keep position, parent, scale and z; the content size becomes the frame's.
  void setFrame(SpriteFrame* frame);
  // Frame of that name, else the file, else a placeholder; false only in the last case.
  bool setFrameName(const std::string& name);
  SpriteFrame* frame() const { return frame_.get(); }

  // The rectangle becomes the whole texture.
  void setTexture(const std::string& file);
  void setTexture(Texture* texture);
  Texture* texture() const { return texture_.get(); }
  // Untrimmed picture of this rectangle of the texture.
  void setTextureRect(const Rect& rect);
  Rect textureRect() const { return frame_ ? frame_->rect() : Rect(); }

  void setFlippedX(bool on) { flipX_ = on; }
  void setFlippedY(bool on) { flipY_ = on; }
  bool isFlippedX() const { return flipX_; }
  bool isFlippedY() const { return flipY_; }
  void setBlendFunc(BlendFunc blend) { blend_ = blend; }
  BlendFunc blendFunc() const { return blend_; }

  // The drawn picture inside the content box (bottom-left origin), flips applied.
  Rect pictureRect() const;

  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 private:
  RefPtr<Texture> texture_;
  RefPtr<SpriteFrame> frame_;
  bool flipX_ = false;
  bool flipY_ = false;
  BlendFunc blend_ = BlendFunc::Normal;
};

// uvs (u0, v0 top-left; u1, v1 bottom-right) of a frame's rectangle, flips applied.
void frameUvs(const SpriteFrame& frame, bool flipX, bool flipY, float& u0, float& v0, float& u1, float& v1);

}  // namespace engine
