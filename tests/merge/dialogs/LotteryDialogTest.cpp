// The reward tables' three payout rules, and the lottery wheel: a seeded spin, the last slot,
// the free spin's reset at midnight, one bubble per visit, the dialog held open mid-spin and
// the way to the shop.
#include <set>

#include "DialogFixture.h"
#include "bridge/RewardVideoCode.h"
#include "engine/platform/Clock.h"
#include "framework/ProMath.h"
#include "merge/dialogs/LotteryDialog.h"
#include "merge/dialogs/RewardTables.h"
#include "merge/items/BubbleMergeItem.h"

using namespace dialogtest;

namespace {

// Checks how a prize row turns into either currency or a board item, then drives the lottery wheel
// through simulated frames. The wheel tests mark slots as already won in the saved data, open the
// dialog, press a spin button or report a video as watched, and advance time past the spin.
// Currency prizes are then looked for in the scene's recorded payments and item prizes in the
// dialog's bubble. Slots must be marked before opening wherever a test depends on which prizes are
// left.
constexpr MergeBonusType G = MergeBonusType::Gold, D = MergeBonusType::Diamonds,
                         E = MergeBonusType::Energy;
using T = MergeItemType;

// The same kind can pay differently by reader: gold of level 5 is a board item from the lottery
// but currency from the sign-in list. In the lottery, gold of level 3 and diamonds of level 3 are
// currency, while gold of level 5 and diamonds of level 4 are items.
TEST(RewardTables, EachReaderHasItsOwnRule) {
  struct Case {
    const char* row;
    RewardPayout pay;
    bool currency;
    MergeBonusType bonus;
    int amount;
    MergeKind item;
  } cases[] = {
      {"lottery gold of level 3", lotteryPayout(gLotteryBonusItems[2]), true, G, 150, {}},
      {"lottery gold of level 5", lotteryPayout(gLotteryBonusItems[1]), false, G, 0,
       MergeKind(T::Gold, 0, 5)},
      {"lottery energy", lotteryPayout(gLotteryBonusItems[5]), true, E, 70, {}},
      {"lottery diamond of level 4", lotteryPayout(gLotteryBonusItems[6]), false, G, 0,
       MergeKind(T::Diamond, 0, 4)},
      {"lottery diamonds of level 3", lotteryPayout({MergeKind(T::Diamond, 0, 3), 9}), true, D, 9,
       {}},
      {"sign-in gold of level 5 (day 6)", signInPayout(gSignInBonusItems[5 * 3 + 1]), true, G, 1,
       {}},
      {"sign-in diamonds of level 3 (day 2)", signInPayout(gSignInBonusItems[1 * 3]), true, D, 25,
       {}},
      {"sign-in box (day 2)", signInPayout(gSignInBonusItems[1 * 3 + 1]), false, G, 0,
       MergeKind(T::Box, 0, 4)},
      {"extra gift of gold", extraRewardPayout(0), false, G, 0, MergeKind(T::Gold, 0, 4)},
      {"extra gift of diamonds", extraRewardPayout(1), false, G, 0, MergeKind(T::Diamond, 0, 3)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    EXPECT_EQ(c.pay.currency, c.currency);
    // Only the half of the payout that applies is compared, so the G and 0 in the item rows are
    // mere fillers.
    if (c.currency) {
      EXPECT_EQ(c.pay.bonus, c.bonus);
      EXPECT_EQ(c.pay.amount, c.amount);
    } else {
      EXPECT_EQ(c.pay.item, c.item);
    }
  }
  // Every day's list ends where the table says: day 1 one row, day 7 and day 15 all three.
  const int rows[gSignInDays] = {1, 2, 2, 2, 2, 2, 3, 1, 2, 1, 2, 1, 1, 2, 3};
  for (int d = 0; d < gSignInDays; ++d) {
    // Counts rows up to the day's end marker. The bound is tested first, so a full day does not
    // read on into the next day's rows or, on day 15, past the table.
    int n = 0;
    while (n < gSignInRowsPerDay && !endsSignInDay(gSignInBonusItems[d * 3 + n])) ++n;
    EXPECT_EQ(n, rows[d]) << "day " << d + 1;
  }
  for (int c : gExtraRewardCounts) EXPECT_EQ(c, 1);
}

class LotteryTest : public DialogTest {
 protected:
  // A fixed seed makes the random choices the same on every run.
  LotteryTest() { pro::Math::seed(7); }
  LotteryDialog* open() {
    LotteryDialog* d = LotteryDialog::show(scene);
    EXPECT_NE(d, nullptr);
    settle();
    return d;
  }
  // Only adds wins; slots not listed keep their state.
  void win(std::initializer_list<int> slots) {
    for (int s : slots) data->setLotteryLastElected(s, true);
  }
  int won() const {
    int n = 0;
    for (bool b : data->lotteryLastElected) n += b;
    return n;
  }
  // The name must exist in the dialog, because the found node is used without a null check.
  bool shown(engine::Node* d, const char* name) { return find(d, name)->isVisible(); }
  // Taps a spin button and lets its bounce end.
  void press(engine::Node* d, const char* name) {
    tap(d, name);
    h.advance(0.15);
  }
};

TEST_F(LotteryTest, ASeededSpinRunsTenStepsOverOpenSlotsAndPaysWhereItStops) {
  win({0, 3, 6});  // a box, 200 gold and a diamond item are gone
  LotteryDialog* d = open();
  ASSERT_NE(d, nullptr);
  // A plain tap, as press() would advance 0.15 s, past the 0.12 s bounce, and the first frames of
  // the spin would go uncounted.
  tap(d, "btn_free");
  // The bounce (0.12 s) runs before the spin starts; from there the frames are counted.
  double t = 0;
  // The one-second limit ends the loop if the spin never starts.
  while (!d->isSpinning() && t < 1) {
    h.step();
    t += 1.0 / 60;
  }
  ASSERT_TRUE(d->isSpinning());
  int last = -1, lit = 0;
  double elapsed = 0;
  while (d->isSpinning() && elapsed < 6) {
    h.step();
    elapsed += 1.0 / 60;
    const int now = d->getCurrentSlot();
    // A step is counted when the sampled slot changes; negative values, with no slot lit, are
    // passed over.
    if (now != last && now >= 0) {
      ++lit;
      EXPECT_TRUE(now != 0 && now != 3 && now != 6) << "won slot " << now << " lit";
      last = now;
    }
  }
  EXPECT_EQ(lit, 10) << "ten steps, never the same slot twice in a row";
  EXPECT_NEAR(elapsed, 4.15, 0.2);
  const int slot = d->getCurrentSlot();
  EXPECT_TRUE(data->lotteryLastElected[slot]);
  // The three slots marked at the start plus the one just won.
  EXPECT_EQ(won(), 4);
  // The payout rule decides where the prize must show up: in the scene's payments or in the
  // bubble.
  const RewardPayout pay = lotteryPayout(gLotteryBonusItems[slot]);
  if (pay.currency) {
    EXPECT_EQ(scene->paid, (std::vector<Paid>{{pay.bonus, pay.amount}}));
  } else {
    ASSERT_NE(d->getBubble(), nullptr);
    EXPECT_EQ(d->getBubble()->contents.count, 1);
  }
  h.advance(0.6);  // the blink, then the sign
  EXPECT_TRUE(find(d->getSlot(slot), "img_luckdraw")->isVisible());
  // The free spin is spent until midnight (UTC in the tests).
  const int64_t now = engine::unixTime();
  // Both sides are the same midnight even though the spin began seconds earlier: as the clock
  // moves on, the remaining time shrinks by as much.
  EXPECT_EQ(data->lastLotteryResetTime, now + pro::Util::getTodayRemainTime(now));
  EXPECT_FALSE(shown(d, "btn_free"));
  EXPECT_TRUE(find(find(d, "footer"), "lbl_time")->isVisible());
}

TEST_F(LotteryTest, WithSevenWonAPaidSpinGivesTheLastSlotAtOnceAndTheFreeSpinOnlySchedules) {
  win({0, 1, 2, 3, 4, 6, 7});  // energy is left
  data->diamondCount = 100;
  LotteryDialog* d = open();
  ASSERT_NE(d, nullptr);
  press(d, "btn_diamond");
  // With one slot open there is nothing to choose between, so the prize is already paid when the
  // bounce ends.
  EXPECT_FALSE(d->isSpinning());
  EXPECT_TRUE(data->lotteryLastElected[5]);
  // A paid spin costs 30: 100 - 30 = 70.
  EXPECT_EQ(data->diamondCount, 70);
  EXPECT_EQ(scene->paid, (std::vector<Paid>{{E, 70}}));
  EXPECT_FALSE(shown(d, "btn_diamond")) << "all eight won";
  EXPECT_FALSE(shown(d, "btn_claim"));

  // The free spin with all won starts nothing and schedules the reset.
  press(d, "btn_free");
  EXPECT_FALSE(d->isSpinning());
  EXPECT_GT(data->lastLotteryResetTime, engine::unixTime());
  EXPECT_EQ(won(), 8);

  // A video with seven won also awards at once.
  data->setLotteryLastElected(2, false);
  // Stands in for the host reporting a watched video. Slot 2 was just reopened, so it is the only
  // one left, and its level-3 gold pays 150.
  RewardSeam::dispatch(RewardVideoCode::Lottery);
  EXPECT_FALSE(d->isSpinning());
  EXPECT_EQ(scene->paid.back(), (Paid{G, 150}));
  EXPECT_EQ(won(), 8);
}

TEST_F(LotteryTest, OpenedAfterTheResetTimeTheFirstFrameClearsTheWheel) {
  win({0, 1, 2, 3, 4, 5, 6, 7});
  data->setLastLotteryResetTime(engine::unixTime() - 5);
  // Shown directly instead of through open(), which settles and would run past the first frame
  // that this test looks at.
  LotteryDialog* d = LotteryDialog::show(scene);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(shown(d, "btn_free")) << "refresh leaves the countdown";
  EXPECT_FALSE(shown(d, "btn_diamond"));
  h.step();
  EXPECT_EQ(won(), 0);
  // Zero means that no reset is pending.
  EXPECT_EQ(data->lastLotteryResetTime, 0);
  EXPECT_TRUE(shown(d, "btn_free"));
  EXPECT_TRUE(shown(d, "btn_diamond"));
  EXPECT_TRUE(shown(d, "btn_claim"));
  EXPECT_FALSE(find(find(d, "footer"), "lbl_time")->isVisible());
  EXPECT_FALSE(find(d->getSlot(0), "img_luckdraw")->isVisible());
}

TEST_F(LotteryTest, TwoPrizesInOneVisitShareOneBubbleThatReachesTheBoard) {
  ASSERT_NE(scene->getBoard(), nullptr);
  win({2, 3, 5});  // only board items are left
  host.provideStandard(true);
  LotteryDialog* d = open();
  ASSERT_NE(d, nullptr);
  press(d, "btn_free");
  // Long enough for the whole spin of about 4.15 s, so the second one starts on a resting wheel.
  h.advance(4.3);
  press(d, "btn_claim");
  EXPECT_EQ(host.count("showRewardVideoAds"), 1);
  RewardSeam::dispatch(RewardVideoCode::Lottery);
  h.advance(4.3);
  EXPECT_EQ(won(), 5);
  ASSERT_NE(d->getBubble(), nullptr);
  EXPECT_EQ(d->getBubble()->contents.count, 2);
  EXPECT_TRUE(scene->paid.empty());
  // Taken while the bubble still belongs to the dialog, so that closing accounts for exactly one
  // more.
  const int before = bubblesOnBoard();
  tap(d, "btn_close");
  h.advance(0.6);
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(bubblesOnBoard(), before + 1);
}

TEST_F(LotteryTest, MidSpinTheBackKeyAndTheCloseButtonAreIgnoredAndThePrizeIsPaid) {
  win({0, 1, 4, 6, 7});  // only currency is left
  data->diamondCount = 30;
  LotteryDialog* d = open();
  ASSERT_NE(d, nullptr);
  press(d, "btn_diamond");
  ASSERT_TRUE(d->isSpinning());
  // The price is taken when the spin starts, not when the prize is paid.
  EXPECT_EQ(data->diamondCount, 0);
  h.key(engine::KeyCode::Back);
  tap(d, "btn_close");
  h.advance(0.2);
  EXPECT_FALSE(d->isClosing());
  EXPECT_TRUE(onScene(d));
  h.advance(4.3);
  EXPECT_FALSE(d->isSpinning());
  // One payment shows that the ignored close attempts neither lost the prize nor paid it twice.
  ASSERT_EQ(scene->paid.size(), 1u);
  EXPECT_EQ(won(), 6);
  h.key(engine::KeyCode::Back);
  EXPECT_TRUE(d->isClosing()) << "closable again once paid";
}

TEST_F(LotteryTest, ShortOfDiamondsTheShopOpensOnItsDiamondTab) {
  // One short of the price of 30.
  data->diamondCount = 29;
  LotteryDialog* d = open();
  ASSERT_NE(d, nullptr);
  press(d, "btn_diamond");
  EXPECT_EQ(scene->shop, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_EQ(data->diamondCount, 29);
  EXPECT_FALSE(d->isSpinning());
  EXPECT_TRUE(onScene(d));
  EXPECT_EQ(LotteryDialog::_instance, d);
}

}  // namespace
