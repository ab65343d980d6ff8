/*
 * Sets up a touch with all three positions equal, so delta() is zero until the dispatcher moves
 * it.
 */
#include "engine/events/Touch.h"

#include "engine/scene/Director.h"

namespace engine {

Touch* Touch::at(Vec2 worldPoint, int id) { return create<Touch>(id, worldPoint); }

bool Touch::init(int id, Vec2 location) {
  id_ = id;
  location_ = previous_ = start_ = location;
  designHeight_ = Director::instance().winSize().height;
  return true;
}

}  // namespace engine
