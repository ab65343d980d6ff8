#pragma once
// Delivers touches, keys, mouse and custom events to listeners registered on nodes, topmost
// drawn node first. Owned by the Director; main thread only.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/events/Touch.h"

namespace engine {

class Node;

class EventDispatcher {
 public:
  EventDispatcher() = default;
  EventDispatcher(const EventDispatcher&) = delete;
  EventDispatcher& operator=(const EventDispatcher&) = delete;
  ~EventDispatcher();

  // Retains the listener (not the node). A listener is registered once; a second
  // registration, a null listener or a null node is refused with a log line.
  void addListener(EventListener* listener, Node* node);
  void removeListener(EventListener* listener);
  void removeListeners(Node* node, bool recursive = false);
  // Pauses the listeners registered now; listeners added later start unpaused.
  void pauseListeners(Node* node, bool recursive = false);
  void resumeListeners(Node* node, bool recursive = false);
  // Synchronous: every deliverable custom listener of that name, topmost first.
  void dispatchCustom(const std::string& name, void* userData = nullptr);
  // The tree or a z changed: the priority order is rebuilt before the next event.
  void markOrderDirty();
  // Drops every listener, claim and live touch (test harness reset).
  void clear();

  // Input entry points (design points, y up), called from the Director's input step.
  void touchBegan(int id, Vec2 p);
  void touchMoved(int id, Vec2 p);
  void touchEnded(int id, Vec2 p);
  void touchCancelled(int id);
  // Several touches in one event (a pinch).
  void touchesBegan(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesMoved(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesEnded(const std::vector<std::pair<int, Vec2>>& touches);
  void touchesCancelled(const std::vector<int>& ids);
  void keyPressed(KeyCode code);
  void keyReleased(KeyCode code);
  void mouseEvent(MouseEvent& event);

  // Read-only views for tests and debugging.
  size_t listenerCount() const;
  size_t listenerCount(Node* node) const;
  size_t liveTouchCount() const { return live_.size(); }
  // The live touch with that id, or null.
  Touch* touch(int id) const;
  // Whether the listener holds a claim on the touch.
  bool hasClaimed(const EventListener* listener, int touchId) const;

 private:
  struct Entry {
    RefPtr<EventListener> listener;
    uint64_t registration;
  };
  using Snapshot = std::vector<Entry>;

  const std::vector<EventListener*>& ordered();
  void collect(Node* node);
  Snapshot snapshot(EventListener::Type type);
  Snapshot snapshotCustom(const std::string& name);
  static bool current(const Entry& e);
  static bool deliverable(const Entry& e);
  void unregister(EventListener* listener);
  void dropClaims(EventListener* listener);
  void dropClaim(int touchId, EventListener* listener);
  void dropLostClaims();
  void dispatchTouches(TouchEvent::Phase phase, const std::vector<Touch*>& touches);
  void dispatchKey(KeyCode code, bool pressed);
  template <class Fn>
  void forEachNode(Node* node, bool recursive, Fn&& fn);

  // Registration order per node.
  std::unordered_map<Node*, std::vector<RefPtr<EventListener>>> byNode_;
  uint64_t nextRegistration_ = 0;
  // Every registered listener of the running scene, topmost first; rebuilt lazily.
  std::vector<EventListener*> ordered_;
  bool orderDirty_ = true;
  Node* orderedScene_ = nullptr;
  // Touch id -> listeners holding a claim, in claim order.
  std::unordered_map<int, std::vector<EventListener*>> claims_;
  std::unordered_map<int, RefPtr<Touch>> live_;
};

}  // namespace engine
