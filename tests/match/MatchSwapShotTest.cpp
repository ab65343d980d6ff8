// Swaps made with dragged touches on fixture boards in a bare scene, drawn offscreen: a five
// in a row makes a rainbow, a four a striped candy that then clears its column, and a striped
// candy swapped onto a bomb fires three rows and three columns. Frames go to PW_SHOT_DIR.
#include "engine/actions/Actions.h"
#include "framework/ProMath.h"
#include "match/LevelJson.h"
#include "match/MatchBoardFixture.h"
#include "match/MatchShotFixture.h"

using namespace shottest;

namespace {

class MatchSwapShot : public MatchLayerShot {
 protected:
  // Refills in the background's colours, so they never join the fixture's colour 1.
  void openBoard(const std::vector<std::string>& rows) {
    pro::Math::seed(11);
    LevelDraft draft;
    draft.boards = boardsJson({matchtest::drawBoard(rows)});
    draft.colors = "[4,1,5,1,6,1]";
    draft.targets = R"([{"target":1,"count":99}])";
    openText(levelJson(draft));
    board = layer->_boards[0];
  }
  engine::Vec2 world(int r, int c) { return layer->getCellWorldPos(board, {r, c}); }
  // Drags from one cell onto the next and runs frames until the board has settled.
  void dragOnto(pro::IntVec2 from, pro::IntVec2 to) {
    h->drag(world(from.x, from.y), world(to.x, to.y), 6);
    h->step(6);
  }
  void settle() {
    ASSERT_TRUE(h->runUntil([&] { return board->checkQuiet() && board->getBusyCount() == 0 && board->_pendingMoves.empty(); }, 600));
    h->advance(1.5);
  }
  // Runs frames for the seconds and tells which of the pieces were hit meanwhile (a removed
  // piece may come back from its pool as a refill, so each frame is looked at).
  std::vector<bool> hitWithin(const std::vector<CandySprite*>& pieces, double seconds) {
    std::vector<bool> hit(pieces.size(), false);
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      for (size_t i = 0; i < pieces.size(); ++i) hit[i] = hit[i] || pieces[i]->isDead();
      h->step();
    }
    return hit;
  }
  int count(CandyType type) const {
    int n = 0;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (CandySprite* p = board->getCandy(r, c); p && p->getType() == type) ++n;
    return n;
  }

  Board* board = nullptr;
};

TEST_F(MatchSwapShot, FiveInARowMakesARainbow) {
  openBoard({"", "", "", "..1", "11.11"});
  shot("five_0_before");
  dragOnto({3, 2}, {4, 2});
  shot("five_1_exploding");
  settle();
  shot("five_2_rainbow");
  CandySprite* rainbow = board->getCandy(4, 2);
  ASSERT_NE(rainbow, nullptr);
  EXPECT_EQ(rainbow->getType(), CandyType::Rainbow) << "made where the moved candy went";
  EXPECT_EQ(count(CandyType::Rainbow), 1);
  EXPECT_EQ(layer->_turnCount, 1);
}

TEST_F(MatchSwapShot, AFourMakesAStripedCandyThatClearsItsLine) {
  // Row 4: three of colour 1 and the one dragged down onto (4, 2). (3, 3) then falls next to
  // the new piece, and (5, 4) dragged up onto (4, 4) lines the three up.
  openBoard({"", "", "", "..11", "11.1", "....1"});
  shot("four_0_before");
  dragOnto({3, 2}, {4, 2});
  settle();
  shot("four_1_striped");
  CandySprite* striped = board->getCandy(4, 2);
  ASSERT_NE(striped, nullptr);
  ASSERT_EQ(striped->getType(), CandyType::Vertical) << "a row of four makes a column clearer";
  std::vector<CandySprite*> column;
  for (int r = 0; r < kBoardRows; ++r)
    if (r != 4) column.push_back(board->getCandy(r, 2));
  CandySprite* beside = board->getCandy(0, 1);
  dragOnto({5, 4}, {4, 4});
  shot("four_2_line");
  const std::vector<bool> hit = hitWithin(column, 1.2);
  for (size_t i = 0; i < hit.size(); ++i) EXPECT_TRUE(hit[i]) << "column piece " << i;
  EXPECT_FALSE(beside->isDead());
  settle();
  shot("four_3_settled");
  EXPECT_EQ(count(CandyType::Vertical), 0);
}

TEST_F(MatchSwapShot, StripedOntoBombFiresThreeRowsAndThreeColumns) {
  // One move left in the corner, off every line, so the board does not shuffle.
  openBoard({"", "", "", "", "", "", "", "", "........11.1"});
  board->convertCandy({4, 5}, CandyColor::Red, ConvertType::Horizontal, 0, false, false);
  board->convertCandy({5, 5}, CandyColor::Blue, ConvertType::Bomb, 0, false, false);
  settle();
  shot("bomb_0_before");
  // Dragged down: the striped piece takes the bomb's cell, so the lines cross at (5, 5).
  // Pieces at the far ends of the six lines, and two just off them.
  const std::vector<CandySprite*> onLines = {board->getCandy(4, 0), board->getCandy(5, 11), board->getCandy(6, 0),
                                             board->getCandy(0, 4), board->getCandy(8, 5), board->getCandy(0, 6)};
  const std::vector<CandySprite*> off = {board->getCandy(3, 0), board->getCandy(0, 7)};
  dragOnto({4, 5}, {5, 5});
  EXPECT_EQ(board->_flyingCount, 1) << "held through the wait";
  const std::vector<bool> early = hitWithin(onLines, 0.25);
  for (bool b : early) EXPECT_FALSE(b) << "nothing before the 0.4 s wait ends";
  shot("bomb_1_lines");
  const std::vector<bool> hit = hitWithin(onLines, 1.2);
  for (size_t i = 0; i < hit.size(); ++i) EXPECT_TRUE(hit[i]) << "line end " << i;
  for (CandySprite* p : off) EXPECT_FALSE(p->isDead());
  settle();
  shot("bomb_2_settled");
}

}  // namespace
