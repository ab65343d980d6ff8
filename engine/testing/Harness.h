#pragma once
// RAII test kit: a fresh engine on the null backend with a fake clock, a temporary writable
// folder, a pinned time zone and language, and input injected between frames.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/Engine.h"
#include "engine/base/Math.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/Language.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/ScopedTimeZone.h"
#include "engine/testing/TempDir.h"

namespace engine {

class FakeClock;
class NullAudio;
class Node;
class Scene;

struct HarnessOptions {
  Backend backend = Backend::Null;
  Size frameSize{1280, 720};
  std::string contentRoot;
  uint32_t seed = 1;
  std::string timeZone = "UTC";
  Language language = Language::English;
  int64_t startUnixTime = 1700000000;
  // A stored profile the engine writes and flushes before anything launches.
  std::vector<SettingPreset> settings;
};

class Harness {
 public:
  // Aborts when the engine cannot start: check backendAvailable() first for GL modes.
  explicit Harness(HarnessOptions options = {});
  ~Harness();
  // Whether a harness of that backend can start on this machine (tests skip otherwise).
  static bool backendAvailable(Backend backend);
  Harness(const Harness&) = delete;
  Harness& operator=(const Harness&) = delete;

  void launch(Application& app);                  // contextAttributes(), launch()
  void launch(std::unique_ptr<Application> app);  // and destroyed in the shutdown order
  void step(int frames = 1, double dt = 1.0 / 60);
  // Whole frames of dt, the last one shortened to hit the total.
  void advance(double seconds, double dt = 1.0 / 60);
  // Steps until done() holds; false when maxFrames ran out first.
  bool runUntil(const std::function<bool()>& done, int maxFrames = 600);
  FakeClock& clock();
  // Wraps content in a new scene, runs it and steps one frame.
  Scene* show(Node* content = nullptr);

  // Input, dispatched at the start of the next frame, in design points (y up).
  void touchDown(int id, Vec2 p);
  void touchMove(int id, Vec2 p);
  void touchUp(int id, Vec2 p);
  void touchCancel(int id);
  void tap(Vec2 p);                               // down, step, up, step
  void drag(Vec2 from, Vec2 to, int frames);      // down, step, a move per frame, up, step
  void pinch(Vec2 centre, float fromDistance, float toDistance, int frames);  // touches 1 and 2
  void keyPress(KeyCode code);
  void keyRelease(KeyCode code);
  void key(KeyCode code);                         // press and release, then one step
  void scroll(Vec2 at, float dy);

  // At once, between frames.
  void background();
  void foreground();
  void recreateRenderer();
  Image screenshot();  // the null mode has no pixels: empty, and logged

  RenderStats lastFrameStats() const;
  NullAudio& audio();
  LogCapture& log() { return log_; }
  const std::string& writablePath() const { return dir_.path(); }
  Engine& engine() { return *engine_; }

 private:
  HarnessOptions options_;
  LogCapture log_;
  TempDir dir_;
  ScopedTimeZone timeZone_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace engine
