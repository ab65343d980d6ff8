#pragma once
// Events handed to listeners. A handler may stop an event: no later listener sees it.
#include <string>

#include "engine/base/Math.h"
#include "engine/events/KeyCode.h"

namespace engine {

class Node;

class Event {
 public:
  enum class Type { Touch, Key, Mouse, Custom };
  explicit Event(Type type) : type_(type) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  virtual ~Event() = default;

  Type type() const { return type_; }
  // Ends the dispatch of this event for every later listener (of any kind).
  void stopPropagation() { stopped_ = true; }
  bool isStopped() const { return stopped_; }
  // The node of the listener being called; null outside a dispatch.
  Node* currentTarget() const { return target_; }

 private:
  friend class EventDispatcher;
  Type type_;
  bool stopped_ = false;
  Node* target_ = nullptr;
};

class TouchEvent : public Event {
 public:
  enum class Phase { Began, Moved, Ended, Cancelled };
  explicit TouchEvent(Phase phase) : Event(Type::Touch), phase_(phase) {}
  Phase phase() const { return phase_; }

 private:
  Phase phase_;
};

class KeyEvent : public Event {
 public:
  KeyEvent(KeyCode code, bool pressed) : Event(Type::Key), code_(code), pressed_(pressed) {}
  KeyCode keyCode() const { return code_; }
  bool isPressed() const { return pressed_; }

 private:
  KeyCode code_;
  bool pressed_;
};

enum class MouseButton : int { None = -1, Left = 0, Right = 1, Middle = 2 };

// Built by the backend (or the test kit) and handed to EventDispatcher::mouseEvent.
class MouseEvent : public Event {
 public:
  enum class Kind { Down, Up, Move, Scroll };
  MouseEvent(Kind kind, Vec2 location, MouseButton button = MouseButton::None, float scrollX = 0,
             float scrollY = 0)
      : Event(Type::Mouse), kind_(kind), location_(location), button_(button), scrollX_(scrollX),
        scrollY_(scrollY) {}
  static MouseEvent scroll(Vec2 at, float dx, float dy) {
    return MouseEvent(Kind::Scroll, at, MouseButton::None, dx, dy);
  }

  Kind kind() const { return kind_; }
  Vec2 location() const { return location_; }  // world design space, y up
  MouseButton button() const { return button_; }
  // Wheel notches; scrollY is positive when the wheel rolls away from the user.
  float scrollX() const { return scrollX_; }
  float scrollY() const { return scrollY_; }

 private:
  Kind kind_;
  Vec2 location_;
  MouseButton button_;
  float scrollX_, scrollY_;
};

class CustomEvent : public Event {
 public:
  CustomEvent(const std::string& name, void* userData)
      : Event(Type::Custom), name_(name), userData_(userData) {}
  const std::string& name() const { return name_; }
  void* userData() const { return userData_; }

 private:
  std::string name_;
  void* userData_;
};

}  // namespace engine
