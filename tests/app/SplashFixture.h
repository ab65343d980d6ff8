#pragma once
// The real game started on a test engine: the application object launched as the desktop
// entry does, driven frame by frame, with the splash loader thread held at a gate when a
// test needs to decide when loading finishes.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "Static/CacheManager.h"
#include "app/GameApplication.h"
#include "app/MergeGameData.h"
#include "app/SplashScene.h"
#include "engine/audio/NullAudio.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "framework/ScaledLayer.h"
#include "framework/SoundManager.h"
#include "merge/scene/MergeGameScene.h"

// Holds the loader thread before its work until the test opens it.
class LoaderGate {
 public:
  void install(SplashScene::GatePoint point) {
    SplashScene::setLoaderGate([this] {
      std::unique_lock<std::mutex> lock(mutex_);
      entered_ = true;
      changed_.notify_all();
      changed_.wait(lock, [this] { return open_; });
    }, point);
  }
  void open() {
    std::lock_guard<std::mutex> lock(mutex_);
    open_ = true;
    changed_.notify_all();
  }
  // Only while no loader waits: ready for the next run.
  void reset() {
    std::lock_guard<std::mutex> lock(mutex_);
    entered_ = open_ = false;
  }
  // The loader thread has reached the gate.
  bool waitEntered(std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    std::unique_lock<std::mutex> lock(mutex_);
    return changed_.wait_for(lock, limit, [this] { return entered_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false;
  bool open_ = false;
};

class GameStartTest : public ::testing::Test {
 protected:
  GameStartTest() { resetProcessState(); }
  ~GameStartTest() override {
    close();
    resetProcessState();
  }

  enum class Loader { Free, HeldBeforeWork, HeldBeforeFlag };

  // Launches the game; a held loader waits at its point until gate.open().
  // beforeLaunch runs on the fresh engine (stored settings of an earlier run).
  void start(Loader loader, engine::HarnessOptions options = {},
             const std::function<void()>& beforeLaunch = {}) {
    if (loader == Loader::HeldBeforeWork) gate.install(SplashScene::GatePoint::BeforeWork);
    if (loader == Loader::HeldBeforeFlag) gate.install(SplashScene::GatePoint::BeforeFlag);
    if (options.contentRoot.empty()) options.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
    h = std::make_unique<engine::Harness>(options);
    if (beforeLaunch) beforeLaunch();
    auto owned = std::make_unique<GameApplication>();
    app = owned.get();
    h->launch(std::move(owned));
  }

  // As the window's close button: the background step, then the engine's shutdown, which
  // destroys the splash (joining its loader) and then the application object.
  void close(bool openGate = true) {
    if (openGate) gate.open();
    if (!h) return;
    h->background();
    h.reset();
    app = nullptr;
  }

  SplashScene* splash() const {
    engine::Scene* scene = engine::Director::instance().runningScene();
    return scene ? dynamic_cast<SplashScene*>(scene->child("SplashScene")) : nullptr;
  }

  // Real time, no frames: the loader runs on its own.
  bool waitForLoader() {
    SplashScene* s = splash();
    if (!s) return false;
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!s->isLoaderFinished()) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
  }

  // Frames until the bar is full, then real time until the loader is done (a slow machine
  // may run frames faster than the thread), then frames until the start screen.
  bool playToStartScreen() {
    auto full = [this] { return splash() && splash()->getProgress() >= 100; };
    if (!h->runUntil(full, 600) || !waitForLoader()) return false;
    return h->runUntil([this] { return splash()->isStartScreenShown(); }, 60);
  }

  engine::Vec2 playButtonPoint() const { return splash()->getPlayButton()->worldPosition(); }

  int clickSounds() const {
    int n = 0;
    for (const engine::AudioCall& c : h->audio().calls())
      if (c.operation == "playEffect" && c.file == "music/Click-Button.mp3") ++n;
    return n;
  }

  bool mergeSceneRunning() const {
    engine::Scene* scene = engine::Director::instance().runningScene();
    return MergeGameScene::_instance && scene && MergeGameScene::_instance->parent() == scene;
  }

  // Process-wide state that outlives one engine.
  static void resetProcessState() {
    pro::SoundManager::reset();
    SplashScene::resetJumpForTesting();
    SplashScene::setLoaderGate({});
    pro::ScaledLayer::resetValues();
    delete CacheManager::_instance;
  }

  LoaderGate gate;  // outlives the harness: the loader may still wait on it at shutdown
  std::unique_ptr<engine::Harness> h;
  GameApplication* app = nullptr;  // owned by the engine
};
