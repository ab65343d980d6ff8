#pragma once
// What differs between the null, offscreen and window modes below the shared code: the
// graphics device, the view and screenshots. Input and time are driven from above.
#include "engine/app/EngineOptions.h"
#include "engine/render/Image.h"

namespace engine {

class BackendDriver {
 public:
  virtual ~BackendDriver() = default;
  virtual Backend kind() const = 0;
  // Makes the device and installs the view on the director.
  virtual bool start(const EngineOptions& options) = 0;
  virtual void stop() = 0;
  // Rebuilds the graphics context (the engine then dispatches "event_renderer_recreated").
  virtual void recreateRenderer() = 0;
  virtual Image screenshot() = 0;
  // After each frame: shows it (the window swaps buffers; the others do nothing).
  virtual void present() {}
};

// No graphics: a headless view of the frame size; the visit still runs every frame.
class NullBackend : public BackendDriver {
 public:
  Backend kind() const override { return Backend::Null; }
  bool start(const EngineOptions& options) override;
  void stop() override {}
  void recreateRenderer() override {}
  Image screenshot() override;
};

}  // namespace engine
