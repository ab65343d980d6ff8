// The castle dialogs over the packaged island's chain-1 castle (thresholds 50, 150, 250):
// the upgrade dialog's bars, slider, countdown and price, buying the output or short of
// diamonds the shop; the star-up panels before and after; the celebration's pay, its
// particles in turn and the building orders starting over; the unlock notice.
#include <string>
#include <vector>

#include "DialogFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/ProgressTimer.h"
#include "merge/dialogs/CastleDialogs.h"

using namespace dialogtest;

namespace {

// Chains count from 1, so this castle's record is gCastleParams[kChain - 1].
constexpr int kChain = 1;

// Opens each dialog through the scene's own show calls and then looks it up by type. The castle is
// the board's live item: tests set its score and timer before opening, and read the timer back to
// see what a purchase did.
class CastleDialogTest : public DialogTest {
 protected:
  CastleMergeItem* castle() const { return castleOf(kChain); }
  // The castle at this score with this many seconds of its cycle left.
  CastleMergeItem* castleAt(int score, int secondsLeft = 600) {
    // Null when the island has no such castle, so the table tests assert castle() before their
    // loops.
    CastleMergeItem* c = castle();
    if (!c) return nullptr;
    c->setScore(score);
    // The timer counts up towards outputTime: with a cycle of 3600 and 61 seconds left it stands
    // at 3539. The score is set first, so that the step record is read for that score.
    c->kind.timer = c->getCastleStepParam().outputTime - secondsLeft;
    return c;
  }
  // Returns the first direct child of the type. A dialog still closing would be found instead of a
  // new one, so a test closes one and lets it go before opening the next.
  template <class T>
  T* openOf() const {
    for (const auto& child : scene->children())
      if (auto* d = dynamic_cast<T*>(child.get())) return d;
    return nullptr;
  }
  std::string price(engine::Node* d) { return text(find(d, "btn_diam"), "label")->string(); }
};

}  // namespace

// The score is a running total and each star uses up its threshold in turn: 87 - 50 leaves 37
// towards the 150 of the second star. At 450 = 50 + 150 + 250 every star is full and the text
// stays on the last step.
TEST_F(CastleDialogTest, TheUpgradeDialogShowsStarsAsBarsAndTheProgressToTheNextStar) {
  struct Case {
    int score;
    float bars[3];
    int slider;
    const char* progress;
  } cases[] = {
      {0, {0, 0, 0}, 0, "0/50"},
      // One star and 37 of 150: the bar divides exactly, the slider in whole percents.
      {87, {100, 24.667f, 0}, 24, "37/150"},
      {80, {100, 20, 0}, 20, "30/150"},
      {450, {100, 100, 100}, 100, "250/250"},
  };
  ASSERT_NE(castle(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    scene->showCastleUpgradeDlg(castleAt(c.score));
    auto* d = openOf<CastleUpgradeDialog>();
    ASSERT_NE(d, nullptr);
    for (int i = 0; i < 3; ++i) {
      engine::ProgressTimer* bar = d->getStarBar(i);
      ASSERT_NE(bar, nullptr);
      // The tolerance covers the table's rounding: 37 of 150 is 24.6666... percent. The slider
      // drops the fraction and reads 24.
      EXPECT_NEAR(bar->percentage(), c.bars[i], 0.01f) << "star " << i + 1;
      EXPECT_EQ(bar->midpoint(), engine::Vec2(0.5f, 0));  // from the bottom
      EXPECT_EQ(bar->fillRate(), engine::Vec2(0, 1));
    }
    EXPECT_EQ(find(d, "star1"), nullptr) << "the bars take the stars' places";
    EXPECT_EQ(d->getSlider()->percent(), c.slider);
    EXPECT_EQ(text(d, "lbl_progress")->string(), c.progress);
    const CastleStepParam& step = castle()->getCastleStepParam();
    EXPECT_EQ(text(d, "lbl_percent")->string(), "+" + std::to_string(step.magicPercent) + "%");
    EXPECT_EQ(text(find(d, "res3"), "lbl_cnt")->string(), std::to_string(step.treeCount));
    // The dialog must have left the scene before the next row, or openOf() would return this one
    // again.
    d->close();
    h.advance(0.5);
  }
}

// A started minute costs a whole diamond: 60 seconds cost 1, 61 cost 2, and 0 is free. The free
// case still goes through the button and closes the dialog.
TEST_F(CastleDialogTest, TheOutputCostsADiamondPerStartedMinuteAndIsReadyAtOnce) {
  struct Case {
    int left, price;
  } cases[] = {{0, 0}, {60, 1}, {61, 2}, {3600, 60}};
  ASSERT_NE(castle(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.left);
    // Refilled for each row, so that even the dearest one, at 60, can be paid and the shop is
    // never asked for.
    data->diamondCount = 100;
    scene->showCastleUpgradeDlg(castleAt(0, c.left));
    auto* d = openOf<CastleUpgradeDialog>();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(price(d), std::to_string(c.price));
    EXPECT_EQ(text(d, "lbl_time")->string(), pro::Util::getTimeString(c.left, true));
    // The labels were read before this half second runs, as the countdown could move in it. The
    // tap comes after it, once the show animation is over.
    settle();
    tap(d, "btn_diam");
    h.advance(0.5);
    EXPECT_FALSE(onScene(d));
    EXPECT_EQ(data->diamondCount, 100 - c.price);
    // Buying puts the timer at the end of the cycle, which leaves 0 seconds; the castle is not
    // asked to hand out anything here.
    EXPECT_EQ(castle()->kind.timer, castle()->getCastleStepParam().outputTime) << "ready";
    EXPECT_TRUE(scene->shop.empty());
  }
}

// From 61 to 59 seconds the countdown crosses a minute, so the price has to drop from 2 to 1 along
// with the time text.
TEST_F(CastleDialogTest, TheCountdownFollowsTheCastleEveryFrame) {
  scene->showCastleUpgradeDlg(castleAt(0, 61));
  auto* d = openOf<CastleUpgradeDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(price(d), "2");
  castle()->kind.timer += 2;  // the castle's own clock moves on
  // Long enough for a few frames to refresh the dialog, too short to take another whole second off
  // the countdown.
  h.advance(0.05);
  EXPECT_EQ(d->getSecondsLeft(), 59);
  EXPECT_EQ(price(d), "1");
  EXPECT_EQ(text(d, "lbl_time")->string(), pro::Util::getTimeString(59, true));
}

// The output costs 2 with 61 seconds left and the player holds 1.
TEST_F(CastleDialogTest, ShortOfDiamondsTheShopIsAskedForAndTheDialogClosesAnyway) {
  data->diamondCount = 1;
  CastleMergeItem* c = castleAt(0, 61);
  const int timer = c->kind.timer;
  scene->showCastleUpgradeDlg(c);
  auto* d = openOf<CastleUpgradeDialog>();
  ASSERT_NE(d, nullptr);
  settle();
  tap(d, "btn_diam");
  h.advance(0.5);
  // The scene only records the request, so no shop opens over the dialog and the test can see that
  // it closed by itself.
  EXPECT_EQ(scene->shop, (std::vector<std::pair<int, bool>>{{4, true}}));
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(data->diamondCount, 1) << "nothing paid";
  EXPECT_EQ(castle()->kind.timer, timer);
}

TEST_F(CastleDialogTest, StarUpShowsTheRecordsBeforeAndAfterAndClosesOnceThroughItsListener) {
  CastleMergeItem* c = castleAt(50);  // 0 -> 1 star
  int closes = 0;
  scene->showCastleStarUpDlg(c, [&](int) { ++closes; });
  auto* d = openOf<CastleStarUpDialog>();
  ASSERT_NE(d, nullptr);
  // The dialog adds no listener of its own, which is why the count of closes below measures the
  // given one alone.
  ASSERT_EQ(d->_closeListeners.size(), 1u) << "the given listener is the only one";
  const CastleParam& p = gCastleParams[kChain - 1];
  // The star count does double duty: it says how many star pictures show and picks the record from
  // steps, so panel "1" reads steps[0] and panel "2" reads steps[1].
  struct Panel {
    const char* name;
    int stars;
  } panels[] = {{"1", 0}, {"2", 1}};
  for (const Panel& panel : panels) {
    SCOPED_TRACE(panel.name);
    engine::Node* n = find(d, panel.name);
    ASSERT_NE(n, nullptr);
    for (int i = 1; i <= 3; ++i)
      EXPECT_EQ(find(n, ("star" + std::to_string(i)).c_str())->isVisible(), i <= panel.stars);
    const CastleStepParam& step = p.steps[panel.stars];
    EXPECT_EQ(text(find(n, "res1"), "lbl_cnt")->string(), std::to_string(step.outputGold));
    EXPECT_EQ(text(find(n, "res2"), "lbl_cnt")->string(), std::to_string(step.outputDiamonds));
    EXPECT_EQ(text(find(n, "res3"), "lbl_cnt")->string(), std::to_string(step.treeCount));
    EXPECT_EQ(text(n, "lbl_percent")->string(), "+" + std::to_string(step.magicPercent) + "%");
  }
  EXPECT_EQ(text(d, "title")->string(), "Star up");
  settle();
  // The second tap arrives while the dialog is already closing and must not call the listener
  // again.
  tap(d, "btn_click");
  tap(d, "btn_click");
  h.advance(0.5);
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(closes, 1);

  // A null listener must not be stored as an empty entry in the list.
  scene->showCastleStarUpDlg(c, nullptr);
  d = openOf<CastleStarUpDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->_closeListeners.empty());
}

TEST_F(CastleDialogTest, TheCelebrationPaysTheStarRewardOnceThroughTheBoardAndStartsTheOrdersOver) {
  // Any value but 0 would do: it makes the reset visible. The reset is checked before the first
  // tap, so it comes from showing the dialog and not from claiming.
  data->setMakeBuilding(5);
  CastleMergeItem* c = castleAt(0);
  scene->showCastleCompletedDlg(c);
  auto* d = openOf<CastleCompletedDialog>();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(data->getMakeBuidling(), 0);
  const CastleStepParam& step = c->getCastleStepParam();
  EXPECT_EQ(text(find(d, "rewards_3"), "lbl_cnt1")->string(), std::to_string(step.starGold));
  EXPECT_EQ(text(d, "lbl_title")->string(), "Completed!");
  settle();
  // Two taps, one reward: the list below holds each currency once, in the order gold, diamonds,
  // energy.
  tap(d, "btn_click");
  tap(d, "btn_click");
  h.advance(0.5);
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(scene->paid, (std::vector<Paid>{{MergeBonusType::Gold, step.starGold},
                                            {MergeBonusType::Diamonds, step.starDiamonds},
                                            {MergeBonusType::Energy, step.starEnergy}}));

  // The back key pays nothing.
  scene->paid.clear();
  // The record was emptied first, so anything in it at the end would come from this second dialog,
  // closed by the back key without a tap.
  scene->showCastleCompletedDlg(c);
  d = openOf<CastleCompletedDialog>();
  ASSERT_NE(d, nullptr);
  settle();
  h.key(engine::KeyCode::Back);
  h.advance(0.5);
  EXPECT_FALSE(onScene(d));
  EXPECT_TRUE(scene->paid.empty());
}

// Particle index 0 is the node p2, so the three indexes stand for p2 to p4.
TEST_F(CastleDialogTest, TheCelebrationRestartsItsParticlesInTurnEachSecond) {
  scene->showCastleCompletedDlg(castleAt(0));
  auto* d = openOf<CastleCompletedDialog>();
  ASSERT_NE(d, nullptr);
  for (int i = 0; i < CastleCompletedDialog::kParticleCount; ++i)
    ASSERT_NE(d->getParticle(i), nullptr) << "p" << i + 2;
  auto active = [&] {
    std::vector<bool> out;
    for (int i = 0; i < CastleCompletedDialog::kParticleCount; ++i)
      out.push_back(d->getParticle(i)->isActive());
    return out;
  };
  // Particles started on an earlier tick would still be active, so all are stopped before each
  // tick and only the one restarted by it shows.
  auto stopAll = [&] {
    for (int i = 0; i < CastleCompletedDialog::kParticleCount; ++i) d->getParticle(i)->stopEmitting();
  };
  // Tick n restarts p2 at n mod 5 = 0, p3 at 1, p4 at 2; 3 and 4 rest.
  const std::vector<std::vector<bool>> expected = {
      {false, true, false}, {false, false, true}, {false, false, false},
      {false, false, false}, {true, false, false}, {false, true, false}};
  // Row t is checked at tick t + 1: row 0 is tick 1, where 1 mod 5 = 1 restarts p3, and row 4 is
  // tick 5, back at p2. Time moves a frame at a time so that the state is read right at the tick,
  // before the next one.
  for (size_t t = 0; t < expected.size(); ++t) {
    stopAll();
    while (d->getTicks() < static_cast<int>(t) + 1) h.advance(1.0 / 60);
    EXPECT_EQ(active(), expected[t]) << "tick " << t + 1;
  }
}

TEST_F(CastleDialogTest, TheUnlockNoticeNamesTheCastleAndClosesByItsButton) {
  scene->showCastleUnlockDlg(2);
  auto* d = openOf<CastleUnlockDialog>();
  ASSERT_NE(d, nullptr);
  // The title is the name of the chain's house at its castle level; gCastleLevels counts from 0,
  // so chain 2 reads entry 1.
  EXPECT_EQ(text(d, "title")->string(),
            pro::Localization::getInstance()->getString(
                getItemName(MergeKind(MergeItemType::House, 2, gCastleLevels[1]))));
  // Two empty strings would satisfy the comparison above, so the name must also exist.
  EXPECT_FALSE(text(d, "title")->string().empty());
  settle();
  tap(d, "btn_close");
  h.advance(0.5);
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(CastleUnlockDialog::show(scene, 12), nullptr) << "no chain 12";
}
