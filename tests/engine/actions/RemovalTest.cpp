// Actions stopped from inside callbacks: nothing after the stop runs, nothing is freed early.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "tests/engine/actions/ActionTestKit.h"

using namespace engine;
using testkit::logCall;

namespace {

// Two sibling nodes under a root in a running scene. `first` gets its action first, so it
// steps before `second` in every frame.
struct World {
  Node* root;
  Node* first;
  Node* second;
  std::vector<std::string> log;
  // Filled in by the row whose Call has to name its own Sequence. The pointer does not exist yet
  // when that Call is built, so the callback reads it from here when it runs.
  Action* saved = nullptr;
};

// One scenario: arrange sets up the actions on a fresh World, the test steps 30 frames, then the
// log must equal expected exactly, so an extra entry fails as surely as a missing one.
struct RemovalRow {
  const char* name;
  std::function<void(World&)> arrange;  // runs the actions
  std::vector<std::string> expected;    // the log after 30 frames
  std::function<void(World&)> check;    // optional, on the kept nodes
};

TEST(RemovalDuringSequence, LaterStepsNeverRun) {
  const RemovalRow rows[] = {
      {"RemoveSelf mid-sequence",
       [](World& w) {
         // The first delay ends after 6 frames and the second would end after 12, so "late" has
         // ample time to show up within the 30 frames if the removal fails to stop the sequence.
         w.first->runAction(Sequence::create(Delay::create(0.1f), logCall(&w.log, "before"), RemoveSelf::create(),
                                             logCall(&w.log, "after"), Delay::create(0.1f), logCall(&w.log, "late")));
       },
       {"before"},
       [](World& w) {
         EXPECT_EQ(w.first->parent(), nullptr);
         EXPECT_EQ(w.first->runningActionCount(), 0u);
       }},
      {"RemoveSelf without clean-up still stops stepping",
       [](World& w) {
         // Passing false detaches the node but leaves its actions attached. The sequence is
         // therefore still counted below, although "after" would have been due 3 frames later.
         w.first->runAction(Sequence::create(logCall(&w.log, "before"), RemoveSelf::create(false),
                                             Delay::create(0.05f), logCall(&w.log, "after")));
       },
       {"before"},
       [](World& w) {
         EXPECT_EQ(w.first->parent(), nullptr);
         EXPECT_EQ(w.first->runningActionCount(), 1u) << "kept, but it only steps once back in a tree";
       }},
      {"stopAllActions from a Call",
       [](World& w) {
         Node* n = w.first;
         // "b" follows the stop with no delay between them, so it shows whether the rest of the
         // same step is skipped; "c" shows whether the sequence resumes in a later frame.
         n->runAction(Sequence::create(logCall(&w.log, "a"), Call::create([n] { n->stopAllActions(); }),
                                       logCall(&w.log, "b"), Delay::create(0.1f), logCall(&w.log, "c")));
         // A separate action on the same node, due after 6 frames. stopAllActions must take it
         // down too, not just the sequence that made the call.
         n->runAction(Sequence::create(Delay::create(0.1f), logCall(&w.log, "other action")));
       },
       {"a"},
       [](World& w) { EXPECT_EQ(w.first->runningActionCount(), 0u); }},
      {"a Call stopping its own Sequence by pointer",
       [](World& w) {
         Node* n = w.first;
         // The World is captured by reference and saved is assigned before runAction, so the
         // callback finds the finished Sequence. Capturing the pointer by value would copy the
         // null it holds at this moment.
         w.saved = Sequence::create(logCall(&w.log, "a"), Call::create([n, &w] { n->stopAction(w.saved); }),
                                    logCall(&w.log, "b"));
         n->runAction(w.saved);
       },
       {"a"},
       [](World& w) { EXPECT_EQ(w.first->runningActionCount(), 0u); }},
      {"clean-up from another node's callback, later in the frame",
       [](World& w) {
         Node* victim = w.second;
         // Both delays run out in frame 6. The first node steps earlier in that frame, so the
         // victim is cleaned up just before its own turn and logs nothing.
         w.first->runAction(Sequence::create(Delay::create(0.1f), Call::create([victim] { victim->removeFromParent(true); })));
         // Its Call is due in the same frame as the removal, but steps after it.
         w.second->runAction(Sequence::create(Delay::create(0.1f), logCall(&w.log, "victim due"),
                                              logCall(&w.log, "victim late")));
       },
       {},
       [](World& w) { EXPECT_EQ(w.second->runningActionCount(), 0u); }},
      {"clean-up from another node's callback, mid-way through the victim's sequence",
       [](World& w) {
         Node* victim = w.second;
         // "victim early" comes in frame 3, the removal in frame 6, and "victim late" would come
         // in frame 9. The two nodes act in different frames, so their stepping order does not
         // matter here.
         w.second->runAction(Sequence::create(Delay::create(0.05f), logCall(&w.log, "victim early"),
                                              Delay::create(0.1f), logCall(&w.log, "victim late")));
         w.first->runAction(Sequence::create(Delay::create(0.1f), Call::create([victim] { victim->removeFromParent(true); })));
       },
       {"victim early"},
       nullptr},
      {"clean-up of an ancestor stops the subtree",
       [](World& w) {
         Node* child = Node::create();
         w.second->addChild(child);
         Node* parent = w.second;
         // The removal in frame 3 names only the parent. The child's entry, due in frame 6, stays
         // away only if clean-up reaches down through the subtree.
         w.first->runAction(Sequence::create(Delay::create(0.05f), Call::create([parent] { parent->removeFromParent(true); })));
         child->runAction(Sequence::create(Delay::create(0.1f), logCall(&w.log, "child late")));
       },
       {},
       nullptr},
      {"a Call removing its own node, then a second Call",
       [](World& w) {
         Node* n = w.first;
         // The callback keeps using the node after detaching it, so the node has to outlive the
         // running Call even though its sequence has been stopped.
         n->runAction(Sequence::create(Call::create([n, &w] {
                                         w.log.push_back("removing");
                                         n->removeFromParent(true);
                                         w.log.push_back(n->parent() ? "parent" : "detached");  // still readable
                                       }),
                                       logCall(&w.log, "second")));
       },
       {"removing", "detached"},
       nullptr},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Harness h;
    World w;
    w.root = Node::create();
    RefPtr<Node> first = Node::create();  // held so the checks may read them afterwards
    RefPtr<Node> second = Node::create();
    // World holds plain pointers that own nothing; the RefPtrs above keep both nodes alive until
    // the end of this pass, even after a row removes them from the root.
    w.first = first;
    w.second = second;
    w.root->addChild(first);
    w.root->addChild(second);
    h.show(w.root);
    row.arrange(w);
    // 30 frames are half a second, longer than the longest sequence in the table, so anything
    // wrongly left running gets the chance to log.
    h.step(30);
    EXPECT_EQ(w.log, row.expected);
    if (row.check) row.check(w);
  }
}

TEST(RemovalDuringSequence, ANodeRemovedByItsOwnCallDiesAtFrameEnd) {
  Harness h;
  Node* root = Node::create();
  h.show(root);
  Node* popup = Node::create();
  root->addChild(popup);
  // A weak pointer observes the node without keeping it alive. No RefPtr is held in this test,
  // unlike the table above, so removal drops the tree's hold on the popup.
  WeakPtr<Node> watch(popup);
  int calls = 0;
  // The fade lasts 3 frames and the Call fires as it ends. Using popup after the removal relies on
  // the node surviving until the frame is over.
  popup->runAction(Sequence::create(FadeOut::create(0.05f), Call::create([popup, &calls] {
                                      ++calls;
                                      popup->removeFromParent(true);
                                      popup->setOpacity(10);  // the dialog calls into itself afterwards
                                    }),
                                    Call::create([&calls] { ++calls; })));
  h.step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(watch.expired()) << "nothing kept it past the frame";
  // The second Call would have raised the count to 2, either directly after the first or in these
  // later frames.
  h.step(3);
  EXPECT_EQ(calls, 1);
}

TEST(RemovalDuringSequence, StopFromRepeatAndSpawnChildrenEndsTheStep) {
  struct Row {
    const char* name;
    std::function<Action*(Node*, std::vector<std::string>*)> make;
  };
  const Row rows[] = {
      {"inside Repeat",
       [](Node* n, std::vector<std::string>* log) {
         // Without the stop this would log "x" five times; a single "x" shows that the repeat does
         // not start another round after its child has stopped it.
         return Repeat::create(Sequence::create(logCall(log, "x"), Call::create([n] { n->stopAllActions(); })), 5);
       }},
      {"inside RepeatForever",
       [](Node* n, std::vector<std::string>* log) {
         return RepeatForever::create(Sequence::create(logCall(log, "x"), Call::create([n] { n->stopAllActions(); })));
       }},
      {"inside Spawn",
       [](Node* n, std::vector<std::string>* log) {
         // The stopping Call is the first child, so neither of its siblings may log, although all
         // three are due in the same step.
         return Spawn::create(Call::create([n] { n->stopAllActions(); }), logCall(log, "x"), logCall(log, "y"));
       }},
      {"inside Ease",
       [](Node* n, std::vector<std::string>* log) {
         return Ease::create(EaseKind::SineIn,
                             Sequence::create(logCall(log, "x"), Call::create([n] { n->stopAllActions(); }),
                                              Delay::create(0.1f), logCall(log, "y")));
       }},
  };
  // Matched to rows by index, so the two lists must keep the same order and length. The empty
  // entry belongs to Spawn, where the stop comes before both log calls.
  const std::vector<std::string> expected[] = {{"x"}, {"x"}, {}, {"x"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    SCOPED_TRACE(rows[i].name);
    Harness h;
    Node* node = Node::create();
    h.show(node);
    std::vector<std::string> log;
    node->runAction(rows[i].make(node, &log));
    h.step(20);
    EXPECT_EQ(log, expected[i]);
    EXPECT_EQ(node->runningActionCount(), 0u);
  }
}

TEST(RemovalDuringSequence, ACallMayStopItselfAndStartANewAction) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  std::vector<std::string> log;
  node->runAction(Sequence::create(Call::create([node, &log] {
                                     node->stopAllActions();
                                     // Started after the stop and from inside the old sequence's
                                     // step, so the new action must neither be swept away with the
                                     // old one nor step in the current frame.
                                     node->runAction(Sequence::create(logCall(&log, "new"), MoveBy::create(0.1f, Vec2(10, 0))));
                                   }),
                                   logCall(&log, "old")));
  h.step(1);
  EXPECT_TRUE(log.empty()) << "the new action first steps in the next frame";
  // The move needs 6 frames, so 10 finish it with room to spare and x ends at the full 10.
  h.step(10);
  EXPECT_EQ(log, (std::vector<std::string>{"new"}));
  EXPECT_FLOAT_EQ(node->position().x, 10);
}

}  // namespace
