// What the renderer hands a graphics device: batches, stencil passes and scissor rectangles
// in command order, custom commands run between batches.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/render/ClippingNode.h"
#include "engine/render/GraphicsDevice.h"
#include "tests/engine/render/RenderTestKit.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

using namespace engine;
using rendertest::Scissored;

namespace {

// Turns each device call into a line of text, so a whole frame can be compared as one list. The
// list belongs to the test; the device only points to it.
struct RecordingDevice : GraphicsDevice {
  std::vector<std::string>* calls;
  explicit RecordingDevice(std::vector<std::string>* c) : calls(c) {}
  const char* name() const override { return "recording"; }
  void beginFrame(const Rect&) override { calls->push_back("frame"); }
  // A quad is two triangles, six indices, so "draw 2" means a batch of two quads.
  void draw(const Batch& b) override { calls->push_back("draw " + std::to_string(b.indexCount / 6)); }
  void beginStencil() override { calls->push_back("stencil"); }
  void beginStencilContent(bool inverted) override { calls->push_back(inverted ? "content inverted" : "content"); }
  void endStencil() override { calls->push_back("end stencil"); }
  void setScissor(bool on, const Rect& r) override {
    calls->push_back(on ? "scissor " + std::to_string(int(r.minX())) + "," + std::to_string(int(r.minY())) + " " +
                              std::to_string(int(r.size.width)) + "x" + std::to_string(int(r.size.height))
                        : "scissor off");
  }
  void endFrame() override { calls->push_back("end"); }
};

ColorLayer* square(float x) {
  auto* l = ColorLayer::create(Rgba(255, 255, 255, 255), 10, 10);
  l->setPosition(Vec2(x, 0));
  return l;
}

}  // namespace

TEST(Device, ReceivesCommandsInOrder) {
  std::vector<std::string> calls;  // outlives the harness
  Harness h;
  // The renderer takes ownership of the recorder, so the test reads the calls through its own
  // list.
  Director::instance().renderer().setDevice(std::make_unique<RecordingDevice>(&calls));
  Node* root = Node::create();
  root->addChild(square(0));
  root->addChild(square(20));
  struct Custom : Node {
    std::vector<std::string>* calls;
    void draw(Renderer& r, const Affine&, uint32_t) override {
      // The callback is queued here and runs when the frame's commands are carried out; it
      // captures the node, which the scene keeps alive until then.
      r.addCustom({[this] { calls->push_back("custom"); }});
    }
  };
  auto* custom = new Custom;
  custom->autorelease();
  custom->calls = &calls;
  root->addChild(custom);
  auto* outer = new Scissored;
  outer->autorelease();
  outer->rect = Rect(0, 0, 100, 100);
  auto* inner = new Scissored;
  inner->autorelease();
  // Nested scissors intersect: x 50..150 within 0..100 leaves 50..100, and y 20..120 leaves
  // 20..100, hence 50x80 at 50,20.
  inner->rect = Rect(50, 20, 100, 100);
  // This square covers y 0..10, outside the scissor that starts at y 20, yet a draw is still
  // expected: the scissor is the device's work and does not cull commands.
  inner->addChild(square(60));
  outer->addChild(inner);
  root->addChild(outer);
  auto* clip = ClippingNode::create(square(0));
  clip->setInverted(true);
  clip->addChild(square(0));
  root->addChild(clip);
  h.show(root);
  // Drops what was recorded while the scene was being shown, so the list holds exactly one frame.
  calls.clear();
  h.step();
  // Leaving the inner scissor restores the outer rectangle before the scissor is switched off. The
  // stencil square is drawn between "stencil" and "content inverted".
  const std::vector<std::string> expected = {
      "frame",   "draw 2",           "custom",     "scissor 0,0 100x100", "scissor 50,20 50x80", "draw 1",
      "scissor 0,0 100x100", "scissor off", "stencil", "draw 1", "content inverted", "draw 1", "end stencil", "end"};
  EXPECT_EQ(calls, expected);
  EXPECT_EQ(h.lastFrameStats().drawCalls, 4);
  Director::instance().renderer().setDevice(nullptr);  // back to the null device
  EXPECT_STREQ(Director::instance().renderer().device().name(), "null");
}

TEST(Device, ProbeHonoursScissorsAndIgnoresCustomCommands) {
  Harness h;
  auto* outer = new Scissored;
  outer->autorelease();
  outer->rect = Rect(0, 0, 5, 10);  // world rectangle; the probe works in the node's space
  outer->addChild(square(0));
  bool ran = false;
  struct Custom : Node {
    bool* ran;
    void draw(Renderer& r, const Affine&, uint32_t) override {
      r.addCustom({[this] { *ran = true; }});
    }
  };
  auto* custom = new Custom;
  custom->autorelease();
  custom->ran = &ran;
  outer->addChild(custom);
  h.show(outer);
  ASSERT_TRUE(ran);  // the frame ran it
  // Reset after the real frame, so a callback run by the probe would show up below.
  ran = false;
  Renderer& r = Director::instance().renderer();
  // Both points lie inside the 10 wide square; only x = 2 is also inside the 5 wide scissor, so x
  // = 7 reads as empty.
  EXPECT_EQ(r.probe(outer, {2, 5}).a, 255);
  EXPECT_EQ(r.probe(outer, {7, 5}).a, 0);
  EXPECT_FALSE(ran);
}
