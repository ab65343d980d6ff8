#pragma once
// The merge mode's main scene. This first form is the empty scene layer with what the
// application and the splash need of it: the live instance, createScene and the background
// and foreground hooks; the board, bars and timers come with the merge scene's own work.
#include <cstdint>

#include "framework/ScaledLayer.h"

namespace engine {
class Scene;
}

class MergeGameScene : public pro::ScaledLayer {
 public:
  // A new engine scene whose child is a new merge-scene layer.
  static engine::Scene* createScene();
  static MergeGameScene* create();

  MergeGameScene();
  ~MergeGameScene() override;
  bool init() override;

  // Records the time of leaving, once: a second background without a foreground keeps it.
  void onEnterBackground();
  // Catches up for the time away, but only while this scene is the one running.
  void onEnterForeground();
  // The catch-up: clears the leave time and returns the seconds away (0 when none was stored).
  int64_t refresh();

  // 0 while none is stored.
  int64_t getLeaveTime() const { return _leaveTime; }

  // The live merge-scene layer, null while none exists.
  static MergeGameScene* _instance;

 private:
  int64_t _leaveTime = 0;
};
