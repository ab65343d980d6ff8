#pragma once
// Owns every running action and steps them once per frame (frame step 3.3).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

class Node;

class ActionManager {
 public:
  ActionManager();
  ~ActionManager();
  ActionManager(const ActionManager&) = delete;
  ActionManager& operator=(const ActionManager&) = delete;

  // Retains the action and starts it on the target at once; it first steps in the next
  // update. Refused (logged) for null arguments or an action that is already running.
  void addAction(Action* action, Node* target);
  // Stops the action (stop() is called) and drops it.
  void removeAction(Action* action);
  void removeAllActionsFromTarget(Node* target);
  // The first running action of the target with that tag.
  void removeActionByTag(int tag, Node* target);
  // Every running action of the target with that tag.
  void removeAllActionsByTag(int tag, Node* target);
  Action* actionByTag(int tag, const Node* target) const;
  // Attached and not finished, including paused and not yet stepped ones.
  size_t runningActionCount(const Node* target) const;

  // Steps the actions of running, unpaused targets: targets in the order they first got an
  // action, actions in run order. An action added during frame N first steps in frame N+1;
  // one added between frames or during input steps in the frame about to start.
  void update(float dt);
  // Drops everything without calling stop(): the targets may already be gone.
  void clear();

 private:
  struct Entry {
    RefPtr<Action> action;
    uint64_t firstUpdate = 0;  // update serial on which it may first step
    uint64_t firstFrame = 0;   // director frame on which it may first step
    bool removed = false;
  };
  struct TargetEntry {
    Node* target = nullptr;
    std::vector<Entry> actions;
  };

  TargetEntry* find(const Node* target) const;
  Entry* findEntry(Action* action, TargetEntry** owner);
  // Marks the entry stopped; erased by the outermost caller's sweep, after any update loop.
  void stopEntry(TargetEntry& te, size_t index);
  void sweep();

  std::vector<std::unique_ptr<TargetEntry>> targets_;
  std::unordered_map<const Node*, TargetEntry*> index_;
  uint64_t updateSerial_ = 0;
  bool updating_ = false;
  int stopping_ = 0;  // stop() calls under way; no sweep until they have returned
  bool needsSweep_ = false;
};

}  // namespace engine
