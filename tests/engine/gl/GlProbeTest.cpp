// The GL pixel probe (a 1 x 1 target read back) against the CPU evaluation of the same
// question: the same hits, the same colours, and nothing of the frame disturbed.
#include <functional>
#include <string>

#include "engine/render/ClippingNode.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/gl/GlTestKit.h"
#include "tests/engine/render/RenderTestKit.h"

using namespace engine;
using namespace rendertest;

namespace {

Sprite* cornerSprite() {
  Sprite* s = Sprite::createWithTexture(cornerTexture());
  s->setPosition(Vec2(30, 20));
  s->setRotation(37);
  s->setScale(2.5f, 0.5f);
  s->setAnchorPoint(Vec2(0.3f, 0.8f));
  return s;
}

std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

}  // namespace

TEST(GlProbe, AgreesWithTheCpuProbe) {
  REQUIRE_GL();
  struct Case {
    const char* name;
    std::function<Node*()> build;
    Vec2 point;
    bool hit;
  };
  auto withChild = [](Vec2 childPos) {
    Node* n = Node::create();
    n->setPosition(Vec2(10, 10));
    Sprite* c = Sprite::createWithTexture(cornerTexture());
    c->setPosition(childPos);
    n->addChild(c);
    return n;
  };
  const Case cases[] = {
      {"opaque centre", cornerSprite, {4, 4}, true},
      {"transparent corner", cornerSprite, {0.5f, 7.5f}, false},
      {"just inside the corner's edge", cornerSprite, {2.5f, 7.5f}, true},
      {"outside to the left", cornerSprite, {-0.5f, 4}, false},
      {"outside above", cornerSprite, {4, 8.5f}, false},
      {"rotated and scaled node, corner",
       [] {
         Sprite* s = cornerSprite();
         s->setRotation(90);
         s->setScale(3, 0.25f);
         return s;
       }, {1, 7}, false},
      {"child with offset, on the child", [&] { return withChild({100, 50}); }, {101, 49}, true},
      {"child with offset, its corner", [&] { return withChild({100, 50}); }, {96.5f, 53.5f}, false},
      {"child with offset, elsewhere", [&] { return withChild({100, 50}); }, {4, 4}, false},
      {"scaled child keeps its scale (green texel)",
       [] {
         Node* n = Node::create();
         Sprite* c = anchoredAtOrigin(cornerTexture());
         c->setScale(4);
         n->addChild(c);
         return n;
       }, {30, 30}, true},
      {"hidden child",
       [] {
         Node* n = Node::create();
         Sprite* c = anchoredAtOrigin(cornerTexture());
         c->setVisible(false);
         n->addChild(c);
         return n;
       }, {4, 4}, false},
      {"clip: inside the stencil", [] { return clipOverCorner(false); }, {3, 3}, true},
      {"clip: outside the stencil", [] { return clipOverCorner(false); }, {6, 3}, false},
      {"inverted clip: inside the stencil", [] { return clipOverCorner(true); }, {3, 3}, false},
      {"inverted clip: outside the stencil", [] { return clipOverCorner(true); }, {6, 3}, true},
      {"threshold clip: transparent stencil texels do not count",
       [] {
         auto* clip = blueClippedByCorner();
         clip->setAlphaThreshold(0.5f);
         return clip;
       }, {0.5f, 7.5f}, false},
      {"no threshold: every stencil fragment counts",
       blueClippedByCorner, {0.5f, 7.5f}, true},
      {"inverted threshold clip: outside the opaque texels",
       [] {
         auto* clip = blueClippedByCorner();
         clip->setAlphaThreshold(0.5f);
         clip->setInverted(true);
         return clip;
       }, {0.5f, 7.5f}, true},
      {"invisible node",
       [] {
         Sprite* s = cornerSprite();
         s->setVisible(false);
         return s;
       }, {4, 4}, false},
  };
  auto h = gltest::harness();
  Renderer& r = Director::instance().renderer();
  ASSERT_TRUE(r.device().hasPixels());
  for (const auto& c : cases) {
    Node* node = c.build();
    Node* holder = Node::create();
    holder->setPosition(Vec2(5, 6));
    holder->setScale(2);
    holder->addChild(node);
    h->show(holder);
    Vec2 pos = node->position();
    float rotation = node->rotation();
    Rgba gl = r.probe(node, c.point);
    Rgba cpu = r.probeCpu(node, c.point);
    EXPECT_EQ(hit(gl), c.hit) << c.name << ": GL gave " << str(gl);
    EXPECT_TRUE(gltest::near(gl, cpu)) << c.name << ": GL " << str(gl) << ", CPU " << str(cpu);
    EXPECT_EQ(node->position(), pos) << c.name;
    EXPECT_EQ(node->rotation(), rotation) << c.name;
  }
}

TEST(GlProbe, ColoursAgreeWithTheCpuProbe) {
  REQUIRE_GL();
  auto h = gltest::harness();
  Renderer& r = Director::instance().renderer();
  Sprite* s = Sprite::createWithTexture(cornerTexture());
  s->setColor(Rgb(128, 255, 255));
  Node* stack = Node::create();
  stack->addChild(ColorLayer::create(Rgba(255, 0, 0, 255), 10, 10));
  stack->addChild(ColorLayer::create(Rgba(0, 0, 255, 128), 10, 10));
  Node* single = Node::create();
  single->addChild(ColorLayer::create(Rgba(0, 0, 255, 128), 10, 10));
  Node* add = Node::create();
  add->addChild(ColorLayer::create(Rgba(100, 0, 0, 255), 10, 10));
  auto* glow = ColorLayer::create(Rgba(100, 50, 0, 255), 10, 10);
  glow->setBlendFunc(BlendFunc::Additive);
  add->addChild(glow);
  Node* root = Node::create();
  for (Node* n : {static_cast<Node*>(s), stack, single, add}) root->addChild(n);
  h->show(root);

  struct Case {
    const char* name;
    Node* node;
    Vec2 point;
    Rgba expected;
  };
  const Case cases[] = {
      {"green top-right texel", s, {7.5f, 7.5f}, Rgba(0, 255, 0, 255)},
      {"tinted red", s, {4, 4}, Rgba(128, 0, 0, 255)},
      {"half blue over red", stack, {5, 5}, Rgba(127, 0, 128, 255)},
      {"half blue alone keeps straight alpha", single, {2, 3}, Rgba(0, 0, 128, 128)},
      {"additive adds", add, {5, 5}, Rgba(200, 50, 0, 255)},
  };
  for (const auto& c : cases) {
    Rgba gl = r.probe(c.node, c.point);
    EXPECT_TRUE(gltest::near(gl, c.expected)) << c.name << ": GL " << str(gl);
    EXPECT_TRUE(gltest::near(gl, r.probeCpu(c.node, c.point))) << c.name;
  }
}

// A probe made in the middle of a frame (inside clipped, scissored content) and from a
// touch handler leaves the frame exactly as it would be without it.
TEST(GlProbe, LeavesTheFrameAndItsStateAlone) {
  REQUIRE_GL();
  struct ProbingNode : Node {
    Node* target = nullptr;
    int probes = 0;
    Rgba got;
    void draw(Renderer& r, const Affine&, uint32_t) override {
      r.addCustom({[this, &r] {  // in both runs, so both batch alike
        if (!target) return;
        got = r.probe(target, Vec2(4, 4));
        ++probes;
      }});
    }
  };
  auto build = [](ProbingNode*& prober) {
    Node* root = Node::create();
    auto* scissor = new Scissored;
    scissor->autorelease();
    scissor->rect = Rect(4, 4, 50, 50);
    auto* clip = ClippingNode::create(ColorLayer::create(Rgba(255, 255, 255, 255), 40, 40));
    clip->setPosition(Vec2(8, 8));
    clip->addChild(ColorLayer::create(Rgba(0, 200, 0, 255), 64, 64));
    prober = new ProbingNode;
    prober->autorelease();
    clip->addChild(prober);
    auto* after = ColorLayer::create(Rgba(200, 0, 200, 255), 64, 10);
    after->setPosition(Vec2(-8, 20));
    clip->addChild(after);
    scissor->addChild(clip);
    root->addChild(scissor);
    Sprite* far = Sprite::createWithTexture(cornerTexture());
    far->setPosition(Vec2(60, 60));
    root->addChild(far);
    return std::make_pair(root, far);
  };

  Image plain, probed;
  int drawCalls = 0;
  {
    auto h = gltest::harness();
    ProbingNode* prober = nullptr;
    h->show(build(prober).first);
    h->step();
    plain = h->screenshot();
    drawCalls = h->lastFrameStats().drawCalls;
  }
  {
    auto h = gltest::harness();
    ProbingNode* prober = nullptr;
    auto [root, far] = build(prober);
    prober->target = far;
    h->show(root);
    h->step();
    probed = h->screenshot();
    EXPECT_GT(prober->probes, 0);
    EXPECT_EQ(prober->got, kRed);
    EXPECT_EQ(h->lastFrameStats().drawCalls, drawCalls);

    // Between frames, as a touch handler does.
    Rgba between = Director::instance().renderer().probe(far, Vec2(0.5f, 7.5f));
    EXPECT_EQ(between, kClear);
    h->step();
    Image next = h->screenshot();
    EXPECT_EQ(next.pixels, probed.pixels);
  }
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.pixels.size(), probed.pixels.size());
  int differing = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x)
      if (plain.pixel(x, y) != probed.pixel(x, y)) ++differing;
  EXPECT_EQ(differing, 0);
  // The frame itself is what was asked for: clipped green inside, black outside the scissor.
  EXPECT_EQ(plain.pixel(20, 64 - 1 - 40), Rgba(0, 200, 0, 255));
  EXPECT_EQ(plain.pixel(2, 64 - 1 - 30), Rgba(0, 0, 0, 255));
  EXPECT_EQ(plain.pixel(20, 64 - 1 - 30), Rgba(200, 0, 200, 255));
}
