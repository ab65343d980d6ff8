#pragma once
// A full-screen container positioned by its bottom-left and scaled about its centre.
#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
 public:
  static Layer* create();
  bool init() override;
};

}  // namespace engine
