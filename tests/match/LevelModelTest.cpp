// The level model: colour draws, drops, targets, moves, stars, difficulty and resets.
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/platform/Files.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "framework/GameState.h"
#include "framework/LevelManager.h"
#include "framework/ProMath.h"
#include "match/LevelJson.h"
#include "match/board/Level.h"

namespace {

// Plays back scripted answers; fails the test when asked for more than it was given.
class ScriptedRandom : public LevelRandom {
 public:
  // ints answers the plain bounded draws and picks the weighted ones. Each queue keeps its own
  // order, but the order of draws between the queues is not checked.
  std::deque<int> ints, picks;
  std::deque<float> floats;
  // Counts draws of all three kinds, unscripted ones included, so a test can show how many draws a
  // call made, or that it made none.
  int calls = 0;
  int random(int n) override { return next(ints, n); }
  // A scripted float is handed back as it is, without a check against a and b. With nothing
  // scripted the test is marked as failed and a is returned, so the caller still gets a value.
  float random(float a, float b) override {
    ++calls;
    if (floats.empty()) {
      ADD_FAILURE() << "unscripted float draw";
      return a;
    }
    float v = floats.front();
    floats.pop_front();
    return v;
  }
  // The weights and the fallback are ignored: the script names the winning index directly, and
  // only count limits it. Chances are tested elsewhere, with the real generator.
  int random(int count, const int* weights, int fallback) override { return next(picks, count); }

 private:
  // Takes the oldest answer off the queue. ADD_FAILURE and EXPECT_LT do not stop the test, so an
  // empty queue still has to return something, here index 0. Only the upper bound is checked.
  int next(std::deque<int>& q, int bound) {
    ++calls;
    if (q.empty()) {
      ADD_FAILURE() << "unscripted draw";
      return 0;
    }
    int v = q.front();
    q.pop_front();
    EXPECT_LT(v, bound);
    return v;
  }
};

// The draft goes through JSON text and initFromText, so tests start from a level that was really
// parsed. A failed load is recorded but does not stop the test, and the level is returned either
// way. The text is gone once this returns.
std::unique_ptr<Level> makeLevel(const LevelDraft& draft, int number = 1) {
  auto level = std::make_unique<Level>();
  std::string text = levelJson(draft);
  EXPECT_TRUE(level->initFromText(number, text.data(), text.size()));
  return level;
}

// The string is a flat JSON list of colour and weight pairs: "[3,1]" is red with weight 1.
LevelDraft withColors(const std::string& colors) {
  LevelDraft s;
  s.colors = colors;
  return s;
}

class LevelModelTest : public ::testing::Test {
 protected:
  // GameState is shared by the whole test process and the generator keeps its state between tests.
  // Resetting one and seeding the other makes each result independent of the tests that ran
  // before.
  void SetUp() override {
    GameState::reset();
    pro::Math::seed(12345);
  }
  // Without this, a flag such as _isBonusTime would stay set for later tests, including the plain
  // TEST cases that do not use this fixture.
  void TearDown() override { GameState::reset(); }
};

// Colours 1 to 6 carry weights 1 to 6. With green and orange excluded, 2 + 3 + 4 + 5 = 14 remain,
// so blue should come up in 2/14 of the draws, about 6000 of 42000. The tolerance of 0.01 is 420
// draws, more than four standard deviations for each of the four colours.
TEST_F(LevelModelTest, ColourDrawsFollowTheWeights) {
  auto level = makeLevel(withColors("[1,1,2,2,3,3,4,4,5,5,6,6]"));
  std::map<CandyColor, int> seen;
  const int draws = 42000;
  for (int i = 0; i < draws; ++i) ++seen[level->getRandomColor(CandyColor::Green, CandyColor::Orange)];
  // count() does not insert, whereas operator[] adds a zero entry for a missing colour. That makes
  // count() the right way to ask whether a colour was ever drawn.
  EXPECT_EQ(seen.count(CandyColor::Green), 0u);
  EXPECT_EQ(seen.count(CandyColor::Orange), 0u);
  // Among blue..purple the weights are 2:3:4:5.
  for (int c = 2; c <= 5; ++c)
    EXPECT_NEAR(seen[static_cast<CandyColor>(c)] / double(draws), c / 14.0, 0.01) << c;
}

// Excluded colours are drawn again, so a level with nothing else to offer could repeat for ever.
// The draw has to give up and return a colour in spite of the exclusion.
TEST_F(LevelModelTest, ColourDrawsEndWhenEveryColourIsExcluded) {
  // Both argument orders are listed, since a check of only one of the two exclusions would pass
  // half of these rows.
  const struct { const char* colors; CandyColor ex1, ex2; } rows[] = {
      {"[3,1]", CandyColor::Red, CandyColor::None},
      {"[3,1]", CandyColor::None, CandyColor::Red},
      {"[1,1,2,4]", CandyColor::Green, CandyColor::Blue},
      {"[1,1,2,4]", CandyColor::Blue, CandyColor::Green},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.colors);
    auto level = makeLevel(withColors(r.colors));
    // Which excluded colour comes out is left to chance, so the call is repeated and either one is
    // accepted.
    for (int i = 0; i < 200; ++i) {
      CandyColor c = level->getRandomColor(r.ex1, r.ex2);
      EXPECT_TRUE(c == r.ex1 || c == r.ex2) << static_cast<int>(c);
    }
  }
  // With no colours at all there is nothing to fall back on: the colour is None and the new piece
  // is a default CandyKind, not a candy without a colour.
  auto none = makeLevel(withColors("[]"));
  EXPECT_EQ(none->getRandomColor(CandyColor::None, CandyColor::None), CandyColor::None);
  EXPECT_EQ(none->generateNewCandy(true, CandyColor::None, CandyColor::None), CandyKind());
}

TEST_F(LevelModelTest, ExcludedDrawsAreRepeatedInSequence) {
  // A weighted pick is an index into this list, not a colour number: 0 is green, 1 is blue and 2
  // is red.
  auto level = makeLevel(withColors("[1,1,2,1,3,1]"));
  ScriptedRandom rng;
  rng.picks = {0, 1, 0, 2};  // green, blue (both excluded), green, red
  level->setRandom(&rng);
  EXPECT_EQ(level->getRandomColor(CandyColor::Green, CandyColor::Blue), CandyColor::Red);
  // Four calls mean that each rejected colour cost exactly one draw and that drawing stopped at
  // the first allowed one.
  EXPECT_EQ(rng.calls, 4);
  // rng is declared after level and so is destroyed first. Detaching it keeps the level from
  // holding a pointer to a dead object.
  level->setRandom(nullptr);
}

TEST_F(LevelModelTest, ColourDrawFromAnExclusionList) {
  auto level = makeLevel(withColors("[1,1,2,5,3,1]"));
  ScriptedRandom rng;
  level->setRandom(&rng);
  pro::List<CandyColor> all, twoOut, dup;
  for (CandyColor c : {CandyColor::Green, CandyColor::Blue, CandyColor::Red}) all.add(c);
  // The list form answers None when every colour is excluded, unlike the two-colour form, which
  // returns one of the excluded colours.
  EXPECT_EQ(level->getRandomColor(all), CandyColor::None);
  // Green is added twice on purpose. The list then has three entries, as many as the level has
  // colours, yet blue is still free: exclusions must be matched by colour and not counted.
  twoOut.add(CandyColor::Green), twoOut.add(CandyColor::Red), twoOut.add(CandyColor::Green);
  EXPECT_EQ(level->getRandomColor(twoOut), CandyColor::Blue);  // the only one left: no draw
  EXPECT_EQ(rng.calls, 0);
  dup.add(CandyColor::Blue);
  // The excluded colour is removed before the draw here, so the index counts only what is left: 0
  // is green and 1 is red. In the full list, index 1 would be blue.
  rng.picks = {1};  // index among the remaining green and red
  EXPECT_EQ(level->getRandomColor(dup), CandyColor::Red);
  level->setRandom(nullptr);
}

// Two separate levels with the same data must give the same 50 pieces after the same seed. This
// holds only if the draws depend on the shared generator and the level data, and on nothing left
// over from earlier draws.
TEST_F(LevelModelTest, SeededDrawsRepeat) {
  auto a = makeLevel(withColors("[1,3,2,1,4,2]"));
  auto b = makeLevel(withColors("[1,3,2,1,4,2]"));
  pro::Math::seed(99);
  std::vector<CandyKind> first;
  for (int i = 0; i < 50; ++i) first.push_back(a->generateNewCandy(false, CandyColor::None, CandyColor::Blue));
  // Seeding again here matters: the first 50 draws have moved the shared generator on.
  pro::Math::seed(99);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(b->generateNewCandy(false, CandyColor::None, CandyColor::Blue), first[i]) << i;
}

TEST_F(LevelModelTest, BonusTimeDrawsEverySixColours) {
  auto level = makeLevel(withColors("[2,1]"));
  // The flag is global, not part of the level, and is set after loading. The level file offers
  // only blue, so the other five colours can come only from the bonus-time rule.
  GameState::_isBonusTime = true;
  std::map<CandyColor, int> seen;
  // 600 draws give about 100 for each colour if the chances are even, so a colour missing by bad
  // luck is practically impossible.
  for (int i = 0; i < 600; ++i) ++seen[level->generateNewCandy(true, CandyColor::None, CandyColor::None).color];
  EXPECT_EQ(seen.size(), 6u);
  EXPECT_EQ(seen.count(CandyColor::None), 0u);
}

TEST_F(LevelModelTest, DropsAreQueuedAndReleasedOneAtATime) {
  LevelDraft s;
  // Target 11 queues three drops of variant 1 and target 12 one of variant 2, which makes the
  // queue 1, 1, 1, 2. The green target between them adds nothing to it.
  s.targets = R"([{"target":11,"count":3},{"target":1,"count":10},{"target":12,"count":1}])";
  auto level = makeLevel(s);
  ASSERT_EQ(level->_dropQueue.size(), 4);
  EXPECT_EQ(level->_dropQueue[0], CandyKind(CandyType::Drop, CandyColor::None, 1));
  EXPECT_EQ(level->_dropQueue[3], CandyKind(CandyType::Drop, CandyColor::None, 2));
  EXPECT_EQ(level->_dropAllowance, 1);

  ScriptedRandom rng;
  level->setRandom(&rng);
  // The first answer decides whether a drop is released, and 1 means yes. The second is an index
  // into the queue, so drops can leave from any place in it: index 3 is the variant 2 drop.
  rng.ints = {1, 3};  // release now; the fourth queued drop
  EXPECT_EQ(level->generateNewCandy(false, CandyColor::None, CandyColor::None),
            CandyKind(CandyType::Drop, CandyColor::None, 2));
  EXPECT_EQ(level->_dropQueue.size(), 3);
  EXPECT_EQ(level->_dropAllowance, 0);
  // ints is empty at this point, so asking for a release would fail the test as an unscripted
  // draw.
  rng.picks = {0};  // allowance spent: a plain candy without asking for a release
  EXPECT_EQ(level->generateNewCandy(false, CandyColor::None, CandyColor::None).type, CandyType::Color);
  rng.ints = {0};
  rng.picks = {1};  // a release draw other than 1 gives a candy too
  level->_dropAllowance = 1;
  EXPECT_EQ(level->generateNewCandy(false, CandyColor::None, CandyColor::None).type, CandyType::Color);
  // Nothing has been released since the allowance was set to 1, and ints is empty again. Passing
  // true must therefore skip the release draw altogether.
  rng.picks = {0};
  EXPECT_EQ(level->generateNewCandy(true, CandyColor::None, CandyColor::None).type, CandyType::Color);
  level->_dropAllowance = 0;
  // Collecting a drop gives the allowance back, which lets the next one fall. It also counts for
  // its target: index 2 is target 12, which goes from 1 to 0.
  level->onCandyAcquired({CandyType::Drop, CandyColor::None, 2});
  EXPECT_EQ(level->_dropAllowance, 1);
  EXPECT_EQ(level->_levelTargets[2].remaining, 0);
  // Answers left over would mean that the level drew less often than the script expects.
  EXPECT_TRUE(rng.ints.empty() && rng.picks.empty());
  level->setRandom(nullptr);
}

// A drop target's count is the length of the drop queue the level set-up fills: a file
// asking for more than anyone clears is capped at load, with a log line.
TEST_F(LevelModelTest, HugeTargetCountsAreCappedAtLoad) {
  // The capture has to exist before the level is made, because the line is logged while loading.
  engine::LogCapture log;
  LevelDraft s;
  s.targets = R"([{"target":11,"count":20000},{"target":1,"count":10}])";
  auto level = makeLevel(s);
  EXPECT_EQ(level->_dropQueue.size(), kMaxTargetCount);
  EXPECT_EQ(level->_targets[0].remaining, kMaxTargetCount);
  EXPECT_EQ(level->_targets[1].remaining, 10);
  // Only the first target is over the limit, so exactly one line is expected. The count of 10
  // passes unchanged and unlogged.
  EXPECT_EQ(log.count("capped"), 1);
}

TEST_F(LevelModelTest, InitialPiecesTakeTheirColourByKind) {
  BoardDraft b;
  // In a code the low byte is the piece, the colour starts at bit 8 and the variant at bit 24. For
  // example 1 | (4u << 8) is 1025: piece 1, colour 4.
  auto put = [&](int c, uint32_t code) { b.layout[0][c] = code; };
  put(0, 1);                          // plain, drawn
  put(1, 1 | (4u << 8));              // plain, yellow from the file
  put(2, 5);                          // jar without colour stays so
  put(3, 38 | (1u << 24));            // young seed, drawn
  put(4, 38 | (2u << 24));            // grown seed keeps 0
  put(5, 10);                         // stone
  put(6, 255);                        // nothing
  put(7, 11 | (1u << 24));            // a drop of variant 1
  put(8, 8 | (5u << 24));             // time bomb, drawn, countdown 5
  LevelDraft s;
  s.boards = "[" + boardJson(b) + "]";
  s.targets = R"([{"target":11,"count":2}])";
  // Blue is the only colour to draw, so a blue result below shows that the colour was drawn, and
  // any other that it was not.
  s.colors = "[2,1]";
  auto level = makeLevel(s);
  const BoardInfo* board = level->_boards[0];
  auto kind = [&](int c) { return level->getInitCandyKind(board, {0, c}, CandyColor::None, CandyColor::None); };
  EXPECT_EQ(kind(0), CandyKind(CandyType::Color, CandyColor::Blue));
  EXPECT_EQ(kind(1), CandyKind(CandyType::Color, CandyColor::Yellow));
  EXPECT_EQ(kind(2), CandyKind(CandyType::Jar, CandyColor::None));
  EXPECT_EQ(kind(3), CandyKind(CandyType::Seed, CandyColor::Blue, 1));
  EXPECT_EQ(kind(4), CandyKind(CandyType::Seed, CandyColor::None, 2));
  EXPECT_EQ(kind(5), CandyKind(CandyType::Stone, CandyColor::None));
  EXPECT_EQ(kind(6), CandyKind());
  EXPECT_EQ(kind(8), CandyKind(CandyType::Timebomb, CandyColor::Blue, 5));
  // Checked just before the drop is read, to show that the other pieces left the queue alone. A
  // drop placed by the layout is then taken out of the queue and uses up the allowance, so that it
  // is not handed out a second time.
  EXPECT_EQ(level->_dropQueue.size(), 2);
  EXPECT_EQ(kind(7), CandyKind(CandyType::Drop, CandyColor::None, 1));
  EXPECT_EQ(level->_dropQueue.size(), 1);
  EXPECT_EQ(level->_dropAllowance, 0);
  // The grid has rows 0 to 8, so row 9 is outside. Both this and a missing board give an empty
  // piece and not an error.
  EXPECT_EQ(level->getInitCandyKind(board, {9, 0}, CandyColor::None, CandyColor::None), CandyKind());
  EXPECT_EQ(level->getInitCandyKind(nullptr, {0, 0}, CandyColor::None, CandyColor::None), CandyKind());
}

TEST_F(LevelModelTest, EachCollectedPieceCountsForOneTarget) {
  LevelDraft s;
  // The first two targets want the same colour, to show that one piece is never counted twice and
  // that the earlier target fills up first.
  s.targets = R"([{"target":1,"count":2},{"target":1,"count":5},{"target":7,"count":1}])";
  auto level = makeLevel(s);
  std::vector<std::pair<int, int>> calls;
  level->_targetListener = [&](int i, int n) { calls.push_back({i, n}); };
  const CandyKind green{CandyType::Color, CandyColor::Green};
  for (int i = 0; i < 4; ++i) level->onCandyAcquired(green);
  level->onCandyAcquired({CandyType::Color, CandyColor::Red});  // counts for nothing
  level->onCandyAcquired({CandyType::Vertical, CandyColor::Red});
  // The pairs are target index and remaining count. Four greens take target 0 from 2 to 0 and then
  // target 1 from 5 to 3. The plain red is not reported, and the red line candy finishes target 2.
  EXPECT_EQ(calls, (std::vector<std::pair<int, int>>{{0, 1}, {0, 0}, {1, 4}, {1, 3}, {2, 0}}));
  EXPECT_FALSE(level->isSuccess());
  // With true the search goes by the remaining count. Target 0 is down to 0, so index 1 is the
  // first that still needs green.
  EXPECT_EQ(level->getAcceptableTarget(green, true), 1);
  // The addition goes to the unfinished target: 3 + 2 = 5 remaining. The unreserved count was not
  // lowered by collecting, so it becomes 5 + 2 = 7.
  level->addTarget(green, 2);
  EXPECT_EQ(level->_levelTargets[1].remaining, 5);
  EXPECT_EQ(level->_levelTargets[1].unreserved, 7);
  for (int i = 0; i < 5; ++i) level->onCandyAcquired(green);
  EXPECT_TRUE(level->isSuccess());
  EXPECT_EQ(level->getAcceptableTarget(green, true), -1);
  EXPECT_EQ(level->getAcceptableTarget(green, false), 0);  // unreserved counts are untouched
}

TEST_F(LevelModelTest, MovesScoreAndStars) {
  LevelDraft s;
  s.moves = "3";
  auto level = makeLevel(s);
  std::vector<int> remain;
  level->_remainListener = [&](int n) { remain.push_back(n); };
  // The return value is the number of moves really taken: 5 were asked for but only 3 were left.
  // The counter stops at 0.
  EXPECT_EQ(level->decRemainMove(5), 3);
  EXPECT_EQ(level->_remainMoves, 0);
  level->onNewTurn();  // nothing at 0
  // A negative amount takes nothing and must not add moves either.
  EXPECT_EQ(level->decRemainMove(-4), 0);
  EXPECT_EQ(level->_remainMoves, 0);
  level->incRemainMove(0);
  level->incRemainMove(5);
  level->onNewTurn();
  // Six calls give four reports, so two of them stay silent. The last two entries are 0 + 5 = 5
  // from the increase and 4 from the turn that follows.
  EXPECT_EQ(remain, (std::vector<int>{0, 0, 5, 4}));

  // The limits are 1000, 2000 and 3000, and each is inclusive: 999 gives no star, 1000 gives one.
  // Above the last limit it stays at three.
  const std::pair<int, int> stars[] = {{0, 0}, {999, 0}, {1000, 1}, {1999, 1}, {2000, 2}, {2999, 2}, {3000, 3}, {90000, 3}};
  for (const auto& st : stars) {
    // addScore adds to what is there, so without this the rows would build on each other.
    level->_score = 0;
    level->addScore(st.first);
    EXPECT_EQ(level->getStar(), st.second) << st.first;
  }
}

TEST_F(LevelModelTest, ResetStartsAFreshAttempt) {
  LevelDraft s;
  s.moves = "15";
  s.targets = R"([{"target":11,"count":2},{"target":3,"count":4}])";
  auto level = makeLevel(s, 7);
  // One counter serves all three listeners: the test only asks whether any of them is called after
  // the reset.
  int scoreCalls = 0;
  level->_scoreListener = [&](int) { ++scoreCalls; };
  level->_targetListener = [&](int, int) { ++scoreCalls; };
  level->_remainListener = [&](int) { ++scoreCalls; };
  level->decRemainMove(6);
  level->addScore(500);
  level->onCandyAcquired({CandyType::Color, CandyColor::Red});
  level->onCandyAcquired({CandyType::Drop, CandyColor::None, 1});
  // The state is spoiled field by field up to here and beyond, so each value checked after reset()
  // has to be restored and cannot just have been left alone.
  level->_dropQueue.clear();
  level->_failed = true;
  level->_bonusCount = 9;
  level->_continueCount = 2;
  level->_startItems[1] = true;
  // Taken before reset() and compared at the very end, so a report sent by reset() itself would be
  // noticed too.
  const int before = scoreCalls;

  level->reset();
  EXPECT_EQ(level->getIndex(), 7);
  EXPECT_EQ(level->_remainMoves, 15);
  EXPECT_EQ(level->_score, 0);
  EXPECT_FALSE(level->_failed);
  EXPECT_EQ(level->_bonusCount, 0);
  EXPECT_EQ(level->_continueCount, 0);
  EXPECT_EQ(level->_levelTargets[0].remaining, 2);
  EXPECT_EQ(level->_levelTargets[1].remaining, 4);
  EXPECT_EQ(level->_levelTargets[1].unreserved, 4);
  // The queue was emptied by hand, so two entries mean that it was filled again from the target's
  // count.
  EXPECT_EQ(level->_dropQueue.size(), 2);
  EXPECT_EQ(level->_dropAllowance, 1);
  EXPECT_TRUE(level->_startItems[1]);  // start items are the level-start dialog's
  // These three calls would each reach a listener if it were still attached. A new attempt has to
  // attach its own.
  level->addScore(1);
  level->onNewTurn();
  level->onCandyAcquired({CandyType::Color, CandyColor::Red});
  EXPECT_EQ(scoreCalls, before);  // listeners were removed
}

TEST_F(LevelModelTest, DifficultyStaysBoundedOverManyTries) {
  LevelDraft s;
  s.colors = "[1,5,2,5,3,5,4,5,5,5,6,5]";
  s.targets = R"([{"target":2,"count":30}])";
  auto level = makeLevel(s);
  auto fresh = makeLevel(s);
  // Eight tries leave the weights as loaded: 5 in the file, kept as 50. The loop below starts at
  // nine.
  level->adjustDifficulty(8);
  for (int i = 0; i < kMaxColors; ++i) EXPECT_EQ(level->_weights[i], 50);
  for (int n = 0; n < 100; ++n) {
    // The same seed each time leaves the number of tries as the only input that differs between
    // passes.
    pro::Math::seed(7);
    level->adjustDifficulty(9 + n);
    for (int i = 0; i < kMaxColors; ++i) {
      EXPECT_GE(level->_weights[i], 15);  // the floor: at least a fifth of the largest
      EXPECT_LE(level->_weights[i], 75);  // at most 50 % above the file's weight
    }
  }
  EXPECT_GE(level->_weights[1], 50);  // blue is the colour target
  // Every call starts from the file's weights, so 20 tries behave as 15.
  pro::Math::seed(7);
  // This level has been adjusted over a hundred times and fresh not once. With equal seeds they
  // can agree only if nothing builds up from call to call and tries beyond 15 have no further
  // effect.
  level->adjustDifficulty(20);
  pro::Math::seed(7);
  fresh->adjustDifficulty(15);
  for (int i = 0; i < kMaxColors; ++i) EXPECT_EQ(level->_weights[i], fresh->_weights[i]);
}

TEST_F(LevelModelTest, DifficultyFavoursAndRaisesTheFloor) {
  LevelDraft s;
  // Weights are kept as ten times the file's, so these are 100, 10, 100 and 100. Blue is made
  // small so that lowering it takes it under the floor.
  s.colors = "[1,10,2,1,3,10,4,10]";
  s.targets = R"([{"target":1,"count":30}])";
  auto level = makeLevel(s);
  ScriptedRandom rng;
  rng.ints = {0, 0, 3};               // green is taken already; then yellow
  rng.floats = {4.0f, 4.0f, 4.0f, 4.0f};  // the largest shift: 50 %
  level->setRandom(&rng);
  level->adjustDifficulty(15);
  // green 100 -> 150 (target), blue 10 -> 5 -> floor 30, red 100 -> 50, yellow 100 -> 150.
  EXPECT_EQ(std::vector<int>(level->_weights, level->_weights + 4), (std::vector<int>{150, 30, 50, 150}));
  level->setRandom(nullptr);
}

// 1000 to 1060 adds 60. The 40 up to 1100 pass in the background and are left out, as false only
// sets a new stamp. 1100 to 1130 adds 30, which makes 90. The repeated time adds 0, and a clock
// set back must not subtract.
TEST_F(LevelModelTest, PlayTimeClock) {
  Level level;
  level.set_time(1000, true);  // no stamp yet: starts the clock only
  EXPECT_EQ(level.getPlayTime(), 0);
  level.set_time(1060, true);
  level.set_time(1100, false);  // back from the background
  level.set_time(1130, true);
  level.set_time(1130, true);   // a second background call adds nothing more
  level.set_time(1000, true);   // the clock went back
  EXPECT_EQ(level.getPlayTime(), 90);
}

TEST(LevelTargetRule, WhatCountsAndWhatCanServe) {
  const CandyKind green{CandyType::Color, CandyColor::Green};
  // counts says whether collecting the piece lowers the target, and serves whether the piece is
  // worth aiming at. They differ on purpose: a key bag serves a key target but does not count,
  // while the key itself counts. Only serves depends on the piece state, as the two Telephone rows
  // show.
  const struct { TargetId t; CandyKind kind; bool counts; bool serves; TargetPieceState st; } rows[] = {
      {TargetId::Green, green, true, true, {}},
      {TargetId::Blue, green, false, false, {}},
      {TargetId::Green, {CandyType::Horizontal, CandyColor::Green}, false, false, {}},
      {TargetId::Line, {CandyType::Vertical, CandyColor::Red}, true, true, {}},
      {TargetId::Drop1, {CandyType::Drop, CandyColor::None, 1}, true, true, {}},
      {TargetId::Drop1, {CandyType::Drop, CandyColor::None, 2}, false, false, {}},
      {TargetId::Fireplace, {CandyType::Fireplace, CandyColor::None, 1}, true, false, {}},
      {TargetId::Key, {CandyType::Keybag, CandyColor::None}, false, true, {}},
      {TargetId::Key, {CandyType::Key, CandyColor::None}, true, false, {}},
      {TargetId::Goldbar, {CandyType::Vault, CandyColor::None}, false, true, {}},
      {TargetId::Telephone, {CandyType::Telephone, CandyColor::None}, true, false, {}},
      {TargetId::Telephone, {CandyType::Telephone, CandyColor::None}, true, true, {true}},
      {TargetId::Note, green, false, true, {false, true}},
      {TargetId::Note, {CandyType::Gramophone, CandyColor::None}, false, true, {}},
      {TargetId::Watch, {CandyType::Watch, CandyColor::None}, true, false, {false, false, true}},
      {TargetId::Fish, {CandyType::Fishbox, CandyColor::None}, false, true, {}},
      {TargetId::Mouse, {CandyType::Mousebox, CandyColor::None}, false, true, {false, false, false, false, true}},
      {TargetId::Mouse, {CandyType::Mousebox, CandyColor::None}, false, false, {}},
      {TargetId::Frozen, {CandyType::Frozen, CandyColor::None, 2}, true, true, {}},
      {TargetId::None, green, false, false, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(static_cast<int>(r.t));
    LevelTarget target(r.t, 1);
    EXPECT_EQ(target.isAcceptable(r.kind), r.counts);
    EXPECT_EQ(target.isAcceptableForTarget(r.kind, r.st), r.serves);
  }
  // A full target refuses further pieces and its count stays at 0. The result of accept tells the
  // caller to try another target.
  LevelTarget t(TargetId::Jar, 1);
  EXPECT_TRUE(t.accept({CandyType::Jar, CandyColor::None}));
  EXPECT_FALSE(t.accept({CandyType::Jar, CandyColor::None}));
  EXPECT_EQ(t.remaining, 0);
}

TEST(LevelPlayable, OnlyWhenEveryBoardHasCells) {
  LevelDraft noBoards, holes, twoBoards;
  noBoards.boards = "[]";
  // BoardDraft(0) fills the map with holes. One good board beside it is not enough to make the
  // level playable.
  holes.boards = "[" + boardJson(BoardDraft()) + "," + boardJson(BoardDraft(0)) + "]";
  twoBoards.boards = "[" + boardJson(BoardDraft()) + "," + boardJson(BoardDraft()) + "]";
  const std::pair<std::string, bool> rows[] = {
      {levelJson(LevelDraft()), true}, {levelJson(twoBoards), true}, {levelJson(noBoards), false},
      {levelJson(holes), false},      {"not json", false},            {"{}", false},
  };
  for (const auto& r : rows) {
    Level level;
    // The expected value holds for both the load result and isPlayable, so the two must agree. The
    // failure message is cut to 80 characters because a whole level is long.
    EXPECT_EQ(level.initFromText(4, r.first.data(), r.first.size()), r.second) << r.first.substr(0, 80);
    EXPECT_EQ(level.isPlayable(), r.second);
    // The number is kept even when the text cannot be read.
    EXPECT_EQ(level.getIndex(), 4);
  }
}

TEST(LevelFiles, ReadThroughTheLevelManager) {
  engine::TempDir dir;
  ASSERT_FALSE(dir.path().empty());
  std::string folder = dir.path() + "level/";
  std::error_code err;
  ASSERT_TRUE(std::filesystem::create_directories(folder, err)) << err.message();
  // Three empty entries are enough here, as the test takes only the level count from this list.
  // The temporary stream closes at the end of the statement, so the file is complete before it is
  // read.
  std::ofstream(folder + "levels.txt") << R"({"levels":[{},{},{}]})";
  std::ofstream(folder + "1.txt") << levelJson(LevelDraft());
  // The JSON breaks off in the middle of the array, so level 2 exists as a file but cannot be
  // parsed.
  std::ofstream(folder + "2.txt") << "{\"targets\": [";
  // Files is a shared instance. It is reset before use to drop earlier state, and again at the end
  // so that later tests do not search this temporary folder.
  engine::Files::instance().reset();
  engine::Files::instance().setSearchPaths({dir.path()});

  struct Factory : pro::ILevelFactory {
    pro::ILevel* createLevel() override { return new Level(); }
  };
  pro::LevelManager manager("test");
  manager.init(new Factory(), "level/levels.txt");
  ASSERT_EQ(manager._levelCount, 3);
  for (int n = 1; n <= 3; ++n) {
    // Switching succeeds for the broken and the missing file as well. The level is then current
    // but not playable, so callers have to check isPlayable.
    ASSERT_TRUE(manager.setCurrentLevel(n));
    // Fetched again after each switch and not kept across passes, since the current level changes
    // with it.
    auto* level = dynamic_cast<Level*>(manager._currentLevel);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->getIndex(), n);
    EXPECT_EQ(level->isPlayable(), n == 1) << n;  // 2 is not JSON, 3 is missing
    // 20 is the move count of the default draft. A level that failed to load has 0.
    EXPECT_EQ(level->_remainMoves, n == 1 ? 20 : 0);
  }
  engine::Files::instance().reset();
}

}  // namespace
