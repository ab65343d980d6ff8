// The sea tile's shader clock: the uniform "time" each frame, and the program rebuilt with
// the renderer without the clock starting over.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Program.h"
#include "engine/render/ShaderState.h"
#include "engine/testing/Harness.h"
#include "merge/board/WaterEffectSprite.h"

TEST(WaterEffectSprite, TheShaderSeesTheTimeBeforeEachFrameAcrossARendererRebuild) {
  engine::HarnessOptions o;
  o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
  engine::Harness h(o);
  WaterEffectSprite* sea = WaterEffectSprite::create("merge/images/bg/black.png");
  ASSERT_NE(sea, nullptr);
  engine::ShaderState* state = sea->customShaderState();
  ASSERT_NE(state, nullptr);
  EXPECT_NE(state->program()->fragmentSource().find("uniform float time"), std::string::npos)
      << "the packaged sea shader";
  EXPECT_EQ(state->getFloat("time", -1), 0.0f);

  std::vector<float> seen;
  auto frame = [&] {
    h.step();
    seen.push_back(sea->customShaderState()->getFloat("time", -1));
  };
  h.show(sea);  // the scene's first frame has no time
  EXPECT_EQ(sea->getElapsedTime(), 0.0f);
  frame();
  frame();
  frame();
  const float dt = 1.0f / 60;
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_FLOAT_EQ(seen[0], 0);
  EXPECT_FLOAT_EQ(seen[1], dt);
  EXPECT_FLOAT_EQ(seen[2], 2 * dt);
  EXPECT_FLOAT_EQ(sea->getElapsedTime(), 3 * dt);

  h.recreateRenderer();
  ASSERT_NE(sea->customShaderState(), nullptr) << "the program is made again";
  EXPECT_FLOAT_EQ(sea->customShaderState()->getFloat("time", -1), 3 * dt);
  frame();
  frame();
  EXPECT_FLOAT_EQ(seen[3], 3 * dt);
  EXPECT_FLOAT_EQ(seen[4], 4 * dt);

  // Every tile shares one program and its state, so the tiles draw as one batch.
  WaterEffectSprite* other = WaterEffectSprite::create("merge/images/bg/black.png");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->customShaderState(), sea->customShaderState());
}

TEST(WaterEffectSprite, AMissingPictureStillMakesATile) {
  // Missing images draw as placeholders, so a tile is made; only a null path gives none.
  engine::Harness h;
  EXPECT_NE(WaterEffectSprite::create("no/such.png"), nullptr);
  EXPECT_EQ(WaterEffectSprite::create(nullptr), nullptr);
}
