// The GL pixel probe (a 1 x 1 target read back) against the CPU evaluation of the same
// question: the same hits, the same colours, and nothing of the frame disturbed.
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

// std::to_string writes each channel as a decimal number in failure messages, where streaming a
// byte directly would print a character.
std::string str(Rgba c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
         std::to_string(c.a) + ")";
}

}  // namespace

TEST(GlProbe, AgreesWithTheCpuProbe) {
  REQUIRE_GL();
  auto h = gltest::harness();
  Renderer& r = Director::instance().renderer();
  // Headless probes are answered by the CPU, so without real pixels this test could end up
  // comparing the CPU with itself.
  ASSERT_TRUE(r.device().hasPixels());
  for (const ProbeCase& c : probeCases()) {
    Node* node = c.build();
    Node* holder = Node::create();
    // The probe point is in the node's own space, so moving and doubling the parent must not
    // change which part of the node is read.
    holder->setPosition(Vec2(5, 6));
    holder->setScale(2);
    holder->addChild(node);
    h->show(holder);
    // Taken after show() and before either probe, so a difference at the end of the loop comes
    // from probing.
    NodeSnapshot before(node);
    Rgba gl = r.probe(node, c.point);
    Rgba cpu = r.probeCpu(node, c.point);
    EXPECT_EQ(hit(gl), c.hit) << c.name << ": GL gave " << str(gl);
    EXPECT_TRUE(gltest::near(gl, cpu)) << c.name << ": GL " << str(gl) << ", CPU " << str(cpu);
    EXPECT_TRUE(NodeSnapshot(node) == before) << c.name << ": the node moved";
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
  // Nothing lies beneath this layer within its own node. Probing it must leave out the red of its
  // sibling stack, although both sit at the root's origin.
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
  // Half blue over red keeps 255 * (1 - 128/255) = 127 of the red and adds 128 blue. Alone, the
  // blue is still scaled to 128, but alpha stays 128 instead of being multiplied by itself down to
  // 64. The additive pair sums to 100 + 100 = 200 red and 50 green.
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

TEST(GlProbe, AdditiveNodesFadeWithTheirOpacity) {
  REQUIRE_GL();
  auto h = gltest::harness();
  Renderer& r = Director::instance().renderer();
  // The GL colour must be within 2 per channel of both the table and the CPU result, so an error
  // shared by both probes still fails against the table.
  for (const ColourCase& c : additiveFadeCases()) {
    Node* node = c.build();
    h->show(node);
    Rgba gl = r.probe(node, c.point);
    EXPECT_TRUE(gltest::near(gl, c.expected)) << c.name << ": GL " << str(gl);
    EXPECT_TRUE(gltest::near(gl, r.probeCpu(node, c.point))) << c.name;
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
    // The probe is queued as a command, so it runs among the frame's draws while the clip and
    // scissor around this node are in force.
    void draw(Renderer& r, const Affine&, uint32_t) override {
      r.addCustom({[this, &r] {  // in both runs, so both batch alike
        if (!target) return;
        got = r.probe(target, Vec2(4, 4));
        ++probes;
      }});
    }
  };
  // The scissor spans 4 to 54 and the stencil 8 to 48 on both axes. The caller gets the prober
  // through the reference, and its target stays null unless set.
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
    // Drawn after the prober and unclipped 64 wide from x 0, at y 28 to 38, so clip or scissor
    // state lost by the probe would show as purple outside the stencil.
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

  // Kept outside the blocks so the pictures outlive their harnesses; the first harness is gone
  // before the second is made.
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
    // The target sits at (60, 60), outside the scissor, so reading its red shows that the frame's
    // clipping does not reach the probe.
    EXPECT_EQ(prober->got, kRed);
    // The probe must neither add to the frame's draw count nor split a batch.
    EXPECT_EQ(h->lastFrameStats().drawCalls, drawCalls);

    // Between frames, as a touch handler does.
    Rgba between = Director::instance().renderer().probe(far, Vec2(0.5f, 7.5f));
    EXPECT_EQ(between, kClear);
    h->step();
    Image next = h->screenshot();
    EXPECT_EQ(next.pixels, probed.pixels);
  }
  // Two empty images would have no differing pixels and pass the loop below.
  ASSERT_FALSE(plain.empty());
  ASSERT_EQ(plain.pixels.size(), probed.pixels.size());
  int differing = 0;
  for (int y = 0; y < plain.height; ++y)
    for (int x = 0; x < plain.width; ++x)
      if (plain.pixel(x, y) != probed.pixel(x, y)) ++differing;
  // No tolerance here: both runs draw the same scene, so even a difference of one counts.
  EXPECT_EQ(differing, 0);
  // The frame itself is what was asked for: clipped green inside, black outside the scissor.
  EXPECT_EQ(plain.pixel(20, 64 - 1 - 40), Rgba(0, 200, 0, 255));
  EXPECT_EQ(plain.pixel(2, 64 - 1 - 30), Rgba(0, 0, 0, 255));
  // Design y 30 lies in the purple band, while y 40 above it is still green.
  EXPECT_EQ(plain.pixel(20, 64 - 1 - 30), Rgba(200, 0, 200, 255));
}
