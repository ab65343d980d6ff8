// The level's end on the play layer: the end check, the start of bonus time after the
// celebration, the bonus steps over specials and moves, and the skip's pay.
#include <gtest/gtest.h>

#include "app/GameData.h"
#include "engine/base/Random.h"
#include "framework/GameState.h"
#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/board/Cell.h"
#include "match/board/LevelTarget.h"

using namespace matchtest;

namespace {

// Bonus time is driven by hand here: a test sets the state it needs, calls one step or end check,
// and advances the harness clock. The flags in GameState are static and outlive a board, so tests
// that loop over cases reset them before the next open().
class LevelEnd : public MatchBoardTest {
 protected:
  void SetUp() override {
    MatchBoardTest::SetUp();
    // Tests may change topLevel on the shared GameData, so each one starts without the instance an
    // earlier test left.
    delete GameData::peekInstance();
  }
  void TearDown() override {
    MatchBoardTest::TearDown();
    delete GameData::peekInstance();
  }
  // A drawn board with the flights' HUD layer on screen, its targets all done when won.
  void open(const std::vector<std::string>& rows, int moves, bool won) {
    draw(rows);
    layer->parent()->addChild(scene->_hud.get());
    layer->_playState = MatchGameLayer::Playing;
    level->_remainMoves = moves;
    // Closing target 0 is what makes the level won; a fixture level with a second target would
    // have to close that one too.
    if (won) level->_levelTargets[0].remaining = 0;
  }
  // As the celebration's end leaves it.
  void inBonusTime() {
    // Sets the flags directly, so neither checkGameEnd() nor the celebration runs and the test
    // makes the first stepBonusTime() call itself.
    GameState::_isEnded = true;
    GameState::_isBonusTime = true;
    layer->_playState = MatchGameLayer::Won;
  }
  int count(bool (*pred)(const CandySprite*)) const {
    int n = 0;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (CandySprite* p = at(r, c); p && pred(p)) ++n;
    return n;
  }
  static bool striped(const CandySprite* p) {
    return p->getType() == CandyType::Horizontal || p->getType() == CandyType::Vertical;
  }
  // A candy going off stays in the grid while its state is Destroying, which lets count() see it
  // right after the step.
  static bool goingOff(const CandySprite* p) { return p->_state == CandyState::Destroying; }
};

TEST_F(LevelEnd, AWinningMoveThatScoredIsUsedUpBeforeTheCelebration) {
  struct Case {
    int turnScore, movesAfter;
  };
  // A turn score of 1 spends the winning move, 10 to 9; a turn score of 0 leaves all 10.
  for (const Case& k : {Case{1, 9}, Case{0, 10}}) {
    open({""}, 10, true);
    layer->_turnScore = k.turnScore;
    EXPECT_TRUE(layer->checkGameEnd());
    EXPECT_EQ(level->_remainMoves, k.movesAfter) << "turn score " << k.turnScore;
    EXPECT_TRUE(GameState::_isEnded && GameState::_isPaused);
    EXPECT_FALSE(GameState::_isBonusTime) << "not before the celebration has played";
    // The celebration plays out, then bonus time starts.
    ASSERT_TRUE(h->runUntil([&] { return GameState::_isBonusTime; }, 60 * 10));
    EXPECT_FALSE(GameState::_isPaused);
    EXPECT_EQ(layer->_playState, MatchGameLayer::Won);
    EXPECT_EQ(scene->_bonusStarts, 1);
    // Without the reset the second case would start with _isBonusTime still set and fail its check
    // that bonus time has not begun.
    GameState::reset();
  }
}

TEST_F(LevelEnd, TheEndCheckWaitsAndALossGoesToTheScene) {
  struct Case {
    const char* name;
    int moves;
    bool failed, won, busy;
    bool ends;
    int failures;
  };
  const Case cases[] = {
      {"moves left, play goes on", 5, false, false, false, false, 0},
      {"out of moves", 0, false, false, false, true, 1},
      {"failed with moves left: at once", 5, true, false, false, true, 1},
      {"a busy board is not judged", 0, false, true, true, false, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    open({""}, k.moves, k.won);
    scene->_failed = 0;
    level->_failed = k.failed;
    if (k.busy) board()->addBusyCount(1);
    EXPECT_EQ(layer->checkGameEnd(), k.ends);
    EXPECT_EQ(scene->_failed, k.failures);
    EXPECT_FALSE(GameState::_isEnded) << "a loss is the scene's to end";
    GameState::reset();
  }
}

TEST_F(LevelEnd, TheBonusCounterStartsAt10OnlyOnTheTopLevel) {
  for (int top : {1, 5}) {
    open({""}, 3, true);
    GameData::getInstance()->topLevel = top;
    // Starts at 7, a value neither case expects, so both the 10 and the 0 prove that
    // startBonusTime() wrote the counter.
    level->_bonusCount = 7;
    GameState::_isEnded = true;
    layer->startBonusTime();
    EXPECT_TRUE(GameState::_isBonusTime);
    EXPECT_EQ(level->_bonusCount, top == 1 ? 10 : 0) << "level 1, top level " << top;
    GameState::reset();
  }
}

TEST_F(LevelEnd, NoMovesAndNoSpecialsEndBonusTimeAtOnce) {
  open({""}, 0, true);
  inBonusTime();
  // The step ends bonus time within the call, so no time is advanced before the checks.
  layer->stepBonusTime(0);
  EXPECT_FALSE(GameState::_isBonusTime);
  EXPECT_EQ(board()->getBusyCount(), 0);
}

TEST_F(LevelEnd, NinetyFiveMovesConvertNinetyThenFiveAndSpecialsGoOffFiftyAStep) {
  pro::Math::seed(4);
  open({""}, 95, true);
  inBonusTime();
  const int score = level->_score;
  layer->stepBonusTime(0);
  EXPECT_EQ(board()->getBusyCount(), 1) << "held while the moves fly";
  // Moves leave 0.1 seconds apart, so the last of the 90 sets off at about 8.9 seconds and is
  // still in the air at 9.5. The board is released only once it has landed, before 9.8.
  h->advance(9.5);
  EXPECT_EQ(board()->getBusyCount(), 1);
  h->advance(0.3);
  EXPECT_EQ(board()->getBusyCount(), 0);
  EXPECT_EQ(level->_remainMoves, 5);
  EXPECT_EQ(count(striped), 90);
  // Each converted move scores 1200 + 1500 = 2700, so 90 of them give 243000.
  EXPECT_EQ(level->_score - score, 90 * (1200 + 1500));
  // The next step sets off the specials first, 50 of the 90.
  layer->stepBonusTime(0);
  EXPECT_EQ(count(goingOff), 50);
  EXPECT_EQ(level->_remainMoves, 5) << "no move is taken while specials are left";
}

TEST_F(LevelEnd, WithoutACandyToConvertTheStepRepeatsEvery06Seconds) {
  // Stones on all 9 by 12 squares leave no candy that a move could turn into a striped one.
  std::vector<std::string> stones(9, "SSSSSSSSSSSS");
  open(stones, 3, true);
  inBonusTime();
  for (int round = 0; round < 2; ++round) {
    layer->stepBonusTime(0);
    EXPECT_EQ(board()->getBusyCount(), 1);
    // The two advances bracket the 0.6 second wait: still held at 0.55, released by 0.65.
    h->advance(0.55);
    EXPECT_EQ(board()->getBusyCount(), 1);
    h->advance(0.1);
    EXPECT_EQ(board()->getBusyCount(), 0);
  }
  EXPECT_EQ(level->_remainMoves, 3);
  EXPECT_TRUE(GameState::_isBonusTime) << "until the player skips";
}

TEST_F(LevelEnd, ASkipPaysSpecialsAndMovesLeftAndRaisesTheBonusCounter) {
  // The counter's gain is random, so several seeds check its range of 4 to 16, while the score
  // must be the same for each.
  for (uint32_t seed = 1; seed <= 8; ++seed) {
    engine::random::seed(seed);
    open({""}, 4, true);
    put({CandyType::Horizontal, CandyColor::Red}, 1, 1);
    put({CandyType::Bomb, CandyColor::Red}, 2, 5);
    put({CandyType::Rainbow, CandyColor::None}, 6, 8);
    inBonusTime();
    level->_bonusCount = 0;
    const int score = level->_score;
    layer->endBonusTime(true);
    // Three specials and four moves at 10000 each make 70000.
    EXPECT_EQ(level->_score - score, 70000);
    EXPECT_GE(level->_bonusCount, 4);
    EXPECT_LE(level->_bonusCount, 16);
    EXPECT_EQ(level->_remainMoves, 4);
    EXPECT_FALSE(GameState::_isBonusTime);
    layer->endBonusTime(true);
    EXPECT_EQ(level->_score - score, 70000) << "a second skip pays nothing";
    GameState::reset();
  }
}

TEST_F(LevelEnd, ASkipDuringTheFlightsPaysOnlyTheMovesStillLeft) {
  pro::Math::seed(9);
  open({""}, 10, true);
  inBonusTime();
  layer->stepBonusTime(0);
  // Flights leave at 0, 0.1, 0.2 and 0.3 seconds, and a move is taken at departure rather than on
  // landing, so 10 moves are already down to 6.
  h->advance(0.35);  // four flights have left, none has landed
  EXPECT_EQ(level->_remainMoves, 6);
  const int score = level->_score;
  layer->endBonusTime(true);
  // Six moves at 10000 each; the four in flight are no longer counted and earn nothing.
  EXPECT_EQ(level->_score - score, 60000);
  // Long enough for all ten departures and landings to have passed, had the skip not stopped them.
  h->advance(2);
  EXPECT_EQ(level->_remainMoves, 6) << "later candies take no move";
  EXPECT_EQ(count(striped), 0) << "flights under way convert nothing";
  EXPECT_EQ(level->_score - score, 60000);
  layer->stepBonusTime(0);
  EXPECT_EQ(count(goingOff), 0) << "nothing goes off after the skip";
}

}  // namespace
