/*
 * Brings the shared services up and down around one application and drives them frame by frame.
 * start() prepares clock, random numbers, files, settings, audio and director before the backend;
 * step() advances time, runs the director and presents; shutdown() takes everything apart in an
 * order that lets game code still use the services while it is being destroyed. Touches, keys and
 * mouse events are queued on the director, while background and foreground changes reach the
 * application at once. The services are process-wide and start() resets several of them, so two
 * engines cannot run side by side.
 */
#include "engine/app/Engine.h"

#include <chrono>

#include "engine/app/OffscreenBackend.h"
#include "engine/audio/Audio.h"
#include "engine/audio/MixerAudio.h"
#include "engine/audio/NullAudio.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/base/Ref.h"
#include "engine/base/Thread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/text/FontCache.h"
#include "engine/text/TtfRaster.h"

namespace engine {
namespace {
EventDispatcher& events() { return Director::instance().events(); }

// The fake clock's time alone in the null and offscreen modes, so a scripted run without
// --seed still plays the same every time; real ticks are mixed in only for the window.
uint32_t startSeed(bool realClock) {
  uint32_t seed = static_cast<uint32_t>(unixTime());
  if (realClock) {
    auto ticks = std::chrono::steady_clock::now().time_since_epoch().count();
    seed ^= static_cast<uint32_t>(ticks);
  }
  return seed;
}
}  // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {}

// Harmless after an explicit shutdown(), which returns at once when the engine is not started.
Engine::~Engine() { shutdown(); }

bool Engine::start() {
  if (started_) return true;
  setMainThread();
  log::info("Engine: starting (%s backend)", backendName(options_.backend));

  // The window plays in real time; the other modes move time frame by frame.
  if (options_.backend != Backend::Window) {
    // The engine owns the clock and Clock holds a plain pointer to it, so the pointer has to be
    // cleared before clock_ is reset.
    clock_ = std::make_unique<FakeClock>(options_.startUnixTime);
    Clock::setInstance(clock_.get());
    log::info("Engine: the fake clock starts at %lld", static_cast<long long>(options_.startUnixTime));
  } else {
    Clock::setInstance(nullptr);
  }

  // A seed of 0 means none was given, and startSeed picks one. A null clock_ marks window mode
  // here, where real ticks are mixed in. setRunSeed still receives the 0, not the picked value.
  random::seed(options_.seed != 0 ? options_.seed : startSeed(clock_ == nullptr));
  random::setRunSeed(options_.seed);

  Files& files = Files::instance();
  files.reset();
  if (!options_.contentRoot.empty()) files.addSearchPath(options_.contentRoot);
  for (const std::string& root : options_.moreContentRoots) files.addSearchPath(root);
  // Has to precede the settings, whose database path is built from writablePath().
  if (!options_.writablePath.empty()) files.setWritablePath(options_.writablePath);

  Settings::instance().reset();  // nothing of a previous engine survives
  Settings::instance().open(files.writablePath() + "settings.db");
  if (!options_.settings.empty()) {
    applySettingPresets(options_.settings);
    // Writes the presets out before any game code runs.
    Settings::instance().flush(true);
  }

  // The window plays sound when a device opens; every other mode records calls.
  if (options_.backend == Backend::Window) mixer_ = MixerAudio::open();
  // mixer_ is null outside window mode and when no device opens, so exactly one of mixer_ and
  // audio_ is set from here on.
  if (mixer_) {
    Audio::setInstance(mixer_.get());
  } else {
    audio_ = std::make_unique<NullAudio>();
    Audio::setInstance(audio_.get());
  }

  Director::instance().reset();
  // Glyphs are drawn only in the GL modes; there text is measured with the real fonts.
  FontCache::setMeasureWithFonts(options_.backend != Backend::Null);
  backend_ = makeBackend();
  // started_ is still false at this point, so shutdown() would do nothing; the failure path has to
  // undo the steps itself. The shared pointers are cleared before the objects behind them are
  // destroyed.
  if (!backend_ || !backend_->start(options_)) {
    backend_.reset();
    Audio::setInstance(nullptr);
    audio_.reset();
    mixer_.reset();
    Settings::instance().close();
    Clock::setInstance(nullptr);
    clock_.reset();
    return false;
  }
  started_ = true;
  return true;
}

std::unique_ptr<BackendDriver> Engine::makeBackend() {
  switch (options_.backend) {
    case Backend::Null: return std::make_unique<NullBackend>();
    case Backend::Offscreen: return std::make_unique<OffscreenBackend>();
    case Backend::Window:
      if (windowBackendFactory_) return windowBackendFactory_();
      log::error("Engine: the window backend is made by runDesktop(); use it for window mode");
      return nullptr;
  }
  return nullptr;
}

// Starts the engine if needed. The application is borrowed and must stay alive until shutdown(),
// because background() and foreground() call it through app_. A failed launch leaves the engine
// started.
bool Engine::launch(Application& app) {
  if (!started_ && !start()) return false;
  app_ = &app;
  ContextAttributes attributes = app.contextAttributes();
  (void)attributes;  // the null device has no surface to configure
  if (!app.launch()) {
    log::error("Engine: the application failed to launch");
    return false;
  }
  return true;
}

bool Engine::launch(std::unique_ptr<Application> app) {
  if (!app) return false;
  // Ownership is taken before launching, so an application that fails to launch lives on until
  // shutdown() or the engine's destruction.
  ownedApp_ = std::move(app);
  return launch(*ownedApp_);
}

// Order matters throughout. Scenes go first, then the application, then the objects waiting in the
// release pool, all while settings, audio and clock still exist.
void Engine::shutdown() {
  if (!started_) return;
  Director& director = Director::instance();
  director.popAllScenes();  // scene destructors run here: the game saves its board
  ownedApp_.reset();        // its singletons and pools still reach the managers
  app_ = nullptr;
  ReleasePool::instance().drain();
  // Flushed only after the scenes, application and pool are gone, so that settings written by
  // their destructors are kept.
  Settings::instance().flush(true);
  Settings::instance().close();
  director.reset();
  if (backend_) backend_->stop();
  backend_.reset();
  ttf::closeFonts();
  Audio::setInstance(nullptr);
  audio_.reset();
  mixer_.reset();
  Clock::setInstance(nullptr);
  clock_.reset();
  random::setRunSeed(0);
  inBackground_ = false;
  started_ = false;
}

void Engine::step(double dt) {
  if (!started_) return;
  // Moved before the director's step so that code running in this frame sees the new time. A dt of
  // 0 still runs and presents a frame but leaves the fake clock alone.
  if (clock_ && dt > 0) clock_->advance(dt);
  Director::instance().mainLoopStep(dt);
  if (backend_) backend_->present();
}

// ---- input ----

void Engine::touchDown(int id, Vec2 p) {
  // The input runs later from the director's queue, so the closures in these methods capture their
  // values by copy and never refer to the caller's variables.
  Director::instance().queueInput([id, p] { events().touchBegan(id, p); });
}
void Engine::touchMove(int id, Vec2 p) {
  Director::instance().queueInput([id, p] { events().touchMoved(id, p); });
}
void Engine::touchUp(int id, Vec2 p) {
  Director::instance().queueInput([id, p] { events().touchEnded(id, p); });
}
void Engine::touchCancel(int id) {
  Director::instance().queueInput([id] { events().touchCancelled(id); });
}
void Engine::touchesDown(const std::vector<std::pair<int, Vec2>>& t) {
  // Copies the whole list, which the caller may destroy before the queue is run.
  Director::instance().queueInput([t] { events().touchesBegan(t); });
}
void Engine::touchesMove(const std::vector<std::pair<int, Vec2>>& t) {
  Director::instance().queueInput([t] { events().touchesMoved(t); });
}
void Engine::touchesUp(const std::vector<std::pair<int, Vec2>>& t) {
  Director::instance().queueInput([t] { events().touchesEnded(t); });
}
void Engine::keyPress(KeyCode code) {
  Director::instance().queueInput([code] { events().keyPressed(code); });
}
void Engine::keyRelease(KeyCode code) {
  Director::instance().queueInput([code] { events().keyReleased(code); });
}
void Engine::key(KeyCode code) {
  keyPress(code);
  keyRelease(code);
}
void Engine::scroll(Vec2 at, float dy) {
  Director::instance().queueInput([at, dy] {
    // The wheel has no horizontal part here, so the x scroll is 0.
    MouseEvent e = MouseEvent::scroll(at, 0, dy);
    events().mouseEvent(e);
  });
}

void Engine::mouse(MouseEvent::Kind kind, Vec2 at, MouseButton button) {
  Director::instance().queueInput([kind, at, button] {
    MouseEvent e(kind, at, button);
    events().mouseEvent(e);
  });
}

// ---- application state ----

void Engine::background() {
  if (!started_ || inBackground_) return;
  // Set before the application is called, so a nested background() returns at once. The flush
  // below comes after enterBackground() to include what the application stores there.
  inBackground_ = true;
  if (app_) app_->enterBackground();
  // Writes the game made without flushing must survive the process being killed now.
  Settings::instance().flush(true);
}

void Engine::foreground() {
  if (!started_ || !inBackground_) return;
  inBackground_ = false;
  if (app_) app_->enterForeground();
}

void Engine::recreateRenderer() {
  if (!started_) return;
  // The renderer is remade first and the event is dispatched directly, not queued, so listeners
  // run before this returns and can already use the new renderer.
  if (backend_) backend_->recreateRenderer();
  events().dispatchCustom("event_renderer_recreated");
}

// Gives an empty image when no backend is running, such as before start() or after shutdown().
Image Engine::screenshot() { return backend_ ? backend_->screenshot() : Image(); }

}  // namespace engine
