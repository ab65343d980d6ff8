/*
 * Delivers touch, key, mouse and custom events to listeners attached to nodes, in reverse drawing
 * order. Registration files a listener under its node, and the next dispatch after a change or
 * scene switch rebuilds a flat order from the running scene's tree. Each dispatch walks a snapshot
 * of that order and rechecks an entry just before calling it, so handlers may add or remove
 * listeners midway. Touches carry state between events: a live Touch per id, and the listeners
 * that claimed it when it began and alone get its later phases one by one.
 */
#include "engine/events/EventDispatcher.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/base/Thread.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

EventDispatcher::~EventDispatcher() { clear(); }

void EventDispatcher::addListener(EventListener* listener, Node* node) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (!listener || !node) {
    log::error("events: addListener needs a listener and a node");
    return;
  }
  // A non-null node_ is the mark of being registered, so a listener belongs to one node at a time
  // and must be removed before it can move.
  if (listener->node_) {
    log::warn("events: listener is already registered; the second registration is ignored");
    return;
  }
  listener->node_ = node;
  listener->paused_ = false;
  // A fresh number for each registration lets a running dispatch tell a listener that was removed
  // and added again from the one in its snapshot.
  listener->registration_ = ++nextRegistration_;
  byNode_[node].emplace_back(listener);
  orderDirty_ = true;
}

void EventDispatcher::removeListener(EventListener* listener) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (!listener || !listener->node_) return;
  unregister(listener);
}

void EventDispatcher::unregister(EventListener* listener) {
  // The list in byNode_ may hold the last reference. This one delays destruction until return,
  // when the map is consistent again.
  RefPtr<EventListener> keep(listener);
  dropClaims(listener);
  // Looked up before node_ is cleared, since node_ is the key.
  auto it = byNode_.find(listener->node_);
  listener->node_ = nullptr;
  orderDirty_ = true;
  if (it == byNode_.end()) return;
  auto& list = it->second;
  list.erase(std::remove_if(list.begin(), list.end(),
                            [&](const RefPtr<EventListener>& l) { return l.get() == listener; }),
             list.end());
  if (list.empty()) byNode_.erase(it);
}

template <class Fn>
void EventDispatcher::forEachNode(Node* node, bool recursive, Fn&& fn) {
  if (!node) return;
  if (!recursive) {
    fn(node);
    return;
  }
  // Collect first: handlers run by listener destructors must not disturb the walk.
  std::vector<Node*> nodes{node};
  // Indexed because the vector grows during the loop, which would invalidate iterators. Children
  // are appended behind their parents until the whole subtree is listed.
  for (size_t i = 0; i < nodes.size(); ++i)
    for (const auto& c : nodes[i]->children()) nodes.push_back(c.get());
  for (Node* n : nodes) fn(n);
}

void EventDispatcher::removeListeners(Node* node, bool recursive) {
  ENGINE_ASSERT_MAIN_THREAD();
  if (byNode_.empty()) return;
  forEachNode(node, recursive, [&](Node* n) {
    auto it = byNode_.find(n);
    if (it == byNode_.end()) return;
    std::vector<RefPtr<EventListener>> list = std::move(it->second);
    // The entry leaves the map while the moved list still holds the listeners. They can be
    // destroyed only when the lambda returns, so a destructor that calls back finds no
    // half-removed entry.
    byNode_.erase(it);
    for (auto& l : list) {
      dropClaims(l.get());
      l->node_ = nullptr;
    }
    orderDirty_ = true;
  });
}

void EventDispatcher::pauseListeners(Node* node, bool recursive) {
  ENGINE_ASSERT_MAIN_THREAD();
  // Marks only listeners registered now; one added to the node later starts unpaused. Claims are
  // kept, so a listener resumed in mid-gesture gets the rest of it.
  forEachNode(node, recursive, [&](Node* n) {
    auto it = byNode_.find(n);
    if (it != byNode_.end())
      for (auto& l : it->second) l->paused_ = true;
  });
}

void EventDispatcher::resumeListeners(Node* node, bool recursive) {
  ENGINE_ASSERT_MAIN_THREAD();
  forEachNode(node, recursive, [&](Node* n) {
    auto it = byNode_.find(n);
    if (it != byNode_.end())
      for (auto& l : it->second) l->paused_ = false;
  });
}

void EventDispatcher::markOrderDirty() {
  orderDirty_ = true;
  // Called after a node has left the tree: its listeners give up their touches now, so a
  // node put back before the next event does not resume a gesture it lost.
  if (!claims_.empty()) dropLostClaims();
}

void EventDispatcher::clear() {
  // The moved map keeps the listeners alive until the function returns, after the raw pointers in
  // claims_ and ordered_ are gone. nextRegistration_ is not reset, so old snapshots cannot match
  // new registrations.
  auto all = std::move(byNode_);
  byNode_.clear();
  for (auto& entry : all)
    for (auto& l : entry.second) l->node_ = nullptr;
  claims_.clear();
  live_.clear();
  ordered_.clear();
  orderedScene_ = nullptr;
  orderDirty_ = true;
}

size_t EventDispatcher::listenerCount() const {
  size_t n = 0;
  for (const auto& entry : byNode_) n += entry.second.size();
  return n;
}

size_t EventDispatcher::listenerCount(Node* node) const {
  auto it = byNode_.find(node);
  return it == byNode_.end() ? 0 : it->second.size();
}

Touch* EventDispatcher::touch(int id) const {
  auto it = live_.find(id);
  return it == live_.end() ? nullptr : it->second.get();
}

bool EventDispatcher::hasClaimed(const EventListener* listener, int touchId) const {
  auto it = claims_.find(touchId);
  if (it == claims_.end()) return false;
  return std::find(it->second.begin(), it->second.end(), listener) != it->second.end();
}

// ---- order ----

const std::vector<EventListener*>& EventDispatcher::ordered() {
  // Listeners on nodes outside the running scene's tree are not collected and get no events; with
  // no scene the list is empty.
  Node* scene = Director::instance().runningScene();
  if (orderDirty_ || scene != orderedScene_) {
    ordered_.clear();
    if (scene && !byNode_.empty()) collect(scene);
    orderedScene_ = scene;
    orderDirty_ = false;
  }
  return ordered_;
}

// Reverse of the visit order: children with z >= 0 (last drawn first), the node, then
// children with z < 0. children() is sorted by (z, arrival).
void EventDispatcher::collect(Node* node) {
  const auto& children = node->children();
  // With children at z -1, 0 and 2, the first loop takes 2 and 0 and stops at i = 1; the node
  // follows, and the last loop takes -1.
  size_t i = children.size();
  while (i > 0 && children[i - 1]->localZOrder() >= 0) collect(children[--i].get());
  // Listeners on the same node keep the order in which they were added.
  auto it = byNode_.find(node);
  if (it != byNode_.end())
    for (const auto& l : it->second) ordered_.push_back(l.get());
  while (i > 0) collect(children[--i].get());
}

// A copy, because a handler that changes listeners can cause ordered_ to be rebuilt by a nested
// dispatch. Listeners added by a handler wait for the next event.
EventDispatcher::Snapshot EventDispatcher::snapshot(EventListener::Type type) {
  Snapshot out;
  for (EventListener* l : ordered())
    if (l->type() == type) out.push_back({l, l->registration_});
  return out;
}

EventDispatcher::Snapshot EventDispatcher::snapshotCustom(const std::string& name) {
  Snapshot out;
  for (EventListener* l : ordered())
    if (l->type() == EventListener::Type::Custom && static_cast<CustomListener*>(l)->name() == name)
      out.push_back({l, l->registration_});
  return out;
}

// Still the registration the snapshot saw (not removed, not removed and added again).
bool EventDispatcher::current(const Entry& e) {
  return e.listener->node_ && e.listener->registration_ == e.registration;
}

bool EventDispatcher::deliverable(const Entry& e) {
  const EventListener* l = e.listener.get();
  // current() comes first because it proves node_ non-null before isRunning is called on it.
  return current(e) && l->enabled_ && !l->paused_ && l->node_->isRunning();
}

// ---- claims ----

void EventDispatcher::dropClaims(EventListener* listener) {
  for (auto it = claims_.begin(); it != claims_.end();) {
    auto& list = it->second;
    list.erase(std::remove(list.begin(), list.end(), listener), list.end());
    if (list.empty())
      it = claims_.erase(it);
    else
      ++it;
  }
}

void EventDispatcher::dropClaim(int touchId, EventListener* listener) {
  auto it = claims_.find(touchId);
  if (it == claims_.end()) return;
  auto& list = it->second;
  list.erase(std::remove(list.begin(), list.end(), listener), list.end());
  if (list.empty()) claims_.erase(it);
}

// The touch itself stays live. The listener just loses it, and putting the node back does not
// restore the claim.
void EventDispatcher::dropLostClaims() {
  for (auto it = claims_.begin(); it != claims_.end();) {
    auto& list = it->second;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [](EventListener* l) { return !l->node_ || !l->node_->isRunning(); }),
               list.end());
    if (list.empty())
      it = claims_.erase(it);
    else
      ++it;
  }
}

// ---- touches ----

void EventDispatcher::touchBegan(int id, Vec2 p) { touchesBegan({{id, p}}); }
void EventDispatcher::touchMoved(int id, Vec2 p) { touchesMoved({{id, p}}); }
void EventDispatcher::touchEnded(int id, Vec2 p) { touchesEnded({{id, p}}); }
void EventDispatcher::touchCancelled(int id) { touchesCancelled({id}); }

void EventDispatcher::touchesBegan(const std::vector<std::pair<int, Vec2>>& touches) {
  std::vector<Touch*> event;
  for (const auto& [id, p] : touches) {
    if (live_.count(id)) {
      // The backend lost the end of the previous gesture: start over with this one.
      log::warn("events: touch %d began while still down; restarting it", id);
      // Without this, listeners of the old gesture would receive the moves of the new one.
      claims_.erase(id);
    }
    // A new Ref starts with a count of one; adopt takes over that reference without a second
    // retain.
    RefPtr<Touch> t = RefPtr<Touch>::adopt(new Touch());
    t->init(id, p);
    live_[id] = t;
    event.push_back(t.get());
  }
  if (!event.empty()) dispatchTouches(TouchEvent::Phase::Began, event);
}

void EventDispatcher::touchesMoved(const std::vector<std::pair<int, Vec2>>& touches) {
  std::vector<Touch*> event;
  for (const auto& [id, p] : touches) {
    auto it = live_.find(id);
    if (it == live_.end()) {
      log::warn("events: move of touch %d that is not down; ignored", id);
      continue;
    }
    it->second->moveTo(p);
    event.push_back(it->second.get());
  }
  if (!event.empty()) dispatchTouches(TouchEvent::Phase::Moved, event);
}

void EventDispatcher::touchesEnded(const std::vector<std::pair<int, Vec2>>& touches) {
  std::vector<Touch*> event;
  for (const auto& [id, p] : touches) {
    auto it = live_.find(id);
    if (it == live_.end()) {
      log::warn("events: end of touch %d that is not down; ignored", id);
      continue;
    }
    it->second->moveTo(p);
    // The touch stays in live_ during the dispatch, so touch(id) still finds it in the handlers;
    // dispatchTouches removes it afterwards.
    event.push_back(it->second.get());
  }
  if (!event.empty()) dispatchTouches(TouchEvent::Phase::Ended, event);
}

void EventDispatcher::touchesCancelled(const std::vector<int>& ids) {
  std::vector<Touch*> event;
  for (int id : ids) {
    auto it = live_.find(id);
    if (it == live_.end()) {
      log::warn("events: cancel of touch %d that is not down; ignored", id);
      continue;
    }
    // A cancel brings no position, so the touch is moved to where it already is.
    it->second->moveTo(it->second->location());
    event.push_back(it->second.get());
  }
  if (!event.empty()) dispatchTouches(TouchEvent::Phase::Cancelled, event);
}

void EventDispatcher::dispatchTouches(TouchEvent::Phase phase, const std::vector<Touch*>& touches) {
  ENGINE_ASSERT_MAIN_THREAD();
  using Phase = TouchEvent::Phase;
  // Handlers may end or restart touches; keep these alive for the whole dispatch.
  std::vector<RefPtr<Touch>> hold(touches.begin(), touches.end());
  TouchEvent ev(phase);
  // Both snapshots are taken before any handler runs, so the first pass cannot add listeners to
  // the second.
  Snapshot one = snapshot(EventListener::Type::TouchOneByOne);
  Snapshot all = snapshot(EventListener::Type::TouchAllAtOnce);
  if (phase != Phase::Began) dropLostClaims();

  std::vector<Touch*> remaining;
  // Each touch walks the one-by-one listeners separately. If A claims without swallowing and B
  // claims and swallows, both get the touch, but listeners after B and the all-at-once pass do
  // not.
  for (Touch* t : touches) {
    if (ev.isStopped()) break;
    const int id = t->id();
    bool taken = false;
    for (const Entry& e : one) {
      auto* l = static_cast<TouchListener*>(e.listener.get());
      if (phase == Phase::Began) {
        if (!deliverable(e)) continue;
        ev.target_ = l->node_;
        bool claimed = l->onBegan && l->onBegan(t, &ev);
        if (claimed) {
          // A listener removed by its own handler keeps no claim.
          if (current(e)) claims_[id].push_back(l);
          taken = l->isSwallow();
        }
      } else {
        // Later phases reach claimants only, in listener order rather than in the order of
        // claiming.
        if (!current(e) || !hasClaimed(l, id)) continue;
        // An earlier handler in this dispatch may have taken the node out of the scene. The claim
        // is dropped for good, while a disabled or paused listener below is only skipped and keeps
        // its claim.
        if (!l->node_->isRunning()) {
          dropClaim(id, l);
          continue;
        }
        if (!l->enabled_ || l->paused_) continue;
        ev.target_ = l->node_;
        const auto& fn = phase == Phase::Moved ? l->onMoved : phase == Phase::Ended ? l->onEnded : l->onCancelled;
        if (fn) fn(t, &ev);
        // Set even when the handler is empty: a claimant that swallows holds the touch back from
        // the others either way.
        taken = l->isSwallow();
      }
      if (taken || ev.isStopped()) break;
    }
    if (!taken) remaining.push_back(t);
  }

  // The touches nobody swallowed go to each listener together in one call. This pass uses no
  // claims, so a listener can get a move without having seen the began.
  if (!remaining.empty() && !ev.isStopped()) {
    for (const Entry& e : all) {
      if (ev.isStopped()) break;
      if (!deliverable(e)) continue;
      auto* l = static_cast<TouchListener*>(e.listener.get());
      ev.target_ = l->node_;
      const auto& fn = phase == Phase::Began   ? l->onTouchesBegan
                       : phase == Phase::Moved ? l->onTouchesMoved
                       : phase == Phase::Ended ? l->onTouchesEnded
                                               : l->onTouchesCancelled;
      if (fn) fn(remaining, &ev);
    }
  }

  // Runs even when a handler stopped the event, so finished touches and their claims are still
  // cleared.
  if (phase == Phase::Ended || phase == Phase::Cancelled) {
    for (Touch* t : touches) {
      claims_.erase(t->id());
      auto it = live_.find(t->id());
      // Only the touch this event carried, not a newer one with the same id.
      if (it != live_.end() && it->second.get() == t) live_.erase(it);
    }
  }
}

// ---- keys, mouse, custom ----

void EventDispatcher::keyPressed(KeyCode code) { dispatchKey(code, true); }
void EventDispatcher::keyReleased(KeyCode code) { dispatchKey(code, false); }

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
  ENGINE_ASSERT_MAIN_THREAD();
  KeyEvent ev(code, pressed);
  // The range-for keeps the temporary snapshot alive until the loop ends.
  for (const Entry& e : snapshot(EventListener::Type::Key)) {
    if (ev.isStopped()) break;
    if (!deliverable(e)) continue;
    auto* l = static_cast<KeyListener*>(e.listener.get());
    ev.target_ = l->node_;
    const auto& fn = pressed ? l->onPressed : l->onReleased;
    if (fn) fn(code, &ev);
  }
}

void EventDispatcher::mouseEvent(MouseEvent& ev) {
  ENGINE_ASSERT_MAIN_THREAD();
  for (const Entry& e : snapshot(EventListener::Type::Mouse)) {
    if (ev.isStopped()) break;
    if (!deliverable(e)) continue;
    auto* l = static_cast<MouseListener*>(e.listener.get());
    ev.target_ = l->node_;
    // Points at the listener's own handler to avoid copying a std::function; the handler it points
    // to may still be empty.
    const std::function<void(MouseEvent*)>* fn = nullptr;
    switch (ev.kind()) {
      case MouseEvent::Kind::Down: fn = &l->onDown; break;
      case MouseEvent::Kind::Up: fn = &l->onUp; break;
      case MouseEvent::Kind::Move: fn = &l->onMove; break;
      case MouseEvent::Kind::Scroll: fn = &l->onScroll; break;
    }
    if (fn && *fn) (*fn)(&ev);
  }
  // The caller owns this event and it outlives the dispatch, unlike the local events of the other
  // kinds, so the target is cleared by hand.
  ev.target_ = nullptr;
}

void EventDispatcher::dispatchCustom(const std::string& name, void* userData) {
  ENGINE_ASSERT_MAIN_THREAD();
  // The event lives on the stack, so a callback must not keep its pointer. A callback may dispatch
  // again, since each call has its own event and snapshot.
  CustomEvent ev(name, userData);
  for (const Entry& e : snapshotCustom(name)) {
    if (ev.isStopped()) break;
    if (!deliverable(e)) continue;
    auto* l = static_cast<CustomListener*>(e.listener.get());
    ev.target_ = l->node_;
    if (l->callback) l->callback(&ev);
  }
}

}  // namespace engine
