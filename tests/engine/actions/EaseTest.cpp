/*
 * Checks the easing curves both as plain functions, against hand-worked values, and as an Ease
 * action wrapped round a MoveBy on a node in a running scene. A fixed table feeds the endpoint and
 * sample checks, while the scene test lets a Harness advance frames, 60 to the second, and reads
 * the node's position. Reversal is checked on the Ease objects through value(), so no frames are
 * stepped there.
 */
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

struct EaseRow {
  EaseKind kind;
  const char* name;
  float quarter, half, threeQuarters;  // worked out by hand from the curve definitions
};

const EaseRow kEaseRows[] = {
    {EaseKind::SineIn, "SineIn", 0.0761205f, 0.2928932f, 0.6173166f},
    {EaseKind::SineOut, "SineOut", 0.3826834f, 0.7071068f, 0.9238795f},
    {EaseKind::SineInOut, "SineInOut", 0.1464466f, 0.5f, 0.8535534f},
    {EaseKind::BackOut, "BackOut", 0.8174097f, 1.0876975f, 1.0641366f},
    {EaseKind::BackInOut, "BackInOut", -0.0996818f, 0.5f, 1.0996818f},
    {EaseKind::BounceIn, "BounceIn", 0.02734375f, 0.234375f, 0.52734375f},
    {EaseKind::BounceOut, "BounceOut", 0.47265625f, 0.765625f, 0.97265625f},
};

TEST(Easing, EachKindFollowsItsCurveAndHitsTheEndsExactly) {
  for (const auto& row : kEaseRows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(easeValue(row.kind, 0.0f), 0.0f);
    EXPECT_EQ(easeValue(row.kind, 1.0f), 1.0f);
    // The ends above must match exactly; the samples in between go through float arithmetic and
    // get 1e-6 of slack.
    EXPECT_NEAR(easeValue(row.kind, 0.25f), row.quarter, 1e-6);
    EXPECT_NEAR(easeValue(row.kind, 0.5f), row.half, 1e-6);
    EXPECT_NEAR(easeValue(row.kind, 0.75f), row.threeQuarters, 1e-6);
  }
}

TEST(Easing, BounceOutIsContinuousAcrossItsPieces) {
  // The four parabolas must meet: a wrong offset shows as a jump at a piece boundary.
  for (float edge : {1 / 2.75f, 2 / 2.75f, 2.5f / 2.75f}) {
    SCOPED_TRACE(edge);
    // The steepest slope at a joint is about 5.5, so moving 1e-4 shifts the value by some 5.5e-4;
    // the 2e-3 tolerance lets that pass.
    EXPECT_NEAR(easeValue(EaseKind::BounceOut, edge - 1e-4f), easeValue(EaseKind::BounceOut, edge + 1e-4f), 2e-3);
  }
}

TEST(Ease, DrivesTheInnerActionThroughTheCurve) {
  Harness h;
  Node* node = Node::create();
  h.show(node);
  node->runAction(Ease::create(EaseKind::SineIn, MoveBy::create(1.0f, Vec2(100, 0))));
  h.step(30);
  // Half of the one second gives SineIn(0.5) = 1 - cos(45 degrees) = 0.2928932, so x is 29.29
  // rather than the linear 50.
  EXPECT_NEAR(node->position().x, 100 * 0.2928932f, 1e-3);
  h.step(30);
  EXPECT_FLOAT_EQ(node->position().x, 100);
  EXPECT_EQ(node->runningActionCount(), 0u);
}

TEST(Ease, ReverseUsesTheMirroredCurve) {
  struct Row {
    EaseKind kind;
    const char* name;
  };
  const Row rows[] = {{EaseKind::SineIn, "SineIn"},       {EaseKind::SineOut, "SineOut"},
                      {EaseKind::SineInOut, "SineInOut"}, {EaseKind::BackOut, "BackOut"},
                      {EaseKind::BackInOut, "BackInOut"}, {EaseKind::BounceIn, "BounceIn"},
                      {EaseKind::BounceOut, "BounceOut"}};
  Harness h;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Ease* e = Ease::create(row.kind, MoveBy::create(1, Vec2(10, 0)));
    Ease* r = e->reverse();
    ASSERT_NE(r, nullptr);
    // Time and value are both flipped: SineIn reversed at 0.5 gives 1 - 0.2929 = 0.7071, which is
    // SineOut at 0.5.
    for (float t : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) EXPECT_NEAR(r->value(t), 1 - e->value(1 - t), 1e-6);
    // Reversing twice gives the original curve back.
    Ease* rr = r->reverse();
    ASSERT_NE(rr, nullptr);
    for (float t : {0.1f, 0.6f}) EXPECT_NEAR(rr->value(t), e->value(t), 1e-6);
  }
}

}  // namespace
