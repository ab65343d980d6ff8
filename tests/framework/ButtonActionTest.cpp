/*
 * Checks the scale bounce built by Util::getButtonClickAction: up to 1.08 times the starting scale
 * and back within 0.12 s, then the callback. The harness advances time by hand, so each check
 * falls at a chosen moment. Both tests read the scale at 0.06 s, the top of the bounce, and again
 * after the end.
 */
#include <gtest/gtest.h>

#include "engine/actions/Action.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "framework/Util.h"

using engine::Node;
using pro::Util;

TEST(ButtonAction, BouncesFromTheCurrentScaleAndCallsBackAfterBothHalves) {
  engine::Harness h;
  Node* root = Node::create();
  Node* button = Node::create();
  button->setScale(2, 0.5f);
  root->addChild(button);
  h.show(root);

  int calls = 0;
  button->runAction(Util::getButtonClickAction(button, [&] { ++calls; }));
  h.advance(0.06);
  EXPECT_NEAR(button->scaleX(), 2 * 1.08f, 1e-4);
  EXPECT_NEAR(button->scaleY(), 0.5f * 1.08f, 1e-4);
  EXPECT_EQ(calls, 0);
  // 0.06 + 0.05 = 0.11 s is still short of the full 0.12 s, so the callback must wait.
  h.advance(0.05);
  EXPECT_EQ(calls, 0);
  h.step(2);
  EXPECT_EQ(calls, 1);
  EXPECT_FLOAT_EQ(button->scaleX(), 2);
  EXPECT_FLOAT_EQ(button->scaleY(), 0.5f);
  EXPECT_EQ(button->runningActionCount(), 0u);
}

TEST(ButtonAction, EmptyCallbackAndNullNode) {
  engine::Harness h;
  Node* root = Node::create();
  h.show(root);
  auto* action = Util::getButtonClickAction(nullptr, nullptr);
  ASSERT_NE(action, nullptr);
  EXPECT_NEAR(action->duration(), 0.12f, 1e-5);
  // An action built for a null node bounces the node that runs it, here root from scale 1.
  root->runAction(action);
  h.advance(0.06);
  EXPECT_NEAR(root->scaleX(), 1.08f, 1e-4);
  h.advance(0.1);
  EXPECT_FLOAT_EQ(root->scaleX(), 1);
}
