// Call, Show, Hide, Place, RemoveSelf.
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

Call* Call::create(std::function<void()> fn) { return engine::create<Call>(std::move(fn)); }

bool Call::init(std::function<void()> fn) {
  fn_ = std::move(fn);
  return true;
}

void Call::update(float) {
  // We stay alive through the call: whoever runs us holds a reference for the step.
  if (fn_) fn_();
}

Call* Call::clone() const { return create(fn_); }
Call* Call::reverse() const { return create(fn_); }

Show* Show::create() { return engine::create<Show>(); }
void Show::update(float) {
  if (target_) target_->setVisible(true);
}
Show* Show::clone() const { return create(); }
InstantAction* Show::reverse() const { return Hide::create(); }

Hide* Hide::create() { return engine::create<Hide>(); }
void Hide::update(float) {
  if (target_) target_->setVisible(false);
}
Hide* Hide::clone() const { return create(); }
InstantAction* Hide::reverse() const { return Show::create(); }

Place* Place::create(Vec2 position) { return engine::create<Place>(position); }

bool Place::init(Vec2 position) {
  position_ = position;
  return true;
}

void Place::update(float) {
  if (target_) target_->setPosition(position_);
}

Place* Place::clone() const { return create(position_); }
Place* Place::reverse() const { return create(position_); }

RemoveSelf* RemoveSelf::create(bool cleanup) { return engine::create<RemoveSelf>(cleanup); }

bool RemoveSelf::init(bool cleanup) {
  cleanup_ = cleanup;
  return true;
}

void RemoveSelf::update(float) {
  // With clean-up this stops us (and any running parent action) before it returns.
  if (target_) target_->removeFromParent(cleanup_);
}

RemoveSelf* RemoveSelf::clone() const { return create(cleanup_); }
RemoveSelf* RemoveSelf::reverse() const { return create(cleanup_); }

}  // namespace engine
