#pragma once
// One finger (or the mouse button) from down to up. The dispatcher keeps the live touches
// and moves them between phases, so a handler sees where the touch started and came from.
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

class Touch : public Ref {
 public:
  // A synthetic touch at a world point, for hit tests (autoreleased).
  static Touch* at(Vec2 worldPoint, int id = 0);
  bool init(int id, Vec2 location);

  int id() const { return id_; }
  // World design space, y up.
  Vec2 location() const { return location_; }
  Vec2 previousLocation() const { return previous_; }
  Vec2 startLocation() const { return start_; }
  // Design units with y down (window view orientation).
  Vec2 viewLocation() const { return toView(location_); }
  Vec2 previousViewLocation() const { return toView(previous_); }
  Vec2 delta() const { return location_ - previous_; }

 private:
  friend class EventDispatcher;
  void moveTo(Vec2 location) {
    previous_ = location_;
    location_ = location;
  }
  Vec2 toView(Vec2 p) const { return {p.x, designHeight_ - p.y}; }

  int id_ = 0;
  Vec2 location_, previous_, start_;
  float designHeight_ = 0;
};

}  // namespace engine
