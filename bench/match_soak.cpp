// The soak's play, timed: packaged levels played headless with seeded random legal moves
// through the play layer, every turn settled and checked before the next. Reports moves per
// second on one core, beside the swap benchmark's swaps per second on plain boards.
#include <benchmark/benchmark.h>

#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/testing/Harness.h"
#include "framework/GameState.h"
#include "match/pieces/SpawnManager.h"
#include "tests/match/SoakPlayer.h"

namespace {

// A spread of levels with the per-turn pieces, buttons, padlocks and chains.
constexpr int kLevels[] = {5, 12, 19, 20, 28, 31, 45, 60};
constexpr int kMovesPerLevel = 8;

void BM_SoakMoves(benchmark::State& state) {
  engine::log::setStderrEnabled(false);
  GameState::reset();
  auto h = std::make_unique<engine::Harness>();
  engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
  long moves = 0, frames = 0;
  uint32_t seed = 1;
  for (auto _ : state) {
    soak::SoakPlayer player(*h);
    for (int level : kLevels) {
      if (!player.open(level, seed++).empty()) {
        state.SkipWithError("a level does not open");
        return;
      }
      bool ended = false;
      for (int m = 0; m < kMovesPerLevel && !ended; ++m)
        if (!player.playMove(ended).empty()) {
          state.SkipWithError("a turn broke the board");
          return;
        }
      moves += player.moves();
      frames += player.frames();
    }
  }
  state.counters["moves_per_s"] = benchmark::Counter(static_cast<double>(moves), benchmark::Counter::kIsRate);
  state.counters["frames_per_move"] = moves ? static_cast<double>(frames) / moves : 0;
  delete SpawnManager::peekInstance();
  h.reset();
  GameState::reset();
}
BENCHMARK(BM_SoakMoves)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
