/*
 * Tests the skeleton wrapper through a "hero" shown in a harness scene: slot boxes, nodes that
 * ride on slots, replaced slot pictures and the vertex buffer shared between skeletons. Frames are
 * stepped by hand, and results are read from node state or from single probed pixels. The last
 * test stands apart and checks colour replacement on a small picture it writes itself.
 */
#include "Static/SkeletonAnimation.h"

#include <gtest/gtest.h>

#include "Static/Spine.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/TempDir.h"
#include "tests/Static/SkeletonTestKit.h"

using engine::Node;
using engine::Rect;
using engine::RefPtr;
using engine::Rgba;
using engine::Vec2;
using skel::SkeletonAnimation;
using skel::Spine;

namespace {

// clean_ is declared before h_, so the cache is emptied before the hero is loaded and again after
// the harness is gone. spine_ stays null when loading fails, which is why the tests using this
// fixture assert it first.
class SkeletonAnimationTest : public ::testing::Test {
 protected:
  SkeletonAnimationTest() : h_(skeleton_kit::fixtureOptions()) {
    root_ = Node::create();
    h_.show(root_);
    spine_ = Spine::create("hero");
    if (spine_) root_->addChild(spine_);
  }
  SkeletonAnimation* skeleton() const { return spine_->getSkeletonAnimation(); }

  skeleton_kit::CleanCache clean_;
  engine::Harness h_;
  Node* root_ = nullptr;
  Spine* spine_ = nullptr;
};

// Slot "body" is a 40 x 20 region centred on the root bone.
TEST_F(SkeletonAnimationTest, SlotBoundingBoxIsScaledAndPlacedAtTheNode) {
  ASSERT_TRUE(spine_);
  struct Case {
    const char* slot;
    float sx, sy;
    Vec2 at;
    Rect want;
  };
  // Scale applies around the node's origin, then the position is added. Scale 2,1 turns the half
  // size 20 x 10 into 40 x 10, so at (100, 50) the box starts at (60, 40) and measures 80 x 20. An
  // unknown slot gives an empty box that does not move with the node.
  const Case cases[] = {
      {"body", 1, 1, {0, 0}, {-20, -10, 40, 20}},
      {"body", 1, 1, {100, 50}, {80, 40, 40, 20}},
      {"body", 2, 1, {100, 50}, {60, 40, 80, 20}},
      {"body", 2, 0.5f, {0, 0}, {-40, -5, 80, 10}},
      {"missing", 1, 1, {100, 50}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.slot) + " at scale " + std::to_string(c.sx) + "," + std::to_string(c.sy));
    skeleton()->setScale(c.sx, c.sy);
    skeleton()->setPosition(c.at);
    Rect r = skeleton()->getBoundingBox(c.slot);
    EXPECT_FLOAT_EQ(r.minX(), c.want.minX());
    EXPECT_FLOAT_EQ(r.minY(), c.want.minY());
    EXPECT_FLOAT_EQ(r.size.width, c.want.size.width);
    EXPECT_FLOAT_EQ(r.size.height, c.want.size.height);
  }
  // A hidden attachment has no box, wherever the node is.
  spine_->setAnimation(0, "hide", false);
  EXPECT_EQ(skeleton()->getBoundingBox("hand"), Rect());
}

TEST_F(SkeletonAnimationTest, SlotNodeFollowsItsBoneAndFadesWithTheSkeleton) {
  ASSERT_TRUE(spine_);
  EXPECT_EQ(skeleton()->getNodeWithSlot("missing"), nullptr);
  Node* holder = skeleton()->getNodeWithSlot("hand");
  ASSERT_NE(holder, nullptr);
  // A second request returns the same node, so children added through either call end up together.
  EXPECT_EQ(skeleton()->getNodeWithSlot("hand"), holder);
  // The holder is not in the scene tree, so its position, opacity and running state have to be
  // passed on by the skeleton. The checks below cover these one by one.
  EXPECT_EQ(holder->parent(), nullptr);
  EXPECT_TRUE(holder->isRunning());  // made while the skeleton is shown
  auto* rider = engine::Sprite::create("rider.png");
  holder->addChild(rider);

  spine_->setAnimation(0, "intro", false);  // the arm moves up by 30 over 0.5 s
  // Four rounds of ten frames make 40, while the animation ends after about 30 at 60 frames per
  // second. The last round therefore checks the held end pose.
  for (int frame = 0; frame < 40; frame += 10) {
    h_.step(10);
    const engine::Bone* arm = skeleton()->findBone("arm");
    EXPECT_FLOAT_EQ(holder->position().x, arm->worldX());
    EXPECT_FLOAT_EQ(holder->position().y, arm->worldY() + 20);  // the bone's length
  }
  // The arm starts at height 5, rises by 30 and is 20 long, so the holder ends at 55.
  EXPECT_FLOAT_EQ(holder->position().y, 5 + 30 + 20);

  spine_->setOpacity(128);  // cascades through the wrapper
  h_.step(1);
  EXPECT_EQ(holder->opacity(), 128);
  // The rider's own opacity is not set here; what it displays comes from the holder.
  EXPECT_EQ(rider->displayedOpacity(), 128);
  spine_->setAnimation(0, "fade", true);  // slot alpha 0x80
  h_.step(1);
  // The two alphas multiply: 128 * 128 / 255 is about 64, with 1 allowed for rounding.
  EXPECT_NEAR(holder->opacity(), 128 * 128 / 255, 1);

  spine_->removeFromParent();
  // Leaving the scene must stop the holder and its child, though neither has the wrapper as an
  // ancestor. Adding the wrapper back starts them again.
  EXPECT_FALSE(holder->isRunning());
  EXPECT_FALSE(rider->isRunning());
  root_->addChild(spine_);
  EXPECT_TRUE(rider->isRunning());
}

TEST_F(SkeletonAnimationTest, ReplacedSlotPictureIsDrawnAndCanBeUndone) {
  ASSERT_TRUE(spine_);
  auto& renderer = engine::Director::instance().renderer();
  // The hand point (10, 5) also lies inside the body's 40 x 20 box. An unchanged colour there
  // shows that the replaced picture keeps its slot's place in the drawing order and does not cover
  // the hand.
  const Vec2 bodyCentre(0, 0), hand(10, 5);
  const Rgba own = renderer.probe(skeleton(), bodyCentre);
  const Rgba ownHand = renderer.probe(skeleton(), hand);
  const Rgba red(255, 0, 0, 255);
  // If the body were red already, the probe after the replacement would prove nothing.
  ASSERT_NE(own, red);

  RefPtr<engine::Texture> picture = engine::Texture::create(engine::Image::filled(4, 4, red), "red");
  skeleton()->replaceSlotImage("body", picture.get());
  EXPECT_FALSE(skeleton()->findSlotInfo("body")->showsOwn);
  EXPECT_EQ(renderer.probe(skeleton(), bodyCentre), red);
  EXPECT_EQ(renderer.probe(skeleton(), hand), ownHand);  // other slots keep their pictures, above it

  const Rgba blue(0, 0, 255, 255);
  spine_->replaceSlotImage("body", engine::Texture::create(engine::Image::filled(4, 4, blue), "blue"));
  EXPECT_EQ(renderer.probe(skeleton(), bodyCentre), blue);

  // Null brings back the slot's own picture directly, not the red one that was in place before the
  // blue.
  spine_->replaceSlotImage("body", static_cast<engine::Texture*>(nullptr));
  EXPECT_TRUE(skeleton()->findSlotInfo("body")->showsOwn);
  EXPECT_EQ(renderer.probe(skeleton(), bodyCentre), own);

  // No such slot, or a slot showing nothing: nothing happens.
  spine_->replaceSlotImage("missing", picture.get());
  spine_->setAnimation(0, "hide", false);
  // "hide" has taken the hand's attachment away, so there is nothing to replace, and no slot info
  // is left behind either.
  spine_->replaceSlotImage("hand", picture.get());
  EXPECT_EQ(skeleton()->findSlotInfo("missing"), nullptr);
  EXPECT_EQ(skeleton()->findSlotInfo("hand"), nullptr);
}

TEST_F(SkeletonAnimationTest, DestroyingOneSkeletonLeavesAnotherWorking) {
  ASSERT_TRUE(spine_);
  {
    RefPtr<Spine> other = Spine::create("hero");
    ASSERT_TRUE(other);
    // Asking for a box makes the other skeleton use the shared vertex buffer before it is
    // destroyed.
    other->getSkeletonAnimation()->getBoundingBox("body");
  }
  h_.step(1);  // the other one is gone, and with it the shared buffer
  EXPECT_EQ(SkeletonAnimation::worldVerticesCapacity(), 0u);
  // The buffer was just seen empty, so this call must be able to fill it anew for the surviving
  // skeleton.
  EXPECT_EQ(skeleton()->getBoundingBox("body"), Rect(-20, -10, 40, 20));
}

TEST(SpriteWithReplacedColors, SwapsListedColoursAndKeepsAlpha) {
  engine::TempDir dir;
  // One pixel per case: opaque red, red with alpha 100, green that is not listed, and white for
  // the second pair.
  engine::Image image = engine::Image::filled(4, 1);
  image.setPixel(0, 0, Rgba(255, 0, 0, 255));
  image.setPixel(1, 0, Rgba(255, 0, 0, 100));
  image.setPixel(2, 0, Rgba(0, 255, 0, 255));
  image.setPixel(3, 0, Rgba(255, 255, 255, 255));
  ASSERT_TRUE(image.savePng(dir.path() + "pic.png"));
  engine::HarnessOptions o;
  o.contentRoot = dir.path();
  engine::Harness h(o);

  // Colours pair up by index, so red becomes blue and white becomes black. The 2 passed below is
  // the number of pairs.
  const engine::Rgb from[] = {{255, 0, 0}, {255, 255, 255}}, to[] = {{0, 0, 255}, {0, 0, 0}};
  engine::Sprite* s = SkeletonAnimation::spriteWithReplacedColors("pic.png", from, to, 2);
  ASSERT_NE(s, nullptr);
  const engine::Image& out = s->texture()->image();
  EXPECT_EQ(out.pixel(0, 0), Rgba(0, 0, 255, 255));
  // The match ignores alpha, and the pixel keeps its 100 under the new colour.
  EXPECT_EQ(out.pixel(1, 0), Rgba(0, 0, 255, 100));
  EXPECT_EQ(out.pixel(2, 0), Rgba(0, 255, 0, 255));
  EXPECT_EQ(out.pixel(3, 0), Rgba(0, 0, 0, 255));
  EXPECT_EQ(SkeletonAnimation::spriteWithReplacedColors("no-such.png", from, to, 2), nullptr);
}

}  // namespace
