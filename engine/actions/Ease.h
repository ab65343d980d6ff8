#pragma once
// Easing curves and the action that bends the progress of another action with one.
#include "engine/actions/Action.h"
#include "engine/base/Ref.h"

namespace engine {

enum class EaseKind { SineIn, SineOut, SineInOut, BackOut, BackInOut, BounceIn, BounceOut };

// f(0) = 0 and f(1) = 1 exactly; Back curves leave [0, 1] in between.
float easeValue(EaseKind kind, float t);

// update(t) -> inner.update(f(t)); wraps any finite action, composites included.
class Ease : public IntervalAction {
 public:
  static Ease* create(EaseKind kind, FiniteTimeAction* inner);
  bool init(EaseKind kind, FiniteTimeAction* inner);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Ease* clone() const override;
  // The inner reverse under the mirrored curve 1 - f(1 - t) (SineIn <-> SineOut, ...).
  Ease* reverse() const override;

  EaseKind kind() const { return kind_; }
  bool isMirrored() const { return mirrored_; }
  FiniteTimeAction* inner() const { return inner_.get(); }
  float value(float t) const;

 private:
  EaseKind kind_ = EaseKind::SineIn;
  bool mirrored_ = false;  // only BackOut has no mirror among the kinds
  RefPtr<FiniteTimeAction> inner_;
};

}  // namespace engine
