#pragma once
// OpenGL ES 2 without a window: an EGL context (surfaceless, else a 1 x 1 pbuffer) and a
// framebuffer object of the frame size. Screenshots read that framebuffer back.
#include <memory>

#include "engine/app/NullBackend.h"

namespace engine {

class EglContext;

class OffscreenBackend : public BackendDriver {
 public:
  OffscreenBackend();
  ~OffscreenBackend() override;
  Backend kind() const override { return Backend::Offscreen; }
  // False, with a log line naming the reason, when no context can be made.
  bool start(const EngineOptions& options) override;
  void stop() override;
  // A new context and device; textures are uploaded and programs compiled again.
  void recreateRenderer() override;
  Image screenshot() override;

  // Whether a context can be made on this machine (tried once per process).
  static bool available();

 private:
  bool makeDevice();
  std::unique_ptr<EglContext> context_;
};

// After a context change: uploads every live texture, compiles every live program.
void restoreDeviceObjects();

}  // namespace engine
