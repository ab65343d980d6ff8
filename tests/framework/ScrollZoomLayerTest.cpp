#include "framework/ScrollZoomLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/app/Engine.h"
#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "tests/framework/Vec2Near.h"

using engine::Size;
using engine::Vec2;

namespace {

// The merge board's area and zoom range in a 1280 x 720 view.
const Size kBoard(5200, 1955);
constexpr float kMin = 0.85f, kMax = 1.25f;

struct Board {
  engine::Harness h;
  engine::RefPtr<ScrollZoomLayer> layer;
  int moves = 0, zooms = 0;
  explicit Board(Size area = kBoard) : layer(ScrollZoomLayer::create()) {
    layer->setSizeAndScaleRange(area, kMin, kMax);
    layer->setMoveListener([this] { ++moves; });
    layer->setScaleListener([this] { ++zooms; });
    h.show(layer.get());
  }
  Vec2 pos() const { return layer->getCurrentPosition(); }
};

}  // namespace

TEST(ScrollZoomLayer, MoveToClampsAtTheAreasEdges) {
  struct Case {
    const char* name;
    Size area;
    float scale;
    Vec2 target, expected;
  };
  // Far ends at scale 1: 1280 - 5200 and 720 - 1955; at 0.85: 1280 - 4420 and 720 - 1661.75.
  const Case cases[] = {
      {"inside", kBoard, 1, {-1000, -500}, {-1000, -500}},
      {"positive offset", kBoard, 1, {40, 25}, {0, 0}},
      {"beyond the far ends", kBoard, 1, {-9000, -3000}, {-3920, -1235}},
      {"mixed", kBoard, 1, {-9000, 10}, {-3920, 0}},
      {"far ends zoomed out", kBoard, 0.85f, {-9000, -3000}, {-3140, -941.75f}},
      {"far ends zoomed in", kBoard, 1.25f, {-9000, -3000}, {-5220, -1723.75f}},
      // Narrower and lower than the view: always against the right and top edges.
      {"small area, origin", {1000, 500}, 1, {0, 0}, {280, 220}},
      {"small area, between", {1000, 500}, 1, {300, 250}, {280, 220}},
      {"small area, far", {1000, 500}, 1, {-500, -500}, {280, 220}},
      {"small area, beyond", {1000, 500}, 1, {900, 900}, {280, 220}},
      {"narrow only", {1000, 2000}, 1, {300, -100}, {280, -100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Board b(c.area);
    b.layer->getContentNode()->setScale(c.scale);
    EXPECT_TRUE(near(b.layer->moveTo(c.target, false, 0), c.expected));
    EXPECT_TRUE(near(b.pos(), c.expected));
  }
}

TEST(ScrollZoomLayer, MoveReportsTheDistanceActuallyMovedAndListenersOnlyOnChange) {
  Board b;
  b.layer->moveTo({-100, -100}, false, 0);
  EXPECT_EQ(b.moves, 1);
  EXPECT_TRUE(near(b.layer->move({-50, 30}, false, 0), {-50, 30}));
  EXPECT_TRUE(near(b.layer->move({500, 500}, false, 0), {150, 70}));  // stopped at 0, 0
  EXPECT_EQ(b.moves, 3);
  EXPECT_TRUE(near(b.layer->move({10, 10}, false, 0), {0, 0}));
  EXPECT_EQ(b.moves, 3);  // nothing changed: no call
}

TEST(ScrollZoomLayer, ZoomStaysWithinItsLimitsAndKeepsTheCentre) {
  Board b;
  const Vec2 spot(2600, 1000);
  const Vec2 answer = b.layer->focus(spot);
  EXPECT_TRUE(near(answer, Vec2(640, 360) - b.pos()));
  EXPECT_TRUE(near(b.layer->getCurrentFocus(), spot));
  struct Case {
    float asked, expected;
  };
  for (Case c : {Case{1.1f, 1.1f}, Case{2.0f, kMax}, Case{0.2f, kMin}, Case{1.0f, 1.0f}}) {
    b.layer->setCurrentScale(c.asked);
    EXPECT_FLOAT_EQ(b.layer->getCurrentScale(), c.expected) << "asked " << c.asked;
    EXPECT_TRUE(near(b.layer->getCurrentFocus(), spot, 0.05f)) << "asked " << c.asked;
  }
  EXPECT_EQ(b.zooms, 4);
  b.layer->setCurrentScale(1.0f);  // the current value: nothing, no call
  b.layer->setCurrentScale(std::nanf(""));
  EXPECT_EQ(b.zooms, 5);           // a bad value lands on a limit, never in the scale
  EXPECT_FALSE(std::isnan(b.layer->getCurrentScale()));

  // Near a corner the zoom re-centres only as far as the edges allow.
  b.layer->setCurrentScale(1.0f);
  b.layer->moveTo({0, 0}, false, 0);
  b.layer->setCurrentScale(kMin);
  EXPECT_TRUE(near(b.pos(), {0, 0}));
  b.layer->setCurrentScale(kMax);
  b.layer->moveTo({-9000, -9000}, false, 0);
  b.layer->setCurrentScale(kMin);  // zooming out from the far corner stays in the corner
  EXPECT_TRUE(near(b.pos(), {1280 - 5200 * kMin, 720 - 1955 * kMin}, 0.05f));
}

TEST(ScrollZoomLayer, OneFingerPansTwoFingersZoom) {
  Board b;
  b.layer->moveTo({-1000, -500}, false, 0);
  b.h.drag({600, 400}, {520, 300}, 4);  // the area follows the finger
  EXPECT_TRUE(near(b.pos(), {-1080, -600}));
  b.h.drag({600, 400}, {900, 700}, 5);  // past the origin: stops at 0, 0
  EXPECT_TRUE(near(b.pos(), {-780, -300}));
  b.h.drag({100, 100}, {1200, 700}, 5);
  EXPECT_TRUE(near(b.pos(), {0, 0}));

  b.layer->focus(Vec2(2600, 1000));
  const Vec2 centre = b.layer->getCurrentFocus();
  b.h.pinch({300, 300}, 200, 240, 4);  // pivots on the view centre, not on the fingers
  EXPECT_NEAR(b.layer->getCurrentScale(), 1.2f, 1e-4);
  EXPECT_TRUE(near(b.layer->getCurrentFocus(), centre, 0.05f));
  b.h.pinch({300, 300}, 100, 400, 4);
  EXPECT_FLOAT_EQ(b.layer->getCurrentScale(), kMax);
  b.h.pinch({300, 300}, 400, 50, 4);
  EXPECT_FLOAT_EQ(b.layer->getCurrentScale(), kMin);
}

TEST(ScrollZoomLayer, ASecondFingerFirstOnlyChangesTheCount) {
  Board b;
  b.layer->moveTo({-1000, -500}, false, 0);
  engine::Engine& e = b.h.engine();
  e.touchDown(1, {500, 400});
  b.h.step();
  e.touchMove(1, {490, 400});
  b.h.step();
  EXPECT_TRUE(near(b.pos(), {-1010, -500}));
  e.touchDown(2, {700, 400});  // arrives alone in its began event
  b.h.step();
  using Moves = std::vector<std::pair<int, Vec2>>;
  e.touchesMove(Moves{{1, {480, 400}}, {2, {720, 400}}});
  b.h.step();
  EXPECT_TRUE(near(b.pos(), {-1010, -500}));  // the count changed: nothing moves
  EXPECT_FLOAT_EQ(b.layer->getCurrentScale(), 1);
  e.touchesMove(Moves{{1, {470, 400}}, {2, {730, 400}}});  // 240 -> 260
  b.h.step();
  EXPECT_NEAR(b.layer->getCurrentScale(), 260.0f / 240.0f, 1e-4);
  // Pinched to one point: zoomed right out; from there the fingers give no ratio, which is
  // ignored rather than taken as an endless zoom in.
  e.touchesMove(Moves{{1, {600, 400}}, {2, {600, 400}}});
  b.h.step();
  EXPECT_FLOAT_EQ(b.layer->getCurrentScale(), kMin);
  e.touchesMove(Moves{{1, {500, 400}}, {2, {700, 400}}});
  b.h.step();
  EXPECT_FLOAT_EQ(b.layer->getCurrentScale(), kMin);
  e.touchesUp(Moves{{1, {500, 400}}, {2, {700, 400}}});
  b.h.step();
}

TEST(ScrollZoomLayer, AnimatedMovesShutOutTouchesAndImmediateMoves) {
  Board b;
  b.layer->focus(Vec2(1000, 800), 0.5f);  // eased towards (-360, -440)
  EXPECT_TRUE(b.layer->isMoving());
  EXPECT_EQ(b.moves, 1);  // called when the move starts
  b.h.step(10);
  const Vec2 midway = b.pos();
  EXPECT_NE(midway, Vec2(0, 0));
  b.h.drag({600, 400}, {400, 200}, 4);  // ignored: the animation keeps its course
  EXPECT_TRUE(near(b.layer->move({-100, 0}, false, 0), {0, 0}));
  const Vec2 refused = b.layer->focus(Vec2(300, 300));
  EXPECT_TRUE(near(refused, Vec2(640, 360) - b.pos()));
  b.h.advance(0.5);
  EXPECT_FALSE(b.layer->isMoving());
  EXPECT_TRUE(near(b.pos(), {-360, -440}));
  // Eased: a third of the time covers a quarter of the way (a straight move would do 120).
  EXPECT_NEAR(midway.x, -90, 1);

  // A zoom during an animation changes the scale but does not re-centre.
  b.layer->moveTo({-2000, -1000}, true, 0.5f);
  b.h.step(5);
  const Vec2 during = b.pos();
  b.layer->setCurrentScale(1.2f);
  EXPECT_FLOAT_EQ(b.layer->getCurrentScale(), 1.2f);
  EXPECT_EQ(b.pos(), during);
  // moveTo during an animation stops it and jumps.
  EXPECT_TRUE(near(b.layer->moveTo({-100, -100}, false, 0), {-100, -100}));
  EXPECT_FALSE(b.layer->isMoving());
  b.h.step(40);
  EXPECT_TRUE(near(b.pos(), {-100, -100}));

  // Switched off, touches do nothing either.
  b.layer->setEnabled(false);
  b.h.drag({600, 400}, {500, 300}, 4);
  EXPECT_TRUE(near(b.pos(), {-100, -100}));
  b.layer->stopMoving();
  EXPECT_FALSE(b.layer->isMoving());
}

TEST(ScrollZoomLayer, ReturningFromAPushedSceneKeepsOneTouchListener) {
  Board b;
  b.layer->moveTo({-1000, -500}, false, 0);
  engine::Director& d = engine::Director::instance();
  d.pushScene(engine::Scene::create());
  b.h.step(2);
  d.popScene();
  b.h.step(2);
  ASSERT_TRUE(b.layer->isRunning());
  b.h.drag({600, 400}, {500, 400}, 4);
  EXPECT_TRUE(near(b.pos(), {-1100, -500}));  // once, not once per entry
}

TEST(ScrollZoomLayer, ChildrenGoIntoTheScrolledArea) {
  Board b;
  auto* a = engine::Node::create();
  auto* c = engine::Node::create();
  b.layer->addMyChild(a);
  b.layer->addMyChild(c, 3, "named");
  EXPECT_EQ(b.layer->getMyChildrenCount(), 2u);
  EXPECT_EQ(a->parent(), b.layer->getContentNode());
  EXPECT_EQ(b.layer->getContentNode()->child("named"), c);
  EXPECT_EQ(b.layer->getMyChildren().back().get(), c);
  b.layer->moveTo({-300, -200}, false, 0);
  EXPECT_TRUE(near(a->worldPosition(), {-300, -200}));
}
