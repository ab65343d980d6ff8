/*
 * Pins down how actions are stored, stepped, paused and dropped by running real actions on nodes
 * for whole frames and reading back counts, properties and logs. Every test builds its own
 * Harness, shows a node and then advances frames with step(); the last one drives a private
 * ActionManager by hand instead. A default frame is 1/60 s, so 0.5 s means 30 steps, and the
 * expected frame numbers follow from that. The later tests re-enter the manager from calls and
 * stop() hooks, where the order in which actions were run decides which entries are hit.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/ActionManager.h"
#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "tests/engine/actions/ActionTestKit.h"

using namespace engine;
using testkit::logCall;

namespace {

// Returns the pointer it was given, so the tag is in place before runAction sees the action and
// the whole thing fits in one expression.
Action* tagged(Action* a, int tag) {
  a->setTag(tag);
  return a;
}

// Rises 5 and falls 5 in a 12-frame cycle with no net movement. It does not end by itself, so a
// pulse that disappears has been stopped.
Action* pulse() {
  return RepeatForever::create(Sequence::create(MoveBy::create(0.1f, Vec2(0, 5)), MoveBy::create(0.1f, Vec2(0, -5))));
}

TEST(ActionManager, StopActionsWithTagStopsEveryTaggedAction) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  // The same tagged pulse started twice, plus actions that must survive.
  node->runAction(tagged(pulse(), 99));
  node->runAction(tagged(pulse(), 99));
  node->runAction(tagged(RotateBy::create(1, 90), 7));
  node->runAction(ScaleTo::create(1, 2));
  // Three frames are 0.05 s, half of the first rise, so both pulses are caught in mid-move.
  h.step(3);
  node->stopActionsWithTag(99);
  EXPECT_EQ(node->runningActionCount(), 2u);
  EXPECT_EQ(node->actionWithTag(99), nullptr);
  EXPECT_NE(node->actionWithTag(7), nullptr);
  const float y = node->position().y;
  // Three frames plus ten is frame 13, one frame into the second rise, while y was read three
  // frames into the first. A surviving pulse would therefore be at another height and could not
  // pass by coincidence.
  h.step(10);
  EXPECT_EQ(node->position().y, y) << "no pulse moves the node any more";
  EXPECT_GT(node->rotation(), 0.0f);
}

TEST(ActionManager, StopActionWithTagStopsOnlyTheFirst) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  Action* first = node->runAction(tagged(pulse(), 99));
  Action* second = node->runAction(tagged(pulse(), 99));
  // With two matches the lookup yields the one run first, the same one that stopActionWithTag
  // takes below.
  EXPECT_EQ(node->actionWithTag(99), first);
  node->stopActionWithTag(99);
  EXPECT_EQ(node->runningActionCount(), 1u);
  EXPECT_EQ(node->actionWithTag(99), second);
}

// An untagged action carries -1, so accepting it as a tag would let stopActionsWithTag(-1) take
// down every untagged action on the node. Both stops and the lookup must refuse it and leave the
// Delay running.
TEST(ActionManager, TagMinusOneIsRefused) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->runAction(Delay::create(1));  // untagged: -1
  node->stopActionsWithTag(-1);
  node->stopActionWithTag(-1);
  EXPECT_EQ(node->actionWithTag(-1), nullptr);
  EXPECT_EQ(node->runningActionCount(), 1u);
  EXPECT_TRUE(h.log().contains("-1 is not a tag"));
}

TEST(ActionManager, RunningActionCountIncludesPausedAndNotYetSteppedActions) {
  struct Row {
    const char* name;
    // Called after the MoveBy has been run on the node, which is why the first row has nothing to
    // do.
    std::function<void(Harness&, Node* root, Node* node)> arrange;
    size_t count;
    bool advanced;  // whether the MoveBy moved the node
  };
  const Row rows[] = {
      {"not yet stepped", [](Harness&, Node*, Node*) {}, 1, false},
      {"stepping", [](Harness& h, Node*, Node*) { h.step(2); }, 1, true},
      {"paused node",
       [](Harness& h, Node*, Node* n) {
         n->pause();
         h.step(5);
       },
       1, false},
      {"removed without clean-up",
       [](Harness& h, Node*, Node* n) {
         // Without clean-up the action stays registered, but the node is no longer running, so
         // five frames leave it at its start.
         n->removeFromParent(false);
         h.step(5);
       },
       1, false},
      {"removed with clean-up", [](Harness& h, Node*, Node* n) { n->removeFromParent(true); }, 0, false},
      {"finished", [](Harness& h, Node*, Node*) { h.step(31); }, 0, true},
      {"stopped", [](Harness&, Node*, Node* n) { n->stopAllActions(); }, 0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Node* root = Node::create();
    // Held here because two rows take the node out of the tree and its count and position are
    // still read afterwards.
    RefPtr<Node> node = Node::create();
    root->addChild(node);
    h.show(root);
    // Takes 30 frames; the "finished" row steps 31, so it does not depend on the exact last frame.
    node->runAction(MoveBy::create(0.5f, Vec2(10, 0)));
    row.arrange(h, root, node);
    EXPECT_EQ(node->runningActionCount(), row.count);
    EXPECT_EQ(node->position().x > 0, row.advanced);
  }
}

TEST(ActionManager, ADetachedNodeCountsItsActionsBeforeItEverRuns) {
  Harness h;
  Node* root = Node::create();
  h.show(root);
  RefPtr<Node> node = Node::create();  // not added yet: not running
  node->runAction(FadeOut::create(0.1f));
  node->runAction(Delay::create(0.1f));
  // Ten frames are more than the six either action needs, so both would be gone if a detached node
  // were stepped.
  h.step(10);
  EXPECT_EQ(node->runningActionCount(), 2u);
  EXPECT_EQ(node->opacity(), 255) << "nothing steps on a node that is not running";
  // Added to the tree later, the actions run from where they were.
  root->addChild(node);
  // Six frames are exactly 0.1 s: this suffices only if the first frame after joining counts in
  // full and no action has lost or gained time while detached.
  h.step(6);
  EXPECT_EQ(node->opacity(), 0);
  EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST(ActionManager, PauseResumeLosesNoTime) {
  Harness h;
  Node* root = Node::create();
  Node* paused = Node::create();
  Node* twin = Node::create();
  Node* child = Node::create();
  root->addChild(paused);
  root->addChild(twin);
  paused->addChild(child);
  h.show(root);
  // The child runs the same move as its parent, so a pause that spread down the tree would leave
  // it behind the twin.
  for (Node* n : {paused, twin, child}) n->runAction(MoveBy::create(0.5f, Vec2(100, 0)));
  h.step(10);
  paused->pause();
  h.step(10);
  EXPECT_FLOAT_EQ(child->position().x, twin->position().x) << "pause is not recursive";
  paused->resume();
  // The twin has now had 30 frames and is done, while the paused node has had 10 + 10 = 20, about
  // 67 of its 100 units. The last ten frames below make up exactly what the pause held back.
  h.step(10);
  EXPECT_FLOAT_EQ(twin->position().x, 100);
  EXPECT_LT(paused->position().x, 100);
  h.step(10);
  EXPECT_FLOAT_EQ(paused->position().x, 100);
}

TEST(ActionManager, ReparentedMidMoveArrivesWithItsTwin) {
  Harness h;
  Node* root = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* moved = Node::create();
  Node* twin = Node::create();
  root->addChild(a);
  root->addChild(b);
  a->addChild(moved);
  root->addChild(twin);
  h.show(root);
  moved->runAction(MoveTo::create(0.5f, Vec2(90, 30)));
  twin->runAction(MoveTo::create(0.5f, Vec2(90, 30)));
  // -1 means not finished yet; the loop stores the first frame that leaves the node without
  // actions and then keeps that value.
  int movedDone = -1, twinDone = -1;
  // Ten frames more than the move needs, so a late arrival shows up as a frame number rather than
  // as -1.
  for (int f = 1; f <= 40; ++f) {
    if (f == 12) {
      // Both calls fall between frames 11 and 12, so no frame passes while the node is detached.
      // Passing false keeps the action; a clean-up here would drop it and the node would stop
      // short.
      moved->removeFromParent(false);
      b->addChild(moved);
    }
    h.step();
    if (movedDone < 0 && moved->runningActionCount() == 0) movedDone = f;
    if (twinDone < 0 && twin->runningActionCount() == 0) twinDone = f;
  }
  EXPECT_EQ(movedDone, 30);
  EXPECT_EQ(movedDone, twinDone);
  EXPECT_EQ(moved->position(), twin->position());
}

TEST(ActionManager, StepsTargetsInOrderOfTheirFirstActionAndActionsInRunOrder) {
  Harness h;
  Node* root = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  root->addChild(a);
  root->addChild(b);  // tree order does not matter
  h.show(root);
  std::vector<std::string> log;
  b->runAction(logCall(&log, "b1"));
  a->runAction(logCall(&log, "a1"));
  b->runAction(logCall(&log, "b2"));
  h.step();
  // b2 was run after a1 but comes before it: all actions of one target are stepped together, and b
  // took its place in the order with b1.
  EXPECT_EQ(log, (std::vector<std::string>{"b1", "b2", "a1"}));
  // Once both are idle, the order is set afresh by the next first action.
  log.clear();
  a->runAction(logCall(&log, "a"));
  b->runAction(logCall(&log, "b"));
  h.step();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "b"}));
}

TEST(ActionManager, ActionsRunDuringTheActionPhaseWaitForTheNextFrame) {
  Harness h;
  Node* root = Node::create();
  Node* a = Node::create();
  Node* b = Node::create();
  root->addChild(a);
  root->addChild(b);
  h.show(root);
  std::vector<std::string> log;
  // The closures read this variable when they fire, so each log entry carries the frame in which
  // the call ran, not the one in which it was made.
  int frame = 0;
  // a got its action first, so b is stepped after a in every frame.
  a->runAction(Call::create([&] {
    log.push_back("setup@" + std::to_string(frame));
    // The zero delay must not let the call slip into frame 1; in frame 2 the delay and the call
    // both complete within one step.
    a->runAction(Sequence::create(Delay::create(0), Call::create([&] { log.push_back("own@" + std::to_string(frame)); })));
    // b is still to be stepped in this same frame, so without the waiting rule this would log
    // other@1.
    b->runAction(Call::create([&] { log.push_back("other@" + std::to_string(frame)); }));
  }));
  // Gives b an entry before the first frame. Without it b would have nothing to step in frame 1,
  // and the case of adding to a target that is still to come would not be covered.
  b->runAction(Delay::create(10));
  for (frame = 1; frame <= 3; ++frame) h.step();
  EXPECT_EQ(log, (std::vector<std::string>{"setup@1", "own@2", "other@2"}));
}

TEST(ActionManager, ActionsRegisteredInAnyPhaseOfAFrameFirstStepInTheNext) {
  enum class From { BetweenFrames, Input, Update, Timer, Queue };
  const std::pair<From, const char*> rows[] = {{From::BetweenFrames, "between frames"},
                                               {From::Input, "input"},
                                               {From::Update, "every-frame schedule"},
                                               {From::Timer, "timer"},
                                               {From::Queue, "main-thread queue"}};
  for (const auto& [from, name] : rows) {
    SCOPED_TRACE(name);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    Director& d = Director::instance();
    // Zero stands for "not happened", which the ASSERT below uses to tell a phase that did not
    // fire from one that fired late.
    uint64_t registeredIn = 0, ranIn = 0;
    // Stays zero for the phases inside a frame, where the answer is derived from registeredIn + 1
    // instead.
    uint64_t expected = 0;
    auto run = [&] {
      registeredIn = d.frameNumber();
      node->runAction(Call::create([&] { ranIn = d.frameNumber(); }));
    };
    switch (from) {
      case From::BetweenFrames:
        run();
        expected = d.frameNumber() + 1;  // the frame about to start
        break;
      case From::Input:
        d.queueInput(run);
        expected = d.frameNumber() + 1;  // input belongs to the gap before that frame
        break;
      case From::Update:
        // The schedule fires in every frame; without the guard later runs would overwrite both
        // frame numbers.
        node->schedule([&](float) {
          if (!registeredIn) run();
        }, "probe");
        break;
      case From::Timer: node->scheduleOnce([&](float) { run(); }, 0, "probe"); break;
      case From::Queue: d.mainQueue().post(run); break;
    }
    h.step(4);
    ASSERT_NE(registeredIn, 0u);
    EXPECT_EQ(ranIn, expected ? expected : registeredIn + 1);
  }
}

TEST(ActionManager, RefusesNullAndDoubleRuns) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<float> updates;
  Action* a = testkit::RecordingAction::create(1, &updates);
  node->runAction(a);
  // Same action on the same node again: it must be logged and ignored, or one frame would record
  // two updates.
  Director::instance().actions().addAction(a, node);
  Director::instance().actions().addAction(nullptr, node);
  Director::instance().actions().addAction(Delay::create(1), nullptr);
  EXPECT_EQ(node->runningActionCount(), 1u);
  h.step();
  EXPECT_EQ(updates.size(), 1u) << "one entry, one step per frame";
  EXPECT_TRUE(h.log().contains("already running"));
  EXPECT_EQ(h.log().count("is null"), 2);
}

TEST(ActionManager, ANodeDestroyedDuringTheUpdateIsNotTouchedAgain) {
  Harness h;
  Node* node = Node::create();
  RefPtr<Node> doomed = Node::create();  // outside the tree; after show() held only here
  h.show(node);
  // The test relies on this handle being the sole owner; with another reference, reset() below
  // would not destroy the node.
  ASSERT_EQ(doomed->referenceCount(), 1);
  WeakPtr<Node> watch(doomed.get());
  // Captured by reference on purpose: a copied RefPtr would keep the node alive. The reset happens
  // while the manager is in the middle of its update.
  node->runAction(Call::create([&doomed] { doomed.reset(); }));
  doomed->runAction(Delay::create(1));  // its entry comes after the node's
  h.step();
  EXPECT_TRUE(watch.expired());
  h.step();
  EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST(ActionManager, AnActionReleasedByTheManagerMayDestroyItsCapturedNode) {
  // Dropping a finished action frees its Call, whose capture holds the last reference to a
  // node with actions of its own: the manager is re-entered while it sweeps.
  Harness h;
  Node* node = Node::create();
  RefPtr<Node> captured = Node::create();
  h.show(node);  // drains the pool: only our handle is left
  captured->runAction(Delay::create(5));
  WeakPtr<Node> watch(captured.get());
  // The init-capture copies the handle, so once captured is reset the closure inside the Call is
  // the last owner.
  node->runAction(Call::create([keep = captured] {}));
  captured.reset();
  ASSERT_FALSE(watch.expired());
  h.step();
  EXPECT_TRUE(watch.expired());
  // The manager must still be able to run a frame after an entry was removed under its sweep.
  h.step();
}

// An action whose stop() runs the given code first, as a game action that stops its partner
// or removes its node.
class StopHook : public IntervalAction {
 public:
  static StopHook* create(std::function<void()> onStop) { return engine::create<StopHook>(std::move(onStop)); }
  bool init(std::function<void()> onStop) {
    onStop_ = std::move(onStop);
    // Ten seconds is far longer than the few frames stepped here, so stop() is reached through an
    // explicit stop or clean-up and not by finishing.
    return initWithDuration(10);
  }
  void stop() override {
    // The closure is moved into a local before the call, so the code that is running does not
    // depend on the member. The hook runs ahead of the base stop(), while the action still counts
    // as being stopped.
    if (auto fn = std::move(onStop_)) fn();
    IntervalAction::stop();
  }
  StopHook* clone() const override { return create(onStop_); }
  StopHook* reverse() const override { return clone(); }

 private:
  std::function<void()> onStop_;
};

// A panel that fades in whenever it is shown, including by Blink::stop restoring it.
class FadingPanel : public Node {
 public:
  static FadingPanel* create() { return engine::create<FadingPanel>(); }
  // Starts a fade for every call with true, without asking whether the node was visible already.
  void setVisible(bool visible) override {
    Node::setVisible(visible);
    if (visible) runAction(FadeIn::create(0.2f));
  }
};

TEST(ActionManager, StopLoopsStopEveryActionWhateverTheStopsDo) {
  struct Row {
    const char* name;
    // Runs the actions on node and stops them; left: what still runs afterwards.
    std::function<void(Node* node)> run;
    size_t left;
    bool detached;
  };
  const Row rows[] = {
      {"stop() stops its partner during stopAllActions",
       [](Node* n) {
         Action* partner = Delay::create(10);
         // The hook is run before its partner, so it is stopped first and removes an entry the
         // loop has not reached. The third action shows that the loop then skips nothing.
         n->runAction(StopHook::create([n, partner] { n->stopAction(partner); }));
         n->runAction(partner);
         n->runAction(Delay::create(10));
         n->stopAllActions();
       },
       0, false},
      {"stop() stops its partner, then removes the node",
       [](Node* n) {
         Action* partner = Delay::create(10);
         n->runAction(StopHook::create([n, partner] {
           n->stopAction(partner);
           n->removeFromParent();
         }));
         n->runAction(partner);
         n->runAction(Delay::create(10));
         n->stopAllActions();
       },
       0, true},
      {"removal with clean-up, a stop() restarting a fade",
       [](Node* n) {
         auto* panel = FadingPanel::create();
         n->addChild(panel);
         // Stopping the Blink makes the panel visible again, which starts a new FadeIn in the
         // middle of the clean-up.
         panel->runAction(Blink::create(1, 2));
         panel->removeFromParent(true);
         EXPECT_EQ(panel->runningActionCount(), 0u) << "clean-up stops what a stop started";
       },
       0, false},
      {"stopActionsWithTag, a stop() stopping a tagged partner",
       [](Node* n) {
         Action* partner = tagged(Delay::create(10), 5);
         // Three actions carry tag 5 and the hook removes the second while the first is being
         // stopped; the untagged Delay is the one left.
         n->runAction(tagged(StopHook::create([n, partner] { n->stopAction(partner); }), 5));
         n->runAction(partner);
         n->runAction(tagged(Delay::create(10), 5));
         n->runAction(Delay::create(10));  // untagged: stays
         n->stopActionsWithTag(5);
         EXPECT_EQ(n->actionWithTag(5), nullptr);
       },
       1, false},
      {"stopActionWithTag, a stop() stopping its partner and removing the node",
       [](Node* n) {
         // The partner has no tag, so it goes through the hook and not through the tag search.
         Action* partner = Delay::create(10);
         n->runAction(tagged(StopHook::create([n, partner] {
           n->stopAction(partner);
           n->removeFromParent();
         }), 5));
         n->runAction(partner);
         n->stopActionWithTag(5);
       },
       0, true},
      {"stop() clearing the manager",
       [](Node* n) {
         n->runAction(StopHook::create([] { Director::instance().actions().clear(); }));
         n->runAction(Delay::create(10));
         n->stopAllActions();
       },
       0, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    Node* root = Node::create();
    RefPtr<Node> node = Node::create();
    root->addChild(node);
    h.show(root);
    row.run(node.get());
    EXPECT_EQ(node->runningActionCount(), row.left);
    EXPECT_EQ(node->parent() == nullptr, row.detached);
    // Three more frames would bring out an action that was merely hidden from the count or added
    // late by a stop.
    h.step(3);
    EXPECT_EQ(node->runningActionCount(), row.left);
  }
}

TEST(ActionManager, ClearDropsEverythingWithoutStopping) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  // Separate from the Director's manager, so nothing but the explicit update() below advances
  // these actions.
  ActionManager manager;
  manager.addAction(Blink::create(1, 2), node);
  manager.addAction(Delay::create(1), node);
  // Two blinks in 1 s make slices of 0.5 s, so 0.1 s lies in the first slice and both actions are
  // unfinished.
  manager.update(0.1f);  // the hidden half of the first slice
  ASSERT_FALSE(node->isVisible());
  EXPECT_EQ(manager.runningActionCount(node), 2u);
  manager.clear();
  EXPECT_EQ(manager.runningActionCount(node), 0u);
  EXPECT_FALSE(node->isVisible()) << "clear() must not call back into targets (stop would show it)";
}

}  // namespace
