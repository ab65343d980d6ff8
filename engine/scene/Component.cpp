/*
 * Stores a component's type name and custom property, both copied in at creation; init() always
 * succeeds.
 */
#include "engine/scene/Component.h"

namespace engine {

Component* Component::create(const std::string& type, const std::string& customProperty) {
  return engine::create<Component>(type, customProperty);
}

bool Component::init(const std::string& type, const std::string& customProperty) {
  type_ = type;
  customProperty_ = customProperty;
  return true;
}

}  // namespace engine
