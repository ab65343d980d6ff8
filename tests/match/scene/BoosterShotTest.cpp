// The hammer bought and used on level 37, drawn offscreen: the item store at "750 Buy", the
// mask and caption while aiming, the smash, and the idle hint pulsing 3 s later. Frames are
// kept in PW_SHOT_DIR when given.
#include <cstdlib>
#include <string>

#include "engine/scene/ColorLayer.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/BuildPaths.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "match/board/Board.h"
#include "match/board/CandyList.h"
#include "match/board/Cell.h"
#include "match/pieces/CandySprite.h"
#include "match/scene/BoosterBuyDialog.h"
#include "match/scene/BoosterExplainDialog.h"
#include "match/scene/LevelSceneFixture.h"
#include "match/scene/MatchGameLayer.h"

namespace levelscene {
namespace {

// Plays one hammer through its whole life in a single scene and checks both the game state and the
// pixels. The base SetUp calls configure() before it builds the harness, and SetUp() then skips
// the test if no offscreen backend was chosen. The test body depends on its order: an empty stock
// makes the first tap open the store, the purchase makes the second tap start aiming, and the
// frame taken between them is the baseline for the brightness checks. The hint is timed only after
// the smash has settled.
class BoosterShot : public LevelSceneTest {
 protected:
  void configure(engine::HarnessOptions& o) override {
    const std::string built = engine::builtContentDir();
    gl = engine::Harness::backendAvailable(engine::Backend::Offscreen) && engine::Files::instance().exists(built + "images");
    if (gl) {
      o.backend = engine::Backend::Offscreen;
      o.contentRoot = built;
    }
  }
  void SetUp() override {
    LevelSceneTest::SetUp();
    // The base SetUp has already run configure(), so gl is settled here. A skip in SetUp leaves
    // out the test body, but TearDown still runs.
    if (!gl) GTEST_SKIP() << "no offscreen GL or no built content";
    for (const char* sheet : {"images/plist/img_candy.plist", "images/plist/img_effect.plist",
                              "images/plist/img_tex_map.plist", "images/plist/img_target.plist",
                              "images/plist/img_atlas2.plist", "images/plist/img_UI.plist"})
      engine::FrameCache::instance().addSheet(sheet);
  }
  engine::Image shot(const std::string& name) {
    engine::Image image = h->screenshot();
    EXPECT_FALSE(image.empty());
    if (const char* dir = std::getenv("PW_SHOT_DIR")) image.savePng(std::string(dir) + "/level_" + name + ".png");
    return image;
  }
  static int brightness(engine::Rgba p) { return p.r + p.g + p.b; }

  bool gl = false;
};

TEST_F(BoosterShot, AHammerBoughtAimedAndSmashedThenTheIdleHintPulses) {
  GameData* data = GameData::getInstance();
  data->topLevel.store(37);
  data->boosterCounts[static_cast<int>(BoosterType::Hammer)] = 0;
  // Adds the difference, so the balance is exactly one hammer's price whatever the player started
  // with, and the purchase must leave 0.
  data->plusDiamond(750 - data->getDiamond());
  GamePlayScene* scene = play(37);
  ASSERT_NE(scene, nullptr);
  MatchGameLayer* layer = scene->_playLayer;
  ASSERT_TRUE(h->runUntil([&] { return layer->canUseBooster(0); }, 60 * 10));
  BoosterItem* hammer = nullptr;
  // Walks by reference because the pointer is kept: it must point at the scene's own item, whose
  // selection and count label are read later.
  for (BoosterItem& b : scene->_boosterItems)
    if (b._type == BoosterType::Hammer) hammer = &b;
  ASSERT_TRUE(hammer && hammer->_button);

  h->tap(centreOf(hammer->_button));
  h->step(30);
  BoosterBuyDialog* store = findOf<BoosterBuyDialog>(scene);
  ASSERT_NE(store, nullptr);
  auto text = [](engine::Node* n) {
    auto* t = dynamic_cast<engine::ui::Text*>(n);
    return t ? t->string() : std::string("<none>");
  };
  EXPECT_EQ(text(store->find("Text_10")), "Item Store");
  EXPECT_EQ(text(store->find("lbl_price")), "750 Buy");
  shot("1_store");

  h->tap(centreOf(store->find("btn_buy")));
  h->step(30);
  EXPECT_EQ(data->getDiamond(), 0);
  EXPECT_EQ(data->boosterCounts[static_cast<int>(BoosterType::Hammer)], 3);
  EXPECT_EQ(findOf<BoosterBuyDialog>(scene), nullptr);
  EXPECT_EQ(text(hammer->_countLabel), "3");

  Board* board = layer->_curBoard;
  CandySprite* target = nullptr;
  pro::IntVec2 at;
  // From the bottom up: the caption strip lies over the top row.
  for (int r = kBoardRows - 1; r >= 0 && !target; --r)
    for (int c = 0; c < kBoardCols && !target; ++c)
      if (CandySprite* p = board->getCandy(r, c); p && p->getType() == CandyType::Color) target = p, at = {r, c};
  ASSERT_NE(target, nullptr);
  const engine::Vec2 where = layer->getCellWorldPos(board, at);
  // Taken before the button is tapped, so the same pixels can be compared with and without the
  // mask.
  const engine::Image plain = shot("2_before_aim");
  h->tap(centreOf(hammer->_button));
  h->step(30);
  ASSERT_NE(BoosterExplainDialog::_instance, nullptr);
  EXPECT_TRUE(hammer->isSelected());
  const engine::Image aiming = shot("3_aiming");
  // The mask darkens the background between the board's parts; the board stays bright.
  pro::IntVec2 hole{-1, -1};
  const BoardExtent& e = board->getExtent();
  // Looks for cells that do not exist, where the background shows through. Distance is rows plus
  // columns from (4, 5): a gap at (2, 5) scores 2 and gives way to one at (4, 4), which scores 1.
  // On a tie the earlier one stays.
  for (int r = e.firstRow; r < e.firstRow + e.rowCount; ++r)
    for (int c = e.firstCol; c < e.firstCol + e.colCount; ++c)
      if (!board->getCell(r, c)->exists &&
          (hole.x < 0 || std::abs(r - 4) + std::abs(c - 5) < std::abs(hole.x - 4) + std::abs(hole.y - 5)))
        hole = {r, c};  // the one nearest the middle, clear of the caption and the bars
  ASSERT_GE(hole.x, 0) << "level 37 has a gap between its parts";
  const engine::Vec2 gap = layer->getCellWorldPos(board, hole);
  // World y grows upwards while image rows count down from the top, so y = 500 is read from row
  // 220 of the 720.
  const int gx = static_cast<int>(gap.x), gy = 720 - static_cast<int>(gap.y);
  EXPECT_LT(brightness(aiming.pixel(gx, gy)), brightness(plain.pixel(gx, gy)));
  const int x = static_cast<int>(where.x), y = 720 - static_cast<int>(where.y);
  EXPECT_NEAR(brightness(aiming.pixel(x, y)), brightness(plain.pixel(x, y)), 30);

  h->tap(where);
  // The hammer is paid for at the pick, before its effect has finished, hence 2 of the 3 already
  // here.
  EXPECT_EQ(data->boosterCounts[static_cast<int>(BoosterType::Hammer)], 2);
  ASSERT_TRUE(h->runUntil([&] { return scene->_activeBooster == 0; }, 60 * 5));
  EXPECT_EQ(BoosterExplainDialog::_instance, nullptr);
  EXPECT_FALSE(scene->_boosterMask->isVisible());
  EXPECT_FALSE(hammer->isSelected());
  shot("4_smashed");

  // The refill after the smash restarts the idle time; from its first idle frame on, 3.1 s.
  ASSERT_TRUE(h->runUntil([&] { return layer->_hintTimer == 0; }, 60 * 5));
  // Waiting for 0 first and then for a positive value catches the timer at the start of a run, not
  // somewhere within an old one.
  ASSERT_TRUE(h->runUntil([&] { return layer->_hintTimer > 0; }, 60 * 10));
  // Turns the idle time still to go into 60ths of a second, rounded. With the timer at 1/60 s this
  // is 186 - 1 = 185 frames. The check in the loop then stops after 178 of them, at 179/60 s, just
  // before the timer restarts at 3 s.
  const int frames = static_cast<int>((3.1f - layer->_hintTimer) * 60 + 0.5f);
  for (int f = 0; f < frames; ++f) {
    h->step();
    // At 3 s the layer pulses the hint and starts counting again.
    if (f < frames - 7) ASSERT_GT(layer->_hintTimer, 0) << "the board stirred at frame " << f;
  }
  EXPECT_EQ(board->_hintState, 1) << "the hint pulses after 3 s idle";
  ASSERT_FALSE(board->getHintList().empty());
  bool pulsing = false;
  // A pulse shows as a scale that differs from the resting candy scale; one piece caught off that
  // scale is enough. Empty slots in the hint are passed over.
  for (CandySprite* p : board->getHintList()[0]->pieces)
    if (p && std::abs(p->scaleX() - layer->getCandyScale()) > 1e-3) pulsing = true;
  EXPECT_TRUE(pulsing);
  shot("5_hint_3_1s");
}

}  // namespace
}  // namespace levelscene
