/*
 * Drives the program one frame at a time through mainLoopStep(), in an order the rest of the
 * engine relies on. Scene calls only queue requests; applySceneChanges() later turns them into
 * exit and enter hooks on the scene stack, whose top is the running scene. Queued input and scene
 * requests are swapped out before they run, so input queued by input, or a scene change requested
 * by a hook, waits for the next frame.
 */
#include "engine/scene/Director.h"

#include "engine/actions/ActionManager.h"
#include "engine/base/Log.h"
#include "engine/base/Thread.h"
#include "engine/events/EventDispatcher.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace engine {

Director& Director::instance() {
  // Deliberately never destroyed: nodes released during static destruction still reach it.
  static Director* director = new Director();
  return *director;
}

Director::Director()
    : actions_(std::make_unique<ActionManager>()),
      events_(std::make_unique<EventDispatcher>()),
      renderer_(std::make_unique<Renderer>()) {}

Director::~Director() = default;

void Director::setView(View* view) {
  view_ = view;
  // A design size set before the view was attached reaches it here.
  if (view_) view_->setDesignResolution(designSize_);
}

void Director::setDesignResolution(Size design, ResolutionPolicy policy) {
  if (design.width <= 0 || design.height <= 0) {
    log::error("Director: design resolution %gx%g refused", design.width, design.height);
    return;
  }
  designSize_ = design;
  if (view_) view_->setDesignResolution(design, policy);
}

Size Director::frameSize() const { return view_ ? view_->frameSize() : designSize_; }

// ---- scene stack ----

void Director::runScene(Scene* scene) {
  if (!scene) {
    log::error("Director::runScene: null scene");
    return;
  }
  // The request holds a reference, so the scene survives until the change is applied even if the
  // caller lets go.
  requests_.push_back({Change::Run, scene});
}

void Director::replaceScene(Scene* scene) {
  if (!scene) {
    log::error("Director::replaceScene: null scene");
    return;
  }
  requests_.push_back({Change::Replace, scene});
}

void Director::pushScene(Scene* scene) {
  if (!scene) {
    log::error("Director::pushScene: null scene");
    return;
  }
  requests_.push_back({Change::Push, scene});
}

void Director::popScene() { requests_.push_back({Change::Pop, nullptr}); }

Scene* Director::runningScene() const { return stack_.empty() ? nullptr : stack_.back().get(); }

void Director::exitScene(Scene* scene, bool cleanup) {
  // A scene covered by a push has had its exit hooks already; when the whole stack is unwound it
  // is only cleaned up.
  if (scene->isRunning()) {
    scene->onExitTransitionDidStart();
    scene->onExit();
  }
  if (cleanup) scene->cleanup();
  events_->markOrderDirty();
}

void Director::enterScene(Scene* scene) {
  scene->onEnter();
  scene->onEnterTransitionDidFinish();
  events_->markOrderDirty();
}

void Director::applySceneChanges() {
  std::vector<Request> requests;
  requests.swap(requests_);  // requests made by the hooks below wait for the next frame
  for (auto& r : requests) {
    Change change = r.change;
    // With nothing to replace, both act as a first push. A pop on an empty stack goes on to the
    // switch and is refused there.
    if ((change == Change::Run || change == Change::Replace) && stack_.empty()) {
      stack_.push_back(r.scene);
      enterScene(r.scene);
      continue;
    }
    switch (change) {
      case Change::Run:
      case Change::Replace: {
        RefPtr<Scene> old = stack_.back();
        exitScene(old, true);
        // The extra count passes to the pool. Without it, the last reference could go when old
        // leaves this block, before rendering.
        old->retain();
        old->autorelease();  // released at frame end, after this frame's remaining code
        // The stack is updated before the enter hooks, so runningScene() already gives the new
        // scene inside them.
        stack_.back() = r.scene;
        enterScene(r.scene);
        break;
      }
      case Change::Push:
        // No cleanup here: the covered scene keeps its actions and schedules for when a pop enters
        // it again.
        if (!stack_.empty()) exitScene(stack_.back(), false);
        stack_.push_back(r.scene);
        enterScene(r.scene);
        break;
      case Change::Pop: {
        // From two scenes a pop goes back to the lower one; from one it would leave nothing to
        // run.
        if (stack_.size() <= 1) {
          log::warn("Director::popScene: the last scene cannot be popped; refused");
          break;
        }
        RefPtr<Scene> old = stack_.back();
        exitScene(old, true);
        old->retain();
        old->autorelease();
        stack_.pop_back();
        enterScene(stack_.back());
        break;
      }
    }
  }
}

void Director::popAllScenes() {
  requests_.clear();
  while (!stack_.empty()) {
    RefPtr<Scene> top = stack_.back();
    exitScene(top, true);
    stack_.pop_back();
  }
  ReleasePool::instance().drain();
}

// ---- frames ----

void Director::pause() { paused_ = true; }

void Director::resume() {
  // Without this check, a stray resume() would zero the delta of a running frame.
  if (!paused_) return;
  paused_ = false;
  zeroNextDt_ = true;  // time spent paused never reaches updates, timers or actions
}

void Director::queueInput(std::function<void()> fn) {
  if (fn) input_.push_back(std::move(fn));
}

void Director::mainLoopStep(double dt) {
  ENGINE_ASSERT_MAIN_THREAD();
  // 1. input belongs to the gap between frames
  std::vector<std::function<void()>> input;
  input.swap(input_);
  for (auto& fn : input) fn();

  // 2.
  ++frame_;

  // 3.
  if (!paused_) {
    // After resume(), a first dt of 5.0 becomes 0 and the following 0.016 passes unchanged.
    // Negative or NaN dt also gives 0.
    double delta = zeroNextDt_ ? 0.0 : (dt > 0 ? dt : 0.0);
    zeroNextDt_ = false;
    frameDelta_ = delta;
    scheduler_.runUpdates(frame_, delta);
    scheduler_.runTimers(frame_, delta);
    actions_->update(static_cast<float>(delta));
    // Not reached while paused, so posted work piles up until a running frame.
    mainQueue_.drain();
  } else {
    frameDelta_ = 0;
  }

  // 4.
  applySceneChanges();

  // 5. and 6.
  renderer_->render(runningScene());

  // 7.
  ReleasePool::instance().drain();
}

Image Director::captureScreen() {
  Image img = renderer_->device().readPixels(Rect(Vec2(), visibleSize()));
  if (img.empty())
    log::once("captureScreen.null", "Director::captureScreen: screenshots need the offscreen or window mode");
  return img;
}

void Director::reset() {
  // Scenes go first, because their exit hooks and cleanup still use the services cleared below.
  popAllScenes();
  input_.clear();
  mainQueue_.clear();
  scheduler_.clear();
  actions_->clear();
  events_->clear();
  renderer_->reset();
  paused_ = false;
  zeroNextDt_ = false;
  frame_ = 0;
  frameDelta_ = 0;
  view_ = nullptr;
  designSize_ = Size(1280, 720);
  frameInterval_ = 1.0 / 60;
  showStats_ = false;
  ReleasePool::instance().drain();
}

}  // namespace engine
