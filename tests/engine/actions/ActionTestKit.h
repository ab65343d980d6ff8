#pragma once
// Small helpers shared by the action tests.
#include <string>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/scene/Node.h"

namespace engine {
namespace testkit {

// A custom interval action, written the way game code derives one, that records every
// update(t) it receives and how often it was started.
class RecordingAction : public IntervalAction {
 public:
  static RecordingAction* create(float duration, std::vector<float>* updates, int* starts = nullptr) {
    return engine::create<RecordingAction>(duration, updates, starts);
  }
  bool init(float duration, std::vector<float>* updates, int* starts) {
    updates_ = updates;
    starts_ = starts;
    return initWithDuration(duration);
  }
  void startWithTarget(Node* target) override {
    IntervalAction::startWithTarget(target);
    if (starts_) ++*starts_;
  }
  void update(float t) override { updates_->push_back(t); }
  RecordingAction* clone() const override { return create(duration(), updates_, starts_); }
  RecordingAction* reverse() const override { return clone(); }

 private:
  std::vector<float>* updates_ = nullptr;
  int* starts_ = nullptr;
};

// A node showing a percentage, clamped like the engine's bars.
class PercentNode : public Node, public PercentTarget {
 public:
  static PercentNode* create() { return engine::create<PercentNode>(); }
  float percent() const override { return percent_; }
  void setPercent(float p) override { percent_ = p < 0 ? 0 : (p > 100 ? 100 : p); }

 private:
  float percent_ = 0;
};

inline Call* logCall(std::vector<std::string>* log, const std::string& what) {
  return Call::create([log, what] { log->push_back(what); });
}

}  // namespace testkit
}  // namespace engine
