#include "engine/actions/ActionManager.h"

#include "engine/base/Log.h"
#include "engine/base/Thread.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() { clear(); }

ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
  auto it = index_.find(target);
  return it == index_.end() ? nullptr : it->second;
}

ActionManager::Entry* ActionManager::findEntry(Action* action, TargetEntry** owner) {
  if (!action->managed_) return nullptr;
  auto search = [&](TargetEntry* te) -> Entry* {
    if (!te) return nullptr;
    for (auto& e : te->actions) {
      if (!e.removed && e.action.get() == action) {
        if (owner) *owner = te;
        return &e;
      }
    }
    return nullptr;
  };
  // A running action knows its target, unless someone called stop() on it directly.
  if (Entry* e = search(find(action->target()))) return e;
  for (auto& te : targets_) {
    if (Entry* e = search(te.get())) return e;
  }
  return nullptr;
}

void ActionManager::addAction(Action* action, Node* target) {
  assertMainThread();
  if (!action || !target) {
    log::error("ActionManager::addAction: %s is null", action ? "the target" : "the action");
    return;
  }
  if (findEntry(action, nullptr)) {
    log::error("ActionManager::addAction: the action is already running");
    return;
  }
  TargetEntry* te = find(target);
  if (!te) {
    targets_.push_back(std::make_unique<TargetEntry>());
    te = targets_.back().get();
    te->target = target;
    index_[target] = te;
  }
  Entry e;
  e.action = action;
  // Inside an update the next serial is the next frame's; outside it is the coming one.
  e.firstUpdate = updateSerial_ + 1;
  // The frame number rises at the start of each frame, after input: work registered in
  // frame N (updates, timers, queue) and work registered before frame N+1 both wait for N+1.
  e.firstFrame = Director::instance().frameNumber() + 1;
  te->actions.push_back(std::move(e));
  action->managed_ = true;
  RefPtr<Action> keep(action);
  action->startWithTarget(target);
}

void ActionManager::stopEntry(TargetEntry& te, size_t index) {
  Entry& e = te.actions[index];
  if (e.removed) return;
  e.removed = true;
  e.action->managed_ = false;
  needsSweep_ = true;
  RefPtr<Action> keep = e.action;  // e may move if stop() runs more actions
  // stop() may stop or add actions, remove nodes or clear the manager: the lists a stop
  // loop walks are only compacted once the outermost stop has returned.
  ++stopping_;
  keep->stop();
  --stopping_;
}

void ActionManager::removeAction(Action* action) {
  assertMainThread();
  if (!action) return;
  TargetEntry* te = nullptr;
  Entry* e = findEntry(action, &te);
  if (!e) return;
  stopEntry(*te, static_cast<size_t>(e - te->actions.data()));
  sweep();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
  assertMainThread();
  TargetEntry* te = find(target);
  if (!te) return;
  // Index-based: stop() may add actions (and reallocate the vector); those are stopped too.
  for (size_t i = 0; i < te->actions.size(); ++i) stopEntry(*te, i);
  sweep();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
  if (tag == Action::kNoTag) {
    log::warn("ActionManager::removeActionByTag: -1 is not a tag");
    return;
  }
  TargetEntry* te = find(target);
  if (!te) return;
  for (size_t i = 0; i < te->actions.size(); ++i) {
    const Entry& e = te->actions[i];
    if (!e.removed && e.action->tag() == tag) {
      stopEntry(*te, i);
      break;
    }
  }
  sweep();
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
  if (tag == Action::kNoTag) {
    log::warn("ActionManager::removeAllActionsByTag: -1 is not a tag");
    return;
  }
  TargetEntry* te = find(target);
  if (!te) return;
  for (size_t i = 0; i < te->actions.size(); ++i) {
    if (!te->actions[i].removed && te->actions[i].action->tag() == tag) stopEntry(*te, i);
  }
  sweep();
}

Action* ActionManager::actionByTag(int tag, const Node* target) const {
  if (tag == Action::kNoTag) {
    log::warn("ActionManager::actionByTag: -1 is not a tag");
    return nullptr;
  }
  const TargetEntry* te = find(target);
  if (!te) return nullptr;
  for (const auto& e : te->actions) {
    if (!e.removed && e.action->tag() == tag) return e.action.get();
  }
  return nullptr;
}

size_t ActionManager::runningActionCount(const Node* target) const {
  const TargetEntry* te = find(target);
  if (!te) return 0;
  size_t n = 0;
  for (const auto& e : te->actions) n += e.removed ? 0 : 1;
  return n;
}

void ActionManager::update(float dt) {
  assertMainThread();
  if (updating_) {
    log::error("ActionManager::update: called from inside an update");
    return;
  }
  ++updateSerial_;
  updating_ = true;
  // A manager stepped by hand (not the director's) has only its own updates to go by.
  Director& director = Director::instance();
  const bool frameDriven = &director.actions() == this;
  const uint64_t frame = director.frameNumber();
  // Targets added during the loop only hold actions that wait for the next update.
  const size_t targetCount = targets_.size();
  for (size_t ti = 0; ti < targetCount; ++ti) {
    TargetEntry* te = targets_[ti].get();
    bool live = false;
    for (const auto& e : te->actions) live = live || !e.removed;
    if (!live) continue;  // the target may already be destroyed: do not touch it
    RefPtr<Node> keepTarget(te->target);
    for (size_t ai = 0; ai < te->actions.size(); ++ai) {
      Entry& e = te->actions[ai];
      if (e.removed || e.firstUpdate > updateSerial_ || (frameDriven && e.firstFrame > frame)) continue;
      Node* target = keepTarget.get();
      if (!target->isRunning() || target->isPaused()) continue;
      RefPtr<Action> action = e.action;
      action->step(dt);
      // Re-read the entry: the step may have added actions or stopped this one.
      if (!te->actions[ai].removed && action->isDone()) stopEntry(*te, ai);
    }
  }
  updating_ = false;
  sweep();
}

void ActionManager::sweep() {
  if (updating_ || stopping_ > 0 || !needsSweep_) return;
  needsSweep_ = false;
  // Releasing an action can destroy a node whose destructor calls back into the manager,
  // so the containers are settled before anything is released.
  std::vector<RefPtr<Action>> dropped;
  std::vector<std::unique_ptr<TargetEntry>> kept;
  kept.reserve(targets_.size());
  for (auto& te : targets_) {
    auto& list = te->actions;
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (list[r].removed) {
        dropped.push_back(std::move(list[r].action));
      } else {
        if (w != r) list[w] = std::move(list[r]);
        ++w;
      }
    }
    list.resize(w);
    if (list.empty()) {
      index_.erase(te->target);
    } else {
      kept.push_back(std::move(te));
    }
  }
  targets_.swap(kept);
  kept.clear();
  dropped.clear();
}

void ActionManager::clear() {
  std::vector<std::unique_ptr<TargetEntry>> old;
  if (updating_ || stopping_ > 0) {
    // Cannot free the lists being iterated: mark everything and sweep after the loop.
    for (auto& te : targets_)
      for (auto& e : te->actions) {
        e.removed = true;
        e.action->managed_ = false;
      }
    needsSweep_ = true;
    return;
  }
  old.swap(targets_);
  index_.clear();
  for (auto& te : old)
    for (auto& e : te->actions) e.action->managed_ = false;
  needsSweep_ = false;
  old.clear();  // may re-enter through node destructors; the manager is already empty
}

}  // namespace engine
