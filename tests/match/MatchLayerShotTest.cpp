// Packaged levels 1 and 40 opened by the play layer in a bare scene and drawn offscreen:
// boards scaled and outlined after their fades (level 40 after its pans), and a column of
// level 1 cleared and refilled from its entries over a run of frames. The frames are kept
// in PW_SHOT_DIR when that folder is given.
#include "match/MatchShotFixture.h"

using namespace shottest;

namespace {

TEST_F(MatchLayerShot, LevelOneOpensScaledAndOutlinedAndAClearedColumnRefillsFromItsEntry) {
  open(1);
  Board* b = layer->_boards[0];
  EXPECT_FLOAT_EQ(layer->_scale, 1.03f) << "9 x 9";
  engine::Image opened = h->screenshot();
  ASSERT_FALSE(opened.empty());
  gltest::saveShot(opened, "match_level1_open");

  // Every cell shows its plate and piece; outside the board the screen stays dark.
  const BoardExtent& e = b->getExtent();
  for (int r = e.firstRow; r < e.firstRow + e.rowCount; ++r)
    for (int c = e.firstCol; c < e.firstCol + e.colCount; ++c) {
      auto [x, y] = pixelOf(b, r, c);
      EXPECT_GT(brightness(opened.pixel(x, y)), 60) << r << "," << c;
      EXPECT_EQ(b->getCandy(r, c)->displayedOpacity(), 255) << r << "," << c;
    }
  auto [cx, cy] = pixelOf(b, 4, e.firstCol);
  const float cell = layer->getCellSize().width;
  EXPECT_LT(brightness(opened.pixel(cx - static_cast<int>(cell), cy)), 30) << "no plate left of the board";
  // The board sits centred on the screen.
  auto [mx, my] = pixelOf(b, 4, e.firstCol + 4);
  EXPECT_NEAR(mx, 640, 2);
  EXPECT_NEAR(my, 360, 2);

  // Clear the middle column as an explosion would, then let the frames refill it.
  const int column = e.firstCol + 4;
  for (int r = 0; r < kBoardRows; ++r)
    if (CandySprite* p = b->getCandy(r, column)) p->destroyImmediately(true, true);
  h->step();
  engine::Image cleared = h->screenshot();
  int fallingAbove = 0;
  for (int r = 0; r < kBoardRows; ++r)
    if (CandySprite* p = b->getCandy(r, column)) fallingAbove += p->position().y > b->getCellPos(r, column).y + 1;
  EXPECT_EQ(fallingAbove, kBoardRows) << "nine new pieces above their cells, on their way in";
  gltest::saveShot(cleared, "match_level1_refill_0");
  auto [bx, by] = pixelOf(b, 8, column);
  const int half = static_cast<int>(cell / 3);
  EXPECT_GT(patchDifference(opened, cleared, bx, by, half), half * half) << "the bottom cell is empty at first";

  for (int shot = 1; shot <= 3; ++shot) {
    h->step(12);
    gltest::saveShot(h->screenshot(), "match_level1_refill_" + std::to_string(shot));
  }
  h->advance(3.0);
  engine::Image refilled = h->screenshot();
  gltest::saveShot(refilled, "match_level1_refilled");
  for (int r = 0; r < kBoardRows; ++r) {
    CandySprite* p = b->getCandy(r, column);
    ASSERT_NE(p, nullptr) << "row " << r;
    EXPECT_EQ(p->position(), b->getCellPos(r, column)) << "row " << r;
  }
  EXPECT_GT(patchDifference(cleared, refilled, bx, by, half), half * half) << "a piece is drawn there again";
  EXPECT_TRUE(b->checkQuiet());
}

TEST_F(MatchLayerShot, LevelFortyPansOverItsThreeBoardsAndOpensOnTheFirst) {
  open(40);
  ASSERT_EQ(layer->_boards.size(), 3);
  EXPECT_EQ(layer->_boards[0]->_nextBoard, layer->_boards[1]);
  EXPECT_EQ(layer->_curBoard, layer->_boards[0]);
  const engine::Vec2 centre = layer->getBoardCenterPos(layer->_boards[0]);
  EXPECT_FLOAT_EQ(layer->_boardNode->position().x, -centre.x);
  EXPECT_FLOAT_EQ(layer->_boardNode->position().y, -centre.y);
  engine::Image opened = h->screenshot();
  ASSERT_FALSE(opened.empty());
  gltest::saveShot(opened, "match_level40_open");
  // The first board shows; the others are hidden below it.
  Board* first = layer->_boards[0];
  const BoardExtent& e = first->getExtent();
  auto [x, y] = pixelOf(first, e.firstRow + e.rowCount / 2, e.firstCol + e.colCount / 2);
  EXPECT_GT(brightness(opened.pixel(x, y)), 60);
  for (int i = 1; i < 3; ++i) {
    Board* other = layer->_boards[i];
    const BoardExtent& oe = other->getExtent();
    EXPECT_FALSE(other->getCell(oe.firstRow, oe.firstCol)->_nodes[0]->isVisible()) << "board " << i;
  }
}

}  // namespace
