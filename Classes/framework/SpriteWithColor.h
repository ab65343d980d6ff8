#pragma once
// A sprite whose colours are rotated about the grey axis by a hue angle, drawn with the
// shader program "hue_program". Kept in the toolkit; no screen uses it yet.
#include <string>

#include "engine/base/Math.h"
#include "engine/sprites/Sprite.h"

namespace engine {
class SpriteFrame;
class Texture;
}

class SpriteWithColor : public engine::Sprite {
 public:
  static SpriteWithColor* create(const std::string& file);
  static SpriteWithColor* create(const std::string& file, const engine::Rect& rect);
  static SpriteWithColor* createWithTexture(engine::Texture* texture);
  // Rotated pictures are not supported by the engine: null (logged) when rotated.
  static SpriteWithColor* createWithTexture(engine::Texture* texture, const engine::Rect& rect, bool rotated);
  static SpriteWithColor* createWithSpriteFrame(engine::SpriteFrame* frame);
  static SpriteWithColor* createWithSpriteFrameName(const std::string& name);

  using engine::Sprite::init;
  // Every creation path ends here: hue 0, then the shader.
  bool initWithTexture(engine::Texture* texture, const engine::Rect& rect) override;

  void initShader();
  // Refreshes "u_hue" and "u_alpha" from the hue and the opacity.
  void updateColor();
  void updateColorMatrix();
  void updateAlpha();

  void setHue(float radians);
  // Sets the hue to pi/3; the colour itself is not used.
  void setHue(engine::Rgb color);
  float getHue() const { return hue_; }
  float getAlpha() const { return opacity() / 255.f; }
  void setupDefaultSettings() { hue_ = 0; }

  // The colour's hue in whole degrees, 0 to 359 (0 for greys).
  static int getRGBtoHUE(engine::Rgb color);
  static const char* shaderBody();

  // Keeps the uniforms in step with opacity changes made since the last frame.
  void draw(engine::Renderer& renderer, const engine::Affine& transform, uint32_t flags) override;

 private:
  float hue_ = 0;
};

// ---- 3 x 3 colour matrices, row-major, acting on column vectors (r, g, b) ----
// The rotation of RGB space by angle (radians) about the grey axis (1, 1, 1).
void hueMatrix(float matrix[3][3], float angle);
void xRotateMat(float matrix[3][3], float sine, float cosine);
void yRotateMat(float matrix[3][3], float sine, float cosine);
void zRotateMat(float matrix[3][3], float sine, float cosine);
// out = a x b; out may be a or b.
void matrixMult(const float a[3][3], const float b[3][3], float out[3][3]);
void premultiplyAlpha(float matrix[3][3], float alpha);
// Fragment shader: texture rgb times "u_hue", texture alpha times "u_alpha".
const char* colorRotationShaderBody();
