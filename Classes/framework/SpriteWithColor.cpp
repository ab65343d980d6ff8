/*
 * Turns a sprite's colours by a hue angle: a 3 x 3 matrix is built on the CPU and the fragment
 * shader multiplies each texel's rgb by it. initWithTexture zeroes the hue and calls initShader,
 * which takes the program from the shared cache, or builds and adds it, and then fills the
 * uniforms. After that setHue refreshes the matrix at once, while draw recomputes both uniforms
 * before handing over to the base class.
 */
#include "framework/SpriteWithColor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/sprites/SpriteFrame.h"

using engine::Rect;
using engine::Texture;

namespace {
const char* const kProgramName = "hue_program";
}

// ---- matrices ----

void xRotateMat(float m[3][3], float s, float c) {
  // The size is taken from r because m, as a parameter, is only a pointer.
  const float r[3][3] = {{1, 0, 0}, {0, c, -s}, {0, s, c}};
  std::memcpy(m, r, sizeof r);
}

void yRotateMat(float m[3][3], float s, float c) {
  const float r[3][3] = {{c, 0, s}, {0, 1, 0}, {-s, 0, c}};
  std::memcpy(m, r, sizeof r);
}

void zRotateMat(float m[3][3], float s, float c) {
  const float r[3][3] = {{c, -s, 0}, {s, c, 0}, {0, 0, 1}};
  std::memcpy(m, r, sizeof r);
}

// The product is built in t first because hueMatrix passes m as both input and output; writing
// straight to out would spoil entries still to be read.
void matrixMult(const float a[3][3], const float b[3][3], float out[3][3]) {
  float t[3][3];
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
  std::memcpy(out, t, sizeof t);
}

void premultiplyAlpha(float m[3][3], float alpha) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) m[i][j] *= alpha;
}

// Turn the grey axis onto z (45 degrees about x, then about y), rotate about z, turn back.
void hueMatrix(float m[3][3], float angle) {
  // With these values (1, 1, 1) goes to (1, 0, sqrt 2) after the x turn and to (0, 0, sqrt 3)
  // after the y turn, so the z turn leaves greys unchanged.
  const float xs = 1 / std::sqrt(2.f), xc = 1 / std::sqrt(2.f);
  const float ys = -1 / std::sqrt(3.f), yc = std::sqrt(2.f / 3.f);
  float step[3][3];
  const float identity[3][3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
  std::memcpy(m, identity, sizeof identity);
  xRotateMat(step, xs, xc);
  // Multiplying from the left makes each new step act after those already in m, so the order of
  // the calls is the order of the turns.
  matrixMult(step, m, m);
  yRotateMat(step, ys, yc);
  matrixMult(step, m, m);
  zRotateMat(step, std::sin(angle), std::cos(angle));
  matrixMult(step, m, m);
  // The same turns with negated sines, in reverse order, undo the first two; at angle 0 everything
  // cancels to the identity, up to rounding.
  yRotateMat(step, -ys, yc);
  matrixMult(step, m, m);
  xRotateMat(step, -xs, xc);
  matrixMult(step, m, m);
}

const char* colorRotationShaderBody() {
  return "precision mediump float;\n"
         "varying vec2 v_texCoord;\n"
         "varying vec4 v_color;\n"
         "uniform sampler2D u_texture;\n"
         "uniform mat3 u_hue;\n"
         "uniform float u_alpha;\n"
         "void main() {\n"
         "  vec4 c = texture2D(u_texture, v_texCoord);\n"
         "  gl_FragColor = vec4(u_hue * c.rgb, c.a * u_alpha);\n"
         "}\n";
}

// ---- creation ----

SpriteWithColor* SpriteWithColor::create(const std::string& file) { return engine::create<SpriteWithColor>(file); }

SpriteWithColor* SpriteWithColor::create(const std::string& file, const Rect& rect) {
  return engine::create<SpriteWithColor>(file, rect);
}

SpriteWithColor* SpriteWithColor::createWithTexture(Texture* texture) {
  return engine::create<SpriteWithColor>(texture, Rect());
}

SpriteWithColor* SpriteWithColor::createWithTexture(Texture* texture, const Rect& rect, bool rotated) {
  if (rotated) {
    engine::log::error("SpriteWithColor: rotated pictures are not supported");
    return nullptr;
  }
  return engine::create<SpriteWithColor>(texture, rect);
}

SpriteWithColor* SpriteWithColor::createWithSpriteFrame(engine::SpriteFrame* frame) {
  if (!frame) return nullptr;
  return engine::create<SpriteWithColor>(frame);
}

// A string given to create means a file, so a frame name takes its own init here. A sprite whose
// init fails is deleted; one that succeeds is autoreleased, and the caller must retain or parent
// it to keep it.
SpriteWithColor* SpriteWithColor::createWithSpriteFrameName(const std::string& name) {
  auto* s = new (std::nothrow) SpriteWithColor();
  if (!s) return nullptr;
  if (s->initWithFrameName(name)) {
    s->autorelease();
    return s;
  }
  delete s;
  return nullptr;
}

bool SpriteWithColor::initWithTexture(Texture* texture, const Rect& rect) {
  if (!Sprite::initWithTexture(texture, rect)) return false;
  // Set before initShader, which already computes the matrix from hue_.
  hue_ = 0;
  initShader();
  return true;
}

void SpriteWithColor::initShader() {
  auto& cache = engine::ProgramCache::instance();
  engine::Program* program = cache.get(kProgramName);
  if (!program) {
    engine::RefPtr<engine::Program> made =
        engine::Program::create(engine::Program::standardVertexSource(), shaderBody());
    if (!made) {
      engine::log::error("SpriteWithColor: no hue program");
      // Without a program the sprite gets no hue state, and the update methods return early while
      // there is no custom state.
      return;
    }
    // program is used after made has gone out of scope, so the cache's reference has to keep it
    // alive.
    cache.add(kProgramName, made.get());
    program = made.get();
  }
  setShaderState(engine::ShaderState::create(program));
  updateColor();
}

// ---- colour ----

void SpriteWithColor::updateColor() {
  updateColorMatrix();
  updateAlpha();
}

void SpriteWithColor::updateColorMatrix() {
  engine::ShaderState* state = customShaderState();
  if (!state) return;
  float m[3][3];
  hueMatrix(m, hue_);
  // The rgb result is scaled by the opacity here, the texture's alpha by u_alpha. At hue 0 and
  // opacity 51 the matrix is 0.2 on the diagonal and u_alpha is 0.2 too.
  premultiplyAlpha(m, getAlpha());
  // Handed over as it is, not transposed.
  std::array<float, 9> flat{};
  for (int i = 0; i < 9; ++i) flat[static_cast<size_t>(i)] = m[i / 3][i % 3];
  state->setMat3("u_hue", flat);
}

void SpriteWithColor::updateAlpha() {
  if (engine::ShaderState* state = customShaderState()) state->setFloat("u_alpha", getAlpha());
}

void SpriteWithColor::setHue(float radians) {
  hue_ = radians;
  updateColorMatrix();
}

void SpriteWithColor::setHue(engine::Rgb) {
  hue_ = engine::kPi / 3;
  updateColorMatrix();
}

// The largest channel picks a 120 degree sector and the difference of the other two gives the
// offset in it. For (255, 0, 128), red leads: 60 * -128 / 255 is about -30.1, wrapped to 329.9 and
// cut to 329.
int SpriteWithColor::getRGBtoHUE(engine::Rgb c) {
  const int r = c.r, g = c.g, b = c.b;
  const int hi = std::max({r, g, b}), lo = std::min({r, g, b});
  if (hi == lo) return 0;
  const float d = static_cast<float>(hi - lo);
  float h;
  if (hi == r) h = 60.f * (g - b) / d;
  else if (hi == g) h = 60.f * (b - r) / d + 120.f;
  else h = 60.f * (r - g) / d + 240.f;
  if (h < 0) h += 360.f;
  int degrees = static_cast<int>(h);
  return degrees >= 360 ? degrees - 360 : degrees;
}

const char* SpriteWithColor::shaderBody() { return colorRotationShaderBody(); }

void SpriteWithColor::draw(engine::Renderer& renderer, const engine::Affine& transform, uint32_t flags) {
  // setupDefaultSettings changes only hue_, so its effect too reaches the shader here.
  updateColor();
  Sprite::draw(renderer, transform, flags);
}
