// The level screen's bars drawn offscreen from "dialog/GameScene.csb": a fixture level's
// target bar on the left with two stars lit and a target done, the four booster buttons on
// the right with one selected and one pulsing, over the play layer. The frame is kept in
// PW_SHOT_DIR when that folder is given.
#include "app/GameData.h"
#include "engine/ui/Button.h"
#include "match/LevelJson.h"
#include "match/MatchShotFixture.h"

using namespace shottest;

namespace {

// The screen pixel (image rows top down) under a node's centre.
engine::Rgba pixelAt(const engine::Image& shot, const engine::Node* node) {
  const engine::Size s = node->contentSize();
  const engine::Vec2 p = node->toWorld(engine::Vec2(s.width / 2, s.height / 2));
  return shot.pixel(static_cast<int>(p.x), 720 - static_cast<int>(p.y));
}

class GameSceneShot : public MatchBarsShot {
 protected:
  GameSceneShot() : MatchBarsShot("match_game_scene_") {}
};

TEST_F(GameSceneShot, TheBarsShowTargetsStarsAndBoostersBesideTheBoard) {
  LevelDraft draft;
  draft.boards = boardsJson({asciiBoard({"#######", "#######", "#######", "#######", "#######", "#######", "#######"})});
  draft.targets = R"([{"target":3,"count":12},{"target":16,"count":2},{"target":31,"count":30}])";
  level = std::make_unique<Level>();
  const std::string text = levelJson(draft);
  ASSERT_TRUE(level->initFromText(12, text.data(), text.size()));
  begin(true);
  ASSERT_FALSE(HasFatalFailure());

  // Two stars and a target done, as play would report them.
  level->addScore(2400);
  level->_levelTargets[1].remaining = 0;
  scene->_targetBar.updateTarget(1, 0);
  level->decRemainMove(3);
  GameData::getInstance()->addBoosterCount(BoosterType::Bomb, 4);
  scene->_boosterItems[1]._selectionRequest = [](BoosterItem*, bool) { return true; };
  scene->_boosterItems[1].onTap();
  scene->_boosterItems[3].showHint();
  h->advance(2.5);  // the stars settle
  engine::Image shot = h->screenshot();
  ASSERT_FALSE(shot.empty());
  gltest::saveShot(shot, "match_game_scene_bars");

  engine::Node* top = scene->_bars->child("top_bar");
  // Lit stars draw the yellow star over the dimmed empty one; the third stays dim.
  const engine::Rgba lit = pixelAt(shot, top->child("star_done1"));
  const engine::Rgba dim = pixelAt(shot, top->child("star_undone3"));
  EXPECT_GT(lit.r + lit.g, dim.r + dim.g + 150) << "lit star brighter than the unlit one";
  EXPECT_GT(lit.r, lit.b + 80) << "and yellow";
  // The bar is filled up to 62 %: yellow at its start, unfilled near its end.
  engine::Node* barHolder = top->child("score_bar");
  const engine::Vec2 start = barHolder->toWorld(engine::Vec2(40, 18)), end = barHolder->toWorld(engine::Vec2(380, 18));
  const engine::Rgba filled = shot.pixel(static_cast<int>(start.x), 720 - static_cast<int>(start.y));
  const engine::Rgba empty = shot.pixel(static_cast<int>(end.x), 720 - static_cast<int>(end.y));
  EXPECT_GT(filled.r + filled.g, empty.r + empty.g + 150) << "filled part of the star bar";
  // Bars at the left and right edges, clear of the board's middle.
  const engine::Vec2 topCorner = top->toWorld(engine::Vec2(0, 0));
  EXPECT_LT(topCorner.x, 40);
  engine::Node* bottom = scene->_bars->child("bottom_bar");
  EXPECT_GT(bottom->toWorld(engine::Vec2(0, 0)).x, 1100);
  for (int i = 0; i < 4; ++i) {
    engine::Node* b = bottom->child("booster" + std::to_string(i + 1));
    const engine::Vec2 w = b->toWorld(engine::Vec2(0, 0));
    EXPECT_GT(w.y, 80) << "booster " << i + 1 << " on screen";
    EXPECT_LT(w.y, 680) << "booster " << i + 1 << " on screen";
  }
  EXPECT_TRUE(scene->_boosterItems[1].isSelected());
  // The selected button's halo tints its plate above the picture; the hammer's stays plain.
  auto plateAbove = [&](int i) {
    const engine::Vec2 p = scene->_boosterItems[i]._button->toWorld(engine::Vec2(60, 138));
    return shot.pixel(static_cast<int>(p.x), 720 - static_cast<int>(p.y));
  };
  const engine::Rgba halo = plateAbove(1), plain = plateAbove(0);
  EXPECT_LT(int(halo.b) + 20, int(plain.b)) << "yellow halo on the selected booster";
  EXPECT_TRUE(top->childAt("TargetNodeBox/Target2/mark_done")->isVisible());
}

}  // namespace
