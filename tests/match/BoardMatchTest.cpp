// The shape test, the set-up recolouring, the explosion step and its scores.
#include <gtest/gtest.h>

#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"

using namespace matchtest;

namespace {

using BoardMatch = MatchBoardTest;

// One drawn board and what canBeBroken() must report for it. The mask is 10 for a line along a
// row, 5 for one along a column and 15 where a Bomb or Plane uses both; the crossing fives keep 10
// although both lines are listed.
struct ShapeCase {
  const char* name;
  std::vector<std::string> rows;
  std::vector<std::string> covers;
  pro::IntVec2 centre;
  ConvertType shape;
  // Differs from listed in the Plane case only: its five pieces are listed, but the count is 4,
  // from two to the right, one above and the centre. The diagonal piece of the square is reported
  // through the corner instead.
  int result;  // without a list: size + 1
  int listed;  // with a list
  int mask;
  pro::IntVec2 second;  // the second listed piece (after the centre)
  int corner;
};

TEST_F(BoardMatch, ShapeTable) {
  const ShapeCase cases[] = {
      {"row of four makes a Vertical", {"", "", "", "", "..1111"}, {}, {4, 2}, ConvertType::Vertical, 4, 4, 10, {4, 3}, 0},
      {"column of four makes a Horizontal", {"", "", ".1", ".1", ".1", ".1"}, {}, {3, 1}, ConvertType::Horizontal, 4, 4, 5, {2, 1}, 0},
      {"T makes a Bomb", {"", "", "", "", "..111", "...1", "...1"}, {}, {4, 3}, ConvertType::Bomb, 5, 5, 15, {5, 3}, 0},
      {"L makes a Bomb", {"", "", "", "", "..111", "..1", "..1"}, {}, {4, 2}, ConvertType::Bomb, 5, 5, 15, {5, 2}, 0},
      {"four with an arm of two makes a Bomb", {"", "", "", "", "..1111", "..1", "..1"}, {}, {4, 2}, ConvertType::Bomb, 6, 6, 15, {5, 2}, 0},
      // Five across and five down through one centre: the horizontal rule, its row listed first.
      {"equal crossing lines follow the horizontal rule", {"", "", "....1", "....1", "..11111", "....1", "....1"}, {},
       {4, 4}, ConvertType::Rainbow, 9, 9, 10, {4, 2}, 0},
      {"three and a square make a Plane", {"", "", "", "..11", "..111"}, {}, {4, 2}, ConvertType::Plane, 4, 5, 15, {3, 2}, 2},
      {"seven in a row returns 7", {"", "", "", "", "1111111"}, {}, {4, 0}, ConvertType::Rainbow, 7, 7, 10, {4, 1}, 0},
      {"line of three", {"", "", "", "", "..111"}, {}, {4, 2}, ConvertType::None, 3, 3, 10, {4, 3}, 0},
      {"ice keeps a piece out of a run", {"", "", "", "", "..1111"}, {"", "", "", "", ".....i"}, {4, 2}, ConvertType::None, 3, 3, 10, {4, 3}, 0},
      {"a chain keeps a piece out of a run", {"", "", "", "", "..1111"}, {"", "", "", "", ".....c"}, {4, 2}, ConvertType::None, 3, 3, 10, {4, 3}, 0},
      {"a wire does not", {"", "", "", "", "..1111"}, {"", "", "", "", ".....w"}, {4, 2}, ConvertType::Vertical, 4, 4, 10, {4, 3}, 0},
  };
  for (const ShapeCase& k : cases) {
    SCOPED_TRACE(k.name);
    draw(k.rows, k.covers);
    // The first call passes no list and only measures, so the same cell can be tested again right
    // after it. The second call fills the list and reserves its pieces.
    int info[MatchInfo::Size] = {};
    EXPECT_EQ(board()->canBeBroken(k.centre, nullptr, false, info), k.result);
    EXPECT_EQ(info[MatchInfo::Corner], k.corner);
    CandyList list;
    EXPECT_EQ(board()->canBeBroken(k.centre, &list, true, nullptr), k.listed);
    EXPECT_EQ(list.shape, k.shape);
    EXPECT_EQ(static_cast<int>(list.directionMask), k.mask);
    // An assertion, because the next lines read the first two entries.
    ASSERT_GE(list.pieces.size(), 2);
    EXPECT_EQ(list.pieces[0], at(k.centre.x, k.centre.y)) << "the centre first";
    EXPECT_EQ(list.pieces[1], at(k.second.x, k.second.y));
    for (CandySprite* p : list.pieces) EXPECT_TRUE(p->_reserved);
    // Reserved pieces make no second match.
    EXPECT_EQ(board()->canBeBroken(k.centre, nullptr, false, nullptr), 0);
  }
}

TEST_F(BoardMatch, InfoCountsFollowTheShape) {
  draw({"", "", "", "", "..1111", "..1", "..1"});
  int info[MatchInfo::Size] = {};
  // Row and Column give the centre's position, here (4,2), and not lengths. Right, Down, Up and
  // Left count the pieces on that side without the centre: the row of four gives 3 to the right,
  // the arm 2 down.
  board()->canBeBroken({4, 2}, nullptr, false, info);
  EXPECT_EQ(info[MatchInfo::Row], 4);
  EXPECT_EQ(info[MatchInfo::Column], 2);
  EXPECT_EQ(info[MatchInfo::Right], 3);
  EXPECT_EQ(info[MatchInfo::Down], 2);
  EXPECT_EQ(info[MatchInfo::Up] + info[MatchInfo::Left], 0);
  // A line of three along a column: up and down only.
  draw({"", "", "", ".1", ".1", ".1"});
  int line[MatchInfo::Size] = {};
  board()->canBeBroken({4, 1}, nullptr, false, line);
  EXPECT_EQ(line[MatchInfo::Up], 1);
  EXPECT_EQ(line[MatchInfo::Down], 1);
  EXPECT_EQ(line[MatchInfo::Left] + line[MatchInfo::Right], 0);
}

// A scan that stopped one short of the last row or column of the used cells would miss the
// diagonal piece at (8,11) or (7,11) and see a plain line of three.
TEST_F(BoardMatch, SquareAtTheBottomRightOfAnOffsetBoardIsSeen) {
  // Cells only in rows 3 to 8 and columns 4 to 11: the square's corner is in the extent's last
  // row and column.
  std::vector<std::string> rows(9, "xxxx........");
  for (int r = 0; r < 3; ++r) rows[r] = "xxxxxxxxxxxx";
  rows[7] = "xxxx......11";
  rows[8] = "xxxx.....111";
  draw(rows);
  int info[MatchInfo::Size] = {};
  // The centre (8,10) has one match to the left, one to the right and one above, and counts
  // itself: 4. Corner 2 stands for the square up and to the right, as in the Plane row of the
  // shape table.
  EXPECT_EQ(board()->canBeBroken({8, 10}, nullptr, false, info), 4) << "a Plane";
  EXPECT_EQ(info[MatchInfo::Corner], 2);
}

TEST_F(BoardMatch, RankingIsTheExchangeSortOverEveryCell) {
  draw({"", "111", "", "", "..1111"});
  int scores[kScoreListSize], ranks[kScoreListSize];
  // All 9 * 12 = 108 cells are ranked, those without a match too, with the highest score first. A
  // rank is row * 12 + column, so (4,2) is 50.
  EXPECT_EQ(board()->getExplosionPossibilities(scores, ranks), 108);
  EXPECT_EQ(scores[0], 4);
  EXPECT_EQ(ranks[0], 4 * 12 + 2) << "the first of the four's two ends in row order";
  // Which end of the line of four comes next is where the sort's exchanges leave it.
  int expected[108], order[108];
  for (int i = 0; i < 108; ++i) expected[i] = board()->canBeBroken(i / 12, i % 12);
  // The expected order comes from the same sort over the same starting order. Cells with equal
  // scores are placed by its exchanges, so another sorting method could give equal scores but
  // different ranks.
  pro::Math::sort(expected, 108, order, false);
  for (int i = 0; i < 108; ++i) {
    EXPECT_EQ(scores[i], expected[i]);
    EXPECT_EQ(ranks[i], order[i]);
  }
}

// What decides is how the level data describes the cell, not its present colour: a cell drawn at
// random may be recoloured to remove a match, a cell with a colour written in the level may not.
TEST_F(BoardMatch, SetUpRecoloursDrawnMatchesButKeepsFixedColours) {
  // Drawn colours 1 to 3, apart from the background's.
  for (int seed = 1; seed <= 5; ++seed) {
    pro::Math::seed(seed);
    // The stars are cells whose colour is drawn at random. With three colours to draw from,
    // matches among neighbours are likely, and five seeds give the recolouring several different
    // starts.
    draw({"", "", "", "", "..***", "", "**", "**"}, {}, "", "[1,1,2,1,3,1]");
    EXPECT_EQ(bestMatch(), 0) << "seed " << seed;
    // The same three made red after set-up, then the recolouring run again.
    for (int c = 2; c <= 4; ++c) board()->convertCandy({4, c}, CandyColor::Red, ConvertType::None, 0, true, true);
    // Makes sure there is a match to remove; without it the check after the recolouring would
    // prove nothing.
    ASSERT_GT(bestMatch(), 0);
    board()->adjustIntCandyColors();
    EXPECT_EQ(bestMatch(), 0) << "seed " << seed;
  }
  draw({"", "", "", "", "..333"});
  EXPECT_EQ(bestMatch(), 3) << "level-fixed reds stay";
  for (int c = 2; c <= 4; ++c) EXPECT_EQ(at(4, c)->getCandyColor(), CandyColor::Red);
}

TEST_F(BoardMatch, OverlappingLinesExplodeOnceAsOneBomb) {
  pro::Math::seed(3);
  draw({"", "", "", "", "..111", "...1", "...1"});
  // The T's five cells. (4,3) belongs to both the row and the column, so handling the lines one
  // after the other would count it twice.
  const pro::IntVec2 cells[] = {{4, 2}, {4, 3}, {4, 4}, {5, 3}, {6, 3}};
  EXPECT_TRUE(board()->explodeCandies());
  int bombs = 0, dying = 0;
  for (pro::IntVec2 p : cells) {
    CandySprite* piece = at(p.x, p.y);
    // The bomb is tested first, so the new piece is counted as made and not as one of the four
    // that go.
    if (piece && piece->getType() == CandyType::Bomb) ++bombs;
    else if (piece && piece->isDead()) ++dying;
  }
  EXPECT_EQ(bombs, 1);
  EXPECT_EQ(dying, 4);
  // The whole T raises the cascade count by one, which matters for the score, as the count sets
  // the value of each piece.
  EXPECT_EQ(layer->_cascadeCount, 1) << "one group";
  // Five pieces at 610 make 3050, and the Bomb adds 300: 3350.
  EXPECT_EQ(layer->_turnScore, 5 * 610 + 300);
  EXPECT_FALSE(board()->explodeCandies()) << "nothing left to match; the new bomb stands alone";
}

// Each piece is worth 600 plus 10 for each group of the turn so far, the present one included: 610
// in the first, 620 in the second. The second match with a Bomb gives 5 * 620 + 300 = 3400.
TEST_F(BoardMatch, ScoresByCascadeAndSpecial) {
  struct Case {
    const char* name;
    std::vector<std::string> rows;
    int cascadeBefore;
    int turnScore;
  } cases[] = {
      {"second match of a turn, the bomb's piece 300 more", {"", "", "", "", "..111", "...1", "...1"}, 1, 5 * 620 + 300},
      {"three alone score no bonus", {"", "", "", "", "..111"}, 0, 3 * 610},
      {"a five makes a rainbow: 600 more", {"", "", "", "", "..11111"}, 0, 5 * 610 + 600},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw(k.rows);
    // Set after draw() and before the step, as if earlier groups of the same turn had already
    // gone.
    layer->_cascadeCount = k.cascadeBefore;
    ASSERT_TRUE(board()->explodeCandies());
    EXPECT_EQ(layer->_turnScore, k.turnScore);
    EXPECT_EQ(layer->_cascadeCount, k.cascadeBefore + 1);
  }
  // Three alone convert nothing: all three go.
  draw({"", "", "", "", "..111"});
  board()->explodeCandies();
  // A dead piece still holds its cell when the step returns; the cell becomes empty only as time
  // passes, here within 0.2 s. Code that reads the grid in between has to check isDead().
  for (int c = 2; c <= 4; ++c) EXPECT_TRUE(at(4, c)->isDead());
  h->advance(0.2);
  for (int c = 2; c <= 4; ++c) EXPECT_EQ(at(4, c), nullptr);
}

TEST_F(BoardMatch, AStepWaitsWhileAPieceMoves) {
  draw({"", "", "", "", "..111"});
  // The moving piece at (0,0) is far from the line in row 4. One moving piece anywhere holds back
  // the explosion of the whole board, and the step succeeds as soon as it is idle.
  at(0, 0)->_state = CandyState::Moving;
  EXPECT_FALSE(board()->explodeCandies());
  at(0, 0)->_state = CandyState::Idle;
  EXPECT_TRUE(board()->explodeCandies());
  // On a board whose cells start at row 3 and column 4, a piece moving in its last row and
  // column is seen too.
  std::vector<std::string> rows(9, "xxxx........");
  for (int r = 0; r < 3; ++r) rows[r] = "xxxxxxxxxxxx";
  rows[5] = "xxxx111";
  draw(rows);
  at(8, 11)->_state = CandyState::Moving;
  EXPECT_FALSE(board()->explodeCandies());
  at(8, 11)->_state = CandyState::Idle;
  EXPECT_TRUE(board()->explodeCandies());
}

TEST_F(BoardMatch, ConvertRecolourToTheSameColourDoesNothing) {
  draw({"", "", "", "", "..1"});
  CandySprite* before = at(4, 2);
  // A null result means that nothing was made; the old piece keeps its cell, as the next check
  // shows.
  EXPECT_EQ(board()->convertCandy({4, 2}, CandyColor::Green, ConvertType::None, 0, false, false), nullptr);
  EXPECT_EQ(at(4, 2), before);
  // 7 is not taken as a conversion, so with the colour unchanged this too makes nothing.
  EXPECT_EQ(board()->convertCandy({4, 2}, CandyColor::Green, static_cast<ConvertType>(7), 0, false, false), nullptr);
  CandySprite* made = board()->convertCandy({4, 2}, CandyColor::Blue, ConvertType::Bomb, 0, false, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getType(), CandyType::Bomb);
  EXPECT_EQ(made->getCandyColor(), CandyColor::Blue);
  // The new piece is in the grid at once but starts as Appearing; it becomes Idle only after its
  // animation, within 0.35 s.
  EXPECT_EQ(made->_state, CandyState::Appearing);
  h->advance(0.35);
  EXPECT_EQ(made->_state, CandyState::Idle);
}

}  // namespace
