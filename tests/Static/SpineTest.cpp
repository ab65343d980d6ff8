#include "Static/Spine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "tests/Static/SkeletonTestKit.h"

using engine::Director;
using engine::Node;
using engine::RefPtr;
using engine::TrackEntry;
using engine::WeakPtr;
using skel::Spine;

namespace {

// Logs "update <frame>" after every other per-frame update and "timer <frame>" from a timer.
class FrameProbe : public Node {
 public:
  explicit FrameProbe(std::vector<std::string>* log) : log_(log) {}
  void onEnter() override {
    Node::onEnter();
    scheduleUpdate(1000);
    schedule([this](float) { add("timer"); }, "probe");
  }
  void update(float) override { add("update"); }
  void add(const std::string& what) { log_->push_back(what + " " + std::to_string(Director::instance().frameNumber())); }

 private:
  std::vector<std::string>* log_;
};

class SpineTest : public ::testing::Test {
 protected:
  SpineTest() : h_(skeleton_kit::fixtureOptions()) {
    root_ = Node::create();
    h_.show(root_);
  }
  Spine* addHero() {
    Spine* s = Spine::create("hero");
    EXPECT_NE(s, nullptr);
    if (s) root_->addChild(s);
    return s;
  }

  skeleton_kit::CleanCache clean_;
  engine::Harness h_;
  Node* root_ = nullptr;
};

TEST_F(SpineTest, CreateWithoutSkeletonFilesIsNull) {
  EXPECT_EQ(Spine::create("no-such-skeleton"), nullptr);
  EXPECT_TRUE(h_.log().contains("no-such-skeleton"));
}

TEST_F(SpineTest, SetAnimationShowsItsFirstPoseBeforeAnyTimePasses) {
  Spine* s = addHero();
  ASSERT_TRUE(s);
  EXPECT_FLOAT_EQ(s->findBone("arm")->worldX(), 10);  // setup pose
  ASSERT_TRUE(s->setAnimation(0, "pose", true));
  EXPECT_FLOAT_EQ(s->findBone("arm")->worldX(), 40);
  ASSERT_TRUE(s->setAnimation(0, "hide", false));
  EXPECT_EQ(s->getSkeletonAnimation()->findSlot("hand")->attachment(), nullptr);
  EXPECT_EQ(s->findAnimation("nope"), nullptr);
  EXPECT_FALSE(s->setAnimation(0, "nope", true));
}

TEST_F(SpineTest, CompletionRunsOnTheQueueAfterTheFramesUpdates) {
  std::vector<std::string> log;
  auto* probe = new FrameProbe(&log);
  root_->addChild(probe);
  probe->release();
  Spine* s = addHero();
  ASSERT_TRUE(s);
  s->setAnimation(0, "intro", false);
  int calls = 0;
  s->setCompleteListener([&](TrackEntry* e) {
    ++calls;
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->animationName(), "intro");
    log.push_back("complete " + std::to_string(Director::instance().frameNumber()));
  });
  h_.step(40);  // 0.5 s at 60 frames per second, and some more
  ASSERT_EQ(calls, 1);
  auto at = std::find_if(log.begin(), log.end(), [](const std::string& l) { return l.rfind("complete", 0) == 0; });
  ASSERT_NE(at, log.end());
  ASSERT_GE(at - log.begin(), 2);
  std::string frame = at->substr(std::string("complete ").size());
  // After the probe's update (which runs after the skeleton's) and timer of the same frame.
  EXPECT_EQ(*(at - 2), "update " + frame);
  EXPECT_EQ(*(at - 1), "timer " + frame);
}

TEST_F(SpineTest, EndAndTrackCompleteListenersAreDeferredToo) {
  Spine* s = addHero();
  ASSERT_TRUE(s);
  RefPtr<TrackEntry> first = s->setAnimation(0, "idle", true);
  std::vector<std::string> seen;
  s->setEndListener([&](TrackEntry* e) { seen.push_back("end " + e->animationName()); });
  s->setTrackCompleteListener(first.get(), [&](TrackEntry* e) { seen.push_back("complete " + e->animationName()); });
  s->setAnimation(0, "intro", false);  // ends "idle" at once, outside any update
  EXPECT_TRUE(seen.empty());
  h_.step(1);
  EXPECT_EQ(seen, std::vector<std::string>{"end idle"});
  s->setEndListener(nullptr);
  s->setAnimation(0, "pose", true);
  h_.step(1);
  EXPECT_EQ(seen.size(), 1u);
}

// The posted call holds the wrapper: one removed and released before the queue runs still
// gets its callback, with a valid entry, and is freed right after it.
TEST_F(SpineTest, ARemovedAndReleasedSkeletonStillGetsItsCallbackOnce) {
  Spine* s = addHero();
  ASSERT_TRUE(s);
  WeakPtr<Spine> weak(s);
  s->setAnimation(0, "intro", false);
  int calls = 0;
  bool aliveInCallback = false;
  s->setCompleteListener([&, s](TrackEntry* e) {
    ++calls;
    aliveInCallback = weak.get() == s;
    EXPECT_EQ(e->animationName(), "intro");
    EXPECT_FLOAT_EQ(e->animationDuration(), 0.5f);
    s->setAnimation(0, "idle", true);  // touches the wrapper, as game callbacks do
  });
  // Runs after the skeleton's update and before the queue: once the completion is queued,
  // drop every reference but the queued one.
  bool removed = false;
  root_->schedule(
      [&](float) {
        if (removed || Director::instance().mainQueue().size() == 0) return;
        removed = true;
        weak.get()->removeFromParent();
        engine::ReleasePool::instance().drain();
      },
      "remover");
  h_.step(40);
  EXPECT_TRUE(removed);
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(aliveInCallback);
  EXPECT_TRUE(weak.expired());
}

TEST_F(SpineTest, BreakTrackFinishesTheCurrentCycleThenHolds) {
  Spine* s = addHero();
  ASSERT_TRUE(s);
  s->breakTrack(0);  // nothing playing: nothing happens
  RefPtr<TrackEntry> e = s->setAnimation(0, "idle", true);
  int completes = 0;
  s->setCompleteListener([&](TrackEntry*) { ++completes; });
  h_.advance(1.5);
  EXPECT_EQ(completes, 1);
  s->breakTrack(0);
  h_.advance(0.4);  // still inside the second cycle, still moving
  EXPECT_EQ(completes, 1);
  EXPECT_NEAR(s->findBone("arm")->worldRotation(), 0.9 * 90, 1.5);
  h_.advance(0.2);
  EXPECT_EQ(completes, 2);
  EXPECT_NEAR(s->findBone("arm")->worldRotation(), 90, 0.01);
  EXPECT_TRUE(e->isCurrent());
  EXPECT_FALSE(e->loop());
  h_.advance(1.5);
  EXPECT_EQ(completes, 2);
  EXPECT_NEAR(s->findBone("arm")->worldRotation(), 90, 0.01);
}

TEST_F(SpineTest, SlotChildrenRideOnTheSlotNode) {
  Spine* s = addHero();
  ASSERT_TRUE(s);
  EXPECT_FALSE(s->addSlotChild("hand", nullptr));
  EXPECT_FALSE(s->addSlotChild("no-slot", Node::create()));
  EXPECT_EQ(s->getSlotChild("hand"), nullptr);
  EXPECT_EQ(s->shiftSlotChild("hand", true), nullptr);

  Node* a = Node::create();
  Node* b = Node::create();
  ASSERT_TRUE(s->addSlotChild("hand", a));
  ASSERT_TRUE(s->addSlotChild("hand", b));
  EXPECT_EQ(s->getSlotChild("hand"), a);
  EXPECT_EQ(s->getSlotChildren("hand").size(), 2u);

  RefPtr<Node> shifted = s->shiftSlotChild("hand", false);
  EXPECT_EQ(shifted.get(), a);
  EXPECT_EQ(a->parent(), nullptr);
  h_.step(1);  // past the frame's release pool: the result keeps it alive
  EXPECT_EQ(shifted->referenceCount(), 1);
  EXPECT_EQ(s->getSlotChild("hand"), b);
  s->removeSlotAllChildren("hand", true);
  EXPECT_TRUE(s->getSlotChildren("hand").empty());
}

}  // namespace
