// The compositions the game builds, run frame by frame at 1/60 s.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "tests/engine/actions/ActionTestKit.h"

using namespace engine;

namespace {

// The node's state at the end of one frame, copied so that a check can look back at any moment of
// the run.
struct Sample {
  Vec2 position;
  float scaleX, scaleY, rotation;
  uint8_t opacity;
};

struct Trace {
  int frame = 0;                // the frame being stepped (1 = first step after runAction)
  std::vector<int> callFrames;  // frames on which the composition's Call ran
  std::vector<Sample> samples;  // after each frame; samples[f - 1] is frame f
  int doneFrame = -1;           // first frame after which the node had no action
  // Frames count from 1. Frame 0 or a frame past the end throws from vector::at instead of reading
  // a wrong sample.
  const Sample& at(int f) const { return samples.at(static_cast<size_t>(f - 1)); }
};

// One composition and what it must do. The runner calls setup, then build, steps the given number
// of frames, compares the call and done frames, and calls check last with the node as it ended up.
struct CompositionCase {
  const char* name;
  // May be null when the node's default state will do.
  std::function<void(Node*)> setup;
  std::function<Action*(Node*, Trace*)> build;
  // Larger than doneFrame in the finishing cases, so that a call repeated after the end would be
  // noticed.
  int frames;
  std::vector<int> callFrames;
  int doneFrame;  // -1: never finishes
  std::function<void(Node*, const Trace&)> check;
};

// Reads run->frame when the call fires, so the runner has to set the frame before it steps. The
// Trace is held by pointer and must outlive the action.
Call* markCall(Trace* run) {
  return Call::create([run] { run->callFrames.push_back(run->frame); });
}

// Built on first use and shared. The entries hold no node or trace of their own; both are handed
// to the functions for each run.
const std::vector<CompositionCase>& cases() {
  static const std::vector<CompositionCase> all = {
      {"button press",
       [](Node* n) { n->setScale(2, 0.5f); },
       [](Node*, Trace* run) {
         // The targets are absolute, hence 1.08 times each rest scale: 2.16 and 0.54. Twice 0.06 s
         // is 0.12 s or 7.2 frames, so the call and the end fall on frame 8.
         return Sequence::create(Ease::create(EaseKind::SineOut, ScaleTo::create(0.06f, 1.08f * 2, 1.08f * 0.5f)),
                                 Ease::create(EaseKind::BackOut, ScaleTo::create(0.06f, 2, 0.5f)), markCall(run));
       },
       12, {8}, 8,
       [](Node* n, const Trace& run) {
         EXPECT_EQ(n->scaleX(), 2.0f);
         EXPECT_EQ(n->scaleY(), 0.5f);
         // Grows towards 1.08x, then BackOut dips below the rest scale before settling.
         EXPECT_GT(run.at(3).scaleX, 2.15f);
         // Frame 6 is 0.1 s, two thirds into the second half, where the overshoot has carried the
         // scale below 2.
         EXPECT_LT(run.at(6).scaleX, 2.0f);
       }},
      {"popup show",
       [](Node* n) {
         n->setScale(0.5f);
         n->setOpacity(0);
       },
       [](Node*, Trace* run) {
         // Both children last 0.2 s, which is 12 frames, and the call fires in the frame that
         // completes them.
         return Sequence::create(Spawn::create(ScaleTo::create(0.2f, 1), FadeIn::create(0.2f)), markCall(run));
       },
       15, {12}, 12,
       [](Node* n, const Trace& run) {
         EXPECT_EQ(n->scaleX(), 1.0f);
         EXPECT_EQ(n->opacity(), 255);
         EXPECT_NEAR(run.at(6).scaleX, 0.75f, 1e-4);
         // Half of 255 is 127.5, so a tolerance of 1 accepts either way of rounding it.
         EXPECT_NEAR(run.at(6).opacity, 128, 1);
       }},
      {"popup close removes itself then calls into itself",
       nullptr,
       [](Node* n, Trace* run) {
         return Sequence::create(Spawn::create(ScaleTo::create(0.2f, 0.1f), FadeOut::create(0.2f)),
                                 Call::create([n, run] {
                                   run->callFrames.push_back(run->frame);
                                   // Clean-up stops the node's actions while one of them is
                                   // executing this very closure. The closure and its captures
                                   // have to survive until it returns, and the runner's RefPtr
                                   // keeps the node itself alive.
                                   n->removeFromParent(true);
                                   n->setName("closed");  // the dialog keeps using its fields
                                   n->setPosition(n->position() + Vec2(1, 0));
                                 }));
       },
       15, {12}, 12,
       [](Node* n, const Trace&) {
         EXPECT_EQ(n->parent(), nullptr);
         EXPECT_EQ(n->name(), "closed");
         EXPECT_EQ(n->scaleX(), 0.1f);  // exactly: not 1 + (0.1 - 1) in floats
         EXPECT_EQ(n->opacity(), 0);
       }},
      {"tap bounce",
       nullptr,
       [](Node*, Trace*) {
         // The factors cancel: 0.85 * (1 / 0.85) = 1. The first half takes 9 frames, and the total
         // of 22.2 frames rounds up to 23.
         return Sequence::create(Ease::create(EaseKind::SineOut, ScaleBy::create(0.15f, 0.85f)),
                                 Ease::create(EaseKind::BounceOut, ScaleBy::create(0.22f, 1 / 0.85f)));
       },
       26, {}, 23,  // 0.37 s
       [](Node* n, const Trace& run) {
         EXPECT_NEAR(run.at(9).scaleX, 0.85f, 1e-6);  // the first half ends on frame 9 exactly
         EXPECT_NEAR(n->scaleX(), 1.0f, 1e-6);
         EXPECT_NEAR(n->scaleY(), 1.0f, 1e-6);
       }},
      {"fly-in",
       nullptr,
       [](Node*, Trace* run) {
         // The stages last 0.3, 0.2 and 0.5 s, so they end on frames 18, 30 and 60. The second
         // ScaleBy multiplies what the first reached: 1 * 2 * 0.6 = 1.2.
         return Sequence::create(
             Ease::create(EaseKind::SineOut,
                          Spawn::create(MoveBy::create(0.3f, Vec2(200, 100)), ScaleBy::create(0.3f, 2))),
             Delay::create(0.2f),
             Spawn::create(ScaleBy::create(0.5f, 0.6f),
                           BezierTo::create(0.5f, {Vec2(300, 300), Vec2(500, 300), Vec2(600, 0)})),
             markCall(run));
       },
       64, {60}, 60,
       [](Node* n, const Trace& run) {
         EXPECT_NEAR(run.at(18).position.x, 200, 1e-3);
         EXPECT_NEAR(run.at(18).position.y, 100, 1e-3);
         EXPECT_FLOAT_EQ(run.at(18).scaleX, 2);
         EXPECT_NEAR(run.at(29).position.x, 200, 1e-3);  // held through the delay
         // Frame 45 is halfway along the curve, which starts at y = 100 and ends at y = 0; a
         // straight path would be at 50 here.
         EXPECT_GT(run.at(45).position.y, 100);          // the curve bulges upwards
         EXPECT_NEAR(n->position().x, 600, 1e-3);
         EXPECT_NEAR(n->position().y, 0, 1e-3);
         EXPECT_FLOAT_EQ(n->scaleX(), 1.2f);
       }},
      {"merge preview",
       [](Node* n) { n->setPosition(Vec2(50, 50)); },
       [](Node*, Trace*) {
         // Each half takes 30 frames and the two offsets cancel, so y goes 50, 62, 50 in every
         // 60-frame cycle. Any error left by a cycle would add up and show on frames 90 and 120.
         Action* a = RepeatForever::create(Sequence::create(Ease::create(EaseKind::SineIn, MoveBy::create(0.5f, Vec2(0, 12))),
                                                            Ease::create(EaseKind::SineOut, MoveBy::create(0.5f, Vec2(0, -12)))));
         // The tag goes on the outermost action, as that is the one the node runs and can find by
         // tag.
         a->setTag(99);
         return a;
       },
       120, {}, -1,
       [](Node* n, const Trace& run) {
         EXPECT_NEAR(run.at(30).position.y, 62, 1e-3);
         EXPECT_NEAR(run.at(60).position.y, 50, 1e-3);
         EXPECT_NEAR(run.at(90).position.y, 62, 1e-3);
         EXPECT_NEAR(run.at(120).position.y, 50, 1e-3);
         // Half the time of a SineIn gives 1 - cos(45 degrees) = 0.2929 of the distance, so y is
         // about 53.5.
         EXPECT_NEAR(run.at(15).position.y, 50 + 12 * 0.2928932f, 1e-3);  // SineIn at half the rise
         ASSERT_NE(n->actionWithTag(99), nullptr);
         // Stopped by hand because the repetition has no end; this is why doneFrame is -1.
         n->stopActionsWithTag(99);
         EXPECT_EQ(n->runningActionCount(), 0u);
       }},
      {"hint pulse",
       nullptr,
       [](Node*, Trace* run) {
         // A cycle is 0.1 + 0.1 s or 12 frames, so the call at its end fires on 12, 24 and 36. As
         // the last child it also shares its final frame with the end of the Repeat.
         return Repeat::create(Sequence::create(ScaleTo::create(0.1f, 1.2f), ScaleTo::create(0.1f, 1), markCall(run)), 3);
       },
       40, {12, 24, 36}, 36,
       [](Node* n, const Trace& run) {
         EXPECT_NEAR(run.at(6).scaleX, 1.2f, 1e-5);
         EXPECT_NEAR(run.at(18).scaleX, 1.2f, 1e-5);  // the second cycle rises again
         EXPECT_EQ(n->scaleX(), 1.0f);
       }},
      {"fan",
       nullptr,
       [](Node*, Trace*) { return Ease::create(EaseKind::BackInOut, RotateBy::create(0.45f, 90)); },
       30, {}, 27,
       [](Node* n, const Trace& run) {
         // Scans all frames for the extremes, so the check does not depend on which frame the
         // swing peaks in.
         float lo = 0, hi = 0;
         for (const auto& s : run.samples) {
           lo = std::min(lo, s.rotation);
           hi = std::max(hi, s.rotation);
         }
         EXPECT_LT(lo, -1.0f);  // swings back first
         EXPECT_GT(hi, 91.0f);  // and past the end
         EXPECT_EQ(n->rotation(), 90.0f);
       }},
      {"slide-in bouncing",
       [](Node* n) { n->setPosition(Vec2(100, 400)); },
       [](Node*, Trace*) { return Ease::create(EaseKind::BounceIn, MoveBy::create(0.25f, Vec2(0, -300))); },
       18, {}, 15,
       [](Node* n, const Trace&) {
         EXPECT_NEAR(n->position().x, 100, 1e-4);
         EXPECT_NEAR(n->position().y, 100, 1e-3);
       }},
      {"slide-in smooth",
       [](Node* n) { n->setPosition(Vec2(100, 400)); },
       [](Node*, Trace*) { return Ease::create(EaseKind::SineOut, MoveBy::create(0.25f, Vec2(-200, 0))); },
       18, {}, 15,
       [](Node* n, const Trace& run) {
         // Compares neighbouring frames, so a stall or a step back anywhere fails even though the
         // end point is right. It starts at 2 because frame 1 has no predecessor in the samples.
         for (int f = 2; f <= 15; ++f) EXPECT_LT(run.at(f).position.x, run.at(f - 1).position.x);
         EXPECT_NEAR(n->position().x, -100, 1e-3);
       }},
  };
  return all;
}

TEST(Compositions, RunFrameByFrame) {
  for (const auto& c : cases()) {
    SCOPED_TRACE(c.name);
    Harness h;
    Node* root = Node::create();
    RefPtr<Node> node = Node::create();  // kept: some cases remove it from the tree
    root->addChild(node);
    h.show(root);
    // Has to come before runAction, since the relative moves and the scales start from the state
    // set here.
    if (c.setup) c.setup(node);
    Trace run;
    node->runAction(c.build(node, &run));
    for (int f = 1; f <= c.frames; ++f) {
      // Set ahead of the step because the calls made during it record this number.
      run.frame = f;
      h.step();
      run.samples.push_back({node->position(), node->scaleX(), node->scaleY(), node->rotation(), node->opacity()});
      // Keeps the first idle frame; a composition that runs on leaves the initial -1.
      if (run.doneFrame < 0 && node->runningActionCount() == 0) run.doneFrame = f;
    }
    EXPECT_EQ(run.callFrames, c.callFrames);
    EXPECT_EQ(run.doneFrame, c.doneFrame);
    c.check(node, run);
  }
}

TEST(Compositions, ChainOfInstantActionsRunsInOneFrame) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<int> frames;
  int frame = 0;
  // Makes a new Call every time, since each place in the sequence needs an action of its own.
  auto mark = [&] { return Call::create([&] { frames.push_back(frame); }); };
  // The first five children take no time and complete in frame 1 together with the start of the
  // delay. Its 0.05 s are three frames, and everything behind it runs in frame 3, the frame that
  // ends it.
  node->runAction(Sequence::create({mark(), Place::create(Vec2(4, 4)), mark(), Hide::create(), mark(),
                                    Delay::create(0.05f), mark(), Show::create(), mark()}));
  for (frame = 1; frame <= 5; ++frame) h.step();
  EXPECT_EQ(frames, (std::vector<int>{1, 1, 1, 3, 3}));
  EXPECT_TRUE(node->isVisible());
  EXPECT_EQ(node->position(), Vec2(4, 4));
}

TEST(Compositions, LeftoverTimeCarriesIntoTheNextChild) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<float> second;
  // The first child ends 0.03 s into the 0.1 s frame: the rest belongs to the second.
  node->runAction(Sequence::create(Delay::create(0.07f), testkit::RecordingAction::create(0.2f, &second)));
  h.step(1, 0.1);
  ASSERT_EQ(second.size(), 1u);
  // 0.03 s of a 0.2 s action is 0.15. Starting the child from zero in the next frame would give no
  // update here at all.
  EXPECT_NEAR(second[0], 0.15f, 1e-5);
  // Repeat restarts its action with the leftover of the finished cycle.
  std::vector<float> cycles;
  int starts = 0;
  node->runAction(Repeat::create(testkit::RecordingAction::create(0.1f, &cycles, &starts), 3));
  // 0.25 s covers two cycles of 0.1 s and half of a third, giving the updates 1, 1 and 0.5 from
  // three starts.
  h.step(1, 0.25);
  EXPECT_EQ(starts, 3);
  ASSERT_EQ(cycles.size(), 3u);
  EXPECT_EQ(cycles[0], 1.0f);
  EXPECT_EQ(cycles[1], 1.0f);
  EXPECT_NEAR(cycles[2], 0.5f, 1e-5);
  // The third cycle needs just 0.05 s more; the remaining 0.2 s must not start a fourth.
  h.step(1, 0.25);
  EXPECT_EQ(cycles.back(), 1.0f);
  EXPECT_EQ(starts, 3) << "no cycle beyond the third";
}

TEST(Compositions, SpawnGivesTheShorterChildrenUpdateOneOnceAndWaits) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<float> shortOne, longOne;
  node->runAction(Spawn::create(testkit::RecordingAction::create(0.1f, &shortOne),
                                testkit::RecordingAction::create(0.3f, &longOne)));
  h.step(20);
  // The short child ends on frame 6 while the long one runs to frame 18. It must not be handed a
  // further 1 in the twelve frames between.
  EXPECT_EQ(std::count(shortOne.begin(), shortOne.end(), 1.0f), 1);
  EXPECT_EQ(shortOne.size(), 6u);
  EXPECT_EQ(longOne.size(), 18u);
  EXPECT_EQ(longOne.back(), 1.0f);
  EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST(Compositions, EachSequenceChildCapturesItsStartWhenItsTurnComes) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->setScale(1);
  // The second ScaleBy must start from what the first reached, not from the run-time scale.
  node->runAction(Sequence::create(ScaleBy::create(0.1f, 2), Delay::create(0.1f), ScaleBy::create(0.1f, 3)));
  // The first ScaleBy takes six frames, so eight steps end two frames into the delay. The scale
  // set next is the base of the last child: 5 * 3 = 15, whereas a base captured at the start would
  // give another result.
  h.step(8);
  node->setScale(5);  // changed during the delay: the second child starts from here
  h.step(12);
  EXPECT_FLOAT_EQ(node->scaleX(), 15);
}

TEST(Compositions, EasedSequenceDeliversEveryCallOnceDespiteOvershoot) {
  // BackInOut leaves [0, 1] at both ends; the children still finish once each, in order.
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<std::string> log;
  node->runAction(Ease::create(EaseKind::BackInOut,
                               Sequence::create(testkit::logCall(&log, "start"), MoveBy::create(0.2f, Vec2(10, 0)),
                                                testkit::logCall(&log, "mid"), MoveBy::create(0.2f, Vec2(0, 10)),
                                                testkit::logCall(&log, "end"))));
  // The moves total 0.4 s, or 24 frames. The eased progress goes past 1 and comes back, which must
  // not fire a call a second time.
  h.step(30);
  EXPECT_EQ(log, (std::vector<std::string>{"start", "mid", "end"}));
  EXPECT_NEAR(node->position().x, 10, 1e-3);
  EXPECT_NEAR(node->position().y, 10, 1e-3);
}

TEST(Compositions, RepeatForeverCarriesTimeAndRunsAnInstantCycleOncePerFrame) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  int calls = 0;
  // An action without duration uses up no time, so a loop that ran until the frame was spent would
  // not return. One run per frame is the limit.
  node->runAction(RepeatForever::create(Call::create([&calls] { ++calls; })));
  h.step(5);
  EXPECT_EQ(calls, 5);
  // A long frame runs every cycle it covers, then continues with the leftover.
  std::vector<float> updates;
  int starts = 0;
  node->runAction(RepeatForever::create(testkit::RecordingAction::create(0.1f, &updates, &starts)));
  h.step(1, 0.35);
  // 0.35 s holds three full cycles of 0.1 s and half of a fourth: four starts, three updates of 1
  // and a last one of 0.5.
  EXPECT_EQ(starts, 4);
  ASSERT_EQ(updates.size(), 4u);
  EXPECT_EQ(std::count(updates.begin(), updates.end(), 1.0f), 3);
  EXPECT_NEAR(updates.back(), 0.5f, 1e-4);
}

TEST(Compositions, EasedCompositesPassTheOvershootToTheirLastChild) {
  struct Row {
    const char* name;
    std::function<FiniteTimeAction*()> make;
  };
  // All three last 0.3 s and end at scale 2 when started from 1.28; for the Repeat that is 1.28 *
  // 1.25 * 1.25 = 2.
  const Row rows[] = {
      {"Sequence", [] { return Sequence::create(Delay::create(0.1f), ScaleTo::create(0.2f, 2)); }},
      {"Spawn", [] { return Spawn::create(Delay::create(0.1f), ScaleTo::create(0.3f, 2)); }},
      {"Repeat", [] { return Repeat::create(ScaleBy::create(0.15f, 1.25f), 2); }},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    node->setScale(1.28f);
    node->runAction(Ease::create(EaseKind::BackOut, row.make()));
    float peak = 0;
    for (int f = 0; f < 20; ++f) {
      h.step();
      peak = std::max(peak, node->scaleX());
    }
    ASSERT_EQ(node->runningActionCount(), 0u);
    // A composite that held its last child at 1 would peak at 2 exactly, so the margin shows that
    // the overshoot got through.
    EXPECT_GT(peak, 2.03f) << "BackOut swings past the end before settling";
    EXPECT_NEAR(node->scaleX(), 2, 1e-5);
  }
}

}  // namespace
