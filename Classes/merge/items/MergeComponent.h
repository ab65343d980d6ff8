#pragma once
// Everything the player can tap on the island: the items, the witch and the dandelions. The
// board drives them only through these virtual operations.
#include <cstdint>

#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

enum class MergeComponentType : int32_t {
  Item = 0,
  Witch = 1,
  Dandelion = 2,
};

class MergeComponent : public engine::Node {
 public:
  virtual MergeComponentType getComponentType() const = 0;
  // A pixel-exact hit on any of the component's children.
  virtual bool checkHit(engine::Touch* touch);
  // The tap handler; true when the tap was used (the board then saves).
  virtual bool onClick() { return false; }
  // Takes the component off the board.
  virtual void destroy() = 0;
};
