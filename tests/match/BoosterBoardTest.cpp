// Start items and the win-streak bonus at a level's start, the four in-game boosters on the
// board, and the booster suggested for the target cells. The level's green candies ('1')
// are its targets.
#include <gtest/gtest.h>

#include "app/GameData.h"
#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/board/Cell.h"
#include "match/pieces/CandyPieces.h"

using namespace matchtest;

namespace {

// Each test gets a new GameData, so booster counts changed by one test do not reach the next.
class BoosterBoard : public MatchBoardTest {
 protected:
  void SetUp() override {
    MatchBoardTest::SetUp();
    // peekInstance looks without creating, so no store is built just to be deleted; deleting a
    // null pointer does nothing.
    delete GameData::peekInstance();
    data = GameData::getInstance();
  }
  void TearDown() override {
    // The board goes first and the store after it, the reverse of the order in SetUp.
    MatchBoardTest::TearDown();
    delete GameData::peekInstance();
  }
  int count(CandyType type) const {
    int n = 0;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (CandySprite* p = at(r, c); p && p->getType() == type) ++n;
    return n;
  }
  // A line piece may come out in either direction, so both types count as one kind of result.
  int lines() const { return count(CandyType::Horizontal) + count(CandyType::Vertical); }
  int stock(BoosterType t) const { return data->boosterCounts[static_cast<int>(t)]; }

  GameData* data = nullptr;
};

TEST_F(BoosterBoard, StreakStepSixAloneGivesAPlaneALineARainbowAndMovesApart) {
  pro::Math::seed(2);
  draw({});
  level->_streakStep = 6;
  const int moves = level->_remainMoves;
  const int planes = stock(BoosterType::Plane);
  bool done = false;
  board()->applyStartItems(0, [&done] { done = true; });
  // The step is cleared within the call, before any time passes, so the same streak cannot be
  // applied twice.
  EXPECT_EQ(level->_streakStep, 0);
  // The checks fall at 0.05, 0.45, 0.85 and 1.25 s. Each one finds one more result than the last,
  // which shows that the codes run one after another and not all at once.
  h->advance(0.05);
  EXPECT_EQ(count(CandyType::Plane), 1);
  EXPECT_EQ(lines(), 0);
  h->advance(0.4);
  EXPECT_EQ(lines(), 1);
  EXPECT_EQ(count(CandyType::Rainbow), 0);
  h->advance(0.4);
  EXPECT_EQ(count(CandyType::Rainbow), 1);
  EXPECT_EQ(level->_remainMoves, moves);
  EXPECT_FALSE(done);
  h->advance(0.4);
  EXPECT_EQ(level->_remainMoves, moves + 3);
  EXPECT_TRUE(done) << "the moves were the last code";
  EXPECT_EQ(stock(BoosterType::Plane), planes) << "the streak costs no stock";
}

TEST_F(BoosterBoard, CodesWithoutACandyAreDroppedFromTheEndAndOnlyChosenOnesRefunded) {
  // The second case shows the order: the chosen plane and rocket come first, then the streak's
  // plane and line. Three candies serve the first three codes, giving two planes and one line. The
  // dropped line came from the streak, so no stock is given back, and the two chosen items still
  // cost one each.
  const struct {
    const char* name;
    int freeCandies;
    bool chosen[3];
    int streak;
    int planes, lines, bombs;           // made
    int planeStock, rocketStock, bombStock;  // from 5 each
  } cases[] = {
      {"three chosen, two candies: the bomb goes back", 2, {true, true, true}, 0, 1, 1, 0, 4, 4, 5},
      {"two chosen and streak 2, three candies: a streak line goes", 3, {true, true, false}, 2, 2, 1, 0, 4, 4, 5},
      {"nothing free: every chosen item goes back", 0, {true, false, true}, 3, 0, 0, 0, 5, 5, 5},
  };
  for (const auto& c : cases) {
    pro::Math::seed(3);
    std::vector<std::string> rows(9, "xxxxxxxxxxxx");
    // Only columns 4 to 7 of row 4 are left open, so at most four candies can be turned into
    // specials.
    rows[4] = "xxxx....xxxx";
    draw(rows);
    // Stones where no candy is free.
    for (int k = c.freeCandies; k < 4; ++k) put({CandyType::Stone, CandyColor::None}, 4, 4 + k);
    for (int t = 1; t <= 3; ++t) data->boosterCounts[t] = 5;
    for (int i = 0; i < 3; ++i) level->_startItems[i] = c.chosen[i];
    level->_streakStep = c.streak;
    bool done = false;
    // The callback has to come even when every code is dropped, as in the last case, or a level
    // waiting for it would not go on.
    board()->applyStartItems(0, [&done] { done = true; });
    h->advance(2);
    EXPECT_TRUE(done) << c.name;
    EXPECT_EQ(count(CandyType::Plane), c.planes) << c.name;
    EXPECT_EQ(lines(), c.lines) << c.name;
    EXPECT_EQ(count(CandyType::Bomb), c.bombs) << c.name;
    EXPECT_EQ(stock(BoosterType::Plane), c.planeStock) << c.name;
    EXPECT_EQ(stock(BoosterType::Rocket), c.rocketStock) << c.name;
    EXPECT_EQ(stock(BoosterType::StartBomb), c.bombStock) << c.name;
    EXPECT_FALSE(level->_startItems[0] || level->_startItems[1] || level->_startItems[2]) << "choices cleared";
  }
}

TEST_F(BoosterBoard, TheHammerBombAndCrossBombHitAroundThePieceAfterTheirEffect) {
  // The pairs mark the edge of each reach around (4, 4). The hammer takes only its own square. The
  // bomb reaches two columns to the side but not the square two down and two across. The cross
  // bomb reaches the end of the row but spares the diagonal neighbour.
  const struct {
    BoosterType type;
    pro::IntVec2 hit, spared;
  } cases[] = {{BoosterType::Hammer, {4, 4}, {4, 5}},
               {BoosterType::Bomb, {4, 6}, {6, 6}},
               {BoosterType::CrossBomb, {4, 11}, {5, 5}}};
  for (const auto& c : cases) {
    draw({});
    // The pieces are looked up before the booster runs, because afterwards these squares may be
    // empty or hold others.
    CandySprite* piece = at(4, 4);
    CandySprite* hit = at(c.hit.x, c.hit.y);
    CandySprite* spared = at(c.spared.x, c.spared.y);
    // Set by hand so that the check below can show the board releasing it when the booster is
    // done.
    layer->_boosterInUse = true;
    bool done = false;
    EXPECT_TRUE(board()->useBooster(static_cast<int>(c.type), piece, nullptr, [&done] { done = true; }));
    h->advance(1.2);
    EXPECT_FALSE(piece->isDead()) << int(c.type) << ": not before 1.2166667 s";
    // At 1.25 s the piece has been hit but the callback is still to come; it follows by 1.35 s.
    h->advance(0.05);
    EXPECT_TRUE(piece->isDead()) << int(c.type);
    EXPECT_FALSE(done);
    h->advance(0.1);
    EXPECT_TRUE(done) << int(c.type);
    EXPECT_FALSE(layer->_boosterInUse);
    // The hit spreads outwards over time, so the farther squares are checked only at 2.85 s.
    h->advance(1.5);
    EXPECT_TRUE(hit->isDead()) << int(c.type);
    EXPECT_FALSE(spared->isDead()) << int(c.type);
  }
}

TEST_F(BoosterBoard, ARainbowBombCombinesWithTheSpecialItLandsOn) {
  pro::Math::seed(5);
  draw({"1.1.1"});
  CandySprite* striped = put({CandyType::Horizontal, CandyColor::Green}, 6, 6);
  board()->useBooster(static_cast<int>(BoosterType::RainbowBomb), striped, nullptr, nullptr);
  h->advance(1.25);
  EXPECT_TRUE(striped->isDead());
  EXPECT_EQ(striped->_function, CandyFunction::Absorbed) << "it goes without its own line";
  // Converted by 1.2166667 + 2 x (0.7 / 3) + 1/6 + 0.3 s, hit from 2.88 s on.
  h->advance(1.05);
  // These are the three green candies of the drawn row; the conversion gives each a direction of
  // its own and must keep its colour.
  for (int c : {0, 2, 4}) {
    ASSERT_NE(at(0, c), nullptr);
    EXPECT_TRUE(at(0, c)->getType() == CandyType::Horizontal || at(0, c)->getType() == CandyType::Vertical)
        << "column " << c;
    EXPECT_EQ(at(0, c)->getCandyColor(), CandyColor::Green);
  }

  draw({});
  CandySprite* rainbow = put({CandyType::Rainbow, CandyColor::None}, 4, 4);
  // The far corner is 4 rows and 7 columns from the rainbow, a distance of about 8.06, which is
  // the 8.1 in the wait below. At 0.05 s a cell the wave gets there about 0.4 s after it starts.
  CandySprite* far = at(8, 11);
  board()->useBooster(static_cast<int>(BoosterType::RainbowBomb), rainbow, nullptr, nullptr);
  h->advance(1.2166667 + 2.6 + 0.05 * 8.1 + 0.1);
  EXPECT_TRUE(far->isDead()) << "the whole board is cleared";
  h->advance(1);
  // Each hold taken during the clearing must be released again, or the board would stay busy.
  EXPECT_EQ(board()->getBusyCount(), 0);
}

TEST_F(BoosterBoard, TheSuggestionFollowsWhereTheTargetCellsLie) {
  // The shapes are read from the target cells alone. In the fourth case (1, 0), (1, 4) and (4, 0)
  // share row 1 or column 0, which cross at (1, 0). In the fifth a diagonal of three cells fits a
  // 3 x 3 box without filling it.
  const struct {
    const char* name;
    std::vector<std::string> rows;
    BoosterType hint;
  } cases[] = {
      {"none", {}, BoosterType::None},
      {"one cell", {"", "", "1"}, BoosterType::Hammer},
      {"one row", {"", "", "1.....1....1"}, BoosterType::CrossBomb},
      {"a row and a column through one cell", {"", "1...1", "", "", "1"}, BoosterType::CrossBomb},
      {"a 3 x 3 box", {"", "", "1", ".1", "..1"}, BoosterType::Bomb},
      {"one colour far apart", {"1", "", "", "", "......1", "", "", "", "...........1"}, BoosterType::RainbowBomb},
  };
  for (const auto& c : cases) {
    draw(c.rows);
    EXPECT_EQ(board()->checkBoosterHint(), static_cast<int>(c.hint)) << c.name;
  }
  // Target cells of two colours far apart: nothing fits.
  targets = R"([{"target":1,"count":10},{"target":2,"count":10}])";
  // The cells at (0, 0) and (8, 11) share no row, column, box or colour, so each kind of
  // suggestion is ruled out.
  draw({"1", "", "", "", "", "", "", "", "...........2"});
  EXPECT_EQ(board()->checkBoosterHint(), 0);
}

}  // namespace
