// The start screen rendered with OpenGL ES offscreen: the picture a player sees before the
// first tap, kept as PW_SHOT_DIR/start_screen.png when that folder is given.
#include <gtest/gtest.h>

#include <string>

#include "SplashFixture.h"
#include "engine/platform/Files.h"
#include "engine/render/Image.h"
#include "engine/testing/BuildPaths.h"
#include "engine/gl/GlTestKit.h"

class StartScreenShotTest : public GameStartTest {};

TEST_F(StartScreenShotTest, StartScreenIsDrawnOverTheLoadingScreen) {
  if (!engine::Harness::backendAvailable(engine::Backend::Offscreen))
    GTEST_SKIP() << "no EGL display for the offscreen renderer";
  engine::HarnessOptions o;
  o.backend = engine::Backend::Offscreen;
  start(Loader::HeldBeforeWork, o, [] {
    std::string built = engine::builtContentDir();
    if (!built.empty() && engine::Files::instance().exists(built + "spine/loading.png"))
      engine::Files::instance().addSearchPath(built, /*front=*/true);
  });

  h->step(30);
  engine::Image loading = h->screenshot();
  ASSERT_FALSE(loading.empty());

  gate.open();
  ASSERT_TRUE(playToStartScreen());
  h->step(60);  // the panel has popped in
  engine::Image shot = h->screenshot();
  ASSERT_FALSE(shot.empty());
  EXPECT_EQ(shot.width, 1280);
  EXPECT_EQ(shot.height, 720);
  gltest::saveShot(shot, "start_screen");

  // The play button is drawn where the player taps it (image rows run top down), and the
  // loading picture is gone.
  const engine::Vec2 play = playButtonPoint();
  const engine::Rgba button = shot.pixel(static_cast<int>(play.x), 720 - static_cast<int>(play.y));
  EXPECT_GT(button.r + button.g + button.b, 0) << "the button is not the black cover";
  EXPECT_NE(shot.pixels, loading.pixels);
}
