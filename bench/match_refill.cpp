// One headless frame of the match-3 play layer while a full 9 x 12 board refills: the whole
// board is cleared, then frames run (gravity plan, piece moves, sources) until it is quiet
// again. Reported per frame and as a share of a 60 Hz frame (16.7 ms); the first frame,
// which plans all 108 falls, is reported on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/testing/Harness.h"
#include "framework/GameState.h"
#include "match/board/Board.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/BareMatchScene.h"
#include "match/scene/MatchGameLayer.h"
#include "tests/match/LevelJson.h"

namespace {

constexpr double kFrameMs = 1000.0 / 60;

void BM_FullBoardRefillFrame(benchmark::State& state) {
  engine::log::setStderrEnabled(false);
  GameState::reset();
  auto h = std::make_unique<engine::Harness>();
  {
    LevelDraft draft;
    draft.boards = boardsJson({asciiBoard(std::vector<std::string>(9, "############"))});
    Level level;
    const std::string text = levelJson(draft);
    if (!level.initFromText(1, text.data(), text.size())) {
      state.SkipWithError("level does not load");
      return;
    }
    BareMatchScene scene;
    engine::RefPtr<MatchGameLayer> layer(MatchGameLayer::create(&level, &scene));
    h->show(layer.get());
    Board* board = layer->_boards[0];
    layer->setCurBoard(board, 0);
    layer->enableBoard(board, true);
    layer->_playState = MatchGameLayer::Playing;
    layer->_startItemsApplied = true;

    double totalMs = 0, firstMs = 0, worstMs = 0;
    long frames = 0, refills = 0;
    for (auto _ : state) {
      state.PauseTiming();
      for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
          if (CandySprite* p = board->getCandy(r, c)) p->destroyImmediately(true, true);
      state.ResumeTiming();
      for (int f = 0; f < 600; ++f) {
        const auto t0 = std::chrono::steady_clock::now();
        h->step();
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        totalMs += ms;
        worstMs = std::max(worstMs, ms);
        if (f == 0) firstMs += ms;
        ++frames;
        if (f > 0 && board->checkQuiet() && board->getCandy(kBoardRows - 1, 0) && board->getCandy(0, kBoardCols - 1))
          break;
      }
      ++refills;
    }
    const double perFrame = frames ? totalMs / frames : 0;
    state.counters["frames_per_refill"] = refills ? static_cast<double>(frames) / refills : 0;
    state.counters["ms_per_frame"] = perFrame;
    state.counters["share_of_16.7ms"] = perFrame / kFrameMs;
    state.counters["first_frame_share"] = refills ? firstMs / refills / kFrameMs : 0;
    state.counters["worst_frame_share"] = worstMs / kFrameMs;
    layer->removeFromParent();
    layer = nullptr;
    h->step();
    delete SpawnManager::peekInstance();
  }
  h.reset();
  GameState::reset();
}
BENCHMARK(BM_FullBoardRefillFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
