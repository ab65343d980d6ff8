// The shop: the crown gate, the tab chosen by the free offers, energy for gold and for videos
// across a day, the building page's size, one bubble per visit, the countdown slots emptied
// however it closes, a short player sent to a tab, and the form without a merge scene.
#include "DialogFixture.h"
#include "bridge/RewardVideoCode.h"
#include "engine/platform/Clock.h"
#include "merge/dialogs/ShopDialog.h"
#include "merge/items/BubbleMergeItem.h"

namespace dialogtest {
namespace {

using engine::ui::Widget;

// Buys offers in the shop by tapping them and checks the player's data, the scene's paid list and
// the host's recorded calls. The constructor sets a player who may enter the shop and pushes both
// free offers 600 seconds ahead, so a test that wants one due or ticking must change its time
// before it calls open(). Prices, daily limits and countdowns all hang on the test clock, which
// tests move by hand. Purchased items wait in the shop's bubble and reach the board when it
// closes, so tests that look at the board or start another visit close the shop first.
class ShopTest : public DialogTest {
 protected:
  ShopTest() {
    data->crownLevel = 4;
    data->topUnlockedAnimal = 3;
    data->setDailyInformation(true);  // the bottom bar marks the day as begun
    // Both free offers taken a while ago and not yet due again, unless a test says so.
    data->lastShopBuildingSilverBoxTime = now() + 600;
    data->lastShopEnergyFreeTime = now() + 600;
  }
  static int64_t now() { return engine::unixTime(); }

  ShopDialog* open(SHOP_BUTTON_ITEM tab, bool hint = false) {
    ShopDialog* s = ShopDialog::show(scene, tab, hint);
    settle();
    return s;
  }
  // Pages count from 0 and offers from 1, so offer(s, 2, 1) is the first offer of the energy page.
  engine::Node* offer(ShopDialog* s, int tab, int n) {
    return s->getPage(tab)->child(pro::Util::getString(n));
  }
  Widget* offerButton(ShopDialog* s, int tab, int n, const char* btn = "btn") {
    return dynamic_cast<Widget*>(find(offer(s, tab, n), btn));
  }
  // The tap is sent whether or not the button is enabled, which lets a test check that a spent
  // offer refuses a purchase.
  void buy(ShopDialog* s, int tab, int n, const char* btn = "btn") {
    tap(offer(s, tab, n), btn);
    h.advance(0.3);  // the bounce, then the purchase
  }
  void closeWithBackKey() {
    h.key(engine::KeyCode::Back);
    h.advance(0.5);
  }
  // Adds up the amounts, not the number of payments: two payments of 80 give 160.
  int energyPaid() const {
    int n = 0;
    for (const Paid& p : scene->paid)
      if (p.type == MergeBonusType::Energy) n += p.amount;
    return n;
  }
};

TEST_F(ShopTest, TheSceneOpensItFromCrownLevelFour) {
  data->crownLevel = 3;
  // The qualified name calls MergeGameScene's own version even if the fixture's scene overrides
  // it, so the real level gate is what runs.
  scene->MergeGameScene::showShopDlg(static_cast<int>(SHOP_BUTTON_ITEM::DIAMOND), true);
  EXPECT_EQ(ShopDialog::_instance, nullptr);
  data->crownLevel = 4;
  scene->MergeGameScene::showShopDlg(static_cast<int>(SHOP_BUTTON_ITEM::DIAMOND), true);
  ASSERT_NE(ShopDialog::_instance, nullptr);
  EXPECT_EQ(ShopDialog::_instance->getTab(), SHOP_BUTTON_ITEM::DIAMOND);
  EXPECT_EQ(ShopDialog::_instance->parent(), scene);
  EXPECT_EQ(ShopDialog::_instance->localZOrder(), 100);
}

TEST_F(ShopTest, TheAutoTabFollowsTheFreeOffersDue) {
  // A due silver box wins over due energy, and with neither due the building tab is still the
  // default. Energy is chosen only when it alone is due.
  const struct {
    bool boxDue, energyDue;
    SHOP_BUTTON_ITEM tab;
  } cases[] = {{true, true, SHOP_BUTTON_ITEM::BUILDING},
               {false, true, SHOP_BUTTON_ITEM::ENERGY},
               {true, false, SHOP_BUTTON_ITEM::BUILDING},
               {false, false, SHOP_BUTTON_ITEM::BUILDING}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "box " << c.boxDue << " energy " << c.energyDue);
    // Time 0 lies in the past, so the offer is due; 100 seconds ahead it is still counting down.
    data->lastShopBuildingSilverBoxTime = c.boxDue ? 0 : now() + 100;
    data->lastShopEnergyFreeTime = c.energyDue ? 0 : now() + 100;
    ShopDialog* s = open(SHOP_BUTTON_ITEM::AUTO);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->getTab(), c.tab);
    for (int i = 0; i < ShopDialog::kTabCount; ++i)
      EXPECT_EQ(s->getPage(i)->isVisible(), i == static_cast<int>(c.tab)) << "page " << i;
    EXPECT_EQ(find(s->getTabNode(0), "tip")->isVisible(), c.boxDue);
    EXPECT_EQ(find(s->getTabNode(2), "tip")->isVisible(), c.energyDue);
    closeWithBackKey();
  }
}

TEST_F(ShopTest, EnergyForGoldCostsMoreEachTimeUpToNineHundredAndAgainThreeHundredTomorrow) {
  data->goldCount = 100000;
  ShopDialog* s = open(SHOP_BUTTON_ITEM::ENERGY);
  // The price starts at 300 and rises by 100 with each purchase until it reaches 900, where the
  // eighth purchase shows it staying.
  const int prices[] = {300, 400, 500, 600, 700, 800, 900, 900};
  int gold = data->goldCount;
  for (int price : prices) {
    // The label is read before every purchase in the same open shop, so it must be refreshed after
    // each one and not just on opening.
    EXPECT_EQ(text(offerButton(s, 2, 1), "count")->string(), std::to_string(price));
    buy(s, 2, 1);
    gold -= price;
    EXPECT_EQ(data->goldCount, gold);
  }
  EXPECT_EQ(text(offerButton(s, 2, 1), "count")->string(), "900");
  EXPECT_EQ(energyPaid(), 8 * 80);
  closeWithBackKey();

  // A full day on the clock always lands on another date, which is what starts the price over.
  h.clock().setUnixTime(now() + 24 * 3600);
  s = open(SHOP_BUTTON_ITEM::ENERGY);
  EXPECT_EQ(text(offerButton(s, 2, 1), "count")->string(), "300");
  buy(s, 2, 1);
  EXPECT_EQ(data->goldCount, gold - 300);
}

TEST_F(ShopTest, ThreeEnergyVideosADayThenTheOfferIsSpentUntilTomorrow) {
  host.provideStandard(true);
  ShopDialog* s = open(SHOP_BUTTON_ITEM::ENERGY);
  for (int i = 0; i < 3; ++i) {
    EXPECT_TRUE(offerButton(s, 2, 3)->isEnabled()) << "video " << i + 1;
    buy(s, 2, 3);
    ASSERT_EQ(host.count("showRewardVideoAds"), i + 1);
    // The host records its calls; the last one must carry the code that the reward is later
    // dispatched with.
    EXPECT_EQ(std::get<int>(host.calls().back().args.at(0)), RewardVideoCode::ShopEnergy);
    // Asking for the video pays nothing by itself. This stands for the video having been watched,
    // and only then are the 60 energy paid.
    RewardSeam::dispatch(RewardVideoCode::ShopEnergy);
  }
  EXPECT_EQ(energyPaid(), 3 * 60);
  EXPECT_FALSE(offerButton(s, 2, 3)->isEnabled());
  closeWithBackKey();
  // The shop no longer answers for this code once closed, so the dispatch reports false and the
  // day's count stays at three.
  EXPECT_FALSE(RewardSeam::dispatch(RewardVideoCode::ShopEnergy)) << "closed: nothing pays";
  EXPECT_EQ(data->getEnergyADSCountToday(), 3);

  s = open(SHOP_BUTTON_ITEM::ENERGY);
  EXPECT_FALSE(offerButton(s, 2, 3)->isEnabled()) << "still spent the same day";
  // The tap goes to a disabled button, so the host's count must not move.
  buy(s, 2, 3);
  EXPECT_EQ(host.count("showRewardVideoAds"), 3) << "a fourth is refused";
  closeWithBackKey();

  h.clock().setUnixTime(now() + 24 * 3600);
  s = open(SHOP_BUTTON_ITEM::ENERGY);
  EXPECT_TRUE(offerButton(s, 2, 3)->isEnabled());
}

TEST_F(ShopTest, TheBuildingPageHoldsTheBoxesHousesAndKeys) {
  ASSERT_NE(scene->getBoard(), nullptr);
  // With 3 animals and one starred chain there are 4 boxes, 4 houses and 2 keys, ten offers on a
  // page 795 high. Four or six offers both give 600, so a short page does not shrink below that,
  // and 795 is one row of 195 more.
  const struct {
    int animals;
    int starredChains;  // chains 1..k with a castle of three stars get no house offers
    int offers;
    float height;
  } cases[] = {
      {3, 1, 4 + 4 + 2, 795},   // two chains of houses and the next chain's two keys
      {11, 11, 4, 600},         // no keys past the last animal, no houses
      {11, 10, 4 + 2, 600},
      {3, 3, 4 + 2, 600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.animals << " animals");
    data->topUnlockedAnimal = c.animals;
    // The board outlives each case, so every chain is written, including the zeros that clear the
    // stars of the case before.
    for (int i = 0; i < gMergeChainCount; ++i) scene->getBoard()->castleStars[i] = i < c.starredChains ? 3 : 0;
    ShopDialog* s = open(SHOP_BUTTON_ITEM::BUILDING);
    auto* page = dynamic_cast<engine::ui::ScrollView*>(s->getPage(0));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->childCount(), static_cast<size_t>(c.offers));
    EXPECT_FLOAT_EQ(page->innerSize().height, c.height);
    // Extra offers are the houses alone: the 4 boxes and, unless all 11 animals are unlocked, the
    // 2 keys are taken off. Ten offers with 3 animals leave 4.
    EXPECT_EQ(s->getExtraOfferCount(), c.offers - 4 - (c.animals == 11 ? 0 : 2));
    // Slot 4 (the fifth offer) is the middle of the second row.
    if (c.offers > 4) {
      // Positions hang from the top edge, so y follows the page's height: 795 - 110 - 195 = 490 on
      // the tall page and 295 on one of 600.
      EXPECT_EQ(offer(s, 0, 5)->position(), engine::Vec2(262, c.height - 110 - 195));
    }
    closeWithBackKey();
  }
  // Twelve gives two rows of 195 more than seven: 600 + 390 = 990.
  EXPECT_FLOAT_EQ(ShopDialog::pageHeight(7), 600);
  EXPECT_FLOAT_EQ(ShopDialog::pageHeight(12), 990);
}

TEST_F(ShopTest, ABoxAndAHouseInOneVisitShareOneBubbleThatLandsOnClose) {
  ASSERT_NE(scene->getBoard(), nullptr);
  data->goldCount = 1000;
  ShopDialog* s = open(SHOP_BUTTON_ITEM::BUILDING);
  ASSERT_GT(s->getExtraOfferCount(), 0);
  buy(s, 0, 1);  // the wooden box, 60 gold
  buy(s, 0, 5);  // the first house offer, level 3 for 90 gold
  ASSERT_NE(s->getBubble(), nullptr);
  EXPECT_EQ(s->getBubble()->contents.count, 2);
  EXPECT_EQ(s->getBubble()->contents.items[0], MergeKind(MergeItemType::Box, 0, 1));
  EXPECT_EQ(s->getBubble()->contents.items[1], MergeKind(MergeItemType::House, 1, 3, 1));
  EXPECT_EQ(data->goldCount, 1000 - 60 - 90);
  // Counted after both purchases, so the one extra bubble below can only come from closing the
  // shop.
  const int before = bubblesOnBoard();
  closeWithBackKey();
  EXPECT_EQ(bubblesOnBoard(), before + 1);
}

TEST_F(ShopTest, TheCountdownsTickWhileShownAndNoSlotOutlivesTheShop) {
  data->lastShopBuildingSilverBoxTime = 0;  // the box is due; the free energy counts down
  ShopDialog* s = open(SHOP_BUTTON_ITEM::BUILDING);
  // A listener slot is filled only while its offer counts down; a due box has nothing to tick, so
  // its slot is empty until the box is taken.
  EXPECT_FALSE(scene->_silverBoxListener);
  ASSERT_TRUE(scene->_energyFreeListener);
  buy(s, 0, 2);  // the free silver box
  EXPECT_EQ(data->lastShopBuildingSilverBoxTime, now() + ShopDialog::kFreeSeconds);
  EXPECT_FALSE(offerButton(s, 0, 2)->isVisible());
  ASSERT_TRUE(scene->_silverBoxListener);
  // The label must follow the clock without reopening; the expected text is worked out from the
  // time left after these two seconds.
  h.advance(2);
  EXPECT_EQ(text(find(offer(s, 0, 2), "time"), "lbl_time")->string(),
            pro::Util::getTimeString(static_cast<int>(data->lastShopBuildingSilverBoxTime - now()), true));
  closeWithBackKey();
  EXPECT_FALSE(scene->_silverBoxListener);
  EXPECT_FALSE(scene->_energyFreeListener);
  h.advance(2);  // the scene ticks on without calling a closed shop
}

TEST_F(ShopTest, AFreeOfferComesBackWhenItsCountdownEnds) {
  // The wait is 3 seconds and the clock runs 4, so the end falls inside the advance and the open
  // shop has to bring the button back itself.
  data->lastShopEnergyFreeTime = now() + 3;
  ShopDialog* s = open(SHOP_BUTTON_ITEM::ENERGY);
  EXPECT_FALSE(offerButton(s, 2, 2)->isVisible());
  h.advance(4);
  EXPECT_TRUE(offerButton(s, 2, 2)->isVisible());
  buy(s, 2, 2);
  EXPECT_EQ(energyPaid(), 50);
  EXPECT_FALSE(offerButton(s, 2, 2)->isVisible());
}

TEST_F(ShopTest, ShortOfACurrencyTheShopSwitchesToItsTabWithTheHint) {
  // Each balance is one short of its price, 89 against 90 and 59 against 60, so the comparison is
  // tested at its edge.
  data->diamondCount = 89;
  data->goldCount = 59;
  ShopDialog* s = open(SHOP_BUTTON_ITEM::BUILDING);
  buy(s, 0, 4);  // the shining box, 90 diamonds
  EXPECT_EQ(s->getTab(), SHOP_BUTTON_ITEM::DIAMOND);
  engine::Node* hint = find(s, "not_enough");
  EXPECT_TRUE(hint->isVisible());
  EXPECT_EQ(text(hint, "label")->string(),
            pro::Localization::getInstance()->getString("Diamond is not enough!"));
  // A refused purchase leaves the shop open, takes nothing and creates no bubble.
  EXPECT_FALSE(s->isClosing());
  EXPECT_EQ(data->diamondCount, 89);
  EXPECT_EQ(s->getBubble(), nullptr);

  // The same shop is used again, so the hint must change its text from diamonds to gold and not
  // keep the first one.
  s->changeTab(SHOP_BUTTON_ITEM::BUILDING, false);
  buy(s, 0, 1);  // the wooden box, 60 gold
  EXPECT_EQ(s->getTab(), SHOP_BUTTON_ITEM::GOLD);
  EXPECT_EQ(text(hint, "label")->string(),
            pro::Localization::getInstance()->getString("Gold is not enough!"));
  EXPECT_EQ(data->goldCount, 59);
}

TEST_F(ShopTest, WithoutASceneOnlyGoldAndDiamondsAndTheGoldIsAddedAtOnce) {
  data->diamondCount = 100;
  data->goldCount = 5;
  // The scene is handed over here, yet getScene() stays null, and that is what switches the shop
  // to its reduced form.
  ShopDialog* s = ShopDialog::showWithoutScene(scene, 100);
  ASSERT_NE(s, nullptr);
  settle();
  EXPECT_EQ(s->getScene(), nullptr);
  EXPECT_EQ(s->getTab(), SHOP_BUTTON_ITEM::DIAMOND);
  EXPECT_TRUE(find(s, "not_enough")->isVisible());
  // The tabs before index 3 are disabled; gold, at index 3, and what follows it stay usable.
  for (int i = 0; i < ShopDialog::kTabCount; ++i)
    EXPECT_EQ(dynamic_cast<Widget*>(find(s->getTabNode(i), "btn"))->isEnabled(), i >= 3) << i;
  EXPECT_FALSE(scene->_energyFreeListener) << "no countdown without a scene";
  s->changeTab(SHOP_BUTTON_ITEM::GOLD, false);
  buy(s, 3, 1);  // 300 gold for 49 diamonds
  // With no scene to pay through, the gold goes straight into the player's data: 5 + 300 = 305,
  // while 100 - 49 leaves 51 diamonds.
  EXPECT_EQ(data->goldCount, 305);
  EXPECT_EQ(data->diamondCount, 51);
  EXPECT_TRUE(scene->paid.empty()) << "nothing flies";
}

}  // namespace
}  // namespace dialogtest
