#pragma once
// OpenGL ES 2 in an SDL2 window: the context comes from EGL (so it links against
// libGLESv2), with the application's attributes; vsync when the driver allows it. On SDL's
// dummy video driver, asked for by name, a window without drawing (loop and teardown tests).
#include <cstdint>

#include "engine/app/Application.h"
#include "engine/app/NullBackend.h"
#include "engine/base/Math.h"

struct SDL_Window;

namespace engine {

class WindowBackend : public BackendDriver {
 public:
  explicit WindowBackend(ContextAttributes attributes, const char* title = "pellowick");
  ~WindowBackend() override;
  Backend kind() const override { return Backend::Window; }
  // False (logged with SDL's reason) when there is no display or no ES 2 context.
  bool start(const EngineOptions& options) override;
  void stop() override;
  void recreateRenderer() override;
  // Draws the current scene again into the back buffer and reads it (before any swap).
  Image screenshot() override;
  void present() override;

  bool hasVsync() const { return vsync_; }
  // Drawable pixels per window coordinate (high-DPI screens), per axis.
  Vec2 pixelRatio() const;
  // Follows a resized window: the view and viewport take the drawable size.
  void updateFrameSize();
  SDL_Window* window() const { return window_; }

 private:
  bool makeContext();
  void destroyContext();

  ContextAttributes attributes_;
  const char* title_;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool vsync_ = false;
  bool drawing_ = false;  // has OpenGL (SDL's dummy driver has none)
  bool sdlStarted_ = false;
};

}  // namespace engine
