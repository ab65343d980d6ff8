// Bar progress timers crop their picture along the filling axis; ProgressTo drives them.
#include <gtest/gtest.h>

#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Checks the crop, the clamping and the action-driven fill of a bar timer on a 10 by 20 picture of
// one colour. Each test gets its timer from this helper, which tints the sprite and lowers its
// opacity so that copied values can be told from defaults. The crop table reads each result twice,
// as the visible rectangle and by probing the renderer on both sides of the crop's edge.
ProgressTimer* bar() {
  Sprite* s = Sprite::createWithTexture(Texture::create(Image::filled(10, 20, Rgba(200, 100, 0, 255)), "bar"));
  s->setColor(Rgb(255, 255, 128));
  s->setOpacity(200);
  return ProgressTimer::create(s);
}

bool hitAt(Node* n, Vec2 p) {
  Rgba c = Director::instance().renderer().probe(n, p);
  return c.r || c.g || c.b || c.a;
}

}  // namespace

TEST(ProgressTimer, CropsFromTheBottomAndFromTheLeft) {
  Harness h;
  struct Case {
    const char* name;
    // A rate of 0 keeps that axis whole, and a rate of 1 lets it grow with the percentage,
    // outwards from the midpoint. Half of 10 about x 0.5 is 5 wide, from 2.5 to 7.5.
    Vec2 midpoint, rate;
    float percent;
    Rect visible;
    Vec2 inside, outside;
  } cases[] = {
      {"bottom-filling 30%", {0.5f, 0}, {0, 1}, 30, {0, 0, 10, 6}, {5, 5.5f}, {5, 6.5f}},
      {"bottom-filling 100%", {0.5f, 0}, {0, 1}, 100, {0, 0, 10, 20}, {5, 19.5f}, {5, 20.5f}},
      {"left-filling 40%", {0, 0}, {1, 0}, 40, {0, 0, 4, 20}, {3.5f, 19}, {4.5f, 1}},
      {"left-filling 0%", {0, 0}, {1, 0}, 0, {0, 0, 0, 20}, {-100, -100}, {0.5f, 10}},
      {"from the middle out 50%", {0.5f, 0.5f}, {1, 0}, 50, {2.5f, 0, 5, 20}, {3, 10}, {2, 10}},
  };
  for (const auto& c : cases) {
    ProgressTimer* p = bar();
    h.show(p);
    p->setMidpoint(c.midpoint);
    p->setFillRate(c.rate);
    p->setPercentage(c.percent);
    EXPECT_EQ(p->visibleRect(), c.visible) << c.name;
    // At 0% no point lies inside the crop, so that row's x of -100 skips the check.
    if (c.inside.x > -100) {
      EXPECT_TRUE(hitAt(p, c.inside)) << c.name;
    }
    EXPECT_FALSE(hitAt(p, c.outside)) << c.name;
    EXPECT_EQ(p->contentSize(), Size(10, 20)) << c.name;
  }
}

TEST(ProgressTimer, CopiesTheSpriteAndClampsThePercentage) {
  Harness h;
  ProgressTimer* p = bar();
  EXPECT_EQ(p->color(), Rgb(255, 255, 128));
  EXPECT_EQ(p->opacity(), 200);
  EXPECT_EQ(p->anchorPoint(), Vec2(0.5f, 0.5f));
  p->setPercentage(140);
  EXPECT_EQ(p->percentage(), 100);
  p->setPercentage(-3);
  EXPECT_EQ(p->percentage(), 0);
  // The uv crop keeps the picture's texels where they were: bottom half shows the same colour.
  p->setMidpoint({0.5f, 0});
  p->setFillRate({0, 1});
  p->setPercentage(50);
  h.show(p);
  Rgba c = Director::instance().renderer().probe(p, {5, 2});
  EXPECT_EQ(c.a, 200);
  h.step();
  EXPECT_EQ(h.lastFrameStats().quads, 1);
}

TEST(ProgressTimer, ProgressToDrivesIt) {
  Harness h;
  ProgressTimer* p = bar();
  p->setPercentage(20);
  h.show(p);
  p->runAction(ProgressTo::create(0.5f, 120));  // the timer clamps the target
  h.advance(0.25);
  // The action heads for the unclamped 120: halfway is 20 + (120 - 20) / 2 = 70, where a target
  // cut to 100 beforehand would give 60.
  EXPECT_NEAR(p->percentage(), 70, 1.0);
  h.advance(0.5);
  EXPECT_EQ(p->percentage(), 100);
}
