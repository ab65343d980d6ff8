// The CPU pixel probe: what a node's subtree, drawn upright at scale 1 with anchor (0, 0),
// puts at a local point. The node itself must come out untouched.
#include <gtest/gtest.h>

#include "engine/render/ClippingNode.h"
#include "tests/engine/render/RenderTestKit.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;
using namespace rendertest;

TEST(Probe, HitTable) {
  for (const ProbeCase& c : probeCases()) {
    Harness h;
    Node* node = c.build();
    Node* holder = Node::create();
    holder->setPosition(Vec2(50, 60));
    holder->setScale(2);
    holder->addChild(node);
    h.show(holder);
    NodeSnapshot before(node);
    Rgba got = Director::instance().renderer().probe(node, c.point);
    EXPECT_EQ(hit(got), c.hit) << c.name;
    EXPECT_TRUE(NodeSnapshot(node) == before) << c.name << ": the node moved";
  }
}

TEST(Probe, ColoursFollowTexelsFlipsFramesAndBlending) {
  Harness h;
  Renderer& r = Director::instance().renderer();
  Sprite* s = Sprite::createWithTexture(cornerTexture());
  h.show(s);
  EXPECT_EQ(r.probe(s, {7.5f, 7.5f}), Rgba(0, 255, 0, 255));  // top-right texel
  s->setFlippedX(true);
  EXPECT_EQ(r.probe(s, {0.5f, 7.5f}), Rgba(0, 255, 0, 255));
  EXPECT_EQ(r.probe(s, {7.5f, 7.5f}), kClear);
  s->setFlippedX(false);
  s->setFlippedY(true);
  EXPECT_EQ(r.probe(s, {7.5f, 0.5f}), Rgba(0, 255, 0, 255));
  s->setFlippedY(false);

  // A frame rectangle: the top-left 4 x 4 of the texture, drawn 4 x 4.
  s->setTextureRect(Rect(0, 0, 4, 4));
  EXPECT_EQ(s->contentSize(), Size(4, 4));
  EXPECT_EQ(r.probe(s, {0.5f, 3.5f}), kClear);
  EXPECT_EQ(r.probe(s, {3.5f, 0.5f}), kRed);
  EXPECT_EQ(r.probe(s, {5, 2}), kClear);

  // Tint and opacity multiply the texel.
  s->setTextureRect(Rect(0, 0, 8, 8));
  s->setColor(Rgb(255, 128, 255));
  s->setOpacity(255);
  EXPECT_EQ(r.probe(s, {4, 4}), kRed);
  s->setColor(Rgb(128, 255, 255));
  EXPECT_EQ(r.probe(s, {4, 4}), Rgba(128, 0, 0, 255));

  // Colour layers give their colour; half-transparent blue over red (normal blend).
  Node* stack = Node::create();
  stack->addChild(ColorLayer::create(Rgba(255, 0, 0, 255), 10, 10));
  stack->addChild(ColorLayer::create(Rgba(0, 0, 255, 128), 10, 10));
  h.show(stack);
  EXPECT_EQ(r.probe(stack, {5, 5}), Rgba(127, 0, 128, 255));
  // Alone on transparent black: straight alpha.
  Node* single = Node::create();
  single->addChild(ColorLayer::create(Rgba(0, 0, 255, 128), 10, 10));
  EXPECT_EQ(r.probe(single, {5, 5}), Rgba(0, 0, 128, 128));
  // Additive adds.
  Node* add = Node::create();
  add->addChild(ColorLayer::create(Rgba(100, 0, 0, 255), 10, 10));
  auto* glow = ColorLayer::create(Rgba(100, 50, 0, 255), 10, 10);
  glow->setBlendFunc(BlendFunc::Additive);
  add->addChild(glow);
  EXPECT_EQ(r.probe(add, {5, 5}), Rgba(200, 50, 0, 255));
  // A quad's diagonal is not blended twice.
  EXPECT_EQ(r.probe(single, {5, 5}), r.probe(single, {2, 3}));  // (5, 5) lies on it
}

TEST(Probe, AdditiveNodesFadeWithTheirOpacity) {
  for (const ColourCase& c : additiveFadeCases()) {
    Harness h;
    Node* node = c.build();
    h.show(node);
    EXPECT_EQ(Director::instance().renderer().probe(node, c.point), c.expected) << c.name;
  }
}

TEST(Probe, DoesNotDisturbTheFrame) {
  Harness h;
  Node* root = Node::create();
  for (int i = 0; i < 3; ++i) {
    Sprite* s = Sprite::createWithTexture(cornerTexture());
    s->setPosition(Vec2(20.f + 10 * i, 20));
    root->addChild(s);
  }
  h.show(root);
  h.step();
  RenderStats before = h.lastFrameStats();
  int nodes = Director::instance().renderer().lastFrameNodesDrawn();
  for (int i = 0; i < 5; ++i) Director::instance().renderer().probe(root, Vec2(20, 20));
  EXPECT_EQ(h.lastFrameStats().drawCalls, before.drawCalls);
  h.step();
  EXPECT_EQ(h.lastFrameStats().drawCalls, before.drawCalls);
  EXPECT_EQ(h.lastFrameStats().quads, before.quads);
  EXPECT_EQ(Director::instance().renderer().lastFrameNodesDrawn(), nodes);
}
