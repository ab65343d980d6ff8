// Every packaged level played headless with seeded random legal moves; after each turn the
// board must hold together (see SoakPlayer). CI plays a few moves per level; PW_SOAK_MOVES
// sets more, PW_SOAK_SEED another seed, PW_SOAK_LEVEL a single level.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "framework/LevelManager.h"
#include "match/SoakPlayer.h"
#include "match/pieces/DevicePieces.h"
#include "match/pieces/TurnPieces.h"

namespace {

// Moves per level in CI; the sanitizer builds run many times slower and play one.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kCiMoves = 1;
#else
constexpr int kCiMoves = 3;
#endif

int envInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v && *v ? std::atoi(v) : fallback;
}

// Levels the soak leaves out until they behave (none at present).
const std::set<int> kNotYetPlayable = {};

class Soak : public ::testing::Test {
 protected:
  void SetUp() override {
    GameState::reset();
    engine::log::setStderrEnabled(false);
    h = std::make_unique<engine::Harness>();
    engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
  }
  void TearDown() override {
    player.reset();
    h->step();
    delete SpawnManager::peekInstance();
    h.reset();
    engine::log::setStderrEnabled(true);
    GameState::reset();
    TelephoneCandySprite::onFirstTurnStart(nullptr);
    WatchCandySprite::onFirstTurnStart();
    LavaCandySprite::_explodedCount = 0;
  }
  std::unique_ptr<engine::Harness> h;
  std::unique_ptr<soak::SoakPlayer> player;
};

TEST_F(Soak, EveryLevelHoldsTogetherUnderRandomLegalMoves) {
  pro::LevelManager list("soak");
  list.load("level/levels.txt");
  ASSERT_GT(list._levelCount, 0);
  const int moves = envInt("PW_SOAK_MOVES", kCiMoves);
  const uint32_t seed = static_cast<uint32_t>(envInt("PW_SOAK_SEED", 1));
  const int only = envInt("PW_SOAK_LEVEL", 0);
  player = std::make_unique<soak::SoakPlayer>(*h);
  int played = 0;
  for (int n = 1; n <= list._levelCount; ++n) {
    if ((only && n != only) || (!only && kNotYetPlayable.count(n))) continue;
    SCOPED_TRACE(n);
    std::string fault = player->open(n, seed + n);
    bool ended = false;
    for (int m = 0; m < moves && !ended && fault.empty(); ++m) fault = player->playMove(ended);
    // One level's fault is reported and the others still play.
    EXPECT_EQ(fault, "") << "replay with PW_SOAK_LEVEL=" << n << " PW_SOAK_SEED=" << seed;
    played += player->moves();
  }
  EXPECT_GT(played, 0);
}

}  // namespace
