/*
 * Computes easing curves and drives a wrapped finite action with them. The wrapper takes its
 * duration from the inner action and starts and stops it along with itself; on each update it
 * bends the progress through the curve before passing it on. Reversing combines the inner action's
 * reverse with the curve turned about its midpoint, so a reversed run retraces the same eased
 * path.
 */
#include "engine/actions/Ease.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr double kPiD = 3.14159265358979323846;

// Four parabolas that meet at 1: at t = 2/2.75 the second gives 7.5625 * (0.5/2.75)^2 + 0.75 =
// 0.25 + 0.75 = 1. Changing one offset alone makes the curve jump.
double bounceOut(double t) {
  if (t < 1 / 2.75) return 7.5625 * t * t;
  if (t < 2 / 2.75) {
    t -= 1.5 / 2.75;
    return 7.5625 * t * t + 0.75;
  }
  if (t < 2.5 / 2.75) {
    t -= 2.25 / 2.75;
    return 7.5625 * t * t + 0.9375;
  }
  t -= 2.625 / 2.75;
  return 7.5625 * t * t + 0.984375;
}

double curve(EaseKind kind, double t) {
  switch (kind) {
    case EaseKind::SineIn:
      return 1 - std::cos(t * kPiD / 2);
    case EaseKind::SineOut:
      return std::sin(t * kPiD / 2);
    case EaseKind::SineInOut:
      return -(std::cos(kPiD * t) - 1) / 2;
    case EaseKind::BackOut: {
      const double s = 1.70158;
      const double u = t - 1;
      // Overshoots before settling: t = 0.5 gives u = -0.5 and a result of about 1.088.
      return u * u * ((s + 1) * u + s) + 1;
    }
    case EaseKind::BackInOut: {
      const double s = 1.70158 * 1.525;
      const double v = 2 * t;
      if (v < 1) return v * v * ((s + 1) * v - s) / 2;
      const double w = v - 2;
      return (w * w * ((s + 1) * w + s) + 2) / 2;
    }
    case EaseKind::BounceIn:
      return 1 - bounceOut(1 - t);
    case EaseKind::BounceOut:
      return bounceOut(t);
  }
  return t;
}

// The kind whose curve is 1 - f(1 - t), when there is one.
bool mirrorKind(EaseKind kind, EaseKind* out) {
  switch (kind) {
    case EaseKind::SineIn: *out = EaseKind::SineOut; return true;
    case EaseKind::SineOut: *out = EaseKind::SineIn; return true;
    case EaseKind::BounceIn: *out = EaseKind::BounceOut; return true;
    case EaseKind::BounceOut: *out = EaseKind::BounceIn; return true;
    case EaseKind::SineInOut:
    case EaseKind::BackInOut: *out = kind; return true;  // symmetric curves
    case EaseKind::BackOut: return false;
  }
  return false;
}

}  // namespace

float easeValue(EaseKind kind, float t) {
  // The formulas only come within rounding of the ends; callers snap to them exactly.
  if (t == 0.0f) return 0.0f;
  // Sequence and Repeat finish their last child only when t == 1.0f, so a result a rounding step
  // short would leave it unfinished.
  if (t == 1.0f) return 1.0f;
  return static_cast<float>(curve(kind, t));
}

Ease* Ease::create(EaseKind kind, FiniteTimeAction* inner) { return engine::create<Ease>(kind, inner); }

bool Ease::init(EaseKind kind, FiniteTimeAction* inner) {
  if (!inner) {
    log::error("Ease: no action to ease");
    return false;
  }
  if (!initWithDuration(inner->duration())) return false;
  kind_ = kind;
  inner_ = inner;
  return true;
}

float Ease::value(float t) const {
  if (!mirrored_) return easeValue(kind_, t);
  return 1.0f - easeValue(kind_, 1.0f - t);
}

void Ease::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  inner_->startWithTarget(target);
}

void Ease::update(float t) {
  if (!target_) return;
  inner_->update(value(t));
}

void Ease::stop() {
  if (target_) inner_->stop();
  IntervalAction::stop();
}

Ease* Ease::clone() const {
  FiniteTimeAction* inner = inner_->clone();
  Ease* e = inner ? create(kind_, inner) : nullptr;
  if (!e) return nullptr;
  // create() leaves the flag false, so a flipped curve has to be carried over by hand.
  e->mirrored_ = mirrored_;
  return e;
}

Ease* Ease::reverse() const {
  FiniteTimeAction* inner = inner_->reverse();
  if (!inner) return nullptr;
  // Prefer the named mirror; otherwise flip the curve itself.
  EaseKind kind = kind_;
  bool mirrored = !mirrored_;
  // SineIn becomes a plain SineOut; BackOut keeps its kind with the flag set, and reversing that
  // again clears the flag.
  if (!mirrored_ && mirrorKind(kind_, &kind)) mirrored = false;
  Ease* e = create(kind, inner);
  if (e) e->mirrored_ = mirrored;
  return e;
}

}  // namespace engine
