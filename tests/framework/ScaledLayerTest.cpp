/*
 * These tests check how nodes laid out in a 1280 x 720 design space keep their proportions and
 * edge distances when the view stretches that space to fill another screen shape. The scale values
 * are static and computed once from the current view, so each test resets them and creates its
 * harness before anything uses them. World positions are in design units; multiplying them by the
 * axis scales gives the screen pixels that most checks compare. The first suite repeats its tests
 * on four screen sizes, while the second pins exact figures and ignored inputs.
 */
#include "framework/ScaledLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"
#include "engine/testing/Harness.h"

using engine::Node;
using engine::Size;
using engine::Vec2;
using pro::HorizontalAnchor;
using pro::ScaledLayer;
using pro::ScaleMode;
using pro::VerticalAnchor;

namespace {

// The scales are frame size over design size, and rate is scaleY / scaleX. For 2340 x 1080: 2340 /
// 1280 = 1.828125, 1080 / 720 = 1.5, and 1.5 / 1.828125 = 0.8205128.
struct Screen {
  Size frame;
  float scaleX, scaleY, rate;
};

// The four reference screens: 16:9 twice, a wide phone and a 4:3 tablet.
const std::vector<Screen> kScreens = {
    {{1280, 720}, 1.0f, 1.0f, 1.0f},
    {{1920, 1080}, 1.5f, 1.5f, 1.0f},
    {{2340, 1080}, 1.828125f, 1.5f, 0.8205128f},
    {{1024, 768}, 0.8f, 1.0666667f, 1.3333333f},
};

// Found by the test framework through argument lookup, so a failure names the screen instead of
// dumping bytes.
void PrintTo(const Screen& s, std::ostream* os) { *os << s.frame.width << "x" << s.frame.height; }

// Harness per screen; the statics are per process, so each case starts uncomputed.
class ScaledLayerTest : public ::testing::TestWithParam<Screen> {
 protected:
  void SetUp() override { ScaledLayer::resetValues(); }
  void TearDown() override { ScaledLayer::resetValues(); }
  engine::HarnessOptions options() const {
    engine::HarnessOptions o;
    o.frameSize = GetParam().frame;
    return o;
  }
  // Screen pixels per design point along each axis of a node's local space.
  static Vec2 onScreenScale(const Node* n) {
    Vec2 o = n->toWorld(Vec2(0, 0));
    Vec2 x = n->toWorld(Vec2(1, 0)) - o, y = n->toWorld(Vec2(0, 1)) - o;
    return {x.x * ScaledLayer::_scaleX, y.y * ScaledLayer::_scaleY};
  }
};

TEST_P(ScaledLayerTest, ValuesComeFromTheViewOnceAndScalesMatchTheirModes) {
  // The harness has to exist before create(), which reads the frame size from its view.
  engine::Harness h(options());
  const Screen& s = GetParam();
  ScaledLayer* layer = ScaledLayer::create();
  ASSERT_NE(layer, nullptr);
  EXPECT_FLOAT_EQ(ScaledLayer::_screenSize.width, s.frame.width);
  EXPECT_FLOAT_EQ(ScaledLayer::_designSize.height, 720);
  EXPECT_NEAR(ScaledLayer::_scaleX, s.scaleX, 1e-5);
  EXPECT_NEAR(ScaledLayer::_scaleY, s.scaleY, 1e-5);
  EXPECT_NEAR(ScaledLayer::_rateYX, s.rate, 1e-5);

  // Fit is undistorted at the smaller axis scale, Fill at the larger; both multiply into
  // the node's own scale.
  const float lo = std::min(s.scaleX, s.scaleY), hi = std::max(s.scaleX, s.scaleY);
  Node* root = Node::create();
  h.show(root);
  for (auto [mode, want] : {std::pair{ScaleMode::Fit, lo}, std::pair{ScaleMode::Fill, hi}}) {
    Node* n = Node::create();
    // Starting from 2 shows that the correction multiplies: on 2340 x 1080, Fit must come out as 2
    // x 1.5 = 3 pixels per point on both axes.
    n->setScale(2);
    root->addChild(n);
    ScaledLayer::adjustNodeScale(n, mode);
    Vec2 screen = onScreenScale(n);
    EXPECT_NEAR(screen.x, 2 * want, 1e-4) << int(mode);
    EXPECT_NEAR(screen.y, 2 * want, 1e-4) << int(mode);
  }

  // Stretch inside a fitted parent restores the plain exact-fit look.
  Node* fitted = Node::create();
  Node* stretched = Node::create();
  fitted->addChild(stretched);
  root->addChild(fitted);
  // On the 1024 x 768 tablet this squeezes y by 0.75; the stretched child has to undo that to get
  // back to 0.8 by 1.0667.
  ScaledLayer::adjustNodeScale(fitted, ScaleMode::Fit);
  ScaledLayer::adjustNodeScale(stretched, ScaleMode::Stretch);
  Vec2 screen = onScreenScale(stretched);
  EXPECT_NEAR(screen.x, s.scaleX, 1e-4);
  EXPECT_NEAR(screen.y, s.scaleY, 1e-4);

  // Computed once: a resized window is not followed.
  engine::Director::instance().view()->setFrameSize(Size(800, 800));
  // Recomputing for 800 x 800 would give a rate of 1.1111 / 0.625 = 1.7778, so an unchanged value
  // proves that the first result was kept.
  ScaledLayer::create();
  EXPECT_NEAR(ScaledLayer::_rateYX, s.rate, 1e-5);
}

TEST_P(ScaledLayerTest, AnchoredPanelsKeepTheirScaledDistanceToTheEdge) {
  engine::Harness h(options());
  const Screen& s = GetParam();
  ScaledLayer* layer = ScaledLayer::create();
  h.show(layer);
  // Off-centre on both axes, so that opposite anchors give different distances: 100 from the left
  // and 1180 from the right, 20 from the top and 700 from the bottom.
  const Vec2 design(100, 700);
  const struct {
    ScaleMode mode;
    float uniform;  // the on-screen scale the mode aims at
  } modes[] = {{ScaleMode::Fit, std::min(s.scaleX, s.scaleY)},
               {ScaleMode::Fill, std::max(s.scaleX, s.scaleY)}};
  const VerticalAnchor vs[] = {VerticalAnchor::Top, VerticalAnchor::Bottom, VerticalAnchor::Center};
  const HorizontalAnchor hs[] = {HorizontalAnchor::Left, HorizontalAnchor::Right,
                                 HorizontalAnchor::Center};
  for (const auto& m : modes)
    for (VerticalAnchor v : vs)
      for (HorizontalAnchor ha : hs) {
        SCOPED_TRACE(testing::Message() << "mode " << int(m.mode) << " v " << int(v) << " h " << int(ha));
        Node* panel = Node::create();
        panel->setPosition(Vec2(33, 44));  // reset to the holder's origin
        layer->addChildLayout(panel, m.mode, design, v, ha, 3);
        // The layout call puts a holder node between the layer and the panel. The holder carries
        // the position, correction and z order, which leaves the panel's own transform free for
        // its owner.
        Node* holder = panel->parent();
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->parent(), layer);
        EXPECT_EQ(holder->localZOrder(), 3);
        EXPECT_EQ(panel->position(), Vec2(0, 0));
        Vec2 scale = onScreenScale(panel);
        EXPECT_NEAR(scale.x, m.uniform, 1e-4);
        EXPECT_NEAR(scale.y, m.uniform, 1e-4);
        Vec2 px = panel->toWorld(Vec2(0, 0));
        // World coordinates are design units, so they are scaled per axis before being compared
        // with pixel distances.
        px = {px.x * ScaledLayer::_scaleX, px.y * ScaledLayer::_scaleY};
        if (ha == HorizontalAnchor::Left) {
          EXPECT_NEAR(px.x, m.uniform * design.x, 1e-2);
        } else if (ha == HorizontalAnchor::Right) {
          // On 2340 x 1080 with Fit, the panel sits 1.5 x 1180 = 1770 pixels from the right edge.
          EXPECT_NEAR(s.frame.width - px.x, m.uniform * (1280 - design.x), 1e-2);
        }
        if (v == VerticalAnchor::Bottom) {
          EXPECT_NEAR(px.y, m.uniform * design.y, 1e-2);
        } else if (v == VerticalAnchor::Top) {
          // With the same screen and mode, the distance below the top edge is 1.5 x 20 = 30
          // pixels.
          EXPECT_NEAR(s.frame.height - px.y, m.uniform * (720 - design.y), 1e-2);
        }
      }

  // Stretch keeps the design position and no correction.
  Node* plain = Node::create();
  // The static form takes the parent as its first argument and works with any node, not only a
  // ScaledLayer.
  ScaledLayer::addChildLayout(layer, plain, ScaleMode::Stretch, design, VerticalAnchor::Top,
                              HorizontalAnchor::Right, 0);
  EXPECT_EQ(plain->parent()->position(), design);
  EXPECT_FLOAT_EQ(plain->parent()->scaleX(), 1);
  EXPECT_FLOAT_EQ(plain->parent()->scaleY(), 1);
}

TEST_P(ScaledLayerTest, RootChildIsCentredAndFitted) {
  engine::Harness h(options());
  const Screen& s = GetParam();
  Node* popup = Node::create();
  h.show(popup);
  Node* root = Node::create();
  root->setContentSize(Size(1280, 720));
  pro::addRootChild(popup, root);
  EXPECT_EQ(root->parent(), popup);
  const float fit = std::min(s.scaleX, s.scaleY);
  Vec2 scale = onScreenScale(root);
  EXPECT_NEAR(scale.x, fit, 1e-4);
  EXPECT_NEAR(scale.y, fit, 1e-4);
  // Centred: equal margins on both sides of the fitted 1280 x 720 root.
  Vec2 lo = root->toWorld(Vec2(0, 0)), hi = root->toWorld(Vec2(1280, 720));
  // Both corners are in design units. On 2340 x 1080 the fitted root is about 1050.3 wide, leaving
  // 114.87 on either side.
  EXPECT_NEAR(lo.x, 1280 - hi.x, 1e-2);
  EXPECT_NEAR(lo.y, 720 - hi.y, 1e-2);
}

// The generator names each case after its frame size, such as 1920x1080; these names have to be
// unique within the suite.
INSTANTIATE_TEST_SUITE_P(ScaledLayer, ScaledLayerTest, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) {
                           return std::to_string(int(info.param.frame.width)) + "x" +
                                  std::to_string(int(info.param.frame.height));
                         });

class ScaledLayerFigures : public ::testing::Test {
 protected:
  void SetUp() override { ScaledLayer::resetValues(); }
  void TearDown() override { ScaledLayer::resetValues(); }
  // Each test here builds its own harness from this, because one of them needs two screens in
  // turn.
  static engine::HarnessOptions frame(float w, float hgt) {
    engine::HarnessOptions o;
    o.frameSize = Size(w, hgt);
    return o;
  }
};

TEST_F(ScaledLayerFigures, WidePhoneAndTabletFigures) {
  {
    engine::Harness h(frame(2340, 1080));
    Node* parent = Node::create();
    Node* root = Node::create();
    pro::addRootChild(parent, root);
    // Half the width that fitting frees: 1280 x (1 - 0.8205128) / 2 = 114.87. The root has no size
    // set, so the offset comes from the design size.
    EXPECT_NEAR(root->position().x, 114.87f, 0.01f);
    EXPECT_FLOAT_EQ(root->position().y, 0);
    EXPECT_NEAR(root->scaleX(), 0.8205128f, 1e-5);
    EXPECT_FLOAT_EQ(root->scaleY(), 1);
  }
  // The values outlive the harness; without this reset the tablet block would still use the
  // phone's rate.
  ScaledLayer::resetValues();
  {
    engine::Harness h(frame(1024, 768));
    Node* parent = Node::create();
    Node* root = Node::create();
    pro::addRootChild(parent, root);
    EXPECT_FLOAT_EQ(root->position().x, 0);
    // Fitting shrinks y to 0.75, so 720 x 0.25 / 2 = 90 design units are left above and below.
    EXPECT_NEAR(root->position().y, 90, 1e-3);
    EXPECT_NEAR(root->scaleY(), 0.75f, 1e-5);

    // A Top panel at design y 700 stays 0.8 x 20 = 16 pixels below the top edge.
    Node* panel = Node::create();
    ScaledLayer::addChildLayout(parent, panel, ScaleMode::Fit, Vec2(640, 700),
                                VerticalAnchor::Top, HorizontalAnchor::Center, 0);
    // The 20 units to the top edge shrink by 0.75 to 15, and 720 - 15 = 705.
    EXPECT_NEAR(panel->parent()->position().y, 705, 1e-3);
    EXPECT_FLOAT_EQ(panel->parent()->position().x, 640);
  }
}

TEST_F(ScaledLayerFigures, LayoutBeforeAnyLayerComputesTheValues) {
  engine::Harness h(frame(2340, 1080));
  // Zero marks the values as not yet computed. This makes sure that the layout call below is the
  // one that computes them.
  ASSERT_EQ(ScaledLayer::_rateYX, 0);
  Node* parent = Node::create();
  Node* panel = Node::create();
  ScaledLayer::addChildLayout(parent, panel, ScaleMode::Fit, Vec2(0, 0), VerticalAnchor::Center,
                              HorizontalAnchor::Left, 0);
  // Not squashed to zero width by an uncomputed rate.
  EXPECT_NEAR(panel->parent()->scaleX(), 0.8205128f, 1e-5);
}

TEST_F(ScaledLayerFigures, IgnoredInputsAndRepeatedCorrection) {
  engine::Harness h(frame(1024, 768));
  Node* n = Node::create();
  ScaledLayer::adjustNodeScale(nullptr, ScaleMode::Fit);
  // 3 is not one of the three modes, and an unknown mode must leave the scale at 1.
  ScaledLayer::adjustNodeScale(n, static_cast<ScaleMode>(3));
  EXPECT_FLOAT_EQ(n->scaleY(), 1);
  ScaledLayer::adjustNodeScale(n, ScaleMode::Fit);
  ScaledLayer::adjustNodeScale(n, ScaleMode::Fit);
  // 0.75 x 0.75 = 0.5625. The correction is not remembered on the node, so callers must apply it
  // once only.
  EXPECT_NEAR(n->scaleY(), 0.5625f, 1e-5);  // corrected twice

  Node* parent = Node::create();
  ScaledLayer::addChildLayout(nullptr, n, ScaleMode::Fit, Vec2(), VerticalAnchor::Top,
                              HorizontalAnchor::Left, 0);
  ScaledLayer::addChildLayout(parent, nullptr, ScaleMode::Fit, Vec2(), VerticalAnchor::Top,
                              HorizontalAnchor::Left, 0);
  pro::addRootChild(nullptr, n);
  pro::addRootChild(parent, nullptr);
  // With either argument null the call does nothing at all: no empty holder is left behind under
  // the parent, and n stays unattached.
  EXPECT_EQ(parent->childCount(), 0u);
  EXPECT_EQ(n->parent(), nullptr);
}

}  // namespace
