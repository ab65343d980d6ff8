#pragma once
// The intro story of a first run: three captioned pictures and a closing animation over the
// whole merge scene, moved on by its one button. Nothing under it hears a touch or a key
// while it is up; it leaves only when its closing animation ends, after its end callback.
#include <functional>

#include "engine/base/Ref.h"
#include "engine/scene/Layer.h"

namespace engine {
class Timeline;
namespace ui {
class Text;
}
}  // namespace engine
namespace skel {
class Spine;
}

class MergeStoryLayer : public engine::Layer {
 public:
  static constexpr int kLastStep = 4;  // the closing animation

  static MergeStoryLayer* create();
  ~MergeStoryLayer() override;

  // Loads the scene file; false when it cannot be read or lacks its button. The skeleton
  // and the caption may be missing: the story then only shows less.
  bool init() override;
  // Installs the input shields, then shows step 1.
  void onEnterTransitionDidFinish() override;

  // Moves on one step: each press of the button, and once on entering.
  void nextStep();
  int getStep() const { return _step; }
  void setEndCallback(std::function<void()> callback) { _endCallback = std::move(callback); }

  engine::Timeline* getTimeline() const { return _timeline.get(); }
  skel::Spine* getSpine() const { return _spine; }
  engine::ui::Text* getCaption() const { return _caption; }

 private:
  // The step's timeline animation ended (played once).
  void onStepPlayed(int step);
  void setCaption(const char* key);

  int _step = 0;
  engine::RefPtr<engine::Timeline> _timeline;
  engine::ui::Text* _caption = nullptr;
  std::function<void()> _endCallback;
  skel::Spine* _spine = nullptr;  // a child of "snode"
  bool _shielded = false;
};
