// The laid-out match dialogs: every part the player reads or taps lies on the screen and
// clear of the others. Drawn offscreen from the built content when a GL context exists
// (frames kept in PW_SHOT_DIR when given), else checked in the null mode.
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/BuildPaths.h"
#include "match/board/TutorialInfo.h"
#include "match/scene/BoosterBuyDialog.h"
#include "match/scene/BoosterExplainDialog.h"
#include "match/scene/GameWinDialog2.h"
#include "match/scene/LevelSceneFixture.h"
#include "match/scene/LevelTaskDialog.h"
#include "match/scene/OpenLevelDialog.h"
#include "match/scene/OutOfMoveDialog.h"
#include "match/scene/StreakEndDialog.h"
#include "match/scene/TutorialDialog.h"

namespace levelscene {
namespace {

// Measures named parts of each dialog as rectangles in world coordinates and tests them against
// the screen and against each other. worldRect() maps two opposite corners and takes their minimum
// and distance, so a mirrored node still gives a positive size. DialogLayoutTest::check() shows a
// dialog on a bare node, lets it settle, compares the parts and closes it again, so dialogs follow
// one another on the same screen. No level scene runs; level 1 is only prepared to give the
// dialogs their data.
engine::Rect worldRect(const engine::Node* node) {
  const engine::Size s = node->contentSize();
  const engine::Vec2 a = node->toWorld(engine::Vec2(0, 0)), b = node->toWorld(engine::Vec2(s.width, s.height));
  return engine::Rect(std::min(a.x, b.x), std::min(a.y, b.y), std::abs(b.x - a.x), std::abs(b.y - a.y));
}

class DialogLayoutTest : public LevelSceneTest {
 protected:
  // Without a backend or built content the options stay as the base set them, and the same checks
  // run with no frames drawn.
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
    for (const char* sheet : {"images/plist/img_target.plist", "images/plist/img_atlas2.plist", "images/plist/img_UI.plist"})
      engine::FrameCache::instance().addSheet(sheet);
    level = MatchLink::prepareLevel(1);
    ASSERT_NE(level, nullptr);
    screen = engine::Node::create();
    h->show(screen.get());
  }
  // Shows the dialog, settles it and checks the named parts; keeps a frame when asked.
  void check(MatchDialog* dialog, const char* shot, const std::vector<std::string>& parts) {
    // The 30 frames after this let an opening movement finish; measuring earlier could catch parts
    // on their way in.
    dialog->show(screen.get(), 7);
    h->step(30);
    std::vector<engine::Rect> rects;
    for (const std::string& name : parts) {
      engine::Node* node = dialog->find(name);
      // A missing part ends the check of this dialog only: a fatal assertion returns from the
      // helper, which must therefore return void, and the test itself goes on.
      ASSERT_NE(node, nullptr) << shot << ": " << name;
      const engine::Rect r = worldRect(node);
      // The edges themselves are allowed: a part 200 wide may start at x = 1080 and end at 1280,
      // but not start at 1081.
      EXPECT_TRUE(r.origin.x >= 0 && r.origin.y >= 0 && r.origin.x + r.size.width <= 1280 &&
                  r.origin.y + r.size.height <= 720)
          << shot << ": " << name << " leaves the screen";
      // Compares with the earlier parts only, so each pair is tested once, 28 pairs for eight
      // parts. rects and parts share their index because each part adds one rectangle, and only
      // after its own comparison.
      for (size_t i = 0; i < rects.size(); ++i)
        EXPECT_FALSE(rects[i].intersectsRect(r)) << shot << ": " << name << " covers " << parts[i];
      rects.push_back(r);
    }
    const char* dir = std::getenv("PW_SHOT_DIR");
    if (gl && dir) h->screenshot().savePng(std::string(dir) + "/" + shot + ".png");
    dialog->close();
    h->step(30);
  }

  bool gl = false;
  Level* level = nullptr;
  engine::RefPtr<engine::Node> screen;
};

TEST_F(DialogLayoutTest, LevelStartGoalWinOutOfMovesAndTutorialBox) {
  check(OpenLevelDialog::createWithLevel(level), "level_start",
        {"lbl_level", "btn_close", "TargetNodeBox", "item1", "item2", "item3", "lbl_booster", "btn_play"});
  check(LevelTaskDialog::create(level), "level_goal", {"Text_1", "targetBoxNode"});
  pro::List<MergeKind> offered;
  // Seven kinds to match the seven nodes named "1" to "7" that are checked below.
  for (int i = 1; i <= 7; ++i) offered.add(MergeKind(MergeItemType::Tree, i, 1));
  GameWinDialog2* win = GameWinDialog2::create();
  win->initWithLevel(level, offered);
  check(win, "win", {"lbl_level", "lbl_score", "1", "2", "3", "4", "5", "6", "7"});
  check(OutOfMoveDialog::create(), "out_of_moves",
        {"Text_4", "btn_close", "lbl_totalGold", "btn_playon_move", "btn_continue"});
  // The dialog is given the address of this local, so it has to live until check() has closed the
  // dialog.
  TutorialInfo info;
  info.text = "Swap two candies to line up three of the same colour!";
  check(TutorialDialog::create(&info, nullptr, nullptr), "tutorial_box", {"label", "btn_skip"});
}

TEST_F(DialogLayoutTest, ItemStoreBoosterCaptionAndStreakEnd) {
  BoosterBuyDialog* store = BoosterBuyDialog::create();
  store->initWithType(BoosterType::RainbowBomb);
  check(store, "item_store", {"Text_10", "btn_close", "pic_explain", "lbl_explain", "lbl_totalGold", "btn_buy"});
  BoosterExplainDialog* caption = BoosterExplainDialog::create();
  caption->initWithType(BoosterType::CrossBomb);
  check(caption, "booster_caption", {"eSprite", "eLabel"});
  check(StreakEndDialog::create(), "streak_end",
        {"lbl_title", "btn_close", "Node_1", "lbl_text", "lbl_current", "lbl_streak", "btn_return"});
}

}  // namespace
}  // namespace levelscene
