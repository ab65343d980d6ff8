#pragma once
// Off-screen drawing target. Only the GL modes draw into it; in the null mode its pixels
// stay transparent (a clear colour is not applied either).
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

class Node;

class RenderTexture : public Ref {
 public:
  static RenderTexture* create(int width, int height);
  bool init(int width, int height);

  void beginWithClear(RgbaF clear);
  void draw(Node* node, const Affine& transform);
  void end();
  bool isDrawing() const { return drawing_; }

  Image readPixels() const;
  Texture* texture() const { return texture_.get(); }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  RefPtr<Texture> texture_;
  int width_ = 0, height_ = 0;
  bool drawing_ = false;
  bool clearPending_ = false;  // applied with the first draw, or at end() without one
  RgbaF clear_{0, 0, 0, 0};
};

}  // namespace engine
