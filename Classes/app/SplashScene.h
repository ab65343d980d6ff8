#pragma once
// The first scene of every run: a loading bar while one loader thread reads the sound
// tables, the level list and the match-3 store, and the main thread fills the skeleton cache,
// the piece pools and the sprite sheets; then the start screen, whose play button closes the
// curtain and replaces the scene with the merge scene.
#include <atomic>
#include <functional>
#include <thread>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scenefile/Timeline.h"
#include "framework/LevelManager.h"
#include "framework/LoadingScreen.h"

namespace engine {
class ColorLayer;
class Node;
class Scene;
namespace ui {
class Button;
class LoadingBar;
}  // namespace ui
}  // namespace engine
namespace skel {
class Spine;
}

// The match-3 level factory handed to the level manager.
class LevelFactory : public pro::ILevelFactory {
 public:
  pro::ILevel* createLevel() override;
};

class SplashScene : public engine::Layer {
 public:
  static engine::Scene* createScene();
  static SplashScene* create();

  SplashScene() = default;
  ~SplashScene() override;
  bool init() override;
  void onEnterTransitionDidFinish() override;

  // Every 0.3 s: moves the bar; shows the start screen once it is full and loading is done.
  void updateLoad(float dt);
  void jumpStartScene();
  // Body of the loader thread.
  void loadLevelDataThread();
  // Nothing calls these: the loader start of the first frame, and the play button's closing.
  void loadPlistFiles();
  void gotoGameScene();

  float getProgress() const { return _progress; }
  bool isLoaderFinished() const { return _loaderFinished.load(std::memory_order_acquire); }
  // Main thread: the loader has been started (it may be done already).
  bool isLoaderStarted() const { return _loader.joinable() || isLoaderFinished(); }
  bool isPlayEnabled() const { return _playEnabled; }
  bool isStartScreenShown() const { return _startScreenShown; }
  engine::ui::LoadingBar* getLoadingBar() const { return _loadingBar; }
  engine::ui::Button* getPlayButton() const { return _playButton; }
  engine::ColorLayer* getCoverLayer() const { return _coverLayer; }
  skel::Spine* getLogo() const { return _logo; }
  engine::Timeline* getStartPanelTimeline() const { return _startPanelTimeline.get(); }
  const LoadingScreen& getCurtain() const { return _curtain; }

  // Tests: runs on the loader thread at the given point, so a test can hold the loader back
  // there. Taken when the thread starts; empty for none.
  enum class GatePoint { BeforeWork, BeforeFlag };
  static void setLoaderGate(std::function<void()> gate, GatePoint point = GatePoint::BeforeWork);
  // Tests: forgets that the one-time jump of the bar was made in this process.
  static void resetJumpForTesting();

 private:
  void firstFrame();
  void startLoader();
  void onPlay();
  void closeAndLeave();

  engine::RefPtr<engine::Timeline> _startPanelTimeline;
  engine::ui::LoadingBar* _loadingBar = nullptr;
  engine::ui::Button* _playButton = nullptr;
  engine::Node* _splashRoot = nullptr;
  engine::ColorLayer* _coverLayer = nullptr;
  LoadingScreen _curtain;
  skel::Spine* _logo = nullptr;
  bool _playEnabled = false;
  std::atomic<bool> _loaderFinished{false};
  float _progress = 0;
  bool _startScreenShown = false;
  // Copied from the test gate on the main thread before the loader starts.
  std::function<void()> _gate;
  GatePoint _gatePoint = GatePoint::BeforeWork;
  // Joined before the layer goes, so closing during loading leaves no thread behind.
  std::thread _loader;
};
