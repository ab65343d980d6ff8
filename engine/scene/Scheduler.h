#pragma once
// Per-frame updates and keyed timers of nodes. Targets are not retained: a node's
// schedules die with its clean-up or destruction.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
 public:
  using Callback = std::function<void(float)>;

  // A second call with the same priority is a no-op; another priority moves it.
  void scheduleUpdate(Node* target, int priority);
  void unscheduleUpdate(Node* target);
  bool isUpdateScheduled(const Node* target) const;

  // interval 0: every frame. once: removed after its first call. An existing key is replaced.
  void schedule(Node* target, const std::string& key, Callback fn, double interval, bool once);
  void unschedule(Node* target, const std::string& key);
  bool isScheduled(const Node* target, const std::string& key) const;
  // Keyed timers and the per-frame update of the target.
  void unscheduleAll(Node* target);

  // Frame steps 3.1 and 3.2. frame is the number of the frame being run.
  void runUpdates(uint64_t frame, double dt);
  void runTimers(uint64_t frame, double dt);

  void clear();
  size_t timerCount() const;

 private:
  struct Update {
    Node* target;
    int priority;
    uint64_t order;
    uint64_t startFrame;
    bool dead = false;
  };
  struct Timer {
    Node* target;
    std::string key;
    Callback fn;
    double interval;
    bool once;
    double elapsed = 0;
    uint64_t startFrame;
    bool dead = false;
  };
  void sweep();

  std::vector<std::shared_ptr<Update>> updates_;  // sorted by (priority, order)
  std::vector<std::shared_ptr<Timer>> timers_;    // registration order
  uint64_t nextOrder_ = 0;
  int iterating_ = 0;  // entries are only marked while a run is in progress
};

}  // namespace engine
