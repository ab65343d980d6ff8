/*
 * Builds the listeners: each factory passes its arguments to the matching init through the shared
 * create template, and registering the result on a node is a separate, later step.
 */
#include "engine/events/EventListener.h"

namespace engine {

TouchListener* TouchListener::createOneByOne() { return create<TouchListener>(true); }
TouchListener* TouchListener::createAllAtOnce() { return create<TouchListener>(false); }

bool TouchListener::init(bool oneByOne) {
  // The constructor has already set TouchOneByOne, so the all-at-once choice has to replace it
  // here.
  setType(oneByOne ? Type::TouchOneByOne : Type::TouchAllAtOnce);
  return true;
}

KeyListener* KeyListener::create() { return engine::create<KeyListener>(); }
MouseListener* MouseListener::create() { return engine::create<MouseListener>(); }

CustomListener* CustomListener::create(const std::string& name, std::function<void(CustomEvent*)> callback) {
  return engine::create<CustomListener>(name, std::move(callback));
}

bool CustomListener::init(const std::string& name, std::function<void(CustomEvent*)> cb) {
  name_ = name;
  callback = std::move(cb);
  return true;
}

}  // namespace engine
