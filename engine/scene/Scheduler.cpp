/*
 * Runs the per-frame updates by priority and the keyed timers in registration order, skipping
 * targets that are paused or not running. Cancelling only marks an entry dead; sweep() erases it
 * once no run is in progress. Each run walks a snapshot of shared entries, so a callback may add
 * or cancel work at any point: cancelled entries are seen as dead, and new ones wait for their
 * start frame.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {
namespace {
// Slack for summed frame times: ten steps of 0.1 add up to just under 1.0, and a 1-second timer
// must still fire on the tenth.
constexpr double kEpsilon = 1e-6;

// Work registered during frame N starts in N+1; between frames, in the frame about to start.
uint64_t registrationFrame() { return Director::instance().frameNumber() + 1; }

bool advances(const Node* n) { return n->isRunning() && !n->isPaused(); }
}  // namespace

void Scheduler::scheduleUpdate(Node* target, int priority) {
  for (auto& u : updates_) {
    if (u->dead || u->target != target) continue;
    if (u->priority == priority) return;
    // The replacement gets a fresh order number, so it runs behind existing entries of its new
    // priority.
    u->dead = true;
  }
  auto entry = std::make_shared<Update>(Update{target, priority, nextOrder_++, registrationFrame()});
  auto pos = std::upper_bound(updates_.begin(), updates_.end(), entry, [](const auto& a, const auto& b) {
    return a->priority != b->priority ? a->priority < b->priority : a->order < b->order;
  });
  updates_.insert(pos, entry);
  sweep();
}

void Scheduler::unscheduleUpdate(Node* target) {
  for (auto& u : updates_)
    if (u->target == target) u->dead = true;
  sweep();
}

bool Scheduler::isUpdateScheduled(const Node* target) const {
  return std::any_of(updates_.begin(), updates_.end(),
                     [&](const auto& u) { return !u->dead && u->target == target; });
}

void Scheduler::schedule(Node* target, const std::string& key, Callback fn, double interval, bool once) {
  for (auto& t : timers_)
    if (!t->dead && t->target == target && t->key == key) t->dead = true;
  timers_.push_back(std::make_shared<Timer>(
      Timer{target, key, std::move(fn), std::max(0.0, interval), once, 0.0, registrationFrame()}));
  sweep();
}

void Scheduler::unschedule(Node* target, const std::string& key) {
  for (auto& t : timers_)
    if (t->target == target && t->key == key) t->dead = true;
  sweep();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const {
  return std::any_of(timers_.begin(), timers_.end(),
                     [&](const auto& t) { return !t->dead && t->target == target && t->key == key; });
}

void Scheduler::unscheduleAll(Node* target) {
  for (auto& u : updates_)
    if (u->target == target) u->dead = true;
  for (auto& t : timers_)
    if (t->target == target) t->dead = true;
  sweep();
}

void Scheduler::runUpdates(uint64_t frame, double dt) {
  ++iterating_;
  auto snapshot = updates_;
  for (auto& u : snapshot) {
    // The dead test comes first: targets are not retained, so a dead entry's pointer may no longer
    // be usable.
    if (u->dead || u->startFrame > frame || !advances(u->target)) continue;
    RefPtr<Node> keep(u->target);  // an update may drop the last other reference
    u->target->update(static_cast<float>(dt));
  }
  --iterating_;
  sweep();
}

void Scheduler::runTimers(uint64_t frame, double dt) {
  ++iterating_;
  auto snapshot = timers_;
  for (auto& t : snapshot) {
    if (t->dead || t->startFrame > frame || !advances(t->target)) continue;
    t->elapsed += dt;
    double target = t->interval;
    if (t->elapsed < target - kEpsilon) continue;
    double sum = t->elapsed;
    // Reset before the call, and to zero: the overshoot is passed on in sum, not carried over.
    // With interval 1.0 and steps of 0.4 the timer fires at 1.2 with 1.2, then at 2.4.
    t->elapsed = 0;
    if (t->once) t->dead = true;
    RefPtr<Node> keep(t->target);
    Callback fn = t->fn;  // the callback may replace its own key
    fn(static_cast<float>(sum));
  }
  --iterating_;
  sweep();
}

void Scheduler::clear() {
  for (auto& u : updates_) u->dead = true;
  for (auto& t : timers_) t->dead = true;
  sweep();
}

size_t Scheduler::timerCount() const {
  return std::count_if(timers_.begin(), timers_.end(), [](const auto& t) { return !t->dead; });
}

void Scheduler::sweep() {
  // A callback that cancels work gets here during a run; the run sweeps again when it ends.
  if (iterating_ > 0) return;
  updates_.erase(std::remove_if(updates_.begin(), updates_.end(), [](const auto& u) { return u->dead; }),
                 updates_.end());
  timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead; }),
                timers_.end());
}

}  // namespace engine
