#pragma once
// Owns every service and fixes the order in which they start and stop. Also the one
// input-injection surface used by the test harness and the game driver's script mode.
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/EngineOptions.h"
#include "engine/app/NullBackend.h"
#include "engine/base/Math.h"
#include "engine/events/Event.h"
#include "engine/events/KeyCode.h"
#include "engine/render/Image.h"

namespace engine {

class Audio;
class FakeClock;
class NullAudio;

class Engine {
 public:
  explicit Engine(EngineOptions options = {});
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();  // shuts down when started

  // Log, clock, random seed, Files, Settings, audio, device and view, Director, caches.
  bool start();
  // contextAttributes(), then launch(). The engine does not own this object.
  bool launch(Application& app);
  // The same, and the engine destroys the object at its place in the shutdown order.
  bool launch(std::unique_ptr<Application> app);
  // Scenes popped and cleaned, pool drained; application destroyed (when owned); pool
  // drained; settings flushed durably and closed; director, device, audio, clock released.
  void shutdown();
  bool isStarted() const { return started_; }

  // One frame. The fake clock (null and offscreen modes) moves by dt first.
  void step(double dt);

  // Input in design points (y up), dispatched in the input step of the next frame.
  void touchDown(int id, Vec2 p);
  void touchMove(int id, Vec2 p);
  void touchUp(int id, Vec2 p);
  void touchCancel(int id);
  void touchesDown(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesMove(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesUp(const std::vector<std::pair<int, Vec2>>& touches);
  void keyPress(KeyCode code);
  void keyRelease(KeyCode code);
  void key(KeyCode code);  // press and release
  void scroll(Vec2 at, float dy);
  void mouse(MouseEvent::Kind kind, Vec2 at, MouseButton button);

  // At once, between frames. Always in pairs: a second background() is ignored.
  // background(): the application's handler, then a durable settings flush.
  void background();
  void foreground();
  bool inBackground() const { return inBackground_; }
  // Rebuilds the graphics context, then dispatches "event_renderer_recreated".
  void recreateRenderer();
  Image screenshot();

  const EngineOptions& options() const { return options_; }
  // Window mode: runDesktop() supplies the backend before start().
  void setWindowBackendFactory(std::function<std::unique_ptr<BackendDriver>()> f) {
    windowBackendFactory_ = std::move(f);
  }
  BackendDriver* backend() const { return backend_.get(); }
  Application* application() const { return app_; }
  // Null while the real clock is used (window mode).
  FakeClock* fakeClock() const { return clock_.get(); }
  // The audio the engine installed (NullAudio in the null and offscreen modes).
  NullAudio* nullAudio() const { return audio_.get(); }

 private:
  std::unique_ptr<BackendDriver> makeBackend();

  EngineOptions options_;
  std::function<std::unique_ptr<BackendDriver>()> windowBackendFactory_;
  bool started_ = false;
  bool inBackground_ = false;
  std::unique_ptr<FakeClock> clock_;
  std::unique_ptr<NullAudio> audio_;
  std::unique_ptr<Audio> mixer_;  // window mode with a working device
  std::unique_ptr<BackendDriver> backend_;
  std::unique_ptr<Application> ownedApp_;
  Application* app_ = nullptr;
};

}  // namespace engine
