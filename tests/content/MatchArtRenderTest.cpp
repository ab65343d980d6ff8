// The match-3 effect files and the mascot drawn offscreen from the built content: an effect
// shows its pieces in the colour its nodes give them while it plays and is gone at its end;
// the mascot has a face; every particle file finds its built picture. Skipped
// where the content build step or the GL backend is not available; screenshots are kept in
// <build>/content-shots/ for a look.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/particles/ParticleSystem.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/scenefile/Timeline.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"
#include "engine/skeleton/SkeletonNode.h"
#include "engine/testing/BuildPaths.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

class MatchArtRender : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string content = engine::builtContentDir();
    if (!isDir(content) || !isDir(content + "images"))
      GTEST_SKIP() << "no built content at " << content << " (content_binary not built)";
    if (!Harness::backendAvailable(Backend::Offscreen)) GTEST_SKIP() << "no offscreen GL";
    HarnessOptions o;
    o.backend = Backend::Offscreen;
    o.contentRoot = content;
    harness_ = std::make_unique<Harness>(o);
    Files::instance().addSearchPath(PW_RESOURCES_DIR);
    shots_ = content.substr(0, content.size() - 8) + "content-shots/";
    mkdir(shots_.c_str(), 0755);
  }

  // Loads an effect at the screen's centre on a black ground and starts one animation.
  void start(const std::string& file, const std::string& anim) {
    root_ = SceneFile::load(file);
    ASSERT_TRUE(root_) << file;
    timeline_ = SceneFile::loadTimeline(file);
    ASSERT_TRUE(timeline_) << file;
    ended_ = false;
    timeline_->onAnimationEnd(anim, [this] { ended_ = true; });
    holder_ = Node::create();
    holder_->addChild(root_.get());
    root_->setPosition(Vec2(640, 360));
    harness_->show(holder_.get());
    root_->runAction(timeline_.get());
    timeline_->play(anim, false);
  }

  // Pixels within `radius` of the centre that pass `test`, sampled every other pixel.
  int count(const Image& img, int radius, const std::function<bool(Rgba)>& test) {
    int n = 0;
    for (int y = 360 - radius; y < 360 + radius; y += 2)
      for (int x = 640 - radius; x < 640 + radius; x += 2)
        if (test(img.pixel(x, y))) ++n;
    return n;
  }

  std::unique_ptr<Harness> harness_;
  RefPtr<Node> root_, holder_;
  RefPtr<Timeline> timeline_;
  bool ended_ = false;
  std::string shots_;
};

bool reddish(Rgba p) { return p.r > 120 && p.r > p.g + 50 && p.r > p.b + 50; }
bool lit(Rgba p) { return p.r + p.g + p.b > 120; }

TEST_F(MatchArtRender, ARedCandyPopsInRedAndIsGoneAtItsEnd) {
  start("effect/explode_simple_2.csb", "animation0");
  harness_->step(8);
  Image mid = harness_->screenshot();
  mid.savePng(shots_ + "explode_simple_2.png");
  // The burst, ring and shards are pale pictures tinted by their nodes: red on black.
  EXPECT_GT(count(mid, 90, reddish), 200);
  ASSERT_TRUE(harness_->runUntil([&] { return ended_; }, 60));
  harness_->step(1);
  Image end = harness_->screenshot();
  end.savePng(shots_ + "explode_simple_2_end.png");
  EXPECT_LT(count(end, 90, lit), 20) << "faded out at the end";
}

TEST_F(MatchArtRender, PlanesLeaveTheCellBeforeTheCodeIsCalledBack) {
  // The code waits for this animation's end; by then the plane has flown off its cell.
  start("effect/explode_plane_2.csb", "plane_flying1");
  harness_->step(2);
  EXPECT_GT(count(harness_->screenshot(), 40, reddish), 100) << "the red plane candy";
  ASSERT_TRUE(harness_->runUntil([&] { return ended_; }, 60));
  EXPECT_LT(count(harness_->screenshot(), 40, reddish), 10);
}

TEST_F(MatchArtRender, EveryEffectAndPieceFileDrawsSomethingAtItsStart) {
  // A piece or effect whose pictures are missing, hidden or off its cell draws nothing.
  std::vector<std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(std::string(PW_RESOURCES_DIR) + "/effect"))
    if (e.path().extension() == ".csb") files.push_back("effect/" + e.path().filename().string());
  std::sort(files.begin(), files.end());
  ASSERT_GT(files.size(), 100u);
  for (const std::string& file : files) {
    root_ = SceneFile::load(file);
    ASSERT_TRUE(root_) << file;
    timeline_ = SceneFile::loadTimeline(file);
    holder_ = Node::create();
    holder_->addChild(root_.get());
    root_->setPosition(Vec2(640, 360));
    harness_->show(holder_.get());
    if (timeline_) {
      root_->runAction(timeline_.get());
      timeline_->playRange(0, false);
    }
    harness_->step(6);
    EXPECT_GT(count(harness_->screenshot(), 180, lit), 40) << file;
  }
}

// The particle plists sit with the text content, their pictures with the built ones: every
// particle file of the game draws its own picture, not a placeholder.
TEST_F(MatchArtRender, EveryParticleFileFindsItsBuiltPicture) {
  const std::string resources = std::string(PW_RESOURCES_DIR) + "/";
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(resources)) {
    const std::string path = entry.path().string();
    if (entry.path().extension() != ".plist") continue;
    const std::string name = path.substr(resources.size());
    const std::string text = Files::instance().readString(name);
    if (text.find("<key>maxParticles</key>") == std::string::npos) continue;  // a sheet
    SCOPED_TRACE(name);
    RefPtr<ParticleSystem> ps(ParticleSystem::create(name));
    ASSERT_TRUE(ps);
    ASSERT_NE(ps->texture(), nullptr);
    EXPECT_FALSE(ps->texture()->isPlaceholder());
    ++files;
  }
  EXPECT_GE(files, 5) << "the effect and merge particle files";
}

TEST_F(MatchArtRender, TheMascotHasTwoEyesAndAMouth) {
  RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::load("spine/mascot.atlas");
  RefPtr<SkeletonData> data = SkeletonData::load("spine/mascot.json", atlas.get());
  ASSERT_TRUE(data);
  SkeletonNode* mascot = SkeletonNode::create(data.get(), atlas.get());
  ASSERT_TRUE(mascot);
  holder_ = Node::create();
  holder_->addChild(mascot);
  mascot->setPosition(Vec2(640, 200));
  harness_->show(holder_.get());
  harness_->step(1);
  Image img = harness_->screenshot();
  img.savePng(shots_ + "mascot.png");
  // The face (140 x 70) sits on the body, 130 points above the feet: eyes left and right of
  // its middle, above a mouth; between the eyes, and above the face, the body's orange.
  const int faceY = 720 - 330;
  auto dark = [](Rgba p) { return p.r + p.g + p.b < 200; };
  EXPECT_TRUE(dark(img.pixel(640 - 31, faceY - 8))) << "left eye";
  EXPECT_TRUE(dark(img.pixel(640 + 31, faceY - 8))) << "right eye";
  EXPECT_FALSE(dark(img.pixel(640, faceY - 8))) << "between the eyes";
  Rgba above = img.pixel(640, faceY - 60);
  EXPECT_GT(above.r, above.b + 60) << "the body round the face";
  int mouth = 0;
  for (int x = 620; x <= 660; ++x)
    for (int y = faceY + 10; y <= faceY + 30; ++y)
      if (dark(img.pixel(x, y))) ++mouth;
  EXPECT_GT(mouth, 20) << "mouth";
}

}  // namespace
