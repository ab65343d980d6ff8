/*
 * Checks that moves add to a node's position instead of owning it, so several moves, or a move and
 * a direct setPosition, can act on one node together. The cases run actions through a Harness at
 * 60 frames a second and compare positions half-way or at the end. A Bezier subclass with its own
 * update() is held to the same rule.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Written the way game code extends the Bezier move: it also turns the node along the path.
class TurningBezier : public BezierTo {
 public:
  static TurningBezier* create(float duration, const BezierConfig& c) { return engine::create<TurningBezier>(duration, c); }
  // Adds no correction of its own for movement from outside; it relies on positionAt() for that
  // and must store the position it set in previous_, after the chord has been taken from the old
  // value.
  void update(float t) override {
    if (!target_) return;
    const Vec2 p = positionAt(t);
    const Vec2 d = p - previous_;
    // x goes first so that straight up gives 0 and straight right gives 90. A zero chord is
    // skipped, because atan2(0, 0) would snap the node to face up.
    if (d.lengthSquared() > 0) target_->setRotation(radToDeg(std::atan2(d.x, d.y)));  // 0 = up, clockwise
    target_->setPosition(p);
    previous_ = p;
  }
  // Rebuilds from the duration and config, so the copy keeps the turning behaviour but none of the
  // progress of a running move.
  TurningBezier* clone() const override { return create(duration(), config()); }
};

void expectPos(Node* n, Vec2 p) {
  EXPECT_NEAR(n->position().x, p.x, 1e-3);
  EXPECT_NEAR(n->position().y, p.y, 1e-3);
}

TEST(StackableMoves, TwoMovesOnOneNodeAddUp) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->runAction(MoveBy::create(1, Vec2(100, 0)));
  node->runAction(MoveBy::create(1, Vec2(0, 50)));
  h.step(30);
  expectPos(node, Vec2(50, 25));
  h.step(30);
  expectPos(node, Vec2(100, 50));
}

TEST(StackableMoves, ARepositionMidwayShiftsTheEnd) {
  struct Row {
    const char* name;
    std::function<Action*()> make;
    Vec2 end;  // where it ends without interference
  };
  const Row rows[] = {
      {"MoveBy", [] { return MoveBy::create(1, Vec2(100, 0)); }, Vec2(100, 0)},
      {"MoveTo", [] { return MoveTo::create(1, Vec2(100, 40)); }, Vec2(100, 40)},
      {"BezierTo", [] { return BezierTo::create(1, {Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)}); }, Vec2(100, 0)},
      {"eased MoveBy", [] { return Ease::create(EaseKind::SineInOut, MoveBy::create(1, Vec2(0, -60))); }, Vec2(0, -60)},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    node->runAction(row.make());
    h.step(30);
    node->setPosition(node->position() + Vec2(7, -3));  // game code nudges the node
    h.step(30);
    // The nudge survives to the end: the MoveTo row finishes at (107, 37), not at its own target
    // (100, 40).
    expectPos(node, row.end + Vec2(7, -3));
  }
}

TEST(StackableMoves, ADerivedBezierMoveKeepsTheRule) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->runAction(TurningBezier::create(1, {Vec2(0, 100), Vec2(100, 100), Vec2(100, 0)}));
  h.step(2);
  EXPECT_NEAR(node->rotation(), 0, 5) << "heading up at the start";
  h.step(28);
  // Half-way the curve passes (50, 75) level with the x axis; the chord from the frame before
  // still climbs slightly, hence the 3 degrees of slack.
  EXPECT_NEAR(node->rotation(), 90, 3) << "heading right mid-way (the last frame's chord)";
  node->runAction(MoveBy::create(0.5f, Vec2(0, 30)));  // a second move on the same node
  h.step(30);
  expectPos(node, Vec2(100, 30));
}

TEST(StackableMoves, AMoveToAndAMoveByTogether) {
  // The MoveTo keeps the MoveBy's contribution instead of overwriting it every frame.
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->runAction(MoveTo::create(0.5f, Vec2(200, 0)));
  // The wait and the move take 0.5 s together, so both actions finish in the same 30 frames and y
  // keeps its 80 although the MoveTo aims at 0.
  node->runAction(Sequence::create(Delay::create(0.25f), MoveBy::create(0.25f, Vec2(0, 80))));
  h.step(30);
  expectPos(node, Vec2(200, 80));
}

}  // namespace
