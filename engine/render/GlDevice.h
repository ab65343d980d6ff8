#pragma once
// OpenGL ES 2 device for the offscreen and window modes. Needs a current context when made
// and for its whole life. Offscreen it draws into a framebuffer object of the frame size;
// in a window it draws into the window's framebuffer.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/GraphicsDevice.h"

namespace engine {

class ShaderState;

class GlDevice : public GraphicsDevice {
 public:
  enum class Target { OwnFramebuffer, WindowFramebuffer };
  // Null (logged) when the context lacks what the engine needs.
  static std::unique_ptr<GlDevice> create(Target target);
  ~GlDevice() override;

  const char* name() const override { return "gl"; }
  void beginFrame(const Rect& target) override;
  void draw(const Batch& batch) override;
  void beginStencil() override;
  void beginStencilContent(bool inverted) override;
  void endStencil() override;
  void setScissor(bool enabled, const Rect& world) override;
  void endFrame() override;

  void uploadTexture(Texture& texture) override;
  void releaseTexture(Texture& texture) override;
  bool compileProgram(Program& program) override;
  void releaseProgram(Program& program) override;
  Image readPixels(const Rect& design) override;

  bool hasPixels() const override { return true; }
  bool beginTarget(Texture& texture, const Rect& design, const RgbaF* clear) override;
  void endTarget() override;
  Image readTexture(Texture& texture) override;
  int64_t drawCallsMade() const override { return drawCalls_; }

  // The frame's clear colour (opaque black by default).
  void setClearColor(RgbaF c) { clear_ = c; }
  const std::string& rendererString() const { return rendererString_; }

 private:
  GlDevice() = default;
  bool init(Target target);
  struct ProgramInfo {
    int projection = -1;
    int texture = -1;
    std::unordered_map<std::string, int> uniforms;
  };
  struct Fbo {
    uint32_t framebuffer = 0;
    uint32_t depthStencil = 0;
    uint32_t colour = 0;  // the texture attached (own frame: created here)
    int width = 0, height = 0;
  };
  struct Saved;

  bool ensureFrameFbo(int width, int height);
  void bindCleanView(uint32_t framebuffer, int w, int h);
  bool makeFbo(Fbo& fbo, uint32_t colourTexture, int width, int height);
  void destroyFbo(Fbo& fbo);
  void setProjection(const Rect& design, bool topRowFirst);
  uint32_t textureHandle(Texture* texture);
  Program* usableProgram(ShaderState* state);
  void applyUniforms(Program& program, ShaderState* state);
  Image readFramebuffer(uint32_t framebuffer, int x, int y, int w, int h, bool flipRows);

  Target target_ = Target::OwnFramebuffer;
  Fbo frame_;
  std::map<Texture*, Fbo> targets_;
  std::unordered_map<uint32_t, ProgramInfo> programs_;
  std::map<Program*, std::string> failed_;  // sources that did not build, not retried
  std::vector<std::unique_ptr<Saved>> saved_;
  uint32_t vbo_ = 0, ibo_ = 0;
  uint32_t white_ = 0;
  bool packedDepthStencil_ = false;

  // The drawing surface of the current pass.
  int viewWidth_ = 0, viewHeight_ = 0;
  Rect design_;
  bool topRowFirst_ = false;  // targets keep the top row at texture row 0
  float projection_[16] = {};

  RgbaF clear_{0, 0, 0, 1};
  int64_t drawCalls_ = 0;
  std::string rendererString_;
};

}  // namespace engine
