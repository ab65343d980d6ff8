/*
 * Checks the hue sprite from its arithmetic up to what reaches the shader. Colours are first
 * turned into whole-degree hues, then the hue matrix is tested as a rotation by applying it to
 * known colours. The last test sets hue and opacity on one of two sprites that share a program and
 * reads the uniforms back, using the already tested matrix as its reference.
 */
#include "framework/SpriteWithColor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Program.h"
#include "engine/render/ShaderState.h"
#include "engine/testing/Harness.h"

using engine::Rgb;

namespace {

// Fractions are cut off, not rounded: (255, 0, 1) lies at about 359.8 and gives 359. For (10, 20,
// 30) blue is largest and the spread is 20, so 60 * (4 + (10 - 20) / 20) = 210. Greys have no
// spread to divide by and give 0.
TEST(SpriteWithColor, RgbToHueInWholeDegrees) {
  struct Case {
    Rgb colour;
    int hue;
  } const cases[] = {
      {{255, 0, 0}, 0},     {{0, 255, 0}, 120},   {{0, 0, 255}, 240},   {{255, 255, 0}, 60},
      {{0, 255, 255}, 180}, {{255, 0, 255}, 300}, {{128, 128, 128}, 0}, {{0, 0, 0}, 0},
      {{255, 128, 0}, 30},  {{255, 0, 1}, 359},   {{10, 20, 30}, 210},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.colour.r) + "," + std::to_string(c.colour.g) + "," + std::to_string(c.colour.b));
    EXPECT_EQ(SpriteWithColor::getRGBtoHUE(c.colour), c.hue);
  }
}

// Multiplies matrix by column vector, with the first index as the row. out must not be the same
// array as v, which is still read after out[0] is written.
void apply(const float m[3][3], const float v[3], float out[3]) {
  for (int i = 0; i < 3; ++i) out[i] = m[i][0] * v[0] + m[i][1] * v[1] + m[i][2] * v[2];
}

TEST(SpriteWithColor, HueMatrixTurnsColoursAboutTheGreyAxis) {
  const float pi = engine::kPi;
  const float grey[3] = {1, 1, 1}, red[3] = {1, 0, 0}, green[3] = {0, 1, 0}, blue[3] = {0, 0, 1};
  for (float angle : {0.f, 0.7f, pi / 3, 2 * pi / 3, pi, 5.f}) {
    SCOPED_TRACE(angle);
    float m[3][3], out[3];
    hueMatrix(m, angle);
    apply(m, grey, out);
    for (float v : out) EXPECT_NEAR(v, 1, 1e-5);
    // A rotation: the columns stay orthonormal.
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) {
        float dot = m[0][a] * m[0][b] + m[1][a] * m[1][b] + m[2][a] * m[2][b];
        EXPECT_NEAR(dot, a == b ? 1 : 0, 1e-5);
      }
  }
  float m[3][3], out[3];
  hueMatrix(m, 0);
  apply(m, red, out);
  EXPECT_NEAR(out[0], 1, 1e-5);
  EXPECT_NEAR(out[1], 0, 1e-5);
  // A third of a turn carries each primary onto the next one, and two thirds back again.
  hueMatrix(m, 2 * pi / 3);
  apply(m, red, out);
  // The sense of the rotation is not fixed by this test: red may go to green or to blue. The later
  // checks follow whichever was found, so a matrix that turns one way here and the other way there
  // still fails.
  const bool toGreen = std::fabs(out[1] - 1) < 1e-4, toBlue = std::fabs(out[2] - 1) < 1e-4;
  EXPECT_TRUE(toGreen || toBlue);
  float third[3];
  apply(m, toGreen ? green : blue, third);
  // If red went to green, green must go on to blue, index 2; otherwise blue must go on to green,
  // index 1.
  EXPECT_NEAR(third[toGreen ? 2 : 1], 1, 1e-4);
  hueMatrix(m, 4 * pi / 3);
  apply(m, red, out);
  EXPECT_NEAR(out[toGreen ? 2 : 1], 1, 1e-4);
}

TEST(SpriteWithColor, UniformsFollowHueAndOpacityOnASharedProgram) {
  engine::Harness h;
  SpriteWithColor* a = SpriteWithColor::create("a.png");
  SpriteWithColor* b = SpriteWithColor::createWithTexture(a->texture());
  ASSERT_TRUE(a && b);
  EXPECT_EQ(SpriteWithColor::createWithTexture(a->texture(), engine::Rect(), true), nullptr);
  engine::Program* program = engine::ProgramCache::instance().get("hue_program");
  ASSERT_NE(program, nullptr);
  EXPECT_EQ(a->customShaderState()->program(), program);
  EXPECT_EQ(b->customShaderState()->program(), program);
  // The program is shared but the uniform values are not: with one common state, setting the hue
  // of a would recolour b as well.
  EXPECT_NE(a->customShaderState(), b->customShaderState());
  EXPECT_FLOAT_EQ(a->getHue(), 0);

  a->setOpacity(102);  // 0.4
  a->setHue(1.25f);
  a->updateColor();
  float want[3][3];
  hueMatrix(want, 1.25f);
  auto got = a->customShaderState()->getMat3("u_hue");
  // The colour matrix is scaled by the opacity, 102 / 255 = 0.4, as well as passed separately in
  // u_alpha. The nine values are stored row by row: i = 5 is row 1, column 2.
  for (int i = 0; i < 9; ++i) EXPECT_NEAR(got[static_cast<size_t>(i)], want[i / 3][i % 3] * 0.4f, 1e-5);
  EXPECT_NEAR(a->customShaderState()->getFloat("u_alpha"), 0.4f, 1e-6);
  // b keeps its own values.
  EXPECT_NEAR(b->customShaderState()->getFloat("u_alpha"), 1.f, 1e-6);
}

}  // namespace
