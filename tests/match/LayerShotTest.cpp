// Packaged levels with under-layers played offscreen through the play layer with the level
// screen's bars: level 26's ground revealed by its last ice cookie and counted on the bar;
// level 40's linked boards each holding jelly for the jelly target, and the pan to the second
// board once the first holds none. Frames go to PW_SHOT_DIR.
#include "app/GameData.h"
#include "engine/audio/NullAudio.h"
#include "engine/ui/Text.h"
#include "framework/ProMath.h"
#include "match/MatchShotFixture.h"
#include "match/board/CandyList.h"
#include "match/pieces/LayerPieces.h"

using namespace shottest;

namespace {

class LayerShot : public MatchLayerShot {
 protected:
  LayerShot() : MatchLayerShot("match_layers_", true) {}
  Board* board() const { return layer->_curBoard; }
  engine::Vec2 world(pro::IntVec2 p) { return layer->getCellWorldPos(board(), p); }

  int targets() const {
    int n = 0;
    while (n < kMaxTargets && level->_levelTargets[n].type != TargetId::None) ++n;
    return n;
  }
  std::string barCount(int index) {
    engine::Node* top = scene->_bars->child("top_bar");
    engine::Node* label = top ? top->childAt("TargetNodeBox/Target" + std::to_string(index + 1) + "/lbl_count") : nullptr;
    auto* text = dynamic_cast<engine::ui::Text*>(label);
    return text && text->isVisible() ? text->string() : "done";
  }
};

TEST_F(LayerShot, Level26RevealsAGroundWhenItsLastIceCookieGoes) {
  pro::Math::seed(26);
  openWithBars(26);
  Board* b = board();
  GroundCandySprite* ground = nullptr;
  for (int r = 0; r < kBoardRows && !ground; ++r)
    for (int c = 0; c < kBoardCols && !ground; ++c)
      if (auto* g = dynamic_cast<GroundCandySprite*>(b->getGroundCandy(r, c)); g && g->getCoverCount() > 0) ground = g;
  ASSERT_NE(ground, nullptr);
  const int groundTarget = 0;
  ASSERT_EQ(level->_levelTargets[groundTarget].type, TargetId::Ground);
  const int before = level->_levelTargets[groundTarget].remaining;
  engine::Node* groundLayer = ground->parent();
  shot("26_0_covered");
  // Its cookies lose their layers one hit at a time through their cells.
  const pro::IntVec2 at = ground->getPos(), size = ground->getCandySize();
  for (int hits = 0; ground->parent() == groundLayer && hits < 20; ++hits) {
    for (int r = at.x; r < at.x + size.x; ++r)
      for (int c = at.y; c < at.y + size.y; ++c)
        if (b->getBottomCandy(r, c)) {
          b->getCell(r, c)->destroyBottom(CandyList::generateUid(), false);
          r = kBoardRows, c = kBoardCols;  // one hit per round
        }
    if (hits == 0) {
      h->advance(0.2);
      shot("26_1_first_layer");
    }
  }
  ASSERT_EQ(ground->parent(), layer->_effectLayer) << "the last cookie reveals it";
  h->advance(0.3);
  shot("26_2_revealed");
  EXPECT_GT(b->_flyingCount, 0);
  ASSERT_TRUE(h->runUntil([&] { return b->_flyingCount == 0; }, 60 * 10));
  EXPECT_EQ(level->_levelTargets[groundTarget].remaining, before - 1);
  EXPECT_EQ(barCount(groundTarget), std::to_string(before - 1));
  shot("26_3_collected");
}

TEST_F(LayerShot, Level40ClearsTheJellyOfItsFirstBoard) {
  pro::Math::seed(40);
  openWithBars(40);
  ASSERT_GE(layer->_boards.size(), 2);
  int jellyTarget = -1;
  for (int i = 0; i < targets(); ++i)
    if (level->_levelTargets[i].type == TargetId::Jelly) jellyTarget = i;
  ASSERT_GE(jellyTarget, 0) << "the linked boards are left by their jelly";
  auto jellyOn = [](Board* b) {
    int n = 0;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        n += b->getBottomCandy(r, c) && b->getBottomCandy(r, c)->getType() == CandyType::Jelly;
    return n;
  };
  int total = 0;
  for (Board* b : layer->_boards) {
    EXPECT_GT(jellyOn(b), 0) << "every board holds jelly";
    total += jellyOn(b);
  }
  EXPECT_EQ(level->_levelTargets[jellyTarget].remaining, total);
  Board* first = layer->_boards[0];
  ASSERT_EQ(board(), first);
  const int onFirst = jellyOn(first);
  shot("40_0_jelly");
  for (int round = 0; round < 4 && jellyOn(first) > 0; ++round)
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (first->getBottomCandy(r, c)) first->getCell(r, c)->destroyBottom(CandyList::generateUid(), false);
  h->advance(1);
  EXPECT_EQ(jellyOn(first), 0);
  EXPECT_EQ(level->_levelTargets[jellyTarget].remaining, total - onFirst);
  shot("40_1_first_board_clear");
  // With no jelly left on it the first board is done: the layer pans to the next.
  Board* second = layer->_boards[1];
  ASSERT_TRUE(h->runUntil([&] { return layer->_curBoard == second; }, 60 * 10)) << "never changed boards";
  const engine::Vec2 centre = layer->getBoardCenterPos(second);
  EXPECT_NEAR(layer->_boardNode->position().x, -centre.x, 0.5f);
  EXPECT_NEAR(layer->_boardNode->position().y, -centre.y, 0.5f);
  EXPECT_GT(jellyOn(second), 0);
  EXPECT_FALSE(second->hasNoTarget()) << "its jelly keeps the target open";
  h->advance(0.5);
  shot("40_2_second_board");
}

}  // namespace
