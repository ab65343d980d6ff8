#include "framework/MoveActions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/base/Ref.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"
#include "framework/ProMath.h"
#include "framework/ScaledLayer.h"
#include "tests/framework/Vec2Near.h"

using engine::Node;
using engine::Vec2;

namespace {

// Where the action puts a fresh node at progress t.
Vec2 at(engine::IntervalAction* action, float t, Vec2 from = Vec2()) {
  engine::RefPtr<Node> n(Node::create());
  n->setPosition(from);
  action->startWithTarget(n.get());
  action->update(t);
  Vec2 p = n->position();
  action->stop();
  return p;
}

struct Sample {
  float t;
  Vec2 expected;
};

}  // namespace

TEST(ParabolicSpline1To, PassesThroughTheEndsAndTheHeight) {
  engine::Harness h;
  struct Case {
    const char* name;
    Vec2 start, end;
    float height;
    std::vector<Sample> samples;
  };
  const float tu = 2.0f / 3.0f;
  const Case cases[] = {
      {"level throw", {100, 100}, {300, 100}, 300, {{0, {100, 100}}, {0.5f, {200, 300}}, {1, {300, 100}}}},
      // The turn comes at 2/3 of the time: 200 up, 100 down at one speed.
      {"vertical", {100, 100}, {100, 200}, 300,
       {{0, {100, 100}}, {0.5f, {100, 250}}, {tu, {100, 300}}, {0.9f, {100, 230}}, {1, {100, 200}}}},
      // Vertex at x = 200 (g = 1/2): y = 300 - (x - 200)^2 / 200.
      {"uneven ends", {-100, -150}, {300, 250}, 300,
       {{0, {-100, -150}}, {0.75f, {200, 300}}, {0.5f, {100, 250}}, {0.999f, {299.6f, 250.4f}}}},
      {"bottom", {0, 400}, {200, 400}, 0, {{0.25f, {50, 100}}, {0.5f, {100, 0}}}},
      // Starting at the vertex height: the vertex is the start (the general rule divides by 0).
      {"starts at the vertex", {0, 100}, {200, 0}, 100, {{0, {0, 100}}, {0.5f, {100, 75}}, {1, {200, 0}}}},
      // No parabola has its vertex between the ends: a straight line rather than NaN.
      {"height between the ends", {0, 0}, {100, 100}, 50, {{0.5f, {50, 50}}, {1, {100, 100}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* move = pro::ParabolicSpline1To::create(1, c.start, c.end, c.height);
    ASSERT_NE(move, nullptr);
    for (const Sample& s : c.samples) EXPECT_TRUE(near(at(move, s.t), s.expected)) << "t = " << s.t;
  }
}

TEST(ParabolicSpline1To, ReverseAndCloneKeepTheHeight) {
  engine::Harness h;
  auto* move = pro::ParabolicSpline1To::create(2, {-100, -150}, {300, 250}, 300);
  auto* back = move->reverse();
  auto* copy = move->clone();
  ASSERT_NE(back, nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(back->duration(), 2);
  EXPECT_FLOAT_EQ(copy->duration(), 2);
  for (float t : {0.0f, 0.25f, 0.5f, 0.8f}) {
    EXPECT_TRUE(near(at(back, t), at(move, 1 - t))) << "t = " << t;
    EXPECT_TRUE(near(at(copy, t), at(move, t))) << "t = " << t;
  }
  EXPECT_TRUE(near(at(back, 1), {-100, -150}));
}

TEST(ParabolicSpline1To, RunsFrameByFrameToTheExactEnd) {
  engine::Harness h;
  engine::RefPtr<Node> n(Node::create());
  h.show(n.get());
  n->setPosition(Vec2(5, 5));  // the move starts where it says, not where the node is
  n->runAction(pro::ParabolicSpline1To::create(0.5f, {100, 100}, {300, 100}, 300));
  float highest = 0;
  for (int i = 0; i < 29; ++i) {
    h.step(1, 1.0 / 60);
    highest = std::max(highest, n->position().y);
    EXPECT_LE(n->position().y, 300.01f);
  }
  EXPECT_GT(highest, 299);
  EXPECT_EQ(n->runningActionCount(), 1u);
  h.step(2, 1.0 / 60);
  EXPECT_EQ(n->position(), Vec2(300, 100));
  EXPECT_EQ(n->runningActionCount(), 0u);
}

TEST(ParabolicSpline2To, HalvesMeetAtTheVertex) {
  engine::Harness h;
  const Vec2 v(200, 400);
  auto* move = pro::ParabolicSpline2To::create(1, {0, 0}, {500, 100}, v);
  ASSERT_NE(move, nullptr);
  EXPECT_TRUE(near(at(move, 0), {0, 0}));
  EXPECT_TRUE(near(at(move, 0.5f), v));
  EXPECT_TRUE(near(at(move, 0.5001f), v, 0.5f));
  EXPECT_TRUE(near(at(move, 0.4999f), v, 0.5f));
  // First half: k1 = -400 / 200^2; second: k2 = -300 / 300^2.
  EXPECT_TRUE(near(at(move, 0.25f), {100, 400 - 0.01f * 100 * 100}));
  EXPECT_TRUE(near(at(move, 0.75f), {350, 400 - 300.0f / 90000 * 150 * 150}));
  EXPECT_TRUE(near(at(move, 1), {500, 100}));
  // A half whose end shares the vertex x rises in a straight line.
  auto* upright = pro::ParabolicSpline2To::create(1, {200, 0}, {500, 100}, v);
  EXPECT_TRUE(near(at(upright, 0.25f), {200, 200}));
  auto* back = move->reverse();
  EXPECT_TRUE(near(at(back, 0.25f), at(move, 0.75f)));
}

TEST(CircleTo, FullTurnClockwiseAndTheAspectFlag) {
  pro::ScaledLayer::resetValues();
  {
    engine::HarnessOptions o;
    o.frameSize = {1024, 768};  // 4:3: the design space is stretched, rateYX = 4/3
    engine::Harness h(o);
    const Vec2 centre(100, 100), start(100, 200);
    auto* turn = pro::CircleTo::create(1, centre, 360, false);
    ASSERT_NE(turn, nullptr);
    EXPECT_TRUE(near(at(turn, 0.25f, start), {200, 100}));  // clockwise: a quarter is to the right
    EXPECT_TRUE(near(at(turn, 0.5f, start), {100, 0}));
    EXPECT_TRUE(near(at(turn, 1, start), start, 0.05f));

    // With the flag the design-space path is squashed vertically by 1 / rateYX, so it is
    // round on the stretched screen; the radius comes from the corrected offset.
    auto* round = pro::CircleTo::create(1, centre, 360, true);
    const float r = 100 * 4.0f / 3.0f;
    EXPECT_TRUE(near(at(round, 0.25f, start), {100 + r, 100}));
    EXPECT_TRUE(near(at(round, 0.5f, start), {100, 0}));
    EXPECT_TRUE(near(at(round, 1, start), start, 0.05f));

    // A copy traces the original's path, flag included.
    for (bool aspect : {false, true}) {
      auto* original = pro::CircleTo::create(1, centre, 90, aspect);
      auto* copy = original->clone();
      ASSERT_NE(copy, nullptr);
      EXPECT_TRUE(near(at(copy, 0.5f, start), at(original, 0.5f, start))) << "aspect " << aspect;
    }
    auto* back = pro::CircleTo::create(1, centre, 90, true)->reverse();
    EXPECT_TRUE(near(at(back, 1, start), {100 - r, 100}));  // counter-clockwise a quarter
  }
  pro::ScaledLayer::resetValues();
}

TEST(BezierToEx, FacesItsDirectionOfTravel) {
  engine::Harness h;
  engine::RefPtr<Node> n(Node::create());
  h.show(n.get());
  n->setPosition(Vec2(0, 0));
  // Out to the right, curving up and back to the left.
  n->runAction(pro::BezierToEx::create(1, {{300, 0}, {300, 300}, {0, 300}}));
  Vec2 before = n->position();
  for (int i = 0; i < 59; ++i) {
    h.step();
    Vec2 now = n->position();
    ASSERT_NE(now, before);
    EXPECT_NEAR(n->rotation(), pro::Math::getRotation(before, now), 1e-3) << "frame " << i;
    if (i == 0) {
      EXPECT_NEAR(n->rotation(), 90, 3);  // heading right at first
    } else if (i == 29) {
      EXPECT_NEAR(n->rotation(), 0, 3);  // straight up half-way
    }
    before = now;
  }
  EXPECT_NEAR(n->rotation(), -90, 5);  // back to the left at the end
  h.step();
  EXPECT_EQ(n->position(), Vec2(0, 300));
}

TEST(BezierToEx, KeepsOutsideMovesLikeTheEngineMove) {
  engine::Harness h;
  engine::RefPtr<Node> n(Node::create());
  h.show(n.get());
  n->runAction(pro::BezierToEx::create(0.5f, {{0, 100}, {0, 200}, {0, 300}}));
  h.step(10);
  n->setPosition(n->position() + Vec2(40, 0));
  h.step(30);
  EXPECT_TRUE(near(n->position(), {40, 300}));
  EXPECT_NEAR(n->rotation(), 0, 1e-3);
  auto* copy = pro::BezierToEx::create(0.5f, {{0, 100}, {0, 200}, {0, 300}})->clone();
  ASSERT_NE(copy, nullptr);
  EXPECT_FLOAT_EQ(copy->duration(), 0.5f);
}

namespace {

// Slow, still particles: a living cloud that stops growing when emission stops.
const char* kTrailPlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>maxParticles</key><integer>100</integer>
<key>duration</key><real>-1</real>
<key>emitterType</key><integer>0</integer>
<key>particleLifespan</key><real>0.5</real>
<key>emissionRate</key><real>20</real>
<key>startParticleSize</key><real>4</real>
<key>textureFileName</key><string>dot.png</string>
</dict></plist>
)";

struct TrailFixture {
  engine::TempDir dir;
  std::unique_ptr<engine::Harness> h;
  TrailFixture() {
    std::ofstream(dir.path() + "trail.plist") << kTrailPlist;
    EXPECT_TRUE(engine::Image::filled(2, 2, engine::Rgba(255, 255, 255, 255)).savePng(dir.path() + "dot.png"));
    engine::HarnessOptions o;
    o.contentRoot = dir.path();
    h = std::make_unique<engine::Harness>(o);
  }
};

}  // namespace

TEST(AutoDestructiveFreeParticle, FollowsItsLeaderAndGoesAwayAfterIt) {
  TrailFixture f;
  engine::RefPtr<Node> root(Node::create());
  Node* effects = Node::create();
  effects->setPosition(Vec2(50, 20));
  Node* mover = Node::create();
  mover->setPosition(Vec2(200, 100));
  Node* leader = Node::create();
  leader->setPosition(Vec2(10, 10));
  mover->addChild(leader);
  root->addChild(mover);
  root->addChild(effects);
  f.h->show(root.get());

  engine::WeakPtr<pro::AutoDestructiveFreeParticle> trail(
      pro::AutoDestructiveFreeParticle::create("trail.plist", leader));
  ASSERT_NE(trail.get(), nullptr);
  EXPECT_EQ(trail.get()->positionType(), engine::ParticleSystem::PositionType::Free);
  effects->addChild(trail.get());
  f.h->step(3);
  // The leader's world point (210, 110) in the effects node's space.
  EXPECT_TRUE(near(trail.get()->position(), {160, 90}));
  mover->setPosition(Vec2(300, 100));
  f.h->step();
  EXPECT_TRUE(near(trail.get()->position(), {260, 90}));
  EXPECT_GT(trail.get()->particleCount(), 0);
  EXPECT_TRUE(trail.get()->isActive());

  mover->removeFromParent();  // the leader leaves with its parent
  f.h->step();
  ASSERT_NE(trail.get(), nullptr);
  EXPECT_FALSE(trail.get()->isActive());
  EXPECT_EQ(trail.get()->leader(), nullptr);
  f.h->advance(0.6);
  EXPECT_TRUE(trail.expired());
  EXPECT_EQ(effects->childCount(), 0u);
}

TEST(AutoDestructiveFreeParticle, ALeaderOutlivingItsTrailIsLeftClean) {
  TrailFixture f;
  engine::RefPtr<Node> root(Node::create());
  engine::RefPtr<Node> leader(Node::create());
  root->addChild(leader.get());
  f.h->show(root.get());
  {
    engine::RefPtr<pro::AutoDestructiveFreeParticle> trail(
        pro::AutoDestructiveFreeParticle::create("trail.plist", leader.get()));
    ASSERT_TRUE(trail);
    root->addChild(trail.get());
    f.h->step(2);
    trail->removeFromParent();
  }
  f.h->step();  // the trail is gone; its callback must not run into it
  leader->removeFromParent();
  f.h->step();
  EXPECT_EQ(root->childCount(), 0u);

  // A leader that is not in a scene stops the emission at once; no leader at all, too.
  Node* loose = Node::create();
  auto* lone = pro::AutoDestructiveFreeParticle::create("trail.plist", loose);
  auto* leaderless = pro::AutoDestructiveFreeParticle::create("trail.plist", nullptr);
  root->addChild(lone);
  root->addChild(leaderless);
  f.h->step();
  EXPECT_FALSE(lone->isActive());
  EXPECT_FALSE(leaderless->isActive());
  EXPECT_EQ(pro::AutoDestructiveFreeParticle::create("missing.plist", nullptr), nullptr);
}

TEST(MoveActions, ABadDurationGivesNoAction) {
  engine::Harness h;
  for (float d : {-1.0f, std::nanf("")}) {
    EXPECT_EQ(pro::ParabolicSpline1To::create(d, {0, 0}, {100, 0}, 50), nullptr) << d;
    EXPECT_EQ(pro::ParabolicSpline2To::create(d, {0, 0}, {100, 0}, {50, 50}), nullptr) << d;
    EXPECT_EQ(pro::CircleTo::create(d, {0, 0}, 90, false), nullptr) << d;
    EXPECT_EQ(pro::BezierToEx::create(d, {{0, 0}, {0, 0}, {1, 1}}), nullptr) << d;
  }
  EXPECT_NE(pro::ParabolicSpline1To::create(0, {0, 0}, {100, 0}, 50), nullptr);
}
