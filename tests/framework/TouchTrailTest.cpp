/*
 * Drives the touch trail with simulated touches and counts the pictures it leaves as children of
 * the node named "touchscreen". Each test calls processTouchScreen on the shared root, sends
 * touches through the harness and steps frames before it counts. Pictures fade by themselves, so
 * how long a test waits decides what the count means.
 */
#include "framework/TouchTrail.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"

using engine::Node;
using engine::RefPtr;
using engine::Vec2;

namespace {

class TouchTrailTest : public ::testing::Test {
 protected:
  TouchTrailTest() {
    root_ = Node::create();
    // The game below the trail.
    auto* below = engine::TouchListener::createOneByOne();
    // Returning true claims the touch, so belowTouches_ rises for a touch that gets past the
    // trail.
    below->onBegan = [this](engine::Touch*, engine::Event*) {
      ++belowTouches_;
      return true;
    };
    engine::Director::instance().events().addListener(below, root_);
    h_.show(root_);
  }
  Node* layer() const { return root_->child("touchscreen"); }
  size_t pictures() const { return layer() ? layer()->childCount() : 0; }

  engine::Harness h_;
  Node* root_ = nullptr;
  int belowTouches_ = 0;
};

TEST_F(TouchTrailTest, AFingerHeldStillLeavesOnePictureThatFades) {
  processTouchScreen(root_, 50);
  ASSERT_NE(layer(), nullptr);
  EXPECT_EQ(layer()->localZOrder(), 50);
  h_.touchDown(1, Vec2(300, 200));
  h_.step(1);
  ASSERT_EQ(pictures(), 1u);
  EXPECT_EQ(layer()->children()[0]->worldPosition(), Vec2(300, 200));
  EXPECT_EQ(belowTouches_, 1);  // the trail never swallows
  // One second outlasts the 0.5 s fade while the finger stays down. If holding still kept making
  // pictures, some would be left at the final count.
  h_.advance(1);
  h_.touchUp(1, Vec2(300, 200));
  h_.step(1);
  EXPECT_EQ(pictures(), 0u);  // faded out in 0.5 s and removed
}

TEST_F(TouchTrailTest, OnePicturePerTenthOfASecondAtMostOnePerMove) {
  processTouchScreen(root_, 0);
  h_.touchDown(1, Vec2(100, 100));
  h_.step(1, 0.001);
  EXPECT_EQ(pictures(), 1u);
  // 0.35 s pass without a move: the next moves spend it 0.1 s at a time, one per move.
  h_.step(1, 0.35);
  // The whole test takes about 0.355 s, less than a fade, so the difference in counts is exactly
  // what a move added. Three moves spend 0.3 s, and the fourth finds about 0.05 s, too little for
  // a picture.
  int added[4];
  for (int i = 0; i < 4; ++i) {
    size_t before = pictures();
    h_.touchMove(1, Vec2(110.f + i, 100));
    h_.step(1, 0.001);
    added[i] = static_cast<int>(pictures() - before);
  }
  EXPECT_EQ(added[0], 1);
  EXPECT_EQ(added[1], 1);
  EXPECT_EQ(added[2], 1);
  EXPECT_EQ(added[3], 0);
  h_.touchUp(1, Vec2(120, 100));
  h_.step(1);
}

TEST_F(TouchTrailTest, AMoveOfOneSecondLeavesAboutTenMorePictures) {
  processTouchScreen(root_, 0);
  // Every picture ever shown, held so that no address is reused while counting.
  std::vector<RefPtr<Node>> seen;
  // Has to run after each frame, since a picture that has faded is no longer among the children.
  auto collect = [&] {
    for (const RefPtr<Node>& c : layer()->children())
      if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
  };
  h_.touchDown(1, Vec2(100, 100));
  h_.step(1);
  collect();
  ASSERT_EQ(seen.size(), 1u);
  for (int frame = 0; frame < 60; ++frame) {
    h_.touchMove(1, Vec2(100.f + 5 * frame, 100));
    h_.step(1);
    collect();
  }
  h_.touchUp(1, Vec2(400, 100));
  h_.step(1);
  // Sixty frames are one second, which gives ten pictures at 0.1 s each. The lower bound of nine
  // allows for rounding in the frame times.
  EXPECT_GE(seen.size(), 1u + 9);
  EXPECT_LE(seen.size(), 1u + 10);
  EXPECT_LT(pictures(), seen.size());  // the early ones have faded away already
}

TEST_F(TouchTrailTest, ASecondCallReusesTheLayerAndDoublesThePictures) {
  processTouchScreen(root_, 0);
  Node* first = layer();
  processTouchScreen(root_, 0);
  EXPECT_EQ(layer(), first);
  EXPECT_EQ(root_->childCount(), 1u);
  h_.touchDown(1, Vec2(100, 100));
  h_.step(1);
  // Both calls stay in force on the one layer, so a single touch is answered twice.
  EXPECT_EQ(pictures(), 2u);
  h_.touchUp(1, Vec2(100, 100));
  h_.step(1);
}

}  // namespace
