// Sequence, Spawn, Repeat and RepeatForever.
//
// Progress is turned into seconds and children are finished in time order. A child that
// finishes gets update(1) exactly once and then stop(); the next one starts right then, so
// leftover time carries into it within the same update. The last child (or cycle) finishes
// only on update(1) itself: eased progress may overshoot 1 in between and that overshoot
// is passed through. After every child call the run id is checked, so a callback that
// stops the composite ends the update at once.
#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

namespace {

bool collect(const char* who, const std::vector<FiniteTimeAction*>& in,
             std::vector<RefPtr<FiniteTimeAction>>* out) {
  for (FiniteTimeAction* a : in) {
    if (!a) {
      log::error("%s: a null action in the list", who);
      return false;
    }
  }
  out->assign(in.begin(), in.end());
  return true;
}

// Copies (or reverses, in reverse order) every child; null when one cannot be.
template <class T>
T* rebuild(const std::vector<RefPtr<FiniteTimeAction>>& children, bool reversed) {
  std::vector<FiniteTimeAction*> list;
  list.reserve(children.size());
  for (const auto& c : children) {
    FiniteTimeAction* a = reversed ? c->reverse() : c->clone();
    if (!a) return nullptr;
    list.push_back(a);
  }
  if (reversed) std::reverse(list.begin(), list.end());
  return T::create(list);
}

constexpr double kEps = IntervalAction::kTimeEpsilon;

}  // namespace

// ---- Sequence ----

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
  return engine::create<Sequence>(actions);
}

Sequence* Sequence::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

bool Sequence::init(const std::vector<FiniteTimeAction*>& actions) {
  if (!collect("Sequence", actions, &actions_)) return false;
  starts_.clear();
  double total = 0;
  for (const auto& a : actions_) {
    starts_.push_back(total);
    total += a->duration();
  }
  return initWithDuration(static_cast<float>(total));
}

void Sequence::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  current_ = 0;
  currentStarted_ = false;
  // The first child's turn is now: its start state is captured at run time, like a lone action.
  if (!actions_.empty()) {
    currentStarted_ = true;
    actions_[0]->startWithTarget(target);
  }
}

void Sequence::update(float t) {
  if (!target_) return;
  const uint32_t id = runId();
  const double now = timeAt(t);
  const bool atEnd = t == 1.0f;
  const size_t n = actions_.size();
  while (current_ < n) {
    FiniteTimeAction* a = actions_[current_].get();
    if (!currentStarted_) {
      currentStarted_ = true;
      a->startWithTarget(target_);
      if (runId() != id) return;
    }
    const double start = starts_[current_];
    const double d = a->duration();
    const bool last = current_ + 1 == n;
    if (last ? atEnd : now >= start + d - kEps) {
      a->update(1.0f);
      if (runId() != id) return;
      a->stop();
      ++current_;
      currentStarted_ = false;
      continue;
    }
    // Eased progress going back into a finished child is ignored; an instant last child waits.
    if ((current_ > 0 && now < start) || d <= 0) break;
    a->update(static_cast<float>((now - start) / d));
    break;
  }
}

void Sequence::stop() {
  if (target_ && current_ < actions_.size() && currentStarted_) {
    // Marked first: the child's stop must not be delivered twice if it re-enters.
    currentStarted_ = false;
    actions_[current_]->stop();
  }
  IntervalAction::stop();
}

Sequence* Sequence::clone() const { return rebuild<Sequence>(actions_, false); }
Sequence* Sequence::reverse() const { return rebuild<Sequence>(actions_, true); }

// ---- Spawn ----

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) { return engine::create<Spawn>(actions); }

Spawn* Spawn::create(std::initializer_list<FiniteTimeAction*> actions) {
  return create(std::vector<FiniteTimeAction*>(actions));
}

bool Spawn::init(const std::vector<FiniteTimeAction*>& actions) {
  if (!collect("Spawn", actions, &actions_)) return false;
  float longest = 0;
  for (const auto& a : actions_) longest = std::max(longest, a->duration());
  finished_.assign(actions_.size(), 0);
  return initWithDuration(longest);
}

void Spawn::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  const uint32_t id = runId();
  finished_.assign(actions_.size(), 0);
  for (auto& a : actions_) {
    a->startWithTarget(target);
    if (runId() != id) return;
  }
}

void Spawn::update(float t) {
  if (!target_) return;
  const uint32_t id = runId();
  const double now = timeAt(t);
  const bool atEnd = t == 1.0f;
  for (size_t i = 0; i < actions_.size(); ++i) {
    if (finished_[i]) continue;
    FiniteTimeAction* a = actions_[i].get();
    const float d = a->duration();
    const bool longest = d >= duration_;
    // The shorter ones get update(1) once when their time is up, then wait.
    if (atEnd || d <= 0 || (!longest && now >= d - kEps)) {
      finished_[i] = 1;
      a->update(1.0f);
      if (runId() != id) return;
      a->stop();
      continue;
    }
    a->update(static_cast<float>(now / d));
    if (runId() != id) return;
  }
}

void Spawn::stop() {
  if (target_) {
    for (size_t i = 0; i < actions_.size(); ++i) {
      if (finished_[i]) continue;
      finished_[i] = 1;
      actions_[i]->stop();
    }
  }
  IntervalAction::stop();
}

Spawn* Spawn::clone() const { return rebuild<Spawn>(actions_, false); }

Spawn* Spawn::reverse() const {
  // Children all start together; only each child is reversed.
  std::vector<FiniteTimeAction*> list;
  for (const auto& c : actions_) {
    FiniteTimeAction* a = c->reverse();
    if (!a) return nullptr;
    list.push_back(a);
  }
  return create(list);
}

// ---- Repeat ----

Repeat* Repeat::create(FiniteTimeAction* action, int times) { return engine::create<Repeat>(action, times); }

bool Repeat::init(FiniteTimeAction* action, int times) {
  if (!action) {
    log::error("Repeat: no action to repeat");
    return false;
  }
  if (times < 1) {
    log::error("Repeat: times must be at least 1 (got %d)", times);
    return false;
  }
  inner_ = action;
  times_ = times;
  return initWithDuration(static_cast<float>(static_cast<double>(action->duration()) * times));
}

void Repeat::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  cycle_ = 0;
  inner_->startWithTarget(target);
}

void Repeat::update(float t) {
  if (!target_) return;
  const uint32_t id = runId();
  const double now = timeAt(t);
  const bool atEnd = t == 1.0f;
  const double d = inner_->duration();
  while (cycle_ < times_) {
    const bool last = cycle_ + 1 == times_;
    const double start = d * cycle_;
    if (last ? atEnd : now >= start + d - kEps) {
      inner_->update(1.0f);
      if (runId() != id) return;
      inner_->stop();
      ++cycle_;
      if (cycle_ < times_) {
        inner_->startWithTarget(target_);
        if (runId() != id) return;
      }
      continue;
    }
    if ((cycle_ > 0 && now < start) || d <= 0) break;
    inner_->update(static_cast<float>((now - start) / d));
    break;
  }
}

void Repeat::stop() {
  if (target_ && cycle_ < times_) {
    cycle_ = times_;  // nothing left to stop if stop re-enters
    inner_->stop();
  }
  IntervalAction::stop();
}

Repeat* Repeat::clone() const {
  FiniteTimeAction* a = inner_->clone();
  return a ? create(a, times_) : nullptr;
}

Repeat* Repeat::reverse() const {
  FiniteTimeAction* a = inner_->reverse();
  return a ? create(a, times_) : nullptr;
}

// ---- RepeatForever ----

RepeatForever* RepeatForever::create(FiniteTimeAction* action) { return engine::create<RepeatForever>(action); }

bool RepeatForever::init(FiniteTimeAction* action) {
  if (!action) {
    log::error("RepeatForever: no action to repeat");
    return false;
  }
  inner_ = action;
  return true;
}

void RepeatForever::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  elapsed_ = 0;
  inner_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
  if (!target_) return;
  const uint32_t id = runId();
  if (dt > 0) elapsed_ += dt;
  const double d = inner_->duration();
  for (;;) {
    if (elapsed_ < d - kEps) {
      inner_->update(static_cast<float>(std::max(elapsed_, 0.0) / d));
      return;
    }
    inner_->update(1.0f);
    if (runId() != id) return;
    inner_->stop();
    inner_->startWithTarget(target_);
    if (runId() != id) return;
    if (d <= kEps) {
      // A cycle without length runs once per step instead of forever.
      elapsed_ = 0;
      return;
    }
    elapsed_ -= d;
  }
}

void RepeatForever::stop() {
  if (target_) inner_->stop();
  Action::stop();
}

RepeatForever* RepeatForever::clone() const {
  FiniteTimeAction* a = inner_->clone();
  return a ? create(a) : nullptr;
}

RepeatForever* RepeatForever::reverse() const {
  FiniteTimeAction* a = inner_->reverse();
  return a ? create(a) : nullptr;
}

}  // namespace engine
