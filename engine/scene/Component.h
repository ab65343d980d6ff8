#pragma once
// Data attached to a node by scene files: a type name and one string property. No update.
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Component : public Ref {
 public:
  static Component* create(const std::string& type, const std::string& customProperty = "");
  bool init(const std::string& type, const std::string& customProperty);

  const std::string& type() const { return type_; }
  const std::string& customProperty() const { return customProperty_; }
  void setCustomProperty(const std::string& p) { customProperty_ = p; }

 private:
  std::string type_;
  std::string customProperty_;
};

}  // namespace engine
