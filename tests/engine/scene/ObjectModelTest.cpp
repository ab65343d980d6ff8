// Callbacks that remove their own node, and reparenting with live actions.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

TEST(ObjectModel, CallRemovingItsTargetStopsTheRestOfTheSequence) {
  Harness h;
  Scene* scene = h.show();
  Node* n = Node::create();
  scene->addChild(n);
  WeakPtr<Node> weak(n);
  int first = 0, second = 0, timer = 0;
  bool readable = false;
  n->runAction(Sequence::create(Call::create([&] {
                                  ++first;
                                  weak.get()->removeFromParent(true);
                                  readable = weak.get() && weak.get()->parent() == nullptr;
                                }),
                                Call::create([&] { ++second; })));
  n->schedule([&](float) { ++timer; }, "t");  // clean-up drops its schedules too
  n = nullptr;
  h.step(3);
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(timer, 1);  // timers run before actions: once, then cancelled by the clean-up
  EXPECT_TRUE(readable);
  EXPECT_TRUE(weak.expired());
}

TEST(ObjectModel, ReparentedNodeWithARunningMoveArrivesWithItsTwin) {
  Harness h;
  Scene* scene = h.show();
  Node* a = Node::create();
  Node* b = Node::create();
  Node* otherParent = Node::create();
  scene->addChild(a);
  scene->addChild(b);
  scene->addChild(otherParent);
  a->runAction(MoveTo::create(0.5f, {300, 0}));
  b->runAction(MoveTo::create(0.5f, {300, 0}));
  h.step(10);
  // move it within one frame: out of the tree and into a running parent
  a->removeFromParent(false);
  otherParent->addChild(a);
  int arrivedA = 0, arrivedB = 0;
  for (int f = 1; f <= 40 && (!arrivedA || !arrivedB); ++f) {
    h.step();
    if (!arrivedA && a->position().x == 300) arrivedA = f;
    if (!arrivedB && b->position().x == 300) arrivedB = f;
  }
  EXPECT_GT(arrivedA, 0);
  EXPECT_EQ(arrivedA, arrivedB);
  EXPECT_EQ(a->runningActionCount(), 0u);
}

TEST(ObjectModel, CleanupStopsActionsButKeepsListenersUntilDestroyed) {
  Harness h;
  Scene* scene = h.show();
  RefPtr<Node> n(Node::create());
  scene->addChild(n);
  n->runAction(MoveBy::create(1, {10, 0}));
  n->scheduleUpdate();
  n->removeFromParent(true);
  EXPECT_EQ(n->runningActionCount(), 0u);
  EXPECT_FALSE(n->isUpdateScheduled());
  // kept without clean-up: the action survives the trip out of the tree
  n->runAction(MoveBy::create(1, {10, 0}));
  scene->addChild(n);
  n->removeFromParent(false);
  EXPECT_EQ(n->runningActionCount(), 1u);
}
