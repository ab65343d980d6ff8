// Clipping nodes: the retained (not parented) stencil, its life hooks, and blend factors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/BlendFunc.h"
#include "engine/render/ClippingNode.h"
#include "engine/render/Renderer.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

struct HookedNode : Node {
  std::vector<std::string>* log = nullptr;
  void onEnter() override {
    Node::onEnter();
    log->push_back("enter");
  }
  void onEnterTransitionDidFinish() override {
    Node::onEnterTransitionDidFinish();
    log->push_back("finish");
  }
  void onExit() override {
    Node::onExit();
    log->push_back("exit");
  }
};

HookedNode* hooked(std::vector<std::string>* log) {
  auto* n = new HookedNode;
  n->autorelease();
  n->log = log;
  return n;
}

bool hit(Rgba c) { return c.r || c.g || c.b || c.a; }

}  // namespace

TEST(ClippingNode, AParentlessStencilGetsItsHooksFromTheClippingNode) {
  std::vector<std::string> loose, shared, late;  // outlive the harness: its shutdown exits them
  Harness h;
  HookedNode* looseStencil = hooked(&loose);
  HookedNode* sharedStencil = hooked(&shared);
  Node* root = Node::create();
  root->addChild(sharedStencil);  // also drawn normally
  auto* a = ClippingNode::create(looseStencil);
  auto* b = ClippingNode::create(sharedStencil);
  root->addChild(a);
  root->addChild(b);
  h.show(root);
  EXPECT_EQ(loose, (std::vector<std::string>{"enter", "finish"}));
  EXPECT_EQ(shared, (std::vector<std::string>{"enter", "finish"}));  // from its parent only
  EXPECT_TRUE(looseStencil->isRunning());
  EXPECT_EQ(looseStencil->parent(), nullptr);
  a->removeFromParent();
  EXPECT_FALSE(looseStencil->isRunning());
  EXPECT_EQ(loose.back(), "exit");
  // Swapping the stencil of a running clipper enters the new one.
  HookedNode* lateStencil = hooked(&late);
  b->setStencil(lateStencil);
  EXPECT_EQ(late, (std::vector<std::string>{"enter", "finish"}));
  EXPECT_TRUE(sharedStencil->isRunning());  // still its parent's
}

TEST(ClippingNode, ASharedStencilClipsWithTheClippingNodesTransform) {
  Harness h;
  Node* root = Node::create();
  // The stencil lives far away in the tree; as a stencil only its own local transform counts.
  Node* elsewhere = Node::create();
  elsewhere->setPosition(Vec2(500, 300));
  elsewhere->setScale(3);
  auto* cell = ColorLayer::create(Rgba(255, 255, 255, 255), 10, 10);
  cell->setPosition(Vec2(20, 0));  // covers x 20..30 in the clipping node's space
  elsewhere->addChild(cell);
  root->addChild(elsewhere);
  auto* clip = ClippingNode::create(cell);
  clip->setPosition(Vec2(100, 100));
  clip->addChild(ColorLayer::create(Rgba(0, 255, 0, 255), 50, 10));
  root->addChild(clip);
  h.show(root);
  Renderer& r = Director::instance().renderer();
  EXPECT_TRUE(hit(r.probe(clip, {25, 5})));
  EXPECT_FALSE(hit(r.probe(clip, {15, 5})));
  EXPECT_FALSE(hit(r.probe(clip, {35, 5})));
  clip->setInverted(true);
  EXPECT_FALSE(hit(r.probe(clip, {25, 5})));
  EXPECT_TRUE(hit(r.probe(clip, {35, 5})));
  EXPECT_EQ(cell->parent(), elsewhere);
  EXPECT_EQ(cell->position(), Vec2(20, 0));
}

TEST(BlendFunc, GlValuesFromParticleFiles) {
  Harness h;
  struct Case {
    int64_t src, dst;
    BlendFunc expected;
    bool logged;
  } cases[] = {
      {770, 771, BlendFunc::Normal, false},
      {1, 1, BlendFunc::Additive, false},
      {770, 1, BlendFunc{BlendFunc::SrcAlpha, BlendFunc::One}, false},
      {774, 0, BlendFunc{BlendFunc::DstColor, BlendFunc::Zero}, false},
      {770, 999, BlendFunc::Normal, true},
      {-1, 1, BlendFunc::Normal, true},
      {776, 1, BlendFunc::Normal, true},  // SRC_ALPHA_SATURATE is not a destination-safe factor here
  };
  for (const auto& c : cases) {
    h.log().clear();
    EXPECT_EQ(BlendFunc::fromGl(c.src, c.dst, "fx.plist"), c.expected) << c.src << "," << c.dst;
    EXPECT_EQ(h.log().contains("fx.plist"), c.logged) << c.src << "," << c.dst;
  }
}
