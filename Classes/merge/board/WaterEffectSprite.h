#pragma once
// A sea tile drawn with the shimmer shader: a sprite whose fragment program gets the seconds
// since the tile was made as the uniform "time", set every frame. The program is rebuilt
// when the renderer is, and the time goes on from where it was.
#include <string>

#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/sprites/Sprite.h"

class WaterEffectSprite : public engine::Sprite {
 public:
  // Null when the picture cannot be made.
  static WaterEffectSprite* create(const char* path);

  bool initWithTexture(engine::Texture* texture, const engine::Rect& rect) override;
  // Builds the program of shader `index` of the table on the standard vertex shader and
  // installs it with its program's shared state; index 5 is the sea's and starts the clock.
  void initGLProgram(int index);
  void update(float dt) override;
  void updateRippleParams();
  float getElapsedTime() const { return elapsedTime; }

  static const char* const g_shaderName[6];

 private:
  float elapsedTime = 0;
  engine::RefPtr<engine::CustomListener> rebuilt_;
};
