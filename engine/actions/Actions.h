#pragma once
// The action set: moves, scales, rotations, fades, instant changes and composites.
// Positions are in the target's parent space.
#include <functional>
#include <initializer_list>
#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

// Implemented by nodes that show a percentage (loading bars, progress timers).
struct PercentTarget {
  virtual ~PercentTarget() = default;
  virtual float percent() const = 0;
  virtual void setPercent(float) = 0;  // the target clamps to 0..100
};

// ---- moves ----
// Moves are stackable: before each update the start moves by (current position - the
// position this move last set), so other code's (or another move's) changes are kept.

class MoveBy : public IntervalAction {
 public:
  static MoveBy* create(float duration, Vec2 delta);
  bool init(float duration, Vec2 delta);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  MoveBy* clone() const override;
  MoveBy* reverse() const override;

 protected:
  Vec2 delta_;
  Vec2 start_;
  Vec2 previous_;
};

class MoveTo : public MoveBy {
 public:
  static MoveTo* create(float duration, Vec2 end);
  bool init(float duration, Vec2 end);
  void startWithTarget(Node* target) override;
  MoveTo* clone() const override;
  MoveTo* reverse() const override;  // null: a move to a point has no reverse

 protected:
  Vec2 end_;
};

struct BezierConfig {
  Vec2 control1;
  Vec2 control2;
  Vec2 end;
};

// Cubic Bezier move to an absolute end through absolute control points.
class BezierTo : public IntervalAction {
 public:
  static BezierTo* create(float duration, const BezierConfig& config);
  bool init(float duration, const BezierConfig& config);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  BezierTo* clone() const override;
  BezierTo* reverse() const override;  // null
  const BezierConfig& config() const { return config_; }

  // The curve from p0 through c1, c2 to e at t.
  static Vec2 point(Vec2 p0, Vec2 c1, Vec2 c2, Vec2 e, float t);

 protected:
  // The stackable position at t: start (following outside changes) plus the relative curve.
  // A subclass that overrides update() sets the node there and stores it in previous_.
  Vec2 positionAt(float t);

  BezierConfig config_;    // absolute, as given
  BezierConfig relative_;  // relative to the start, fixed at startWithTarget
  Vec2 start_;
  Vec2 previous_;
};

// ---- scale, rotation, opacity ----

class ScaleTo : public IntervalAction {
 public:
  static ScaleTo* create(float duration, float scale);
  static ScaleTo* create(float duration, float sx, float sy);
  bool init(float duration, float sx, float sy);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ScaleTo* clone() const override;
  ScaleTo* reverse() const override;  // null

 protected:
  float endX_ = 1, endY_ = 1;  // as given: scales, or factors for ScaleBy
  float startX_ = 1, startY_ = 1;
  float toX_ = 1, toY_ = 1;  // the scales reached at the end
};

class ScaleBy : public ScaleTo {
 public:
  static ScaleBy* create(float duration, float factor);
  static ScaleBy* create(float duration, float fx, float fy);
  void startWithTarget(Node* target) override;
  ScaleBy* clone() const override;
  ScaleBy* reverse() const override;  // 1 / factor; null for a zero factor
};

class RotateTo : public IntervalAction {
 public:
  static RotateTo* create(float duration, float degrees);
  bool init(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateTo* clone() const override;
  RotateTo* reverse() const override;  // null

 private:
  float end_ = 0;
  float start_ = 0;
  float diff_ = 0;
};

class RotateBy : public IntervalAction {
 public:
  static RotateBy* create(float duration, float degrees);
  bool init(float duration, float degrees);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  RotateBy* clone() const override;
  RotateBy* reverse() const override;

 private:
  float by_ = 0;
  float start_ = 0;
};

class FadeTo : public IntervalAction {
 public:
  static FadeTo* create(float duration, uint8_t opacity);
  bool init(float duration, uint8_t opacity);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  FadeTo* clone() const override;
  FadeTo* reverse() const override;  // null

 protected:
  uint8_t to_ = 255;
  uint8_t from_ = 255;
};

class FadeIn : public FadeTo {
 public:
  static FadeIn* create(float duration);
  FadeIn* clone() const override;
  FadeTo* reverse() const override;  // a FadeOut
};

class FadeOut : public FadeTo {
 public:
  static FadeOut* create(float duration);
  FadeOut* clone() const override;
  FadeTo* reverse() const override;  // a FadeIn
};

// Visible iff fmod(t, 1/times) > 1/(2 times); stop() restores the visibility at start.
class Blink : public IntervalAction {
 public:
  static Blink* create(float duration, int times);
  bool init(float duration, int times);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Blink* clone() const override;
  Blink* reverse() const override;

 private:
  int times_ = 1;
  bool originalVisible_ = true;
};

// From the target's current percent to the given one; the target must be a PercentTarget.
class ProgressTo : public IntervalAction {
 public:
  static ProgressTo* create(float duration, float percent);
  bool init(float duration, float percent);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  ProgressTo* clone() const override;
  ProgressTo* reverse() const override;  // null

 private:
  float to_ = 0;
  float from_ = 0;
  PercentTarget* percentTarget_ = nullptr;
};

class Delay : public IntervalAction {
 public:
  static Delay* create(float duration);
  bool init(float duration) { return initWithDuration(duration); }
  void update(float) override {}
  Delay* clone() const override;
  Delay* reverse() const override;
};

// ---- instant actions ----

class Call : public InstantAction {
 public:
  static Call* create(std::function<void()> fn);
  bool init(std::function<void()> fn);
  void update(float t) override;
  Call* clone() const override;
  Call* reverse() const override;

 private:
  std::function<void()> fn_;
};

class Show : public InstantAction {
 public:
  static Show* create();
  void update(float t) override;
  Show* clone() const override;
  InstantAction* reverse() const override;  // a Hide
};

class Hide : public InstantAction {
 public:
  static Hide* create();
  void update(float t) override;
  Hide* clone() const override;
  InstantAction* reverse() const override;  // a Show
};

class Place : public InstantAction {
 public:
  static Place* create(Vec2 position);
  bool init(Vec2 position);
  void update(float t) override;
  Place* clone() const override;
  Place* reverse() const override;

 private:
  Vec2 position_;
};

class RemoveSelf : public InstantAction {
 public:
  static RemoveSelf* create(bool cleanup = true);
  bool init(bool cleanup);
  void update(float t) override;
  RemoveSelf* clone() const override;
  RemoveSelf* reverse() const override;

 private:
  bool cleanup_ = true;
};

// ---- composites ----
// Children are shared, not copied; clone() copies them. A stopped composite (even from a
// callback of one of its children) delivers nothing further in the same update.

class Sequence : public IntervalAction {
 public:
  static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
  static Sequence* create(std::initializer_list<FiniteTimeAction*> actions);
  template <class... More>
  static Sequence* create(FiniteTimeAction* first, More*... more) {
    return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
  }
  bool init(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Sequence* clone() const override;
  Sequence* reverse() const override;
  const std::vector<RefPtr<FiniteTimeAction>>& actions() const { return actions_; }

 private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<double> starts_;  // start time of each child
  size_t current_ = 0;          // the first child not finished
  bool currentStarted_ = false;
};

class Spawn : public IntervalAction {
 public:
  static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
  static Spawn* create(std::initializer_list<FiniteTimeAction*> actions);
  template <class... More>
  static Spawn* create(FiniteTimeAction* first, More*... more) {
    return create(std::vector<FiniteTimeAction*>{first, static_cast<FiniteTimeAction*>(more)...});
  }
  bool init(const std::vector<FiniteTimeAction*>& actions);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Spawn* clone() const override;
  Spawn* reverse() const override;
  const std::vector<RefPtr<FiniteTimeAction>>& actions() const { return actions_; }

 private:
  std::vector<RefPtr<FiniteTimeAction>> actions_;
  std::vector<char> finished_;
};

class Repeat : public IntervalAction {
 public:
  static Repeat* create(FiniteTimeAction* action, int times);
  bool init(FiniteTimeAction* action, int times);
  void startWithTarget(Node* target) override;
  void update(float t) override;
  void stop() override;
  Repeat* clone() const override;
  Repeat* reverse() const override;
  FiniteTimeAction* inner() const { return inner_.get(); }
  int times() const { return times_; }

 private:
  RefPtr<FiniteTimeAction> inner_;
  int times_ = 1;
  int cycle_ = 0;  // completed cycles
};

// Restarts its action after every cycle, carrying the leftover time; never done.
class RepeatForever : public Action {
 public:
  static RepeatForever* create(FiniteTimeAction* action);
  bool init(FiniteTimeAction* action);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  void stop() override;
  bool isDone() const override { return false; }
  RepeatForever* clone() const override;
  RepeatForever* reverse() const override;
  FiniteTimeAction* inner() const { return inner_.get(); }

 private:
  RefPtr<FiniteTimeAction> inner_;
  double elapsed_ = 0;  // time into the current cycle
};

}  // namespace engine
