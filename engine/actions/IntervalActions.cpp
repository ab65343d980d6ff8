// Moves, scales, rotations, fades, blink, progress and delay.
#include <algorithm>
#include <cmath>

#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// ---- MoveBy / MoveTo ----

MoveBy* MoveBy::create(float duration, Vec2 delta) { return engine::create<MoveBy>(duration, delta); }

// Returns false before delta_ is stored when initWithDuration refuses the duration, so a failed
// init leaves no half-set move.
bool MoveBy::init(float duration, Vec2 delta) {
  if (!initWithDuration(duration)) return false;
  delta_ = delta;
  return true;
}

// The target must not be null, since its position is read here. start_ and previous_ begin equal,
// so the first update finds no outside movement to add.
void MoveBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  start_ = previous_ = target->position();
}

// Works from the gap between where the node is and where the last update left it. With start 0 and
// delta 100, t = 0.5 puts x at 50; if something else then shifts it to 60, start_ becomes 10 and t
// = 1 ends at 110. Several moves can therefore run on one node and add up.
void MoveBy::update(float t) {
  if (!target_) return;
  // Keep whatever moved the node since our last update.
  start_ += target_->position() - previous_;
  const Vec2 p = start_ + delta_ * t;
  target_->setPosition(p);
  // Must be the position just set, or the next update would take this action's own step for
  // outside movement.
  previous_ = p;
}

MoveBy* MoveBy::clone() const { return create(duration_, delta_); }
MoveBy* MoveBy::reverse() const { return create(duration_, -delta_); }

MoveTo* MoveTo::create(float duration, Vec2 end) { return engine::create<MoveTo>(duration, end); }

bool MoveTo::init(float duration, Vec2 end) {
  // The delta is only a placeholder here; the real one needs the start position, which is not
  // known until startWithTarget.
  if (!MoveBy::init(duration, Vec2())) return false;
  end_ = end;
  return true;
}

void MoveTo::startWithTarget(Node* target) {
  // The base call comes first because it fills start_, from which the delta is taken. From x = 30
  // to an end of 100 the delta is 70. Outside movement still shifts start_ later, so the node then
  // lands off end_ by that amount.
  MoveBy::startWithTarget(target);
  delta_ = end_ - start_;
}

// Copies the end point rather than delta_, so the clone works out its own delta from wherever its
// target stands.
MoveTo* MoveTo::clone() const { return create(duration_, end_); }

MoveTo* MoveTo::reverse() const {
  log::warn("MoveTo::reverse: a move to a point has no reverse");
  return nullptr;
}

// ---- BezierTo ----

BezierTo* BezierTo::create(float duration, const BezierConfig& config) {
  return engine::create<BezierTo>(duration, config);
}

bool BezierTo::init(float duration, const BezierConfig& config) {
  if (!initWithDuration(duration)) return false;
  config_ = config;
  return true;
}

// Cubic Bezier curve in Bernstein form. The four weights add up to 1: t = 0 gives p0, t = 1 gives
// e, and t = 0.5 weighs the points 0.125, 0.375, 0.375 and 0.125.
Vec2 BezierTo::point(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 e, float t) {
  const float u = 1 - t;
  const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
  return {a * p0.x + b * c1.x + c * c2.x + d * e.x, a * p0.y + b * c1.y + c * c2.y + d * e.y};
}

void BezierTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  start_ = previous_ = target->position();
  // The configured points are absolute. Keeping them as offsets from the start lets a shift of
  // start_ carry the whole curve along.
  relative_ = {config_.control1 - start_, config_.control2 - start_, config_.end - start_};
}

// Changes start_ as well as returning a point: call it once per update and store the new position
// in previous_ afterwards, or the same outside movement is added twice. It reads target_ without a
// test, so the caller checks it first.
Vec2 BezierTo::positionAt(float t) {
  start_ += target_->position() - previous_;
  return start_ + point(Vec2(), relative_.control1, relative_.control2, relative_.end, t);
}

void BezierTo::update(float t) {
  if (!target_) return;
  const Vec2 p = positionAt(t);
  target_->setPosition(p);
  previous_ = p;
}

BezierTo* BezierTo::clone() const { return create(duration_, config_); }

BezierTo* BezierTo::reverse() const {
  log::warn("BezierTo::reverse: a move to a point has no reverse");
  return nullptr;
}

// ---- ScaleTo / ScaleBy ----

ScaleTo* ScaleTo::create(float duration, float scale) { return engine::create<ScaleTo>(duration, scale, scale); }
ScaleTo* ScaleTo::create(float duration, float sx, float sy) { return engine::create<ScaleTo>(duration, sx, sy); }

bool ScaleTo::init(float duration, float sx, float sy) {
  if (!initWithDuration(duration)) return false;
  endX_ = sx;
  endY_ = sy;
  return true;
}

void ScaleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  startX_ = target->scaleX();
  startY_ = target->scaleY();
  // The working end is kept apart from endX_ and endY_, so that ScaleBy can replace it with a
  // product while the configured values stay intact for clone() and for another start.
  toX_ = endX_;
  toY_ = endY_;
}

void ScaleTo::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {  // exactly the end, not start + (end - start)
    target_->setScale(toX_, toY_);
    return;
  }
  // Overwrites the scale outright; unlike the moves, it does not keep changes made by others
  // between updates.
  target_->setScale(startX_ + (toX_ - startX_) * t, startY_ + (toY_ - startY_) * t);
}

ScaleTo* ScaleTo::clone() const { return create(duration_, endX_, endY_); }

ScaleTo* ScaleTo::reverse() const {
  log::warn("ScaleTo::reverse: a scale to a value has no reverse");
  return nullptr;
}

ScaleBy* ScaleBy::create(float duration, float factor) { return engine::create<ScaleBy>(duration, factor, factor); }
ScaleBy* ScaleBy::create(float duration, float fx, float fy) { return engine::create<ScaleBy>(duration, fx, fy); }

void ScaleBy::startWithTarget(Node* target) {
  // endX_/endY_ hold the factors here.
  ScaleTo::startWithTarget(target);
  // Relies on the start scale the base call has just read. A node at 2 with factor 1.5 goes to 3;
  // started again from there, it goes to 4.5.
  toX_ = startX_ * endX_;
  toY_ = startY_ * endY_;
}

ScaleBy* ScaleBy::clone() const { return create(duration_, endX_, endY_); }

ScaleBy* ScaleBy::reverse() const {
  // A zero on either axis would make the reciprocal below infinite. Otherwise a factor of 2
  // reverses to 0.5, which undoes the first scaling.
  if (endX_ == 0 || endY_ == 0) {
    log::warn("ScaleBy::reverse: a zero factor has no reverse");
    return nullptr;
  }
  return create(duration_, 1 / endX_, 1 / endY_);
}

// ---- RotateTo / RotateBy ----

RotateTo* RotateTo::create(float duration, float degrees) { return engine::create<RotateTo>(duration, degrees); }

bool RotateTo::init(float duration, float degrees) {
  if (!initWithDuration(duration)) return false;
  end_ = degrees;
  return true;
}

void RotateTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // The shortest way round: start into (-360, 360), the difference into [-180, 180].
  start_ = std::fmod(target->rotation(), 360.0f);
  // From 350 to 10 the difference is -340, which becomes 20 after adding 360, so the node turns 20
  // degrees forward and is finally set to 370, the same direction as 10. A difference of exactly
  // 180 or -180 is left as it is.
  diff_ = std::fmod(end_ - start_, 360.0f);
  if (diff_ > 180) diff_ -= 360;
  if (diff_ < -180) diff_ += 360;
}

void RotateTo::update(float t) {
  if (target_) target_->setRotation(start_ + diff_ * t);
}

RotateTo* RotateTo::clone() const { return create(duration_, end_); }

RotateTo* RotateTo::reverse() const {
  log::warn("RotateTo::reverse: a rotation to an angle has no reverse");
  return nullptr;
}

RotateBy* RotateBy::create(float duration, float degrees) { return engine::create<RotateBy>(duration, degrees); }

bool RotateBy::init(float duration, float degrees) {
  if (!initWithDuration(duration)) return false;
  by_ = degrees;
  return true;
}

// The angle is not wrapped, unlike in RotateTo, so a turn of 720 degrees really goes round twice.
void RotateBy::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  start_ = target->rotation();
}

void RotateBy::update(float t) {
  if (target_) target_->setRotation(start_ + by_ * t);
}

RotateBy* RotateBy::clone() const { return create(duration_, by_); }
RotateBy* RotateBy::reverse() const { return create(duration_, -by_); }

// ---- FadeTo / FadeIn / FadeOut ----

FadeTo* FadeTo::create(float duration, uint8_t opacity) { return engine::create<FadeTo>(duration, opacity); }

bool FadeTo::init(float duration, uint8_t opacity) {
  if (!initWithDuration(duration)) return false;
  to_ = opacity;
  return true;
}

void FadeTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  from_ = target->opacity();
}

// With from_ 0 and to_ 255, an eased t of 1.1 gives about 280. Without the clamp the cast to
// uint8_t would wrap that to 24, and the node would flash nearly transparent.
void FadeTo::update(float t) {
  if (!target_) return;
  const float v = from_ + (static_cast<float>(to_) - from_) * t;
  // Eased progress may overshoot; opacity cannot.
  target_->setOpacity(static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)));
}

FadeTo* FadeTo::clone() const { return create(duration_, to_); }

FadeTo* FadeTo::reverse() const {
  log::warn("FadeTo::reverse: a fade to a value has no reverse");
  return nullptr;
}

// Fades up from the opacity the node has at the start and does not set it to 0 first, so a node
// that is already opaque shows no change.
FadeIn* FadeIn::create(float duration) { return engine::create<FadeIn>(duration, uint8_t{255}); }
FadeIn* FadeIn::clone() const { return create(duration_); }
FadeTo* FadeIn::reverse() const { return FadeOut::create(duration_); }

FadeOut* FadeOut::create(float duration) { return engine::create<FadeOut>(duration, uint8_t{0}); }
FadeOut* FadeOut::clone() const { return create(duration_); }
FadeTo* FadeOut::reverse() const { return FadeIn::create(duration_); }

// ---- Blink ----

Blink* Blink::create(float duration, int times) { return engine::create<Blink>(duration, times); }

bool Blink::init(float duration, int times) {
  // At least one blink is required because update() divides by times_.
  if (times < 1) {
    log::error("Blink: times must be at least 1 (got %d)", times);
    return false;
  }
  if (!initWithDuration(duration)) return false;
  times_ = times;
  return true;
}

void Blink::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // Read before the first update changes it; stop() puts this value back.
  originalVisible_ = target->isVisible();
}

void Blink::update(float t) {
  if (!target_) return;
  const double slice = 1.0 / times_;
  target_->setVisible(std::fmod(static_cast<double>(t), slice) > slice / 2);
}

void Blink::stop() {
  // Done before the base stop, so the restoring does not depend on what that leaves in target_.
  if (target_) target_->setVisible(originalVisible_);
  IntervalAction::stop();
}

Blink* Blink::clone() const { return create(duration_, times_); }
Blink* Blink::reverse() const { return create(duration_, times_); }

// ---- ProgressTo ----

ProgressTo* ProgressTo::create(float duration, float percent) { return engine::create<ProgressTo>(duration, percent); }

bool ProgressTo::init(float duration, float percent) {
  if (!initWithDuration(duration)) return false;
  to_ = percent;
  return true;
}

void ProgressTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  // The node must also be a PercentTarget. If it is not, the pointer is null, the action still
  // runs for its duration, and update() does nothing.
  percentTarget_ = dynamic_cast<PercentTarget*>(target);
  if (!percentTarget_) {
    log::warn("ProgressTo: node '%s' shows no percentage; nothing will move", target->name().c_str());
    return;
  }
  from_ = percentTarget_->percent();
}

void ProgressTo::update(float t) {
  // percentTarget_ refers to the same object as target_, so it is used only while target_ is set
  // too.
  if (target_ && percentTarget_) percentTarget_->setPercent(from_ + (to_ - from_) * t);
}

ProgressTo* ProgressTo::clone() const { return create(duration_, to_); }

ProgressTo* ProgressTo::reverse() const {
  log::warn("ProgressTo::reverse: a progress to a value has no reverse");
  return nullptr;
}

// ---- Delay ----

Delay* Delay::create(float duration) { return engine::create<Delay>(duration); }
Delay* Delay::clone() const { return create(duration_); }
// Waiting is the same in both directions, so the reverse is a plain copy.
Delay* Delay::reverse() const { return create(duration_); }

}  // namespace engine
