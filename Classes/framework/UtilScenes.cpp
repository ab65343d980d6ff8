// Scene-file and button helpers of pro::Util.
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/ui/Widget.h"
#include "framework/Popup.h"
#include "framework/Util.h"

namespace pro {

engine::Node* Util::loadCsb(const std::string& file,
                            const std::function<void(engine::Node*)>& callback) {
  engine::Node* node = engine::SceneFile::load(file);
  if (node && callback) callback(node);
  return node;
}

engine::Node* Util::loadCsb(const std::string& file, const std::string& animation, bool loop,
                            const std::function<void(engine::Node*, engine::Timeline*)>& callback) {
  engine::Node* node = engine::SceneFile::load(file);
  if (!node) return nullptr;
  engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline(file);
  if (timeline) {
    if (!animation.empty() && timeline->hasAnimation(animation)) {
      timeline->play(animation, loop);
    } else {
      timeline->playRange(0, loop);
    }
    node->runAction(timeline.get());
  }
  // Runs after the timeline has started, and with a null timeline when none was loaded, so the
  // callback has to check it.
  if (callback) callback(node, timeline.get());
  return node;
}

float Util::getAnimLength(const engine::Timeline* timeline, const std::string& name) {
  if (!timeline || !timeline->hasAnimation(name)) return 0;
  float speed = timeline->speed();
  // Guards the division below and gives 0 for a stopped or reversed timeline. Frames 0 to 90 at
  // speed 1.5 last 90 / (1.5 x 60) = 1 second.
  if (speed <= 0) return 0;
  engine::AnimationInfo info = timeline->animation(name);
  return static_cast<float>(info.end - info.start) / (speed * 60.0f);
}

void Util::doButtonClick(engine::ui::Widget* widget, std::function<void()> callback) {
  if (!widget) return;
  // Only the closing step of the bounce enables the widget again, so stopping that action early
  // leaves it disabled.
  widget->setEnabled(false);
  // The callback belongs to an action that runs on this same widget, so it holds the widget weakly
  // and does not keep it alive.
  engine::WeakPtr<engine::ui::Widget> weak(widget);
  widget->runAction(getButtonClickAction(widget, [weak, callback = std::move(callback)]() {
    auto w = weak.lock();
    if (!w) return;
    // Enabling comes before the popup check, so the widget is usable again even when the callback
    // is skipped.
    w->setEnabled(true);
    // Closed during the bounce (back key, time-out): the popup's ending is already told.
    if (Popup::isInClosingPopup(w.get())) return;
    if (callback) callback();
  }));
}

}  // namespace pro
