/*
 * Deletes objects whose count reaches zero, marks them dead for weak handles and runs the deferred
 * releases.
 */
#include "engine/base/Ref.h"

#include <cassert>

namespace engine {

Ref::~Ref() {
  if (weak_) weak_->alive = false;
}

void Ref::release() {
  assert(refs_ > 0);
  if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
  ReleasePool::instance().add(this);
  return this;
}

std::shared_ptr<Ref::WeakFlag> Ref::weakFlag() {
  if (!weak_) weak_ = std::make_shared<WeakFlag>();
  return weak_;
}

ReleasePool& ReleasePool::instance() {
  static ReleasePool pool;
  return pool;
}

void ReleasePool::drain() {
  while (!objects_.empty()) {
    std::vector<Ref*> batch;
    // Swapped out first, because a release can run a destructor that adds to objects_ during the
    // loop.
    batch.swap(objects_);
    for (Ref* r : batch) r->release();
  }
}

}  // namespace engine
