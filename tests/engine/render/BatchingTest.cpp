// Draw-call counts of the null device: consecutive commands with one texture, shader state
// and blend share a draw call; anything else, and stencils, start a new one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/ClippingNode.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Two "sheets" (placeholders) and sprites cut from them, laid out on screen.
Sprite* cut(const std::string& sheet, int i) {
  // The cell wraps after four while the position runs on: i = 5 takes the cell at x 16 and lands
  // at x 140.
  Sprite* s = Sprite::create(sheet, Rect(static_cast<float>(i % 4) * 16, 0, 16, 16));
  s->setPosition(Vec2(40.f + 20 * i, 100));
  return s;
}

// Quads are counted beside draw calls, so sprites that merged can be told from sprites that were
// dropped.
struct Case {
  const char* name;
  // Runs in the loop below, once that case's harness exists; filling the table creates no nodes.
  std::function<void(Node* root)> build;
  int drawCalls;
  int quads;
};

}  // namespace

TEST(Batching, DrawCallsPerSceneShape) {
  const Case cases[] = {
      {"six sprites of one sheet",
       [](Node* r) { for (int i = 0; i < 6; ++i) r->addChild(cut("sheetA.png", i)); }, 1, 6},
      {"alternating two sheets",
       [](Node* r) { for (int i = 0; i < 6; ++i) r->addChild(cut(i % 2 ? "sheetB.png" : "sheetA.png", i)); }, 6, 6},
      {"additive sprite in the middle",
       [](Node* r) {
         for (int i = 0; i < 5; ++i) {
           Sprite* s = cut("sheetA.png", i);
           // Only the blend differs, so the five sprites split as 0-1, 2, 3-4.
           if (i == 2) s->setBlendFunc(BlendFunc::Additive);
           r->addChild(s);
         }
       }, 3, 5},
      {"grey sprite in the middle, standard state around it",
       [](Node* r) {
         for (int i = 0; i < 5; ++i) {
           Sprite* s = cut("sheetA.png", i);
           // A standard state set explicitly must still merge: 0-1 and 3-4 each stay one batch.
           s->setShaderState(i == 2 ? ShaderState::greyState() : ShaderState::standardState());
           r->addChild(s);
         }
       }, 3, 5},
      {"a clipping node between plain sprites",
       [](Node* r) {
         r->addChild(cut("sheetA.png", 0));
         // The stencil is handed over, not added as a child, yet it counts as a quad: 1 before, 1
         // stencil, 2 content, 1 after.
         auto* clip = ClippingNode::create(cut("sheetA.png", 1));
         clip->addChild(cut("sheetA.png", 2));
         clip->addChild(cut("sheetA.png", 3));
         r->addChild(clip);
         r->addChild(cut("sheetA.png", 4));
       }, 4, 5},  // before | stencil | content | after
      {"a shared stencil drawn normally and as stencil",
       [](Node* r) {
         Sprite* cells = cut("sheetA.png", 0);
         r->addChild(cells);
         for (int k = 0; k < 2; ++k) {
           // Both clippers take the same sprite, which stays a child of the root, so one frame
           // draws it three times: 1 + 2 x (1 + 1) quads.
           auto* clip = ClippingNode::create(cells);
           clip->addChild(cut("sheetB.png", k + 1));
           r->addChild(clip);
         }
       }, 5, 5},  // cells | (stencil | content) x 2
      {"neighbouring colour layers",
       [](Node* r) {
         // Colour and alpha differ, yet one draw call is expected: they belong to the vertices,
         // not to the batch state.
         r->addChild(ColorLayer::create(Rgba(255, 0, 0, 255), 100, 100));
         r->addChild(ColorLayer::create(Rgba(0, 255, 0, 128), 50, 50));
       }, 1, 2},
      {"a sprite between colour layers",
       [](Node* r) {
         r->addChild(ColorLayer::create(Rgba(255, 0, 0, 255), 100, 100));
         r->addChild(cut("sheetA.png", 0));
         r->addChild(ColorLayer::create(Rgba(0, 255, 0, 255), 100, 100));
       }, 3, 3},
      {"an off-screen sprite is culled and does not split the batch",
       [](Node* r) {
         r->addChild(cut("sheetA.png", 0));
         Sprite* away = cut("sheetB.png", 1);
         away->setPosition(Vec2(-500, 100));
         r->addChild(away);
         r->addChild(cut("sheetA.png", 2));
       }, 1, 2},
      {"children of a culled sprite are still drawn",
       [](Node* r) {
         Sprite* away = cut("sheetB.png", 0);
         away->setPosition(Vec2(-100, 100));
         Sprite* child = cut("sheetB.png", 1);
         // A child's position is relative to its parent, so 200 from a parent at -100 is back on
         // screen, near x 100.
         child->setPosition(Vec2(200, 8));
         away->addChild(child);
         r->addChild(away);
       }, 1, 1},
      {"invisible sprites draw nothing",
       [](Node* r) {
         Sprite* s = cut("sheetA.png", 0);
         s->setVisible(false);
         r->addChild(s);
       }, 0, 0},
  };
  for (const auto& c : cases) {
    // Created before any node and anew for each case, so no scene or count carries over.
    Harness h;
    Node* root = Node::create();
    c.build(root);
    h.show(root);
    h.step();
    RenderStats stats = h.lastFrameStats();
    EXPECT_EQ(stats.drawCalls, c.drawCalls) << c.name;
    EXPECT_EQ(stats.quads, c.quads) << c.name;
    // Checks the renderer's own count against the draws the device received. The cast relies on
    // the harness running with the null device.
    auto& device = static_cast<NullDevice&>(Director::instance().renderer().device());
    EXPECT_EQ(device.frameDraws(), c.drawCalls) << c.name;
  }
}

TEST(Batching, NestedClippingDrawsTheInnerOneUnclippedAndLogsOnce) {
  Harness h;
  Node* root = Node::create();
  auto* outer = ClippingNode::create(cut("sheetA.png", 0));
  auto* inner = ClippingNode::create(cut("sheetB.png", 1));
  inner->addChild(cut("sheetA.png", 2));
  outer->addChild(inner);
  root->addChild(outer);
  h.show(root);
  // Three frames, so the single log line expected below also shows that the message is not
  // repeated per frame.
  h.step(3);
  // outer stencil | content: the inner stencil is not drawn, its child is
  EXPECT_EQ(h.lastFrameStats().drawCalls, 2);
  EXPECT_EQ(h.lastFrameStats().quads, 2);
  EXPECT_EQ(h.log().count("do not nest"), 1);
}

TEST(Batching, TrianglesJoinQuadsOfTheSameStateAndBadIndicesAreRefused) {
  Harness h;
  struct Mesh : Node {
    std::vector<uint16_t> indices{0, 1, 2};
    void draw(Renderer& r, const Affine& t, uint32_t) override {
      TrianglesCommand cmd;
      // The colour layer's quad can only share a draw call with these triangles if the texture
      // matches too, hence the white one.
      cmd.state.texture = TextureCache::instance().white();
      for (Vec2 p : {Vec2(0, 0), Vec2(50, 0), Vec2(0, 50)}) cmd.vertices.push_back({t.apply(p), Rgba(), {0, 0}});
      cmd.indices = indices;
      r.addTriangles(cmd);
    }
  };
  Node* root = Node::create();
  auto* good = new Mesh;
  good->autorelease();
  auto* bad = new Mesh;
  bad->autorelease();
  // The mesh has three vertices, so valid indices are 0 to 2 and 7 points outside them.
  bad->indices = {0, 1, 7};
  root->addChild(ColorLayer::create(Rgba(255, 255, 255, 255), 10, 10));
  root->addChild(good);
  root->addChild(bad);
  h.show(root);
  h.step();
  // The layer's quad and the good triangle share one call; the refused mesh adds neither a
  // triangle nor a call.
  EXPECT_EQ(h.lastFrameStats().drawCalls, 1);
  EXPECT_EQ(h.lastFrameStats().triangles, 1);
  EXPECT_EQ(h.log().count("indexes past its vertices"), 1);
}
