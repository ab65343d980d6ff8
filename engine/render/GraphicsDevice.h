#pragma once
// Where batches end up. The null device only counts them; a GL device draws them.
#include <cstddef>
#include <cstdint>

#include "engine/base/Math.h"
#include "engine/render/Image.h"
#include "engine/render/RenderCommand.h"

namespace engine {

class Texture;
class Program;

struct Batch {
  DrawState state;
  const Vertex* vertices = nullptr;
  size_t vertexCount = 0;
  const uint16_t* indices = nullptr;
  size_t indexCount = 0;
};

class GraphicsDevice {
 public:
  virtual ~GraphicsDevice() = default;
  virtual const char* name() const = 0;

  // target: the design rectangle mapped onto the whole viewport.
  virtual void beginFrame(const Rect& target) = 0;
  virtual void draw(const Batch& batch) = 0;
  // Stencil: start writing (colour writes off), then draw content where the stencil is
  // set (inverted: where it is not), then restore.
  virtual void beginStencil() = 0;
  virtual void beginStencilContent(bool inverted) = 0;
  virtual void endStencil() = 0;
  // World design rectangle; disabled when enabled is false.
  virtual void setScissor(bool enabled, const Rect& world) = 0;
  virtual void endFrame() = 0;

  // Texture and program lifetime (no-ops without a GPU).
  virtual void uploadTexture(Texture&) {}
  virtual void releaseTexture(Texture&) {}
  virtual bool compileProgram(Program&) { return false; }
  virtual void releaseProgram(Program&) {}
  // The last frame's pixels in a design rectangle, top row first; empty without pixels.
  virtual Image readPixels(const Rect&) { return Image(); }

  // True when the device rasterises (GL): the probe and render textures then use it.
  virtual bool hasPixels() const { return false; }
  // An off-frame pass into a texture (render textures, the probe): design is mapped onto
  // the whole texture, its top edge on the texture's top row. begin saves the frame's
  // device state and end restores it; passes nest. False when the device cannot.
  virtual bool beginTarget(Texture&, const Rect& /*design*/, const RgbaF* /*clear*/) { return false; }
  virtual void endTarget() {}
  // A target texture's pixels, top row first; empty when it was never drawn into.
  virtual Image readTexture(Texture&) { return Image(); }
  // Draw calls made since the device was made (frames and off-frame passes).
  virtual int64_t drawCallsMade() const { return 0; }
};

class NullDevice : public GraphicsDevice {
 public:
  const char* name() const override { return "null"; }
  void beginFrame(const Rect&) override { frameDraws_ = 0; }
  void draw(const Batch&) override {
    ++frameDraws_;
    ++totalDraws_;
  }
  void beginStencil() override { ++stencils_; }
  void beginStencilContent(bool) override {}
  void endStencil() override {}
  void setScissor(bool, const Rect&) override {}
  void endFrame() override {}

  int frameDraws() const { return frameDraws_; }
  int64_t totalDraws() const { return totalDraws_; }
  int64_t stencilPasses() const { return stencils_; }

 private:
  int frameDraws_ = 0;
  int64_t totalDraws_ = 0;
  int64_t stencils_ = 0;
};

}  // namespace engine
