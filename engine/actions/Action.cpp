#include "engine/actions/Action.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

// ---- Action ----

void Action::startWithTarget(Node* target) {
  target_ = target;
  ++runId_;
}

void Action::stop() {
  target_ = nullptr;
  ++runId_;
}

void Action::step(float) {}
void Action::update(float) {}

Action* Action::clone() const {
  log::warn("Action::clone: this action cannot be copied");
  return nullptr;
}

Action* Action::reverse() const {
  log::warn("Action::reverse: this action has no reverse");
  return nullptr;
}

// ---- IntervalAction ----

bool IntervalAction::initWithDuration(float duration) {
  if (!(duration >= 0)) {  // also refuses NaN
    log::error("IntervalAction: invalid duration %f", static_cast<double>(duration));
    return false;
  }
  setDuration(duration);
  elapsed_ = 0;
  done_ = false;
  return true;
}

void IntervalAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  done_ = false;
}

void IntervalAction::step(float dt) {
  if (done_ || !target_) return;
  if (dt > 0) elapsed_ += dt;
  const bool end = duration_ <= 0 || elapsed_ >= duration_ - kTimeEpsilon;
  float t = 1.0f;
  if (end) {
    done_ = true;  // before update(1): a callback inside may restart us, which clears it
  } else {
    t = static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
  }
  // The action is retained by its runner for the step, so this flag is safe to reset.
  inStep_ = true;
  update(t);
  inStep_ = false;
}

double IntervalAction::timeAt(float t) const {
  if (inStep_) return std::min(elapsed_, static_cast<double>(duration_));
  return static_cast<double>(t) * duration_;
}

// ---- InstantAction ----

void InstantAction::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  done_ = false;
}

void InstantAction::step(float) {
  if (done_ || !target_) return;
  done_ = true;
  update(1.0f);
}

}  // namespace engine
