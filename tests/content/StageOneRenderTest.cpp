// The splash and the start panel drawn offscreen from the built content (pictures from the
// build folder, text content from Resources/), as the game searches them. Skipped where the
// content build step or the GL backend is not available; screenshots are kept in
// <build>/content-shots/ for a look.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <string>

#include "engine/testing/BuildPaths.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}


class StageOneRender : public ::testing::Test {
 protected:
  void SetUp() override {
    content_ = engine::builtContentDir();
    if (!isDir(content_) || !isDir(content_ + "images"))
      GTEST_SKIP() << "no built content at " << content_ << " (content_binary not built)";
    if (!Harness::backendAvailable(Backend::Offscreen)) GTEST_SKIP() << "no offscreen GL";
    HarnessOptions o;
    o.backend = Backend::Offscreen;
    o.contentRoot = content_;
    harness_ = std::make_unique<Harness>(o);
    Files::instance().addSearchPath(PW_RESOURCES_DIR);
    shots_ = content_.substr(0, content_.size() - 8) + "content-shots/";
    mkdir(shots_.c_str(), 0755);
  }

  Image shoot(const std::string& name) {
    Image img = harness_->screenshot();
    EXPECT_FALSE(img.empty());
    img.savePng(shots_ + name);
    return img;
  }

  static void expectNear(Rgba got, Rgba want, int tol, const char* what) {
    EXPECT_NEAR(got.r, want.r, tol) << what;
    EXPECT_NEAR(got.g, want.g, tol) << what;
    EXPECT_NEAR(got.b, want.b, tol) << what;
  }

  std::string content_, shots_;
  std::unique_ptr<Harness> harness_;
};

TEST_F(StageOneRender, SplashShowsItsBackgroundBarAndText) {
  RefPtr<Node> root(SceneFile::load("dialog/SplashScene.csb"));
  ASSERT_TRUE(root);
  harness_->show(root.get());
  harness_->step(2);
  Image img = shoot("SplashScene.png");
  ASSERT_EQ(img.width, 1280);
  // The drawn picture, not a placeholder: its sun and its sea are where the art puts them.
  expectNear(img.pixel(1024, 144), Rgba(255, 242, 168, 255), 12, "sun");
  Rgba sea = img.pixel(40, 700);
  EXPECT_GT(sea.b, sea.r + 60) << "sea";
  // The empty bar's frame sits at the bottom centre: dark, unlike the sea around it.
  Rgba bar = img.pixel(640, 720 - 96);
  EXPECT_LT(bar.r + bar.g + bar.b, 300) << "bar frame";
  // The "Loading..." caption: some light pixels in its line over the darker sea.
  int light = 0;
  for (int x = 540; x < 740; ++x) {
    Rgba p = img.pixel(x, 720 - 140);
    if (p.r > 200 && p.g > 200) ++light;
  }
  EXPECT_GT(light, 5) << "caption";
}

TEST_F(StageOneRender, StartPanelPopsItsPlayButton) {
  RefPtr<Node> root(SceneFile::load("dialog/FirstScene_0.csb"));
  ASSERT_TRUE(root);
  RefPtr<Timeline> tl = SceneFile::loadTimeline("dialog/FirstScene_0.csb");
  ASSERT_TRUE(tl);
  bool activeEnded = false;
  tl->onAnimationEnd("active", [&] { activeEnded = true; });
  harness_->show(root.get());
  root->runAction(tl.get());
  tl->play("active", false);
  ASSERT_TRUE(harness_->runUntil([&] { return activeEnded; }, 120));
  harness_->step(1);
  Image img = shoot("FirstScene_0.png");
  // The green play button at its place, with its white caption.
  Rgba button = img.pixel(640 - 120, 720 - 150);
  EXPECT_GT(button.g, button.r + 40) << "button body";
  int white = 0;
  for (int y = 720 - 200; y < 720 - 140; y += 4) {
    for (int x = 560; x < 720; ++x) {
      Rgba p = img.pixel(x, y);
      if (p.r > 230 && p.g > 230 && p.b > 230) ++white;
    }
  }
  EXPECT_GT(white, 40) << "caption";
}

TEST_F(StageOneRender, AutomaticLayoutDrawsLabelledBoxes) {
  // A dialog without a hand-made layout still shows its nodes: buttons, boxes and names.
  RefPtr<Node> root(SceneFile::load("dialog/PauseDlg.csb"));
  ASSERT_TRUE(root);
  harness_->show(root.get());
  harness_->step(2);
  Image img = shoot("PauseDlg.png");
  int green = 0, white = 0;
  for (int y = 0; y < 720; y += 3) {
    for (int x = 0; x < 1280; x += 3) {
      Rgba p = img.pixel(x, y);
      if (p.g > 150 && p.r < 120 && p.b < 120) ++green;
      if (p.r > 240 && p.g > 240 && p.b > 240) ++white;
    }
  }
  EXPECT_GT(green, 500) << "button pictures";
  EXPECT_GT(white, 50) << "labels";
}

TEST_F(StageOneRender, CurtainCoversTheScreenAfterShow1) {
  RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::load("spine/loading.atlas");
  RefPtr<SkeletonData> data = SkeletonData::load("spine/loading.json", atlas.get());
  ASSERT_TRUE(data);
  SkeletonNode* curtain = SkeletonNode::create(data.get(), atlas.get());
  ASSERT_TRUE(curtain);
  Node* holder = Node::create();
  holder->addChild(curtain);
  curtain->setPosition(Vec2(640, 360));
  harness_->show(holder);
  curtain->setAnimation(0, "show_1", false);
  harness_->advance(0.6);
  Image img = shoot("loading_show_1.png");
  for (int x = 0; x < 1280; x += 64) {
    for (int y = 0; y < 720; y += 48) {
      Rgba p = img.pixel(x, y);
      EXPECT_GT(p.r, p.b + 40) << "(" << x << ", " << y << ") not under the red curtain";
    }
  }
}

}  // namespace
