#pragma once
// The root of a scene stack entry: visible size, scaled and rotated about its centre.
#include "engine/scene/Node.h"

namespace engine {

class Scene : public Node {
 public:
  static Scene* create();
  bool init() override;
};

}  // namespace engine
