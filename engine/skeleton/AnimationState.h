#pragma once
// Tracks of animation entries applied to a skeleton, with complete and end events.
// No mixing: a new entry replaces the old one at once.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

class Skeleton;
class TrackEntry;

using TrackListener = std::function<void(TrackEntry&)>;

// One animation played on one track. Kept alive by whoever holds it: a copy held by posted
// work stays valid after the skeleton is gone (isCurrent() is then false).
class TrackEntry : public Ref {
 public:
  int trackIndex() const { return track_; }
  const std::string& animationName() const { return animation_->name(); }
  const Animation& animation() const { return *animation_; }
  bool loop() const { return loop_; }
  void setLoop(bool loop) { loop_ = loop; }
  float trackTime() const { return static_cast<float>(time_); }
  float animationDuration() const { return animation_->duration(); }
  // Queued entries: when they take over (see AnimationState::addAnimation).
  float delay() const { return delay_; }
  bool isCurrent() const { return current_; }
  // A new listener of a kind replaces the old one; an empty function does nothing.
  void setCompleteListener(TrackListener fn) { complete_ = std::move(fn); }
  void setEndListener(TrackListener fn) { end_ = std::move(fn); }

 private:
  friend class AnimationState;
  TrackEntry(SkeletonData* data, const Animation* animation, int track, bool loop)
      : data_(data), animation_(animation), track_(track), loop_(loop) {}

  RefPtr<SkeletonData> data_;  // keeps the animation alive with the entry
  const Animation* animation_;
  int track_;
  bool loop_;
  double time_ = 0;
  float delay_ = 0;
  double due_ = 0;  // queued: the previous entry's track time at which this one takes over
  bool current_ = false;
  bool completed_ = false;  // non-looping: its one complete event has been sent
  TrackListener complete_;
  TrackListener end_;
};

class AnimationState {
 public:
  // owner (the node holding the state) is kept alive while listeners run.
  AnimationState(SkeletonData* data, Skeleton* skeleton, Ref* owner = nullptr);
  // Sends no events.
  ~AnimationState();
  AnimationState(const AnimationState&) = delete;
  AnimationState& operator=(const AnimationState&) = delete;

  // Replaces the track's entry at once (the old one gets its end event) and drops what was
  // queued. Null (logged) when there is no such animation.
  RefPtr<TrackEntry> setAnimation(int track, const std::string& name, bool loop);
  // Queues after the last entry of the track: it takes over when that entry's track time
  // reaches delay (delay > 0), or the end of its animation + delay (delay <= 0): its
  // duration, or the next loop end when it loops. Never before the time it has run up now:
  // only the time after this call carries over. Starts at once when the track is empty.
  RefPtr<TrackEntry> addAnimation(int track, const std::string& name, bool loop, float delay);
  void clearTrack(int track);
  void clearTracks();
  RefPtr<TrackEntry> current(int track) const;

  // State-wide listeners, called after the entry's own.
  void setCompleteListener(TrackListener fn) { complete_ = std::move(fn); }
  void setEndListener(TrackListener fn) { end_ = std::move(fn); }
  void setTimeScale(float scale) { timeScale_ = scale; }
  float timeScale() const { return timeScale_; }

  // Advances every track, lets due queued entries take over, poses the skeleton from the
  // setup pose and updates world transforms, then sends the events of this update.
  void update(float dt);
  // Discards the events not yet sent by the dispatch in progress (the owner was removed).
  void dropPendingEvents();
  bool isDispatching() const { return dispatching_; }

 private:
  struct Track {
    RefPtr<TrackEntry> current;
    std::deque<RefPtr<TrackEntry>> queue;
  };
  struct Event {
    enum Kind { Complete, End } kind;
    RefPtr<TrackEntry> entry;
  };
  Track* track(int index, bool create);
  const Animation* find(const std::string& name, int track) const;
  RefPtr<TrackEntry> start(Track& t, int index, const Animation* anim, bool loop);
  static double dueAfter(const TrackEntry& last, float delay);
  void endCurrent(Track& t);
  void checkComplete(TrackEntry& e, double previous);
  void apply();
  void dispatch();
  void send(const Event& e);

  RefPtr<SkeletonData> data_;
  Skeleton* skeleton_;
  Ref* owner_;
  std::vector<Track> tracks_;
  std::vector<Event> events_;
  TrackListener complete_;
  TrackListener end_;
  float timeScale_ = 1;
  bool dispatching_ = false;
  bool dropRest_ = false;
};

}  // namespace engine
