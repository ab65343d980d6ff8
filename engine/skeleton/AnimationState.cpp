#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {
namespace {

// Track indices size a vector: a stray index must not allocate millions of tracks.
constexpr int kMaxTracks = 64;
// Same tolerance as the scheduler: 1/60 s steps reach a key time on the expected frame.
constexpr double kEpsilon = 1e-6;

void clearListeners(TrackEntry& e) {
  e.setCompleteListener(nullptr);
  e.setEndListener(nullptr);
}

}  // namespace

AnimationState::AnimationState(SkeletonData* data, Skeleton* skeleton, Ref* owner)
    : data_(data), skeleton_(skeleton), owner_(owner) {}

AnimationState::~AnimationState() {
  // No events while the owner is destroyed; entries held elsewhere just stop being current.
  for (auto& t : tracks_) {
    if (t.current) {
      t.current->current_ = false;
      clearListeners(*t.current);
    }
    for (auto& q : t.queue) clearListeners(*q);
  }
}

AnimationState::Track* AnimationState::track(int index, bool create) {
  if (index < 0 || index >= kMaxTracks) {
    log::error("AnimationState: track %d out of range (0..%d)", index, kMaxTracks - 1);
    return nullptr;
  }
  size_t i = static_cast<size_t>(index);
  if (i >= tracks_.size()) {
    if (!create) return nullptr;
    tracks_.resize(i + 1);
  }
  return &tracks_[i];
}

const Animation* AnimationState::find(const std::string& name, int track) const {
  const Animation* a = data_ ? data_->findAnimation(name) : nullptr;
  if (!a)
    log::once("skeleton-animation:" + (data_ ? data_->name() : std::string()) + ":" + name,
              "AnimationState '%s': no animation '%s' (track %d)", data_ ? data_->name().c_str() : "",
              name.c_str(), track);
  return a;
}

RefPtr<TrackEntry> AnimationState::start(Track& t, int index, const Animation* anim, bool loop) {
  auto e = RefPtr<TrackEntry>::adopt(new TrackEntry(data_.get(), anim, index, loop));
  e->current_ = true;
  t.current = e;
  return e;
}

void AnimationState::endCurrent(Track& t) {
  for (auto& q : t.queue) clearListeners(*q);  // queued entries never started: no events
  t.queue.clear();
  if (!t.current) return;
  t.current->current_ = false;
  events_.push_back({Event::End, t.current});
  t.current = nullptr;
}

RefPtr<TrackEntry> AnimationState::setAnimation(int index, const std::string& name, bool loop) {
  const Animation* anim = find(name, index);
  Track* t = anim ? track(index, true) : nullptr;
  if (!t) return nullptr;
  endCurrent(*t);
  RefPtr<TrackEntry> e = start(*t, index, anim, loop);
  dispatch();  // may end this object's owner: nothing below touches members
  return e;
}

RefPtr<TrackEntry> AnimationState::addAnimation(int index, const std::string& name, bool loop, float delay) {
  const Animation* anim = find(name, index);
  Track* t = anim ? track(index, true) : nullptr;
  if (!t) return nullptr;
  if (!t->current) return start(*t, index, anim, loop);
  auto e = RefPtr<TrackEntry>::adopt(new TrackEntry(data_.get(), anim, index, loop));
  e->delay_ = std::isfinite(delay) ? delay : 0;
  e->due_ = dueAfter(t->queue.empty() ? *t->current : *t->queue.back(), e->delay_);
  t->queue.push_back(e);
  return e;
}

double AnimationState::dueAfter(const TrackEntry& last, float delay) {
  // Fixed now, in the track time of the entry it follows: time that entry ran up before
  // this call never carries into the new one.
  const double now = last.time_;  // 0 for an entry still queued
  if (delay > 0) return std::max(now, double(delay));
  const double d = last.animation_->duration();
  double end = now;  // a zero-length animation ends on every update
  if (d > 0) end = last.loop_ ? d * (std::floor((now + kEpsilon) / d) + 1) : std::max(d, now);
  return std::max(now, end + delay);
}

void AnimationState::clearTrack(int index) {
  Track* t = track(index, false);
  if (!t) return;
  endCurrent(*t);
  dispatch();
}

void AnimationState::clearTracks() {
  for (auto& t : tracks_) endCurrent(t);
  dispatch();
}

RefPtr<TrackEntry> AnimationState::current(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= tracks_.size()) return nullptr;
  return tracks_[static_cast<size_t>(index)].current;
}

void AnimationState::checkComplete(TrackEntry& e, double previous) {
  double d = e.animation_->duration();
  bool complete;
  if (d <= 0) {
    // Every update is a whole cycle of a zero-length animation.
    complete = e.loop_ || !e.completed_;
  } else if (!e.loop_) {
    complete = !e.completed_ && e.time_ + kEpsilon >= d;
  } else {
    complete = std::floor((e.time_ + kEpsilon) / d) > std::floor((previous + kEpsilon) / d);
  }
  if (!complete) return;
  if (!e.loop_) e.completed_ = true;
  events_.push_back({Event::Complete, RefPtr<TrackEntry>(&e)});
}

void AnimationState::update(float dt) {
  double scale = std::isfinite(timeScale_) && timeScale_ > 0 ? timeScale_ : 0;
  double delta = (std::isfinite(dt) && dt > 0 ? dt : 0) * scale;
  for (auto& t : tracks_) {
    if (!t.current) continue;
    RefPtr<TrackEntry> e = t.current;
    double previous = e->time_;
    e->time_ += delta;
    checkComplete(*e, previous);
    while (!t.queue.empty()) {
      TrackEntry& next = *t.queue.front();
      const double due = next.due_;
      if (e->time_ + kEpsilon < due) break;
      RefPtr<TrackEntry> n = t.queue.front();
      t.queue.pop_front();
      // The overshoot carries over, so chained entries keep time with the frames.
      double over = std::max(0.0, e->time_ - due);
      e->current_ = false;
      events_.push_back({Event::End, e});
      n->current_ = true;
      n->time_ = over;
      t.current = n;
      checkComplete(*n, 0);
      e = n;
    }
  }
  apply();
  dispatch();
}

void AnimationState::apply() {
  if (!skeleton_) return;
  skeleton_->setToSetupPose();
  for (auto& t : tracks_) {
    if (!t.current) continue;
    const TrackEntry& e = *t.current;
    double d = e.animation_->duration();
    double time = 0;
    if (d > 0) time = e.loop_ ? std::fmod(e.time_, d) : std::min(e.time_, d);
    e.animation_->apply(*skeleton_, static_cast<float>(time));
  }
  skeleton_->updateWorldTransform();
}

void AnimationState::dropPendingEvents() {
  if (dispatching_) dropRest_ = true;
}

void AnimationState::dispatch() {
  if (dispatching_ || events_.empty()) return;
  // A listener may drop the last reference to the owner; it goes when the dispatch is over.
  RefPtr<Ref> hold(owner_);
  dispatching_ = true;
  // Listeners may queue more events (setAnimation, clearTrack): they are sent in this loop.
  for (size_t i = 0; i < events_.size(); ++i) {
    Event e = events_[i];
    if (dropRest_) {
      if (e.kind == Event::End) clearListeners(*e.entry);
      continue;
    }
    send(e);
  }
  events_.clear();
  dropRest_ = false;
  dispatching_ = false;
}

void AnimationState::send(const Event& e) {
  TrackEntry& entry = *e.entry;
  bool complete = e.kind == Event::Complete;
  // Copies: a listener may replace itself while it runs.
  TrackListener own = complete ? entry.complete_ : entry.end_;
  if (own) own(entry);
  if (!dropRest_) {
    TrackListener all = complete ? complete_ : end_;
    if (all) all(entry);
  }
  // An ended entry sends nothing more; its listeners may hold what holds the skeleton.
  if (!complete) clearListeners(entry);
}

}  // namespace engine
