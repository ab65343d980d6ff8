#pragma once
// Base classes of everything a node can run: time-driven changes of its properties.
#include <cstdint>

#include "engine/base/Ref.h"

namespace engine {

class ActionManager;
class Node;

class Action : public Ref {
 public:
  static constexpr int kNoTag = -1;

  // Captures the start state; called by the manager at runAction time.
  virtual void startWithTarget(Node* target);
  // Detaches from the target. Composite actions stop their running children first.
  virtual void stop();
  // Advances by dt seconds; the manager calls it once per frame.
  virtual void step(float dt);
  // Applies progress t (0 at the start, 1 at the end).
  virtual void update(float t);
  virtual bool isDone() const { return false; }
  // A fresh, unstarted copy (autoreleased); null and a log line when unsupported.
  virtual Action* clone() const;
  virtual Action* reverse() const;

  Node* target() const { return target_; }
  int tag() const { return tag_; }
  void setTag(int tag) { tag_ = tag; }

 protected:
  // Changes on every start and stop. A composite compares it around a child's callback
  // to notice that the callback stopped (or restarted) it.
  uint32_t runId() const { return runId_; }

  Node* target_ = nullptr;
  int tag_ = kNoTag;

 private:
  friend class ActionManager;
  uint32_t runId_ = 0;
  bool managed_ = false;  // has a live entry in the action manager
};

// An action with a known length in seconds.
class FiniteTimeAction : public Action {
 public:
  float duration() const { return duration_; }
  FiniteTimeAction* clone() const override = 0;
  FiniteTimeAction* reverse() const override = 0;

 protected:
  void setDuration(float d) { duration_ = d; }
  float duration_ = 0;
};

// Runs over a duration: step() accumulates time and calls update(elapsed / duration),
// then update(1) exactly once when the duration is reached.
class IntervalAction : public FiniteTimeAction {
 public:
  // Reached when elapsed >= duration - kTimeEpsilon.
  static constexpr double kTimeEpsilon = 1e-6;

  bool initWithDuration(float duration);
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }
  double elapsed() const { return elapsed_; }

 protected:
  // Progress t expressed in seconds. Inside our own step it is the exact accumulated time,
  // which keeps child boundaries of long composites from drifting with float rounding.
  double timeAt(float t) const;

 private:
  double elapsed_ = 0;
  bool done_ = false;
  bool inStep_ = false;
};

// Acts once, in its first step (or when a composite delivers update(1)).
class InstantAction : public FiniteTimeAction {
 public:
  bool init() { return true; }
  void startWithTarget(Node* target) override;
  void step(float dt) override;
  bool isDone() const override { return done_; }

 private:
  bool done_ = false;
};

}  // namespace engine
