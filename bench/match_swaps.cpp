// Headless play: random legal swaps on seeded 9 x 12 boards, each settled (explosions,
// specials, gravity, refills) before the next. Reports swaps per second on one core and the
// logic time of the busiest frame as a share of a 60 Hz frame (16.7 ms). A board left without
// a legal swap is replaced by a new one (the shuffle is not part of this run).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/testing/Harness.h"
#include "framework/GameState.h"
#include "framework/ProMath.h"
#include "match/board/Board.h"
#include "match/board/CandyList.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/BareMatchScene.h"
#include "match/scene/MatchGameLayer.h"
#include "tests/match/LevelJson.h"

namespace {

// Plays one match layer through the harness, frame by frame. open() builds a level, scene and
// layer into a Play; the benchmark loop lists the moves its board accepts, plays one and steps
// until the turn is over; close() takes the layer down. Moves are drawn from the same random
// source that open() seeds, so the seed shapes both board and play. The frame shares come from the
// loop's own clock, while the swap rate uses the benchmark's timer.
constexpr double kFrameMs = 1000.0 / 60;
constexpr pro::Direction kDirections[] = {pro::Direction::Up, pro::Direction::Left, pro::Direction::Down,
                                          pro::Direction::Right};

// Members are destroyed in reverse order, so the layer reference goes before the scene and level
// whose raw pointers it was created with. The board is borrowed from the layer.
struct Play {
  std::unique_ptr<Level> level;
  std::unique_ptr<BareMatchScene> scene;
  engine::RefPtr<MatchGameLayer> layer;
  Board* board = nullptr;
};

// On false, play may be partly filled; close() accepts that because it checks the layer for null.
bool open(engine::Harness& h, Play& play, uint32_t seed) {
  pro::Math::seed(seed);
  LevelDraft draft;
  draft.boards = boardsJson({asciiBoard(std::vector<std::string>(9, "############"))});
  draft.colors = "[1,1,2,1,3,1,4,1,5,1]";
  draft.moves = "100000";
  play.level = std::make_unique<Level>();
  const std::string text = levelJson(draft);
  if (!play.level->initFromText(1, text.data(), text.size())) return false;
  play.scene = std::make_unique<BareMatchScene>();
  play.layer = MatchGameLayer::create(play.level.get(), play.scene.get());
  if (!play.layer) return false;
  h.show(play.layer.get());
  play.board = play.layer->_boards[0];
  play.layer->setCurBoard(play.board, 0);
  play.layer->enableBoard(play.board, true);
  play.layer->_playState = MatchGameLayer::Playing;
  play.layer->_startItemsApplied = true;
  return true;
}

// The frame stepped after dropping the layer runs while the scene and level still exist; they are
// freed only afterwards.
void close(engine::Harness& h, Play& play) {
  if (play.layer) play.layer->removeFromParent();
  play.layer = nullptr;
  h.step();
  play.scene.reset();
  play.level.reset();
}

void BM_RandomSwapsSettled(benchmark::State& state) {
  engine::log::setStderrEnabled(false);
  GameState::reset();
  auto h = std::make_unique<engine::Harness>();
  Play play;
  uint32_t seed = 1;
  if (!open(*h, play, seed)) {
    state.SkipWithError("level does not load");
    return;
  }
  double worstMs = 0, totalMs = 0;
  long swaps = 0, frames = 0, boards = 1;
  struct Move {
    pro::IntVec2 from;
    pro::Direction dir;
  };
  std::vector<Move> legal;
  for (auto _ : state) {
    Board* b = play.board;
    legal.clear();
    // This scan is inside the benchmark's timing, so it lowers swaps_per_s, but it is in none of
    // the frame shares.
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        for (pro::Direction d : kDirections)
          if (b->canSwapCandies({r, c}, d, nullptr, false, false, nullptr) > 0) legal.push_back({{r, c}, d});
    // Replacing the board uses up an iteration without a swap, so swaps can end below the
    // iteration count.
    if (legal.empty()) {
      close(*h, play);
      if (!open(*h, play, ++seed)) {
        state.SkipWithError("level does not load");
        break;
      }
      ++boards;
      continue;
    }
    const Move m = legal[pro::Math::random(static_cast<int>(legal.size()))];
    CandySprite* other = nullptr;
    const auto t0 = std::chrono::steady_clock::now();
    // from was filled as {r, c}, so x is the row and y the column.
    if (b->canSwapCandies(m.from, m.dir, &other, true, true, nullptr) > 0)
      b->playSwapAnimation(b->getCandy(m.from.x, m.from.y), other, nullptr);
    play.layer->_newTurnPending = true;
    double swapMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    // Gives up after 1800 frames, 30 seconds at 60 Hz, and the swap still counts. The f > 20 test
    // means at least 22 frames are stepped.
    for (int f = 0; f < 60 * 30; ++f) {
      const auto s0 = std::chrono::steady_clock::now();
      h->step();
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - s0).count();
      // The swap call's time is charged to the first frame: 0.5 ms of swap and a 1 ms step count
      // as 1.5 ms.
      worstMs = std::max(worstMs, f == 0 ? ms + swapMs : ms);
      totalMs += ms;
      ++frames;
      if (b->getBusyCount() == 0 && b->_pendingMoves.empty() && b->checkQuiet() && !play.layer->_newTurnPending &&
          f > 20)
        break;
    }
    totalMs += swapMs;
    ++swaps;
  }
  state.counters["swaps_per_s"] = benchmark::Counter(static_cast<double>(swaps), benchmark::Counter::kIsRate);
  state.counters["frames_per_swap"] = swaps ? static_cast<double>(frames) / swaps : 0;
  state.counters["busiest_frame_share"] = worstMs / kFrameMs;
  state.counters["mean_frame_share"] = frames ? totalMs / frames / kFrameMs : 0;
  state.counters["boards"] = static_cast<double>(boards);
  close(*h, play);
  delete SpawnManager::peekInstance();
  h.reset();
  GameState::reset();
}
// The fixed count keeps the library from choosing how many iterations to run.
BENCHMARK(BM_RandomSwapsSettled)->Unit(benchmark::kMillisecond)->Iterations(200);

}  // namespace

BENCHMARK_MAIN();
