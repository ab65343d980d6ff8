/*
 * Runs actions on nodes and checks what they leave behind: the property they drive, how many
 * actions are still running, and the lines they log. The usual path is to make a Harness, show a
 * node on it, hand the node an action with runAction, step whole frames and then read the node.
 * Progress itself is observed through RecordingAction, which appends each value passed to its
 * update to a vector owned by the test. Every test, and every row of the table tests that run
 * actions, builds its own Harness, so time and node state don't carry over. Frame counts are
 * exact: at the default step of 1/60 s, an action of 0.5 s must end on frame 30.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "tests/engine/actions/ActionTestKit.h"

using namespace engine;
using testkit::PercentNode;
using testkit::RecordingAction;

namespace {

// The final update must be exactly 1, delivered once, however the frames fall against the
// duration. With 0.1 s and steps of 0.07 s, the second step reaches 0.14 s, and the recorded value
// must be clamped to 1 rather than be 1.4.
TEST(IntervalAction, DeliversUpdateOneExactlyOnceAtTheEnd) {
  struct Row {
    const char* name;
    float duration;
    double dt;
    size_t frames;  // steps until done, counting the one that delivers update(1)
  };
  const Row rows[] = {
      {"whole frames", 0.1f, 1.0 / 60, 6},
      {"twelve frames reach 0.2 s", 0.2f, 1.0 / 60, 12},
      {"the last frame overshoots", 0.1f, 0.07, 2},
      {"one frame longer than the action", 0.05f, 1.0, 1},
      {"zero duration", 0.0f, 1.0 / 60, 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    std::vector<float> updates;
    node->runAction(RecordingAction::create(row.duration, &updates));
    EXPECT_TRUE(updates.empty()) << "the first step belongs to the next frame";
    // Three frames more than needed, so a repeated end update would make the vector longer than
    // row.frames.
    h.step(static_cast<int>(row.frames) + 3, row.dt);
    ASSERT_EQ(updates.size(), row.frames);
    // Compared without tolerance: a last value of 0.9999 would leave the target short of its end
    // state.
    EXPECT_EQ(std::count(updates.begin(), updates.end(), 1.0f), 1);
    EXPECT_EQ(updates.back(), 1.0f);
    for (float t : updates) {
      EXPECT_GE(t, 0.0f);
      EXPECT_LE(t, 1.0f);
    }
    EXPECT_EQ(node->runningActionCount(), 0u);
  }
}

// Elapsed time counts from the first step, including that step's dt: 0.05 s of 0.2 s gives 0.25,
// not 0. The same object is then run twice, so the RefPtr has to keep it alive after the node has
// let it go.
TEST(IntervalAction, FirstStepUsesThatFramesDtAndRestartResetsTime) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<float> updates;
  int starts = 0;
  RefPtr<RecordingAction> a = RecordingAction::create(0.2f, &updates, &starts);
  node->runAction(a);
  EXPECT_EQ(starts, 1) << "started at once by runAction";
  h.step(1, 0.05);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_FLOAT_EQ(updates[0], 0.25f);
  // Three more steps of 0.05 s bring the total to 0.2 s, the whole duration.
  h.step(3, 0.05);
  EXPECT_EQ(updates.back(), 1.0f);
  // A finished action run again starts from zero.
  updates.clear();
  node->runAction(a);
  // 0.1 s of 0.2 s is 0.5 only if the elapsed time was reset; left over from the first run, it
  // would give 1 at once.
  h.step(1, 0.1);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_FLOAT_EQ(updates[0], 0.5f);
  EXPECT_EQ(starts, 2);
}

TEST(IntervalAction, StepsAfterTheEndDeliverNothing) {
  // Composites and custom runners may keep stepping a finished action.
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<float> updates;
  RefPtr<RecordingAction> a = RecordingAction::create(0.1f, &updates);
  // Started and stepped by hand, without the node's runAction, because a runner that drops
  // finished actions would never make the late steps.
  a->startWithTarget(node);
  // The first step records 0.8, the second is clamped to 1 at 0.16 s, and the last two must add
  // nothing: two updates from four steps.
  for (int i = 0; i < 4; ++i) a->step(0.08f);
  EXPECT_EQ(updates.size(), 2u);
  EXPECT_EQ(updates.back(), 1.0f);
  EXPECT_TRUE(a->isDone());
  // Stopped, it does not step at all.
  a->startWithTarget(node);
  a->stop();
  a->step(0.05f);
  // Still the two values of the first run: neither the restart nor the step after stop recorded
  // one.
  EXPECT_EQ(updates.size(), 2u);
}

// Start state of every row: position (10, 20), scale (2, 0.5), rotation 30, opacity 200.
struct SimpleRow {
  const char* name;
  // A factory rather than a ready action, called once the row's node is in its start state.
  std::function<Action*()> make;
  int doneFrame;                          // frame on which the node has no action left
  // Runs on frame doneFrame / 2. Rows with an odd doneFrame leave it null, since frame 7 of 15 is
  // not the true middle, and for doneFrame 1 it would be frame 0, which the loop never reaches.
  std::function<void(Node*)> midCheck;    // after half the frames (rounded down), optional
  std::function<void(Node*)> finalCheck;
};

void expectPos(Node* n, float x, float y) {
  EXPECT_NEAR(n->position().x, x, 1e-3);
  EXPECT_NEAR(n->position().y, y, 1e-3);
}

TEST(Actions, EachActionMovesItsPropertyFromTheStartStateToTheEnd) {
  // Expected values follow from the start state. "To" rows end on the argument: MoveTo passes (60,
  // 45) halfway from (10, 20) to (110, 70). "By" rows add to the start or multiply it. The
  // BezierTo points are absolute: x at the middle is (10 + 3*10 + 3*110 + 110) / 8 = 60, and y is
  // (20 + 3*120 + 3*120 + 20) / 8 = 95.
  const SimpleRow rows[] = {
      {"MoveTo", [] { return MoveTo::create(0.5f, Vec2(110, 70)); }, 30,
       [](Node* n) { expectPos(n, 60, 45); }, [](Node* n) { expectPos(n, 110, 70); }},
      {"MoveBy", [] { return MoveBy::create(0.5f, Vec2(100, -20)); }, 30,
       [](Node* n) { expectPos(n, 60, 10); }, [](Node* n) { expectPos(n, 110, 0); }},
      // Mid-way the cubic weighs the points 1/8, 3/8, 3/8, 1/8.
      {"BezierTo", [] { return BezierTo::create(1.0f, {Vec2(10, 120), Vec2(110, 120), Vec2(110, 20)}); }, 60,
       [](Node* n) { expectPos(n, 60, 95); }, [](Node* n) { expectPos(n, 110, 20); }},
      {"ScaleTo uniform", [] { return ScaleTo::create(0.25f, 3); }, 15, nullptr,
       [](Node* n) {
         EXPECT_EQ(n->scaleX(), 3.0f);
         EXPECT_EQ(n->scaleY(), 3.0f);
       }},
      {"ScaleTo per axis", [] { return ScaleTo::create(0.5f, 1.5f, 4); }, 30,
       [](Node* n) {
         // Each axis has its own span: x is halfway from 2 to 1.5, y halfway from 0.5 to 4.
         EXPECT_NEAR(n->scaleX(), 1.75f, 1e-4);
         EXPECT_NEAR(n->scaleY(), 2.25f, 1e-4);
       },
       [](Node* n) {
         EXPECT_EQ(n->scaleX(), 1.5f);
         EXPECT_EQ(n->scaleY(), 4.0f);
       }},
      {"ScaleBy", [] { return ScaleBy::create(0.25f, 2, 3); }, 15, nullptr,
       [](Node* n) {
         // Factors multiply the current scale: 2 * 2 and 0.5 * 3.
         EXPECT_FLOAT_EQ(n->scaleX(), 4);
         EXPECT_FLOAT_EQ(n->scaleY(), 1.5f);
       }},
      {"RotateBy", [] { return RotateBy::create(0.5f, -90); }, 30,
       [](Node* n) { EXPECT_NEAR(n->rotation(), -15, 1e-3); }, [](Node* n) { EXPECT_FLOAT_EQ(n->rotation(), -60); }},
      {"FadeTo", [] { return FadeTo::create(0.5f, 100); }, 30,
       [](Node* n) { EXPECT_NEAR(n->opacity(), 150, 1); }, [](Node* n) { EXPECT_EQ(n->opacity(), 100); }},
      {"FadeIn", [] { return FadeIn::create(0.25f); }, 15, nullptr, [](Node* n) { EXPECT_EQ(n->opacity(), 255); }},
      {"FadeOut", [] { return FadeOut::create(0.25f); }, 15, nullptr, [](Node* n) { EXPECT_EQ(n->opacity(), 0); }},
      {"Delay changes nothing", [] { return Delay::create(0.25f); }, 15, nullptr,
       [](Node* n) {
         expectPos(n, 10, 20);
         EXPECT_EQ(n->scaleX(), 2.0f);
         EXPECT_EQ(n->opacity(), 200);
       }},
      {"Place", [] { return Place::create(Vec2(-5, 7)); }, 1, nullptr, [](Node* n) { expectPos(n, -5, 7); }},
      {"Hide", [] { return Hide::create(); }, 1, nullptr, [](Node* n) { EXPECT_FALSE(n->isVisible()); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    node->setPosition(Vec2(10, 20));
    node->setScale(2, 0.5f);
    node->setRotation(30);
    node->setOpacity(200);
    node->runAction(row.make());
    int done = -1;
    // Two spare frames let a late finish be reported by its frame number, and let finalCheck prove
    // that the end state holds after the action is gone.
    for (int f = 1; f <= row.doneFrame + 2; ++f) {
      h.step();
      if (f == row.doneFrame / 2 && row.midCheck) row.midCheck(node);
      // Keeps only the first frame without actions, so finishing early fails as well as finishing
      // late.
      if (done < 0 && node->runningActionCount() == 0) done = f;
    }
    EXPECT_EQ(done, row.doneFrame);
    row.finalCheck(node);
  }
}

TEST(Actions, ShowMakesAHiddenNodeVisible) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->setVisible(false);
  node->runAction(Show::create());
  EXPECT_FALSE(node->isVisible()) << "instant actions also wait for the next frame";
  h.step();
  EXPECT_TRUE(node->isVisible());
}

// The turn is never more than 180 degrees, and the end angle is not wrapped back: from 350 to 10
// the node turns +20 and stops at 370. Code that reads rotation() afterwards must expect such
// values.
TEST(RotateTo, TakesTheShortestWay) {
  struct Row {
    float start, to, end;
  };
  // In the fourth row 765 becomes 45 and then turns to 0. In the last, 720 counts as 0, so the
  // node turns back by 10.
  const Row rows[] = {
      {30, 300, -60},     // +270 is the long way: -90 instead
      {350, 10, 370},     // across 360 forwards
      {-170, 170, -190},  // across -180 backwards
      {765, 0, 0},        // the start is first brought into (-360, 360)
      {0, 180, 180},      // exactly half a turn keeps its sign
      {10, 720, 0},       // a target beyond a full turn
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << row.start << " -> " << row.to);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    node->setRotation(row.start);
    node->runAction(RotateTo::create(0.1f, row.to));
    h.step(6);
    EXPECT_NEAR(node->rotation(), row.end, 1e-3);
  }
}

// The first half of each slice hides the node and the second shows it, whatever its visibility
// before. Starting hidden matters most: the last half slice shows the node, so only a real restore
// makes the final check pass.
TEST(Blink, TogglesBySliceAndRestoresTheVisibilityItStartedWith) {
  for (bool startVisible : {true, false}) {
    SCOPED_TRACE(startVisible);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    node->setVisible(startVisible);
    node->runAction(Blink::create(1.0f, 5));  // slices of 0.2 s: hidden, then shown
    std::vector<bool> seen;
    for (int f = 1; f <= 60; ++f) {
      h.step();
      // Entry i is the state after frame i + 1, so seen[2] is t = 3/60 = 0.05.
      seen.push_back(node->isVisible());
    }
    // Frames well inside each half slice (t = 0.05, 0.15, 0.25, 0.35, 0.85, 0.95).
    EXPECT_FALSE(seen[2]);
    EXPECT_TRUE(seen[8]);
    EXPECT_FALSE(seen[14]);
    EXPECT_TRUE(seen[20]);
    EXPECT_FALSE(seen[50]);
    EXPECT_TRUE(seen[56]);
    EXPECT_EQ(seen.back(), startVisible) << "restored when it ends";
  }
}

TEST(Blink, StoppedMidwayRestoresVisibility) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->runAction(Blink::create(1.0f, 5));
  // 3/60 s lies in the hidden half of the first slice, so stopping here would leave the node
  // invisible if stop did not restore it.
  h.step(3);
  ASSERT_FALSE(node->isVisible());
  node->stopAllActions();
  EXPECT_TRUE(node->isVisible());
}

TEST(ProgressTo, MovesThePercentOfAPercentTarget) {
  Harness h;
  PercentNode* bar = PercentNode::create();
  h.show(bar);
  bar->setPercent(20);
  bar->runAction(ProgressTo::create(0.5f, 80));
  h.step(15);
  // Halfway through 0.5 s, from 20 to 80.
  EXPECT_NEAR(bar->percent(), 50, 1e-3);
  h.step(15);
  EXPECT_FLOAT_EQ(bar->percent(), 80);
  // The target clamps an overshooting request.
  bar->runAction(ProgressTo::create(0.25f, 150));
  h.step(16);
  EXPECT_EQ(bar->percent(), 100);
}

// A target without a percent must not break the run: the action logs its name and still leaves the
// node, well within the 10 frames.
TEST(ProgressTo, OnAPlainNodeDoesNothingAndSaysSo) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->runAction(ProgressTo::create(0.1f, 50));
  h.step(10);
  EXPECT_TRUE(h.log().contains("ProgressTo"));
  EXPECT_EQ(node->runningActionCount(), 0u);
}

// Running an action and then its reverse must bring back the start state. That state is
// deliberately not the default one, so a reverse that merely reset the node would fail.
TEST(Actions, ReverseUndoesTheByActions) {
  struct Row {
    const char* name;
    std::function<FiniteTimeAction*()> make;
  };
  const Row rows[] = {
      {"MoveBy", [] { return MoveBy::create(0.2f, Vec2(30, -40)); }},
      {"ScaleBy", [] { return ScaleBy::create(0.2f, 3, 0.5f); }},
      {"RotateBy", [] { return RotateBy::create(0.2f, 75); }},
      {"Sequence of Bys", [] { return Sequence::create(MoveBy::create(0.1f, Vec2(5, 0)), RotateBy::create(0.1f, 10)); }},
      {"Spawn of Bys", [] { return Spawn::create(MoveBy::create(0.1f, Vec2(0, 9)), ScaleBy::create(0.2f, 2)); }},
      {"Repeat", [] { return Repeat::create(MoveBy::create(0.05f, Vec2(1, 2)), 3); }},
      {"Ease", [] { return Ease::create(EaseKind::BackOut, MoveBy::create(0.2f, Vec2(7, 7))); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    node->setPosition(Vec2(3, 4));
    node->setScale(1.5f);
    node->setRotation(12);
    FiniteTimeAction* forward = row.make();
    // Taken before the forward action has run, so a reverse can depend only on the action's
    // arguments, not on a recorded start state.
    FiniteTimeAction* back = forward->reverse();
    ASSERT_NE(back, nullptr);
    EXPECT_FLOAT_EQ(back->duration(), forward->duration());
    node->runAction(Sequence::create(forward, back));
    // The longest pair takes 0.4 s, or 24 frames; 40 leave room for all rows.
    h.step(40);
    ASSERT_EQ(node->runningActionCount(), 0u);
    expectPos(node, 3, 4);
    EXPECT_NEAR(node->scaleX(), 1.5f, 1e-5);
    EXPECT_NEAR(node->scaleY(), 1.5f, 1e-5);
    EXPECT_NEAR(node->rotation(), 12, 1e-4);
  }
}

TEST(Actions, ReverseOfInstantAndFadeActionsSwapsThem) {
  Harness h;
  // The checks are on the concrete type, because a plain FadeTo would also fit this pointer.
  FadeTo* out = FadeIn::create(0.1f)->reverse();
  ASSERT_NE(out, nullptr);
  EXPECT_NE(dynamic_cast<FadeOut*>(out), nullptr);
  EXPECT_NE(dynamic_cast<FadeIn*>(FadeOut::create(0.1f)->reverse()), nullptr);
  EXPECT_NE(dynamic_cast<Hide*>(Show::create()->reverse()), nullptr);
  EXPECT_NE(dynamic_cast<Show*>(Hide::create()->reverse()), nullptr);
}

// A "To" action knows its end but not where it will start, so there is nothing to return to.
// Callers get null and must check for it before putting the result in a sequence.
TEST(Actions, ToActionsHaveNoReverse) {
  Harness h;
  const std::function<FiniteTimeAction*()> rows[] = {
      [] { return MoveTo::create(1, Vec2()); },           [] { return ScaleTo::create(1, 2); },
      [] { return RotateTo::create(1, 10); },             [] { return FadeTo::create(1, 10); },
      [] { return BezierTo::create(1, BezierConfig{}); }, [] { return ProgressTo::create(1, 10); },
      // A composite with one such child cannot be reversed either.
      [] { return Sequence::create(Delay::create(1), MoveTo::create(1, Vec2())); },
  };
  for (const auto& make : rows) {
    // Cleared for each row, so that every refusal has to write its own line.
    h.log().clear();
    EXPECT_EQ(make()->reverse(), nullptr);
    EXPECT_TRUE(h.log().contains("reverse"));
  }
}

TEST(Actions, CloneIsAnUnstartedCopyThatRunsTheSame) {
  Harness h;
  Node* a = Node::create();
  Node* b = Node::create();
  Node* root = Node::create();
  root->addChild(a);
  root->addChild(b);
  h.show(root);
  auto* original = Sequence::create(MoveBy::create(0.2f, Vec2(50, 0)),
                                    Ease::create(EaseKind::SineOut, ScaleTo::create(0.2f, 3)));
  a->runAction(original);
  // After 0.1 s the first node is halfway through its move, so a clone that copied progress would
  // differ from a fresh one.
  h.step(6);
  // Cloned mid-run: the copy starts from scratch on its own node.
  b->runAction(original->clone());
  // 24 frames are the full 0.4 s of the clone with none to spare, and more than the 18 the
  // original still needs.
  h.step(24);
  EXPECT_EQ(a->runningActionCount(), 0u);
  ASSERT_EQ(b->runningActionCount(), 0u);
  expectPos(b, 50, 0);
  EXPECT_EQ(b->scaleX(), 3.0f);
  expectPos(a, 50, 0);
}

TEST(Actions, FactoriesRefuseInvalidArguments) {
  Harness h;
  EXPECT_EQ(MoveBy::create(-1, Vec2()), nullptr);
  // NaN needs its own case: a check for duration < 0 is false for it.
  EXPECT_EQ(Delay::create(std::nanf("")), nullptr);
  EXPECT_EQ(Blink::create(1, 0), nullptr);
  EXPECT_EQ(Repeat::create(Delay::create(1), 0), nullptr);
  EXPECT_EQ(Repeat::create(nullptr, 2), nullptr);
  EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
  EXPECT_EQ(Ease::create(EaseKind::SineIn, nullptr), nullptr);
  // One null child is enough to refuse the whole composite, rather than being skipped.
  EXPECT_EQ(Sequence::create({Delay::create(1), nullptr}), nullptr);
  EXPECT_EQ(Spawn::create({nullptr}), nullptr);
  // One line at least for each of the nine calls above; a new refusal added here should raise the
  // number.
  EXPECT_GE(h.log().lines().size(), 9u) << "each refusal is logged";
}

}  // namespace
