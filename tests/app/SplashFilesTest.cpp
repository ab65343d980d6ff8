// The packaged content the splash and the start screen look up by name: a missing child,
// animation or sheet here leaves the game stuck on its first screen.
#include <gtest/gtest.h>

#include <string>

#include "engine/scenefile/SceneFile.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/LoadingBar.h"

namespace {

// The trailing slash lets relative names such as "dialog/SplashScene.csb" be appended to the root.
engine::HarnessOptions contentOptions() {
  engine::HarnessOptions o;
  o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
  return o;
}

class SplashFilesTest : public ::testing::Test {
 protected:
  // The options go in at construction, so the content root is set before a test body loads
  // anything. GoogleTest builds a new fixture, and so a new harness, for each test.
  engine::Harness h{contentOptions()};
};

}  // namespace

TEST_F(SplashFilesTest, SplashFileHoldsTheBarAndTheBackground) {
  engine::RefPtr<engine::Node> root(engine::SceneFile::load("dialog/SplashScene.csb"));
  ASSERT_TRUE(root);
  // dynamic_cast of a null pointer is null, so this one check covers both a missing child and a
  // child of another type.
  EXPECT_NE(dynamic_cast<engine::ui::LoadingBar*>(root->child("loadingbar")), nullptr)
      << "a direct child loading bar";
  engine::Node* bg = root->child("Image_2");
  ASSERT_NE(bg, nullptr) << "a direct child picture";
  EXPECT_TRUE(bg->isVisible());
}

TEST_F(SplashFilesTest, StartPanelHoldsThePlayButtonAndItsTwoAnimations) {
  engine::RefPtr<engine::Node> panel(engine::SceneFile::load("dialog/FirstScene_0.csb"));
  ASSERT_TRUE(panel);
  // Unlike child() above, which finds direct children, this finds the button at a deeper level
  // too.
  auto* play = dynamic_cast<engine::ui::Button*>(panel->findDescendant("btnPlay"));
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play->isTouchEnabled());

  engine::RefPtr<engine::Timeline> timeline = engine::SceneFile::loadTimeline("dialog/FirstScene_0.csb");
  ASSERT_TRUE(timeline);
  // These stop the test when a name is missing, since the ranges of both animations are read
  // below.
  ASSERT_TRUE(timeline->hasAnimation("active"));
  ASSERT_TRUE(timeline->hasAnimation("last"));
  // "active" gates the switch to "last": it must take time and end when played once.
  engine::AnimationInfo active = timeline->animation("active");
  EXPECT_GT(active.end, active.start);
  engine::AnimationInfo last = timeline->animation("last");
  EXPECT_GT(last.end, last.start);

  // Played on the panel as the start screen does, "active" ends and hands over to "last".
  h.show(panel.get());
  panel->runAction(timeline.get());
  bool ended = false;
  // The callback is set before play, so the end cannot pass unnoticed. The false passed to play
  // means no looping.
  timeline->onAnimationEnd("active", [&] { ended = true; });
  timeline->play("active", false);
  // Two steps more than the length: a range of 0 to 60 would get 62.
  h.step(active.end - active.start + 2);
  EXPECT_TRUE(ended);
  EXPECT_GT(timeline->boundTrackCount(), 0u) << "its tracks reach the panel's nodes";
}

TEST_F(SplashFilesTest, SkeletonsOfTheStartHaveTheirAnimations) {
  struct Case {
    const char* name;
    std::vector<const char*> animations;
  };
  const Case cases[] = {
      {"fengmian_logo", {"start"}},
      {"loading", {"show_1", "show_2"}},  // the curtain waits for both
      {"hengxiao", {"block_0"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string base = std::string("spine/") + c.name;
    // The atlas comes first because the skeleton data is loaded against it. Both files share one
    // base name.
    engine::RefPtr<engine::SkeletonAtlas> atlas = engine::SkeletonAtlas::load(base + ".atlas");
    ASSERT_TRUE(atlas);
    engine::RefPtr<engine::SkeletonData> data = engine::SkeletonData::load(base + ".json", atlas.get());
    ASSERT_TRUE(data);
    for (const char* a : c.animations) {
      const engine::Animation* animation = data->findAnimation(a);
      // A missing animation ends the whole test here, before the null pointer is used, so later
      // names and skeletons go unchecked.
      ASSERT_NE(animation, nullptr) << a;
      EXPECT_GT(animation->duration(), 0) << a;
    }
  }
}

TEST_F(SplashFilesTest, TheNineSheetsOfTheFirstFrameLoad) {
  engine::FrameCache& frames = engine::FrameCache::instance();
  for (const char* sheet :
       {"images/plist/img_atlas2.plist", "images/plist/img_candy.plist", "images/plist/img_target.plist",
        "images/plist/img_effect.plist", "images/plist/img_mapnav.plist", "images/plist/img_tex_map.plist",
        "images/plist/img_UI.plist", "images/plist/map.plist", "images/img_new.plist"}) {
    SCOPED_TRACE(sheet);
    // The cache keeps the frames of earlier sheets, so the count is taken again before each one. A
    // sheet that adds no frame fails even if addSheet returns true.
    size_t before = frames.frameCount();
    EXPECT_TRUE(frames.addSheet(sheet));
    EXPECT_GT(frames.frameCount(), before) << "at least one frame";
  }
}
