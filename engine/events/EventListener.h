#pragma once
// Listeners are registered on a node (EventDispatcher::addListener) and ordered by the draw
// order of that node: topmost first.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Event.h"
#include "engine/events/KeyCode.h"

namespace engine {

class Node;
class Touch;

class EventListener : public Ref {
 public:
  enum class Type { TouchOneByOne, TouchAllAtOnce, Key, Mouse, Custom };

  Type type() const { return type_; }
  // A disabled listener is skipped but keeps its registration (and claimed touches).
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool isEnabled() const { return enabled_; }
  // Paused through EventDispatcher::pauseListeners.
  bool isPaused() const { return paused_; }
  bool isRegistered() const { return node_ != nullptr; }
  // The node it is registered on; null when not registered.
  Node* node() const { return node_; }

 protected:
  explicit EventListener(Type type) : type_(type) {}
  void setType(Type type) { type_ = type; }

 private:
  friend class EventDispatcher;
  Type type_;
  bool enabled_ = true;
  bool paused_ = false;
  Node* node_ = nullptr;
  uint64_t registration_ = 0;  // changes on every addListener: tells a re-added listener apart
};

class TouchListener : public EventListener {
 public:
  // Per touch: onBegan returning true claims the touch, which then gets its later phases.
  static TouchListener* createOneByOne();
  // Every touch of each event that no swallowing claim took, as one set.
  static TouchListener* createAllAtOnce();

  TouchListener() : EventListener(Type::TouchOneByOne) {}
  bool init(bool oneByOne);

  bool isOneByOne() const { return type() == Type::TouchOneByOne; }
  // A swallowing claim hides the touch from every later listener.
  void setSwallow(bool swallow) { swallow_ = swallow; }
  bool isSwallow() const { return swallow_; }

  std::function<bool(Touch*, Event*)> onBegan;
  std::function<void(Touch*, Event*)> onMoved;
  std::function<void(Touch*, Event*)> onEnded;
  std::function<void(Touch*, Event*)> onCancelled;

  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesBegan;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesMoved;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesEnded;
  std::function<void(const std::vector<Touch*>&, Event*)> onTouchesCancelled;

 private:
  bool swallow_ = false;
};

class KeyListener : public EventListener {
 public:
  static KeyListener* create();
  KeyListener() : EventListener(Type::Key) {}
  bool init() { return true; }

  std::function<void(KeyCode, Event*)> onPressed;
  std::function<void(KeyCode, Event*)> onReleased;
};

class MouseListener : public EventListener {
 public:
  static MouseListener* create();
  MouseListener() : EventListener(Type::Mouse) {}
  bool init() { return true; }

  std::function<void(MouseEvent*)> onScroll;
  std::function<void(MouseEvent*)> onDown;
  std::function<void(MouseEvent*)> onUp;
  std::function<void(MouseEvent*)> onMove;
};

class CustomListener : public EventListener {
 public:
  static CustomListener* create(const std::string& name, std::function<void(CustomEvent*)> callback);
  CustomListener() : EventListener(Type::Custom) {}
  bool init(const std::string& name, std::function<void(CustomEvent*)> callback);

  const std::string& name() const { return name_; }
  std::function<void(CustomEvent*)> callback;

 private:
  std::string name_;
};

}  // namespace engine
