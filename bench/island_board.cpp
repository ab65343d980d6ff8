// The island board on the packaged map: one per-frame update and one full save of
// "state.json", each also as a share of a 60 Hz frame (16.7 ms); the draw calls of one
// offscreen frame of the island as the merge scene shows it; and one merge-scene frame with
// the HUD and a reward in flight: its logic as a share of the frame, and its draw calls.
#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/testing/BuildPaths.h"
#include "engine/testing/Harness.h"
#include "framework/ScaledLayer.h"
#include "merge/board/MergeBoard.h"
#include "merge/scene/MergeGameScene.h"

using namespace engine;

namespace {

constexpr double kFrame = 1.0 / 60;

std::string resourcesDir() {
  std::string here = __FILE__;
  size_t cut = here.rfind("bench/");
  return (cut == std::string::npos ? std::string() : here.substr(0, cut)) + "Resources/";
}

// The merge scene with the packaged island, shown on a fresh engine.
struct Island {
  explicit Island(Backend backend) {
    HarnessOptions o;
    o.backend = backend;
    std::string built = builtContentDir();
    o.contentRoot = backend == Backend::Offscreen && !built.empty() ? built : resourcesDir();
    h = std::make_unique<Harness>(o);
    Files::instance().addSearchPath(resourcesDir());
    pro::ScaledLayer::resetValues();
    MergeGameData::getInstance()->tutorialStep = TutorialStep::Done;
    scene = MergeGameScene::create();
    h->show(scene);
  }
  ~Island() {
    h->show(nullptr);
    h->step();
    delete TaskManager::peekInstance();
    delete MergeGameData::peekInstance();
    pro::ScaledLayer::resetValues();
  }
  std::unique_ptr<Harness> h;
  MergeGameScene* scene = nullptr;
};

template <class F>
void timeAsFrameShare(benchmark::State& state, F&& work) {
  double seconds = 0;
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    work();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  }
  state.counters["frame_share_pct"] =
      state.iterations() ? 100 * seconds / state.iterations() / kFrame : 0;
}

void BM_BoardUpdateOnTheIsland(benchmark::State& state) {
  Island island(Backend::Null);
  MergeBoard* board = island.scene->getBoard();
  if (!board) return state.SkipWithError("the packaged map was refused");
  timeAsFrameShare(state, [&] { board->update(static_cast<float>(kFrame)); });
}

void BM_BoardFullSave(benchmark::State& state) {
  Island island(Backend::Null);
  MergeBoard* board = island.scene->getBoard();
  if (!board) return state.SkipWithError("the packaged map was refused");
  timeAsFrameShare(state, [&] { board->saveState(false); });
}

void BM_IslandFrameOffscreen(benchmark::State& state) {
  if (!Harness::backendAvailable(Backend::Offscreen))
    return state.SkipWithError("no OpenGL ES context could be made (EGL)");
  Island island(Backend::Offscreen);
  if (!island.scene->getBoard()) return state.SkipWithError("the packaged map was refused");
  for (auto _ : state) {
    island.h->step();
    glFinish();
  }
  RenderStats stats = island.h->lastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
  state.counters["quads"] = stats.quads;
}

// Per frame, the scene's own work and the board's update (the logic the engine runs before
// drawing), then the whole offscreen frame; 250 gold set off every second keeps ten icons
// flying to the top bar.
void BM_MergeSceneFrameOffscreen(benchmark::State& state) {
  if (!Harness::backendAvailable(Backend::Offscreen))
    return state.SkipWithError("no OpenGL ES context could be made (EGL)");
  Island island(Backend::Offscreen);
  MergeBoard* board = island.scene->getBoard();
  if (!board) return state.SkipWithError("the packaged map was refused");
  if (!island.scene->getTopBar().node()) return state.SkipWithError("no HUD in the scene file");
  double logic = 0;
  int frame = 0;
  for (auto _ : state) {
    if (frame++ % 60 == 0) island.scene->addGoldWithEffect(Vec2(640, 360), 250, false);
    auto t0 = std::chrono::steady_clock::now();
    island.scene->update(static_cast<float>(kFrame));
    board->update(static_cast<float>(kFrame));
    logic += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    island.h->step();
    glFinish();
  }
  state.counters["logic_frame_share_pct"] =
      state.iterations() ? 100 * logic / state.iterations() / kFrame : 0;
  RenderStats stats = island.h->lastFrameStats();
  state.counters["draw_calls"] = stats.drawCalls;
}

}  // namespace

BENCHMARK(BM_BoardUpdateOnTheIsland)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BoardFullSave)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IslandFrameOffscreen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeSceneFrameOffscreen)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
