/*
 * Checks the helpers that hang a skeleton animation under a scene node and those that turn nodes
 * grey. In the placeholder tests a node's component names the skeleton, addSpine puts a child
 * called "spine" under the node and starts the animation on track 0, and the test then moves the
 * harness clock to see what follows on that track. Another form of addSpine takes file paths and
 * needs no placeholder. The grey tests compare each node's shader state with the engine's shared
 * grey and standard states.
 */
#include "framework/UITools.h"

#include <gtest/gtest.h>

#include <string>

#include "Static/Spine.h"
#include "engine/render/Program.h"
#include "engine/render/ShaderState.h"
#include "engine/scene/Component.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/TempDir.h"
#include "tests/Static/SkeletonTestKit.h"

using engine::Node;
using engine::RefPtr;
using engine::ShaderState;
using engine::TrackEntry;

namespace {

class AddSpineTest : public ::testing::Test {
 protected:
  AddSpineTest() : h_(skeleton_kit::fixtureOptions()) {
    root_ = Node::create();
    h_.show(root_);
  }
  // An empty type gives a node with no component at all. The node joins root_, which keeps the
  // returned raw pointer valid.
  Node* placeholder(const std::string& type, const std::string& skeleton) {
    Node* n = Node::create();
    if (!type.empty()) n->addComponent(engine::Component::create(type, skeleton));
    root_->addChild(n);
    return n;
  }

  // Declared before h_, so it is built first and destroyed last, after the harness has gone.
  skeleton_kit::CleanCache clean_;
  engine::Harness h_;
  Node* root_ = nullptr;
};

TEST_F(AddSpineTest, NodesThatAreNoUsablePlaceholderGetNothing) {
  struct Case {
    const char* what;
    std::string type, skeleton;
  } const cases[] = {
      {"no component", "", ""},
      {"another component", "ComAudio", "hero"},
      {"no skeleton named", "ComExtensionData", ""},
      {"no skeleton file", "ComExtensionData", "ghost"},
  };
  // Each case uses two fresh nodes, one for the loop form and one for the callback form, so
  // neither call sees what the other may have done. The child counts show that a refused call
  // leaves nothing behind.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Node* a = placeholder(c.type, c.skeleton);
    EXPECT_EQ(UITools::addSpine(a, "idle", true), nullptr);
    Node* b = placeholder(c.type, c.skeleton);
    EXPECT_EQ(UITools::addSpine(b, "idle", [] {}), nullptr);
    EXPECT_EQ(a->childCount() + b->childCount(), 0u);
  }
  EXPECT_EQ(UITools::addSpine(nullptr, "idle", true), nullptr);
  EXPECT_EQ(UITools::addSpine(root_, "spine/ghost.json", "spine/ghost.atlas", "idle"), nullptr);
  EXPECT_EQ(root_->child("spine"), nullptr);
}

TEST_F(AddSpineTest, OnceWithANextAnimationContinuesWithItLooping) {
  Node* n = placeholder("ComExtensionData", "hero");
  skel::Spine* s = UITools::addSpine(n, "intro", false, "idle");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(n->child("spine"), s);
  // Holding the entry by RefPtr keeps its address from being reused, so a later pointer comparison
  // really tells whether the same play is still current.
  RefPtr<TrackEntry> e = s->getSkeletonAnimation()->current(0);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->animationName(), "intro");
  EXPECT_FALSE(e->loop());

  // "intro" ends between 0.4 and 0.6 s, as the callback test below brackets it, so by now the next
  // animation must have taken over.
  h_.advance(0.6);
  RefPtr<TrackEntry> next = s->getSkeletonAnimation()->current(0);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->animationName(), "idle");
  EXPECT_TRUE(next->loop());
  h_.advance(2.5);  // its own completions must not restart it: the listener cleared itself
  EXPECT_EQ(s->getSkeletonAnimation()->current(0), next);
}

TEST_F(AddSpineTest, OnceWithoutANextAnimationHoldsItsLastFrame) {
  Node* n = placeholder("ComExtensionData", "hero");
  skel::Spine* s = UITools::addSpine(n, "intro", false);
  ASSERT_NE(s, nullptr);
  RefPtr<TrackEntry> e = s->getSkeletonAnimation()->current(0);
  h_.advance(1);
  // A finished play that does not loop stays current on the track, and the bone keeps the pose in
  // which the animation ended.
  EXPECT_EQ(s->getSkeletonAnimation()->current(0), e);
  EXPECT_FLOAT_EQ(s->findBone("arm")->worldY(), 5 + 30);
}

TEST_F(AddSpineTest, CallbackRunsOnceWhenThePlayCompletes) {
  Node* n = placeholder("ComExtensionData", "hero");
  int calls = 0;
  skel::Spine* s = UITools::addSpine(n, "intro", [&] { ++calls; });
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->getSkeletonAnimation()->current(0)->loop());
  // The two steps bracket the end of the play: nothing at 0.4 s, one call by 0.6 s.
  h_.advance(0.4);
  EXPECT_EQ(calls, 0);
  h_.advance(0.2);
  EXPECT_EQ(calls, 1);
  // The new play on the same track completes within the next second, which would raise the count
  // if the callback were still attached.
  s->setAnimation(0, "intro", false);  // a second play does not call it again
  h_.advance(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(AddSpineTest, StraightFromFilesLoopsWithoutTheCache) {
  engine::SkeletonNode* s = UITools::addSpine(root_, "spine/hero.json", "spine/hero.atlas", "idle");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(root_->child("spine"), s);
  EXPECT_TRUE(s->current(0)->loop());
  // Loading by path bypasses the cache, so no entry may appear under the skeleton's name.
  EXPECT_FALSE(CacheManager::getInstance()->isExistSkeletonDataInCache("hero"));
}

// Content whose animation lasts no time, or is missing: the next animation still follows and
// a waiting caller still gets its callback, once.
TEST(AddSpineWithBrokenAnimations, NextAnimationAndCallbackStillCome) {
  skeleton_kit::CleanCache clean;
  // Declared before the harness, so the folder outlives the engine that reads from it.
  engine::TempDir dir;
  // "flash" is an empty object and so has no length, while "glow" fades its slot over 0.5 s.
  skeleton_kit::writeOneSlotSkeleton(dir.path(), "blink", R"({ "flash": {},
      "glow": { "slots": { "cover": { "color": [ { "time": 0, "color": "ffffffff" },
                                               { "time": 0.5, "color": "ffffff00" } ] } } } })");
  engine::HarnessOptions o;
  o.contentRoot = dir.path();
  engine::Harness h(o);
  Node* root = Node::create();
  h.show(root);
  auto placeholder = [&] {
    Node* n = Node::create();
    n->addComponent(engine::Component::create("ComExtensionData", "blink"));
    root->addChild(n);
    return n;
  };

  skel::Spine* s = UITools::addSpine(placeholder(), "flash", false, "glow");
  ASSERT_NE(s, nullptr);
  h.step(2);
  RefPtr<TrackEntry> next = s->getSkeletonAnimation()->current(0);
  ASSERT_TRUE(next);
  EXPECT_EQ(next->animationName(), "glow");
  EXPECT_TRUE(next->loop());

  // The first name exists but lasts no time, the second is not in the skeleton. A caller waiting
  // on either must still be released.
  for (const char* animation : {"flash", "no-such-animation"}) {
    SCOPED_TRACE(animation);
    int calls = 0;
    skel::Spine* once = UITools::addSpine(placeholder(), animation, [&] { ++calls; });
    ASSERT_NE(once, nullptr);
    // The callback waits for a later frame, so the caller already holds the returned pointer when
    // it runs.
    EXPECT_EQ(calls, 0);  // never from inside addSpine
    h.step(2);
    EXPECT_EQ(calls, 1);
    // Half a second more would expose a callback that fires again on later frames.
    h.step(30);
    EXPECT_EQ(calls, 1);
  }
}

TEST(Blackwhite, OnThenOffLeavesTheStandardStateOnTheWholeSubtree) {
  engine::Harness h;
  // This tree is not shown on the harness, so the RefPtr here is what keeps it alive.
  RefPtr<Node> root = Node::create();
  Node* a = engine::Sprite::create("a.png");
  Node* b = Node::create();
  Node* deep = engine::Sprite::create("deep.png");
  root->addChild(a);
  root->addChild(b);
  b->addChild(deep);
  RefPtr<engine::Program> custom = engine::Program::create(engine::Program::standardVertexSource(),
                                                           engine::Program::standardFragmentSource());
  // One node starts with a program of its own, to pin down that switching grey off does not bring
  // it back: the node ends on the standard state, with no custom state set.
  deep->setShaderState(ShaderState::create(custom.get()));
  Node* all[] = {root.get(), a, b, deep};

  setBlackwhite(root.get(), true);
  for (Node* n : all) EXPECT_EQ(n->shaderState(), ShaderState::greyState());
  setBlackwhite(root.get(), false);
  for (Node* n : all) {
    EXPECT_EQ(n->shaderState(), ShaderState::standardState());
    EXPECT_EQ(n->customShaderState(), nullptr);
  }
  // The Self form stops at the node it is given, so the child under b keeps its standard state.
  setBlackwhiteSelf(b, true);
  EXPECT_EQ(b->shaderState(), ShaderState::greyState());
  EXPECT_EQ(deep->shaderState(), ShaderState::standardState());
  // Null is accepted by both forms; the test passes if neither call crashes.
  setBlackwhite(nullptr, true);
  setBlackwhiteSelf(nullptr, true);
}

}  // namespace
