#pragma once
// Runs frames: input, updates, timers, actions, the main-thread queue, scene changes,
// render, release pool. Owns the per-frame services.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/scene/MainQueue.h"
#include "engine/scene/Scheduler.h"
#include "engine/scene/View.h"

namespace engine {

class ActionManager;
class EventDispatcher;
class Renderer;
class Scene;

class Director {
 public:
  static Director& instance();

  void setView(View* view);
  View* view() const { return view_.get(); }
  void setDesignResolution(Size design, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
  Size winSize() const { return designSize_; }
  Size visibleSize() const { return designSize_; }
  Vec2 visibleOrigin() const { return {}; }
  Size frameSize() const;
  void setFrameInterval(double seconds) { frameInterval_ = seconds; }
  double frameInterval() const { return frameInterval_; }
  void setShowStats(bool on) { showStats_ = on; }  // accepted; there is no overlay

  // Requests, applied in order at step 4 of the frame.
  void runScene(Scene* scene);
  void replaceScene(Scene* scene);
  void pushScene(Scene* scene);
  void popScene();
  Scene* runningScene() const;
  size_t sceneCount() const { return stack_.size(); }

  void pause();
  void resume();
  bool isPaused() const { return paused_; }

  Scheduler& scheduler() { return scheduler_; }
  ActionManager& actions() { return *actions_; }
  EventDispatcher& events() { return *events_; }
  Renderer& renderer() { return *renderer_; }
  MainQueue& mainQueue() { return mainQueue_; }

  uint64_t frameNumber() const { return frame_; }
  double frameDelta() const { return frameDelta_; }
  Image captureScreen();  // GL modes only; empty here

  // Run in the input step of the next frame.
  void queueInput(std::function<void()> fn);
  void mainLoopStep(double dt);

  // Shutdown: exit and clean every scene of the stack, then drain the release pool.
  void popAllScenes();
  // A fresh director for the next harness: no scenes, managers cleared, frame 0.
  void reset();

 private:
  Director();
  ~Director();  // never runs: nodes reach the director from their destructors until exit
  enum class Change { Run, Replace, Push, Pop };
  struct Request {
    Change change;
    RefPtr<Scene> scene;
  };
  void applySceneChanges();
  void exitScene(Scene* scene, bool cleanup);
  void enterScene(Scene* scene);

  RefPtr<View> view_;
  Size designSize_{1280, 720};
  double frameInterval_ = 1.0 / 60;
  bool showStats_ = false;

  std::vector<RefPtr<Scene>> stack_;
  std::vector<Request> requests_;
  std::vector<std::function<void()>> input_;

  bool paused_ = false;
  bool zeroNextDt_ = false;
  uint64_t frame_ = 0;
  double frameDelta_ = 0;

  Scheduler scheduler_;
  MainQueue mainQueue_;
  std::unique_ptr<ActionManager> actions_;
  std::unique_ptr<EventDispatcher> events_;
  std::unique_ptr<Renderer> renderer_;
};

}  // namespace engine
