// The dialogs that sell outside the ordinary flow: a magic island for diamonds (the shop
// when short), the dandelion's three video gifts (one per opening, in a bubble that lands on
// close), and a glass's offer, which frees the item once and never after the glass has gone.
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "app/DailyAchievementManager.h"
#include "bridge/RewardVideoCode.h"
#include "merge/dialogs/ExtraOfferDialog.h"
#include "merge/dialogs/ExtraRewardsDialog.h"
#include "merge/dialogs/MagicIslandDialog.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/items/MergeItemParams.h"

namespace dialogtest {
namespace {

using T = MergeItemType;

// Tests three dialogs that sell or give things outside normal play, each on a real board with
// simulated time. A test opens a dialog through the scene or by clicking a glass, taps its
// buttons, and reports videos as watched by dispatching their reward codes. Results are read from
// the board's cells, items and bubbles, the diamond count, the recorded shop openings and the
// daily count of watched videos. The glass helpers remember the glass and its cell in the fixture,
// so a test can still check that cell after the glass has gone.
class OfferTest : public DialogTest {
 protected:
  OfferTest() : DialogTest(options(), true) {
    // Room to count every video of a test.
    DailyAchievementManager* daily = DailyAchievementManager::getInstance();
    daily->load();
    daily->achievements[static_cast<int>(DailyAchievementId::WatchAds)].target = 100;
  }
  MergeBoard* board() const { return scene->getBoard(); }
  // Counts the land cells of a region whose fog state equals the argument, so a result of 0 for
  // one state means that the whole region is in the other.
  int cellsOf(int region, bool fogged) const {
    int n = 0;
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c) {
        MergeCell* cell = board()->cells[r][c];
        n += cell && cell->land && cell->region == region && cell->fogged == fogged;
      }
    return n;
  }
  // Looks for the cloud node itself, not the fog flag, because the two can disappear at different
  // times.
  int clouds(int region) const {
    int n = 0;
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c) {
        MergeCell* cell = board()->cells[r][c];
        n += cell && cell->land && cell->region == region && cell->findNode("cloud");
      }
    return n;
  }
  // A glass holding content on a free land cell of region 1.
  GlassMergeItem* glassWith(const MergeKind& content) {
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c) {
        MergeCell* cell = board()->cells[r][c];
        // Skips missing cells, non-land, fogged cells, other regions and cells already holding an
        // item.
        if (!cell || !cell->land || cell->fogged || cell->region != 1 || board()->getItem(r, c))
          continue;
        auto* item = dynamic_cast<GlassMergeItem*>(board()->addNewItem(r, c, MergeKind(T::Glass)));
        if (!item) return nullptr;
        item->setContentKind(content);
        // Kept apart from the item pointer, which must not be used once the glass has been
        // released.
        row = r;
        col = c;
        return item;
      }
    return nullptr;
  }
  // Clicks the item directly instead of going through touch input. The result is null if no offer
  // opened.
  ExtraOfferDialog* tapGlass(GlassMergeItem* item) {
    item->onClick();
    settle();
    return ExtraOfferDialog::_instance;
  }
  // A new glass of content (kept in glass) tapped: its offer, or null.
  ExtraOfferDialog* offerOfNewGlass(const MergeKind& content) {
    // Replaces the remembered glass, row and column, so later checks refer to the newest glass.
    glass = glassWith(content);
    return glass ? tapGlass(glass) : nullptr;
  }
  int itemCount() const {
    int n = 0;
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c) n += board()->getItem(r, c) != nullptr;
    return n;
  }
  static int watchedAds() {
    return DailyAchievementManager::getInstance()
        ->achievements[static_cast<int>(DailyAchievementId::WatchAds)]
        .current;
  }
  GlassMergeItem* glass = nullptr;
  int row = -1, col = -1;
};

TEST_F(OfferTest, AMagicIslandIsBoughtWithItsDiamondsOrSendsThePlayerToTheShop) {
  // Regions 90 to 99 are islands 1 to 10, that is, region minus 89: region 95 gives island 6. The
  // neighbours 89 and 100 are not for sale and cost 0.
  const struct {
    int region, price, island;
  } prices[] = {{90, 299, 1}, {91, 499, 2}, {95, 1099, 6}, {99, 1099, 10}, {89, 0, 0}, {100, 0, 0}};
  for (const auto& p : prices) {
    EXPECT_EQ(MagicIslandDialog::priceOf(p.region), p.price) << "region " << p.region;
    if (p.price > 0)
      EXPECT_EQ(MagicIslandDialog::describe("Island %d, %d%%", p.island),
                "Island " + std::to_string(p.island) + ", %d%%")
          << "one integer, the rest as it stands";
  }
  ASSERT_GT(cellsOf(90, true), 0) << "the packaged island has region 90 fogged";
  // Remembered to show that buying an island changes neither the witch's region nor her position.
  const int witchRegion = board()->state.region;
  const float witchX = board()->state.wtposx;

  // One diamond short of the price of 299.
  data->diamondCount = 298;
  scene->showMagicIslandDlg(90);
  settle();
  MagicIslandDialog* d = nullptr;
  // Finds the dialog by its type among the scene's children.
  for (const auto& c : scene->children())
    if (auto* m = dynamic_cast<MagicIslandDialog*>(c.get())) d = m;
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getPrice(), 299);
  EXPECT_EQ(text(d, "diamond")->string(), "299");
  // Region 90 is island 1, so its number must appear in the text and no raw placeholder may be
  // left.
  EXPECT_NE(text(d, "text")->string().find('1'), std::string::npos) << text(d, "text")->string();
  EXPECT_EQ(text(d, "text")->string().find("%d"), std::string::npos);
  tap(d, "btn_unlock");
  h.advance(0.3);
  EXPECT_EQ(scene->shop, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_FALSE(d->isClosing());
  EXPECT_EQ(data->diamondCount, 298);
  // No cell of the region has lost its fog, so the failed purchase changed nothing.
  EXPECT_EQ(cellsOf(90, false), 0) << "still fogged";

  // The same dialog is used again: being sent to the shop left it open, so the purchase can be
  // retried.
  data->diamondCount = 299;
  tap(d, "btn_unlock");
  h.advance(0.3);
  EXPECT_TRUE(d->isClosing());
  EXPECT_EQ(data->diamondCount, 0);
  EXPECT_EQ(cellsOf(90, true), 0);
  EXPECT_TRUE(board()->state.unlocked.contains(90));
  // The fog flags are already cleared above while the dialog is closing; the clouds are given
  // another half second to disappear.
  h.advance(0.5);
  EXPECT_EQ(clouds(90), 0) << "its clouds have gone";
  EXPECT_EQ(board()->state.region, witchRegion) << "the witch's region stays";
  EXPECT_EQ(board()->state.wtposx, witchX) << "and so does she";
}

TEST_F(OfferTest, OneWatchedGiftGoesIntoABubbleThatLandsOnClose) {
  host.provideStandard(false);  // the gifts ask without a readiness test
  const struct {
    const char* how;
    int code;  // 0: closed without a video
  } cases[] = {{"gift 3", RewardVideoCode::ExtraRewardBase + 2},
               {"gift 1", RewardVideoCode::ExtraRewardBase},
               {"closed", 0}};
  // All three passes share one board, so the bubble and video counts are read afresh each time and
  // compared as differences.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    const int before = bubblesOnBoard();
    const int watched = watchedAds();
    scene->showExtraRewardDlg();
    settle();
    ExtraRewardsDialog* d = ExtraRewardsDialog::_instance;
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(find(d, "2"), "label")->string(), "Shine Diamond");
    const int asked = host.count("showRewardVideoAds");
    // Gift 3 is tapped in every pass, while the reported code varies. The "gift 1" pass therefore
    // shows that the prize follows the reported code and not the tapped button.
    tap(find(d, "3"), "btn");
    h.advance(0.3);
    ASSERT_EQ(host.count("showRewardVideoAds"), asked + 1);
    EXPECT_EQ(std::get<int>(host.calls().back().args.at(0)), RewardVideoCode::ExtraRewardBase + 2);
    if (c.code) {
      EXPECT_TRUE(RewardSeam::dispatch(c.code));
      EXPECT_TRUE(d->isClosing());
      EXPECT_EQ(watchedAds(), watched + 1);
      RewardSeam::dispatch(c.code);  // a second report of the video pays nothing more
    } else {
      tap(d, "btn_close");
      h.advance(0.3);
    }
    h.advance(0.5);
    EXPECT_EQ(ExtraRewardsDialog::_instance, nullptr);
    // Dispatch returns false when nothing takes the code, which is expected once the dialog has
    // gone.
    EXPECT_FALSE(RewardSeam::dispatch(RewardVideoCode::ExtraRewardBase + 1))
        << "a video after the close is dropped";
    // One bubble at most, although the code was dispatched twice; none when the dialog was closed
    // without a video.
    ASSERT_EQ(bubblesOnBoard(), before + (c.code ? 1 : 0));
    if (c.code) {
      // The newest bubble is the last in the board's list.
      BubbleMergeItem* bubble = board()->bubbles[board()->bubbles.count - 1];
      ASSERT_EQ(bubble->contents.size(), 1);
      // The code's offset from the base picks the gift: base + 2 gives index 2, the third one.
      EXPECT_TRUE(bubble->contents[0] ==
                  gExtraRewardKinds[c.code - RewardVideoCode::ExtraRewardBase]);
    }
  }
  EXPECT_TRUE(gExtraRewardKinds[2] == MergeKind(T::Box, 0, 3)) << "video 514 gives a level-3 box";
}

TEST_F(OfferTest, AGlassOffersHousesAndKeysForDiamondsAndTheRestForAVideo) {
  // The price depends on type and level. Houses and keys cost diamonds from level 5 up; a level-4
  // house and the other types have price 0, which means the offer is for a video.
  const struct {
    MergeKind content;
    int price;
  } table[] = {{MergeKind(T::House, 2, 5), 50},   {MergeKind(T::House, 4, 6), 125},
               {MergeKind(T::House, 1, 7), 300},  {MergeKind(T::Unlock, 3, 5), 100},
               {MergeKind(T::Unlock, 1, 6), 250}, {MergeKind(T::Unlock, 2, 7), 625},
               {MergeKind(T::House, 2, 4), 0},    {MergeKind(T::Diamond, 0, 3), 0},
               {MergeKind(T::Tree, 1, 6), 0}};
  for (const auto& c : table)
    EXPECT_EQ(ExtraOfferDialog::priceOf(c.content), c.price)
        << static_cast<int>(c.content.type) << " level " << c.content.level;

  // The priced form: the diamond button; short, the shop; paid, the item on the glass's cell.
  ExtraOfferDialog* d = offerOfNewGlass(MergeKind(T::Unlock, 1, 7));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getPrice(), 625);
  EXPECT_TRUE(find(d, "btn_diam")->isVisible());
  EXPECT_FALSE(find(d, "btn_ad")->isVisible());
  EXPECT_EQ(text(find(d, "btn_diam"), "label")->string(), "625");
  EXPECT_EQ(text(d, "time")->string(), "01:59") << "half a second after the tap";
  // One short of 625: the shop opens, and the offer stays up for a second try.
  data->diamondCount = 624;
  tap(d, "btn_diam");
  EXPECT_EQ(scene->shop, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_FALSE(d->isClosing());
  data->diamondCount = 700;
  tap(d, "btn_diam");
  EXPECT_TRUE(d->isClosing());
  // 700 - 625 = 75.
  EXPECT_EQ(data->diamondCount, 75);
  // Checked before time moves on: the item is already on the board while the dialog is still
  // closing.
  ASSERT_NE(board()->getItem(row, col), nullptr);
  EXPECT_TRUE(board()->getItem(row, col)->kind.isSameKind(MergeKind(T::Unlock, 1, 7)));
  h.advance(0.5);
  EXPECT_EQ(ExtraOfferDialog::_instance, nullptr);
}

TEST_F(OfferTest, AGlassWhoseTimeRunsOutLeavesOnlyClosingButtons) {
  host.provideStandard(true);
  ExtraOfferDialog* d = offerOfNewGlass(MergeKind(T::Diamond, 0, 3));
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(find(d, "btn_ad")->isVisible());
  EXPECT_FALSE(find(d, "btn_diam")->isVisible());
  // A full lifetime on top of the time spent opening the offer, so the glass is certain to have
  // expired.
  h.advance(GlassMergeItem::kLifetime, 0.5);
  // The dialog must drop its pointer when the glass goes, or a later tap would reach a released
  // item.
  EXPECT_EQ(d->getGlass(), nullptr);
  EXPECT_EQ(text(d, "time")->string(), "00:00");
  EXPECT_EQ(board()->getItem(row, col), nullptr) << "the glass has gone";
  tap(d, "btn_ad");
  EXPECT_TRUE(d->isClosing()) << "the video button only closes";
  EXPECT_EQ(host.count("showRewardVideoAds"), 0);
  h.advance(0.5);
  EXPECT_EQ(ExtraOfferDialog::_instance, nullptr);
}

TEST_F(OfferTest, AGlassVideoFreesTheItemOnceAndALateOneOnlyCounts) {
  host.provideStandard(true);
  // Closed without a video: the glass stays as it was and may be tapped again.
  ExtraOfferDialog* d = offerOfNewGlass(MergeKind(T::Diamond, 0, 3));
  ASSERT_NE(d, nullptr);
  tap(d, "btn_close");
  h.advance(0.8);
  // The glass must forget the closed dialog, as it is tapped again below.
  EXPECT_EQ(glass->offerDialog, nullptr);
  EXPECT_EQ(board()->getItem(row, col), glass);

  // A video: the item takes the glass's cell, once.
  d = tapGlass(glass);
  ASSERT_NE(d, nullptr);
  tap(d, "btn_ad");
  ASSERT_EQ(host.count("showRewardVideoAds"), 1);
  EXPECT_EQ(std::get<int>(host.calls().back().args.at(0)), RewardVideoCode::ExtraOffer);
  const int watched = watchedAds();
  EXPECT_TRUE(RewardSeam::dispatch(RewardVideoCode::ExtraOffer));
  EXPECT_EQ(watchedAds(), watched + 1);
  MergeItem* freed = board()->getItem(row, col);
  ASSERT_NE(freed, nullptr);
  EXPECT_TRUE(freed->kind.isSameKind(MergeKind(T::Diamond, 0, 3)));
  // Called before time advances, while the closing dialog still exists.
  d->complete();  // a second report of the same video
  EXPECT_EQ(board()->getItem(row, col), freed) << "freed exactly once";
  h.advance(0.5);

  // The video sends the game away; the catch-up on return expires the glass, which is gone
  // before the reward arrives: the video is counted, the dialog closes, nothing is freed.
  d = offerOfNewGlass(MergeKind(T::Gold, 0, 2));
  ASSERT_NE(d, nullptr);
  tap(d, "btn_ad");
  // Moves the board forward in one go by the lifetime plus 30, as after a long absence, instead of
  // running frames.
  board()->refresh(GlassMergeItem::kLifetime + 30);
  h.step();  // the glass is released
  EXPECT_EQ(board()->getItem(row, col), nullptr);
  EXPECT_EQ(d->getGlass(), nullptr);
  // Counted after the glass has gone, so an item freed on any cell, not just the old one, would
  // show up.
  const int items = itemCount();
  EXPECT_TRUE(RewardSeam::dispatch(RewardVideoCode::ExtraOffer));
  // Two in all: the first video and this late one. The direct complete() call in between added
  // nothing.
  EXPECT_EQ(watchedAds(), watched + 2);
  EXPECT_TRUE(d->isClosing());
  EXPECT_EQ(board()->getItem(row, col), nullptr) << "nothing where the glass stood";
  EXPECT_EQ(itemCount(), items);
  h.advance(0.5);
  EXPECT_EQ(ExtraOfferDialog::_instance, nullptr);
}

}  // namespace
}  // namespace dialogtest
