/*
 * Runs one engine for a test and drives it frame by frame. The constructor turns the options into
 * engine options, sets the language override and starts the engine; the helpers then pass input
 * and lifecycle events to it and call step() to let frames run. Gestures such as tap, drag and
 * pinch are built from the same touch and step calls. The language override and the Director are
 * process-wide, so a second live harness aborts.
 */
#include "engine/testing/Harness.h"

#include <cmath>
#include <cstdlib>

#include "engine/app/OffscreenBackend.h"
#include "engine/audio/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {
bool g_alive = false;

EngineOptions engineOptions(const HarnessOptions& o, const std::string& writable) {
  EngineOptions e;
  e.backend = o.backend;
  e.frameSize = o.frameSize;
  e.contentRoot = o.contentRoot;
  e.writablePath = writable;
  e.seed = o.seed;
  e.startUnixTime = o.startUnixTime;
  e.settings = o.settings;
  return e;
}
}  // namespace

// timeZone_ reads options_ because the parameter has been moved from; this relies on options_
// being declared first in the class.
Harness::Harness(HarnessOptions options) : options_(std::move(options)), timeZone_(options_.timeZone) {
  if (g_alive) {
    log::error("Harness: only one harness may exist at a time");
    std::abort();
  }
  g_alive = true;
  log::resetOnce();
  setLanguageOverride(options_.language);
  // The log capture, temporary folder and time zone are members declared before engine_, so they
  // are in place when the engine starts.
  engine_ = std::make_unique<Engine>(engineOptions(options_, dir_.path()));
  if (!engine_->start()) {
    log::error("Harness: the engine did not start");
    std::abort();  // every test after this would be meaningless
  }
}

Harness::~Harness() {
  // The engine goes first, while its language override, time zone and writable folder still hold;
  // the other members are destroyed after this body.
  engine_.reset();
  setLanguageOverride(std::nullopt);
  g_alive = false;
}

bool Harness::backendAvailable(Backend backend) {
  return backend == Backend::Null || (backend == Backend::Offscreen && OffscreenBackend::available());
}

void Harness::launch(Application& app) {
  if (!engine_->launch(app)) log::error("Harness: launch failed");
}

void Harness::launch(std::unique_ptr<Application> app) {
  if (!engine_->launch(std::move(app))) log::error("Harness: launch failed");
}

void Harness::step(int frames, double dt) {
  for (int i = 0; i < frames; ++i) engine_->step(dt);
}

void Harness::advance(double seconds, double dt) {
  if (seconds <= 0 || dt <= 0) return;
  // The small term keeps a quotient such as 5.9999999999 from losing a frame. With dt 0.1, 0.25
  // seconds gives two whole frames and a rest of 0.05.
  double whole = std::floor(seconds / dt + 1e-9);
  step(static_cast<int>(whole), dt);
  double rest = seconds - whole * dt;
  if (rest > 1e-9) step(1, rest);
}

bool Harness::runUntil(const std::function<bool()>& done, int maxFrames) {
  // The condition is tested before each step, so one that already holds costs no frame.
  for (int i = 0; i < maxFrames; ++i) {
    if (done()) return true;
    step();
  }
  return done();
}

FakeClock& Harness::clock() { return *engine_->fakeClock(); }

Scene* Harness::show(Node* content) {
  Scene* scene = Scene::create();
  if (content) scene->addChild(content);
  Director::instance().runScene(scene);
  step();
  return scene;
}

void Harness::touchDown(int id, Vec2 p) { engine_->touchDown(id, p); }
void Harness::touchMove(int id, Vec2 p) { engine_->touchMove(id, p); }
void Harness::touchUp(int id, Vec2 p) { engine_->touchUp(id, p); }
void Harness::touchCancel(int id) { engine_->touchCancel(id); }

void Harness::tap(Vec2 p) {
  touchDown(0, p);
  step();
  touchUp(0, p);
  step();
}

void Harness::drag(Vec2 from, Vec2 to, int frames) {
  // At least one move keeps the division defined and lands the last move on the end point. Four
  // frames move to 0.25, 0.5, 0.75 and 1 of the way, six steps in all.
  frames = std::max(frames, 1);
  touchDown(0, from);
  step();
  for (int i = 1; i <= frames; ++i) {
    touchMove(0, from.lerp(to, static_cast<float>(i) / frames));
    step();
  }
  touchUp(0, to);
  step();
}

void Harness::pinch(Vec2 centre, float fromDistance, float toDistance, int frames) {
  frames = std::max(frames, 1);
  // Both fingers lie on a horizontal line: centre (100, 50) and distance 40 give (80, 50) and
  // (120, 50).
  auto pair = [&](float distance) {
    Vec2 half(distance / 2, 0);
    return std::vector<std::pair<int, Vec2>>{{1, centre - half}, {2, centre + half}};
  };
  engine_->touchesDown(pair(fromDistance));
  step();
  for (int i = 1; i <= frames; ++i) {
    engine_->touchesMove(pair(fromDistance + (toDistance - fromDistance) * i / frames));
    step();
  }
  engine_->touchesUp(pair(toDistance));
  step();
}

void Harness::keyPress(KeyCode code) { engine_->keyPress(code); }
void Harness::keyRelease(KeyCode code) { engine_->keyRelease(code); }
void Harness::key(KeyCode code) {
  engine_->key(code);
  step();
}
void Harness::scroll(Vec2 at, float dy) { engine_->scroll(at, dy); }

void Harness::background() { engine_->background(); }
void Harness::foreground() { engine_->foreground(); }
void Harness::recreateRenderer() { engine_->recreateRenderer(); }

Image Harness::screenshot() {
  if (options_.backend == Backend::Null)
    log::info("Harness::screenshot: the null mode has no pixels; screenshots need the offscreen mode");
  return engine_->screenshot();
}

RenderStats Harness::lastFrameStats() const { return Director::instance().renderer().lastFrameStats(); }

NullAudio& Harness::audio() { return *engine_->nullAudio(); }

}  // namespace engine
