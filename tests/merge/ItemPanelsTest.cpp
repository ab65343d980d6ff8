// The countdown panel's prices, free finish, dialog hand-over and visibility; the step bar's
// dividers; the tip's icon fit; the board's wand repair and the busy-item arrow.
#include "TimedItemFixture.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/ResourceMergeItem.h"

namespace mergetest {
namespace {

// Each test here starts from a small board holding one gold item with a countdown panel attached
// to it. The panel tests drive the panel directly through setTime, decTime, pay and onClick, then
// read the outcome from the scene, which keeps the opened dialog, the shop tabs and a log of
// finish reasons. The wand test builds its own boards instead, and the step bar and arrow height
// tests need no board.
class ItemPanelsTest : public TimedItemTest {
 protected:
  ItemPanelsTest() {
    buildWith({{{13, 13}, MergeKind(MergeItemType::Gold, 0, 1)}});
    panel = ItemCollectingUI::create();
    panel->initWithItem(board->getItem(13, 13));
    board->addItemUI(board->getItem(13, 13), panel, false);
    panel->finishCallback = [this](ItemCollectingUI::FinishReason r) {
      scene->log.push_back("finish " + std::to_string(static_cast<int>(r)));
    };
  }
  // Null-safe, so a child that was not found counts as not shown.
  static bool shown(engine::Node* n) { return n && n->isVisible(); }
  engine::Node* child(const char* name) const { return pro::Util::getChildByName(panel, name); }
  // Set once in the constructor; buildWith does not renew it, so a test that builds again works on
  // board alone.
  ItemCollectingUI* panel = nullptr;
};

// The price steps at 30 s: 31 s costs 1 diamond and 30 s costs 0. The button's icon and "free"
// children swap at that step.
TEST_F(ItemPanelsTest, PricesTheFreeButtonAndTheVideo) {
  panel->showDiamond(true);
  panel->setTime(31);
  EXPECT_EQ(panel->diamondPrice, 1);
  EXPECT_TRUE(shown(panel->diamondButton));
  EXPECT_TRUE(shown(pro::Util::getChildByName(panel->diamondButton, "icon")));
  EXPECT_FALSE(shown(pro::Util::getChildByName(panel->diamondButton, "free")));
  EXPECT_TRUE(shown(panel->videoButton));

  panel->showDiamond(false);  // more than 30 s: the diamond button is off
  EXPECT_FALSE(shown(panel->diamondButton));
  EXPECT_TRUE(shown(panel->videoButton));

  // showDiamond(false) is still in force here, yet the button returns, because a free finish
  // ignores that setting. The video button goes, as there is nothing left to save.
  panel->setTime(30);
  EXPECT_EQ(panel->diamondPrice, 0);
  EXPECT_TRUE(shown(panel->diamondButton));
  EXPECT_TRUE(shown(pro::Util::getChildByName(panel->diamondButton, "free")));
  EXPECT_FALSE(shown(pro::Util::getChildByName(panel->diamondButton, "icon")));
  EXPECT_FALSE(shown(panel->videoButton));
  panel->onClick();  // free: finishes at once, no dialog
  EXPECT_EQ(scene->stopDialog, nullptr);
  EXPECT_EQ(scene->log, std::vector<std::string>{"finish 2"});
}

// The order matters: the dialog must already know that its panel is gone when finishCallback runs.
TEST_F(ItemPanelsTest, TimeUpWithADialogOpenTellsTheDialogFirst) {
  panel->setTime(120);
  panel->onClick();
  ASSERT_NE(scene->stopDialog, nullptr);
  CompleteStopDialog* dlg = scene->stopDialog.get();
  EXPECT_EQ(panel->openDialog, dlg);
  std::vector<int> times{dlg->getTime()};
  panel->decTime(20);
  times.push_back(dlg->getTime());
  // isUIClosed is read inside the callback, so the log line shows which of the two came first.
  panel->finishCallback = [this, dlg](ItemCollectingUI::FinishReason r) {
    scene->log.push_back(std::string(dlg->isUIClosed() ? "ui closed, " : "") + "finish " +
                         std::to_string(static_cast<int>(r)));
  };
  panel->setTime(0);
  times.push_back(dlg->getTime());
  EXPECT_EQ(times, (std::vector<int>{120, 100, 0}));
  EXPECT_EQ(scene->log, std::vector<std::string>{"ui closed, finish 0"});
  EXPECT_EQ(panel->openDialog, nullptr);
}

// Closing the dialog clears openDialog, so the panel counts down to 119 while the dialog stays at
// 120.
TEST_F(ItemPanelsTest, ADialogClosedByThePlayerGetsNoMoreTimes) {
  panel->setTime(120);
  panel->onClick();
  ASSERT_NE(scene->stopDialog, nullptr);
  scene->stopDialog->close();
  EXPECT_EQ(panel->openDialog, nullptr);
  panel->decTime(1);
  EXPECT_EQ(scene->stopDialog->getTime(), 120);
  // A closing panel tells an open dialog it is gone.
  panel->onClick();
  panel->close(ItemUI::CloseReason::BoardTouch);
  EXPECT_TRUE(scene->stopDialog->isUIClosed());
}

// Two flags decide what is drawn: the item's wish, set by setVisible, and the hold set by hide and
// lifted by show. The panel is drawn when it is wanted and not held.
TEST_F(ItemPanelsTest, HiddenStaysHiddenUntilShown) {
  panel->hide();
  panel->setVisible(true);
  EXPECT_TRUE(panel->isVisible());            // what the item wants
  // The qualified call skips the panel's own isVisible and reads the node's flag.
  EXPECT_FALSE(panel->engine::Node::isVisible());  // what is drawn
  panel->show();
  EXPECT_TRUE(panel->engine::Node::isVisible());
  panel->setVisible(false);
  panel->show();
  EXPECT_FALSE(panel->engine::Node::isVisible());
}

// With 9 diamonds against a price of 10, pay opens the shop and neither charges nor finishes. With
// 12 it leaves 2 and reports the same reason as a free finish.
TEST_F(ItemPanelsTest, TooFewDiamondsOpenTheDiamondTabAndPayNothing) {
  panel->setTime(600);  // 10 diamonds
  data->diamondCount = 9;
  panel->pay();
  EXPECT_EQ(scene->shopTabs, std::vector<int>{4});
  EXPECT_EQ(data->diamondCount, 9);
  EXPECT_TRUE(scene->log.empty());
  data->diamondCount = 12;
  panel->pay();
  EXPECT_EQ(data->diamondCount, 2);
  EXPECT_EQ(scene->log, std::vector<std::string>{"finish 2"});
}

TEST(ItemStepBar, DividersSitEvenlyAcrossAMovedScaledBar) {
  engine::Harness h;
  struct Case {
    float x, s;
  } cases[] = {{0, 1}, {40, 1}, {0, 2}, {30, 0.5f}};
  for (const Case& c : cases) {
    engine::RefPtr<engine::Node> root(engine::Node::create());
    auto* bar = engine::ui::LoadingBar::create();
    bar->setContentSize(engine::Size(200, 20));
    bar->setPosition(c.x, 5);
    bar->setScaleX(c.s);
    auto* gap = engine::Sprite::create();
    gap->setPosition(0, 7);
    root->addChild(bar, 0);
    root->addChild(gap, 1);
    // Five steps need four dividers: gap itself is placed and the others join it under the same
    // parent. Step 2 counts from zero, so the bar fills to 3 / 5 = 60%.
    initStepBar(5, 2, bar, gap);
    std::vector<float> xs;
    for (const auto& ref : root->children())
      if (engine::Node* n = ref.get(); n != bar) {
        xs.push_back(n->position().x);
        EXPECT_EQ(n->position().y, 7);
      }
    ASSERT_EQ(xs.size(), 4u);
    // A 200 wide bar starts 100 left of its centre and has 40 per step. With x 30 and scale 0.5
    // the dividers stand at 0, 20, 40 and 60.
    for (int j = 0; j < 4; ++j)
      EXPECT_FLOAT_EQ(xs[j], c.x + (-100 + 40 * (j + 1)) * c.s) << c.x << " " << c.s << " " << j;
    EXPECT_FLOAT_EQ(bar->percent(), 60);
  }
}

// The tighter side sets the scale: 172 wide halves to 86, and 164 high halves to 82. A 40 by 40
// icon is not enlarged, and its scale returns to 1 after the earlier 0.5, so fits do not build up.
TEST_F(ItemPanelsTest, TipIconsFitTheirBox) {
  ItemResultTipUI* tip = ItemResultTipUI::create();
  ASSERT_NE(tip->icon, nullptr);
  struct Case {
    float w, h, scale;
  } cases[] = {{172, 82, 0.5f}, {40, 40, 1}, {86, 164, 0.5f}};
  for (const Case& c : cases) {
    tip->icon->setContentSize(engine::Size(c.w, c.h));
    tip->fitIcon();
    EXPECT_FLOAT_EQ(tip->icon->scaleX(), c.scale) << c.w << "x" << c.h;
  }
}

TEST_F(ItemPanelsTest, WandRepairAndTheArrowAtTheSoonestBusyItem) {
  MergeKind building(MergeItemType::House, 1, 4);
  building.timer = 1;
  MergeKind mining(MergeItemType::Resource, 3, 1);
  mining.extra = 3;  // 40 s
  mining.timer = 30;  // 11 s left
  // Set before buildWith, because the wand count is repaired while the board is built.
  data->wandTotal = 3;
  data->wandCurrent = 1;
  buildWith({{{12, 12}, building}, {{14, 14}, mining}});
  // Two busy items hold two wands: 1 + 2 = 3, nothing to give back.
  EXPECT_EQ(data->wandCurrent, 1);
  MergeItem* soonest = nullptr;
  EXPECT_EQ(board->getBusyItems(&soonest), 2);
  EXPECT_EQ(soonest, board->getItem(14, 14));
  const size_t before = board->topLayer->children().size();
  board->onNoExtraWand();
  EXPECT_EQ(board->topLayer->children().size(), before + 1);
  // The arrow removes itself, and is gone after 2.1 s.
  h.advance(2.1);
  EXPECT_EQ(board->topLayer->children().size(), before);

  // One busy item, one current, three in all: one wand comes back.
  data->wandCurrent = 1;
  buildWith({{{12, 12}, building}});
  EXPECT_EQ(data->wandCurrent, 2);

  // With no busy item there is nothing to point at, so no arrow is added.
  buildWith({});
  const size_t idle = board->topLayer->children().size();
  board->onNoExtraWand();
  EXPECT_EQ(board->topLayer->children().size(), idle);
}

TEST(ArrowRaise, ByItemType) {
  EXPECT_EQ(MergeBoard::getArrowRaise(MergeItemType::Animal), 30);
  EXPECT_EQ(MergeBoard::getArrowRaise(MergeItemType::Resource), 15);
  EXPECT_EQ(MergeBoard::getArrowRaise(MergeItemType::Tree), 40);
  EXPECT_EQ(MergeBoard::getArrowRaise(MergeItemType::House), 0);
}

}  // namespace
}  // namespace mergetest
