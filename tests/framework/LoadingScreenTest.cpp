/*
 * Tests the curtain that covers a layer during a scene change: its opacity, its callbacks and
 * whether it holds back touches. The fixture puts a button under a curtain made from a test
 * skeleton, and the tests advance the harness clock past the closing and opening animations. Two
 * further tests run without a skeleton and with unusable animations, where the callbacks still
 * have to arrive. In the usual sequence init comes first, then reset before each close or open.
 */
#include "framework/LoadingScreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Static/Spine.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Button.h"
#include "tests/Static/SkeletonTestKit.h"

using engine::Vec2;

namespace {

// In seconds. Tests stop 0.1 before or after this time to see the state on either side of the
// animation's end.
constexpr double kAnimation = 0.5;  // "show_1" and "show_2" of the fixture curtain

class LoadingScreenTest : public ::testing::Test {
 protected:
  LoadingScreenTest() : h_(skeleton_kit::fixtureOptions()) {
    layer_ = engine::Layer::create();
    button_ = engine::ui::Button::create();
    // Keeps the size set on the next line although the button has no picture to take one from.
    button_->setKeepCustomSize(true);
    button_->setContentSize(engine::Size(200, 100));
    button_->setPosition(Vec2(640, 360));
    button_->onClick([this](engine::Ref*) { ++clicks_; });
    layer_->addChild(button_);
    h_.show(layer_);
  }
  // Only for use after a successful init; without a skeleton curtain() is null.
  uint8_t curtainOpacity() const { return curtain_.curtain()->opacity(); }

  // Members are destroyed in reverse order: the curtain goes first, while the harness still
  // exists, and the cache guard last.
  skeleton_kit::CleanCache clean_;
  engine::Harness h_;
  engine::Node* layer_ = nullptr;
  engine::ui::Button* button_ = nullptr;
  int clicks_ = 0;
  LoadingScreen curtain_;
};

TEST_F(LoadingScreenTest, StartsTransparentAndCentredAboveTheLayer) {
  ASSERT_TRUE(curtain_.init(layer_, 10000));
  skel::Spine* c = curtain_.curtain();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->parent(), layer_);
  EXPECT_EQ(c->localZOrder(), 10000);
  EXPECT_EQ(c->position(), Vec2(640, 360));
  EXPECT_EQ(c->opacity(), 0);
  // With these arguments the curtain is opaque straight away; no time passes before the check.
  curtain_.reset(true, 0, true);
  EXPECT_EQ(c->opacity(), 255);
}

TEST_F(LoadingScreenTest, CloseThenOpenRunsBothCallbacksInOrder) {
  ASSERT_TRUE(curtain_.init(layer_, 10000));
  std::vector<std::string> calls;
  curtain_.reset();
  curtain_.close([&] { calls.push_back("closed"); });
  // At 0.4 seconds the closing still runs and nothing may be reported. The next step brings the
  // total to 0.6, past the end.
  h_.advance(kAnimation - 0.1);
  EXPECT_TRUE(calls.empty());
  h_.advance(0.2);
  EXPECT_EQ(calls, std::vector<std::string>{"closed"});
  EXPECT_EQ(curtainOpacity(), 255);  // stays covering

  curtain_.reset();
  curtain_.open([&] { calls.push_back("opened"); });
  h_.advance(kAnimation + 0.1);
  EXPECT_EQ(calls, (std::vector<std::string>{"closed", "opened"}));
  EXPECT_EQ(curtainOpacity(), 0);
  h_.advance(2);
  EXPECT_EQ(calls.size(), 2u);  // each once: the listeners were cleared
}

TEST_F(LoadingScreenTest, CloseRightAfterOpenKeepsTheCurtainCovering) {
  ASSERT_TRUE(curtain_.init(layer_, 10000));
  int opened = 0, closed = 0;
  // There is no reset between the two calls, so close has to take over from an opening in
  // progress. The opening's callback is dropped and must not hide the curtain afterwards.
  curtain_.open([&] { ++opened; });
  curtain_.close([&] { ++closed; });
  h_.advance(kAnimation + 0.1);
  EXPECT_EQ(opened, 0);
  EXPECT_EQ(closed, 1);
  EXPECT_EQ(curtainOpacity(), 255);
}

// Play on the merge scene closes the curtain before the level starts: a second tap while it
// closes, or under the closed curtain, must not reach the button again.
TEST_F(LoadingScreenTest, ButtonsUnderTheCurtainTakeNoTapsWhileItShows) {
  ASSERT_TRUE(curtain_.init(layer_, 10000));
  const Vec2 at(640, 360);
  h_.tap(at);
  EXPECT_EQ(clicks_, 1);  // a hidden curtain lets touches through

  curtain_.reset();
  // A null callback is allowed; only the blocking of touches matters here.
  curtain_.close(nullptr);
  h_.tap(at);  // while closing
  EXPECT_EQ(clicks_, 1);
  h_.advance(kAnimation + 0.1);
  h_.tap(at);  // closed
  EXPECT_EQ(clicks_, 1);

  curtain_.reset();
  curtain_.open(nullptr);
  h_.tap(at);  // while opening
  EXPECT_EQ(clicks_, 1);
  h_.advance(kAnimation + 0.1);
  h_.tap(at);
  EXPECT_EQ(clicks_, 2);
}

TEST(LoadingScreenWithoutSkeleton, InitFailsAndCallbacksStillRun) {
  skeleton_kit::CleanCache clean;
  engine::Harness h;  // no content at all
  engine::Node* layer = engine::Layer::create();
  h.show(layer);
  LoadingScreen curtain;
  EXPECT_FALSE(curtain.init(layer, 10000));
  EXPECT_FALSE(curtain.init(nullptr, 10000));
  EXPECT_EQ(curtain.curtain(), nullptr);
  EXPECT_TRUE(h.log().contains("curtain"));
  int calls = 0;
  curtain.reset();
  curtain.close([&] { ++calls; });
  curtain.open([&] { ++calls; });
  // Callers can rely on close and open returning before their callback runs, even when there is
  // nothing to animate.
  EXPECT_EQ(calls, 0);  // deferred, as with a curtain
  h.step(1);
  EXPECT_EQ(calls, 2);
}

// A broken curtain must never hold a scene change: the callbacks still come, once each.
TEST(LoadingScreenWithBrokenAnimations, CallbacksStillRunOnceAndTheCurtainStillHides) {
  struct Case {
    const char* what;
    const char* animations;
  } const cases[] = {
      // Complete inside setAnimation's first pose, before any frame.
      {"animations of no length", R"({ "show_1": {}, "show_2": {} })"},
      {"animations missing", R"({ "other": {} })"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both rounds write a skeleton under the same name, "loading", in different folders, so each
    // round has its own cache guard. Being declared first, it outlives the folder and the harness.
    skeleton_kit::CleanCache clean;
    engine::TempDir dir;
    skeleton_kit::writeOneSlotSkeleton(dir.path(), "loading", c.animations);
    engine::HarnessOptions o;
    o.contentRoot = dir.path();
    engine::Harness h(o);
    engine::Node* layer = engine::Layer::create();
    h.show(layer);
    LoadingScreen curtain;
    ASSERT_TRUE(curtain.init(layer, 10000));
    std::vector<std::string> calls;
    curtain.reset();
    curtain.close([&] { calls.push_back("closed"); });
    // Two steps are far less than a normal animation takes: with nothing to play, the callback has
    // to come almost at once.
    h.step(2);
    EXPECT_EQ(calls, std::vector<std::string>{"closed"});
    EXPECT_EQ(curtain.curtain()->opacity(), 255);
    curtain.reset();
    curtain.open([&] { calls.push_back("opened"); });
    h.step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"closed", "opened"}));
    EXPECT_EQ(curtain.curtain()->opacity(), 0);
    // Many further steps show that no callback comes a second time.
    h.step(30);
    EXPECT_EQ(calls.size(), 2u);
  }
}

}  // namespace
