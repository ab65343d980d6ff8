// Frames of a stuck board shuffling in its two phases, and of a level that moves on to its
// linked second board once the first has no jar left for the jar target.
#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/MatchShotFixture.h"

using namespace shottest;

namespace {

class IdleShot : public MatchLayerShot {
 protected:
  // As start(), but stops on the first frame of play, before the board's own idle step.
  void openNoWait(const std::string& text) {
    level = std::make_unique<Level>();
    level->initFromText(1, text.data(), text.size());
    begin(false);
  }
};

TEST_F(IdleShot, AStuckBoardShrinksFromTheBottomAndRegrowsInItsSecondPhase) {
  pro::Math::seed(5);
  LevelDraft draft;
  draft.boards = boardsJson({matchtest::drawBoard({})});  // diagonal stripes: no move
  draft.colors = "[4,1,5,1,6,1]";
  openNoWait(levelJson(draft));
  Board* board = layer->_boards[0];
  ASSERT_TRUE(h->runUntil([&] { return board->getBusyCount() > 0; }, 60 * 5)) << "no shuffle began";
  CandySprite* bottom = board->getCandy(8, 5);
  CandySprite* top = board->getCandy(0, 5);
  const float scale = layer->getCandyScale();
  const engine::Image before = h->screenshot();
  h->advance(0.5);
  const engine::Image shrunk = h->screenshot();
  gltest::saveShot(shrunk, "match_shuffle_0_5s");
  EXPECT_NEAR(bottom->scaleX(), 0, 1e-3);
  EXPECT_NEAR(top->scaleX(), scale, 1e-3);
  auto [bx, by] = pixelOf(board, 8, 5);
  auto [tx, ty] = pixelOf(board, 0, 5);
  const int half = static_cast<int>(layer->getCellSize().width / 3);
  EXPECT_GT(patchDifference(before, shrunk, bx, by, half), half * half / 2) << "the bottom row has gone";
  EXPECT_LT(patchDifference(before, shrunk, tx, ty, half), half * half / 4) << "the top row waits";
  h->advance(1.0);
  const engine::Image regrown = h->screenshot();
  gltest::saveShot(regrown, "match_shuffle_1_5s");
  // The second phase: the bottom row is back at full size, the top row still to come.
  CandySprite* newBottom = board->getCandy(8, 5);
  CandySprite* newTop = board->getCandy(0, 5);
  EXPECT_NEAR(newBottom->scaleX(), scale, 1e-3);
  EXPECT_NEAR(newTop->scaleX(), 0, 1e-3);
  EXPECT_GT(patchDifference(shrunk, regrown, bx, by, half), half * half / 2) << "the bottom row is back";
  EXPECT_GT(patchDifference(before, regrown, tx, ty, half), half * half / 2) << "the top row has gone";
  ASSERT_TRUE(h->runUntil([&] { return board->getBusyCount() == 0; }, 60 * 3));
  EXPECT_FALSE(level->_failed);
}

TEST_F(IdleShot, AJarTargetPansToTheLinkedBoardOnceTheFirstHoldsNoJar) {
  pro::Math::seed(6);
  BoardDraft first = matchtest::drawBoard({"", "", "", "", "...11.1"});
  first.link = 1;
  BoardDraft second = matchtest::drawBoard({"", "", "", "", "...11.1"});
  second.layout[2][2] = 5;  // a jar
  LevelDraft draft;
  draft.boards = boardsJson({first, second});
  draft.colors = "[4,1,5,1,6,1]";
  draft.targets = R"([{"target":10,"count":1}])";
  openText(levelJson(draft));
  ASSERT_EQ(layer->_boards.size(), 2);
  Board* to = layer->_boards[1];
  ASSERT_EQ(layer->_boards[0]->_nextBoard, to);
  gltest::saveShot(h->screenshot(), "match_change_0_first");
  ASSERT_TRUE(h->runUntil([&] { return layer->_curBoard == to; }, 60 * 8)) << "never changed boards";
  const engine::Vec2 centre = layer->getBoardCenterPos(to);
  EXPECT_NEAR(layer->_boardNode->position().x, -centre.x, 0.5f);
  EXPECT_NEAR(layer->_boardNode->position().y, -centre.y, 0.5f);
  h->advance(0.5);
  const engine::Image image = h->screenshot();
  gltest::saveShot(image, "match_change_1_second");
  const BoardExtent& e = to->getExtent();
  auto [x, y] = pixelOf(to, e.firstRow + e.rowCount / 2, e.firstCol + e.colCount / 2);
  EXPECT_GT(brightness(image.pixel(x, y)), 60) << "the second board shows";
  EXPECT_FALSE(to->hasNoTarget()) << "the jar is on it";
}

}  // namespace
