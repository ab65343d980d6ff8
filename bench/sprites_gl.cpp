// Frame time and draw calls of 1,000 sprites from two sheets, offscreen OpenGL ES (software
// rendering on machines without a GPU). Sprites of one sheet are drawn together, so the
// scene is two batches however the sprites move.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

Node* twoSheetScene(int count) {
  // Placeholder pictures of a sheet's size stand in for the two packed sheets.
  Texture* sheets[2] = {TextureCache::instance().add("bench/sheet_a.png", Size(512, 512)),
                        TextureCache::instance().add("bench/sheet_b.png", Size(512, 512))};
  Node* root = Node::create();
  Node* layers[2] = {Node::create(), Node::create()};
  for (int i = 0; i < count; ++i) {
    int sheet = i % 2;
    float fx = static_cast<float>((i / 2) % 8) * 64, fy = static_cast<float>((i / 16) % 8) * 64;
    Sprite* s = Sprite::createWithTexture(sheets[sheet], Rect(fx, fy, 64, 64));
    s->setPosition(Vec2(static_cast<float>((i * 37) % 1280), static_cast<float>((i * 53) % 720)));
    s->setRotation(static_cast<float>(i % 360));
    layers[sheet]->addChild(s);
  }
  root->addChild(layers[0]);
  root->addChild(layers[1]);
  return root;
}

void run(benchmark::State& state, Backend backend) {
  if (!Harness::backendAvailable(backend)) {
    state.SkipWithError("no OpenGL ES context could be made (EGL)");
    return;
  }
  HarnessOptions o;
  o.backend = backend;
  Harness h(o);
  Node* root = twoSheetScene(static_cast<int>(state.range(0)));
  h.show(root);
  int frame = 0;
  for (auto _ : state) {
    // Something moves every frame, as in play.
    root->setPosition(Vec2(static_cast<float>(frame % 7), 0));
    h.step();
    // The software rasteriser works behind the calls: count the frame only when it is drawn.
    if (backend == Backend::Offscreen) glFinish();
    ++frame;
  }
  RenderStats stats = h.lastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["quads"] = stats.quads;
}

void BM_SpritesOffscreenGl(benchmark::State& state) { run(state, Backend::Offscreen); }
void BM_SpritesNullDevice(benchmark::State& state) { run(state, Backend::Null); }

}  // namespace

BENCHMARK(BM_SpritesOffscreenGl)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SpritesNullDevice)->Arg(1000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
