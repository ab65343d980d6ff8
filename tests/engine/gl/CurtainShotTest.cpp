// The loading curtain over a coloured scene, offscreen: closed it covers the whole screen,
// opened the scene shows again, and both callbacks run, close first.
#include <cstdlib>
#include <string>
#include <vector>

#include "Static/CacheManager.h"
#include "engine/gl/GlTestKit.h"
#include "engine/testing/BuildPaths.h"
#include "engine/platform/Files.h"
#include "engine/scene/ColorLayer.h"
#include "framework/LoadingScreen.h"
#include "framework/ScaledLayer.h"

using namespace engine;

namespace {

constexpr int kW = 1280, kH = 720;  // the design size the curtain is laid out for
const Rgba kScene(40, 190, 90, 255);  // green: the curtain is red



// Grid points of the frame (every 40 px, edges included) that show the scene's colour.
int sceneShowing(const Image& shot, int* total = nullptr) {
  int n = 0, all = 0;
  for (int y = 0; y < shot.height; y += 40)
    for (int x = 0; x < shot.width; x += 40) {
      ++all;
      if (gltest::near(shot.pixel(x, y), kScene, 6)) ++n;
    }
  for (int y : {0, shot.height - 1})
    for (int x : {0, shot.width - 1}) {
      ++all;
      if (gltest::near(shot.pixel(x, y), kScene, 6)) ++n;
    }
  if (total) *total = all;
  return n;
}

}  // namespace

TEST(CurtainShot, CurtainClosesOverTheSceneAndOpensAgain) {
  REQUIRE_GL();
  HarnessOptions o;
  o.backend = Backend::Offscreen;
  o.frameSize = {kW, kH};
  o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
  Harness h(o);
  Director::instance().setDesignResolution(o.frameSize);
  pro::ScaledLayer::resetValues();  // another test may have computed them for its frame
  std::string built = engine::builtContentDir();
  bool picture = !built.empty() && Files::instance().exists(built + "spine/loading.png");
  if (picture) Files::instance().addSearchPath(built, /*front=*/true);
  std::cout << "[ curtain  ] " << (picture ? "built picture " + built + "spine/loading.png" : "placeholder picture")
            << "\n";

  CacheManager::getInstance()->addChache("loading");
  ASSERT_TRUE(CacheManager::getInstance()->isExistSkeletonDataInCache("loading"));

  auto* scene = ColorLayer::create(kScene);
  h.show(scene);
  LoadingScreen curtain;
  ASSERT_TRUE(curtain.init(scene, 100));
  h.step();
  int grid = 0;
  Image open0 = h.screenshot();
  ASSERT_FALSE(open0.empty());
  gltest::saveShot(open0, "CurtainShot_0_before");
  EXPECT_EQ(sceneShowing(open0, &grid), grid) << "a transparent curtain hides nothing";

  std::vector<std::string> calls;
  curtain.close([&calls] { calls.push_back("closed"); });
  // Halfway the two halves are on their way in: the edges covered, the middle still open.
  h.advance(0.25);
  Image half = h.screenshot();
  gltest::saveShot(half, "CurtainShot_1_closing");
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(gltest::near(half.pixel(kW / 2, kH / 2), kScene, 6));
  EXPECT_FALSE(gltest::near(half.pixel(10, kH / 2), kScene, 6));
  EXPECT_FALSE(gltest::near(half.pixel(kW - 10, kH / 2), kScene, 6));

  ASSERT_TRUE(h.runUntil([&] { return !calls.empty(); }, 120));
  h.step();
  Image closed = h.screenshot();
  gltest::saveShot(closed, "CurtainShot_2_closed");
  EXPECT_EQ(calls, std::vector<std::string>{"closed"});
  EXPECT_EQ(sceneShowing(closed), 0) << "scene visible through the closed curtain";
  if (picture) {
    // The picture's red cloth, opaque.
    Rgba c = closed.pixel(kW / 4, kH / 2);
    EXPECT_GT(c.r, c.g + 40);
    EXPECT_EQ(c.a, 255);
  }
  // Closed it stays closed.
  h.step(30);
  EXPECT_EQ(sceneShowing(h.screenshot()), 0);

  curtain.open([&calls] { calls.push_back("opened"); });
  ASSERT_TRUE(h.runUntil([&] { return calls.size() == 2; }, 120));
  h.step();
  Image opened = h.screenshot();
  gltest::saveShot(opened, "CurtainShot_3_opened");
  EXPECT_EQ(calls, (std::vector<std::string>{"closed", "opened"}));
  EXPECT_EQ(sceneShowing(opened), grid) << "curtain left on screen after opening";
  EXPECT_EQ(opened.pixels, open0.pixels);
}
