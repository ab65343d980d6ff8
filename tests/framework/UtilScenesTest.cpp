/*
 * Tests loading a scene file, measuring its named animations and guarding a button against
 * repeated clicks. Before each test a small JSON scene is written to a temporary folder that
 * becomes the search path, so the tests can load it by its bare name. Playback is checked by
 * stepping frames and reading the title's scale.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Files.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/Button.h"
#include "framework/Util.h"

using engine::Node;
using engine::Timeline;
using pro::Util;

namespace {

// A title that pops in over 12 frames ("show"), then idles ("idle").
const char* kDialog = R"({ "scene": 1,
  "root": { "name": "root", "children": [ { "name": "title", "position": [10, 20] } ] },
  "timeline": { "fps": 60,
    "animations": [ { "name": "show", "start": 0, "end": 12 }, { "name": "idle", "start": 12, "end": 72 } ],
    "tracks": [ { "target": "title", "property": "scale",
                  "keys": [ { "frame": 0, "value": 0.2 }, { "frame": 12, "value": 1 },
                            { "frame": 72, "value": 2 } ] } ] } })";

class UtilScenes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before a test reads it.
    std::ofstream(dir_.path() + "/dlg.csb") << kDialog;
    engine::Files::instance().setSearchPaths({dir_.path()});
  }
  engine::Harness h_;
  engine::TempDir dir_;
};

}  // namespace

TEST_F(UtilScenes, LoadCsbGivesTheTreeAndCallsBackOnlyOnSuccess) {
  int calls = 0;
  Node* node = Util::loadCsb("dlg.csb", [&](Node* n) {
    ++calls;
    EXPECT_NE(n->child("title"), nullptr);
  });
  ASSERT_NE(node, nullptr);
  // The count is already one when loadCsb returns, so the callback runs inside the call.
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Util::loadCsb("missing.csb", [&](Node*) { ++calls; }), nullptr);
  EXPECT_EQ(calls, 1);
}

TEST_F(UtilScenes, LoadCsbPlaysTheNamedAnimationElseTheWholeTimeline) {
  // The scale rises from 1 at frame 12 to 2 at frame 72, so frame 30 gives 1 + 18/60 = 1.3. An
  // unknown name and an empty one both play the full range.
  struct Case {
    const char* animation;
    int frames;
    float titleScale;
  } cases[] = {
      {"show", 30, 1.0f},     // the named range ends and holds frame 12
      {"nothere", 30, 1.3f},  // the whole timeline from 0: frame 30 of the 12..72 ramp
      {"", 72, 2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animation);
    Timeline* seen = nullptr;
    Node* node = Util::loadCsb("dlg.csb", c.animation, false, [&](Node*, Timeline* t) { seen = t; });
    ASSERT_NE(node, nullptr);
    ASSERT_NE(seen, nullptr);
    h_.show(node);
    h_.step(c.frames - 1);  // show() stepped one frame already
    // One frame of the ramp is worth about 0.017, so the tolerance forgives a single frame of
    // drift but not two.
    EXPECT_NEAR(node->child("title")->scaleX(), c.titleScale, 0.02f);
  }
}

TEST_F(UtilScenes, AnimationLengthFollowsSpeed) {
  engine::RefPtr<Timeline> t = engine::SceneFile::loadTimeline("dlg.csb");
  ASSERT_TRUE(t);
  // Length is frames over fps over speed: 12 / 60 = 0.2 s for "show", halved to 0.1 s at speed 2.
  // An unknown name or a null timeline gives zero.
  EXPECT_FLOAT_EQ(Util::getAnimLength(t.get(), "show"), 0.2f);
  EXPECT_FLOAT_EQ(Util::getAnimLength(t.get(), "idle"), 1.0f);
  EXPECT_FLOAT_EQ(Util::getAnimLength(t.get(), "nothere"), 0.0f);
  EXPECT_FLOAT_EQ(Util::getAnimLength(nullptr, "show"), 0.0f);
  t->setSpeed(2);
  EXPECT_FLOAT_EQ(Util::getAnimLength(t.get(), "show"), 0.1f);
}

TEST_F(UtilScenes, ButtonClickRefusesPressesDuringItsBounce) {
  auto* root = Node::create();
  auto* button = engine::ui::Button::create();
  // The button is created without an image, so it is given a size by hand for the taps to land on.
  button->setKeepCustomSize(true);
  button->setContentSize(engine::Size(100, 60));
  button->setPosition(engine::Vec2(640, 360));
  int clicks = 0, callbacks = 0;
  button->onClick([&](engine::Ref*) {
    ++clicks;
    Util::doButtonClick(button, [&] { ++callbacks; });
  });
  root->addChild(button);
  h_.show(root);

  h_.tap(engine::Vec2(640, 360));  // down, one frame, up, one frame
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->isEnabled());
  h_.tap(engine::Vec2(640, 360));  // within 0.12 s: refused
  EXPECT_EQ(clicks, 1);
  // Two taps of two frames each plus these eight make 12 frames, or 0.2 s. By then the callback
  // must have run and the button must take presses again.
  h_.step(8);                      // 12 frames after the press
  EXPECT_EQ(callbacks, 1);
  EXPECT_TRUE(button->isEnabled());
  h_.tap(engine::Vec2(640, 360));
  EXPECT_EQ(clicks, 2);
}
