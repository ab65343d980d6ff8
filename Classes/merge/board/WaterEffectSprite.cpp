/*
 * Draws a sprite through a fragment shader driven by a running clock. initWithTexture installs the
 * sea shader and schedules updates, then update feeds the clock to the uniform "time". The shader
 * state is shared per program, so a uniform set through one sprite holds for the others too.
 */
#include "merge/board/WaterEffectSprite.h"

#include <new>

#include "engine/platform/Files.h"
#include "engine/render/Program.h"
#include "engine/render/ShaderState.h"
#include "engine/scene/Director.h"
#include "engine/events/EventDispatcher.h"

namespace {
constexpr int kSeaShader = 5;
}

const char* const WaterEffectSprite::g_shaderName[6] = {
    "WaterEffect.fsh",  "WaterEffect1.fsh", "WaterEffect2.fsh",
    "WaterEffect3.fsh", "WaterEffect4.fsh", "merge/images/bg/Water1.fsh"};

WaterEffectSprite* WaterEffectSprite::create(const char* path) {
  auto* sprite = new (std::nothrow) WaterEffectSprite();
  if (!sprite) return nullptr;
  sprite->elapsedTime = 0;
  // The null test comes first because a std::string must not be built from a null pointer.
  if (!path || !sprite->init(std::string(path))) {
    delete sprite;
    return nullptr;
  }
  sprite->autorelease();
  return sprite;
}

bool WaterEffectSprite::initWithTexture(engine::Texture* texture, const engine::Rect& rect) {
  if (!Sprite::initWithTexture(texture, rect)) return false;
  // A sprite can be given a texture more than once; the test keeps it to one listener.
  if (!rebuilt_) {
    rebuilt_ = engine::CustomListener::create("event_renderer_recreated", [this](engine::CustomEvent*) {
      // The old state goes first, so a failed rebuild leaves none behind.
      setShaderState(nullptr);
      initGLProgram(kSeaShader);
    });
    engine::Director::instance().events().addListener(rebuilt_.get(), this);
  }
  initGLProgram(kSeaShader);
  return true;
}

void WaterEffectSprite::initGLProgram(int index) {
  if (index < 0 || index > kSeaShader) return;
  const char* name = g_shaderName[index];
  engine::Files& files = engine::Files::instance();
  const std::string fragment = files.readString(files.fullPath(name));
  // One program for every tile: their shared state batches them into one draw.
  engine::ProgramCache& cache = engine::ProgramCache::instance();
  engine::Program* program = cache.get(name);
  // A cached program is reused only while its source equals the file just read; otherwise a new
  // one takes its name.
  if (!program || program->fragmentSource() != fragment) {
    engine::RefPtr<engine::Program> made =
        engine::Program::create(engine::Program::standardVertexSource(), fragment);
    if (!made) return;
    cache.add(name, made.get());
    program = made.get();
  }
  engine::ShaderState* state = engine::ShaderState::shared(program);
  setShaderState(state);
  if (index == kSeaShader) {
    state->setFloat("time", elapsedTime);
    scheduleUpdate();
  }
}

void WaterEffectSprite::update(float dt) {
  // The uniform gets the time before this frame's dt is added, so the first update still sends 0.
  updateRippleParams();
  elapsedTime += dt;
}

void WaterEffectSprite::updateRippleParams() {
  if (engine::ShaderState* state = shaderState()) state->setFloat("time", elapsedTime);
}
