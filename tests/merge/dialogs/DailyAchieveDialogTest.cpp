// The daily achievements dialog at a fixed time in a pinned zone (weeks start on Sunday):
// the chests by day and points, claims with their activity icons landing, the listener
// against the refresh, the back key, and icons that land after the dialog has gone.
#include "merge/dialogs/DailyAchieveDialog.h"

#include "DialogFixture.h"
#include "engine/platform/Clock.h"
#include "engine/render/ShaderState.h"
#include "merge/items/BubbleMergeItem.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::Paid;

// Makes day changes independent of the machine's own clock and zone. The start is three hours
// before midnight, more than the tests run, so the day changes only through nextDay(); one such
// step lands on Saturday, still in the same week.
engine::HarnessOptions pinned() {
  engine::HarnessOptions o = DialogTest::options();
  o.timeZone = "Asia/Tokyo";
  o.startUnixTime = 1734696000;  // Friday 20 December 2024, 21:00 in Tokyo
  return o;
}

// Tests set points, claims and rows in the shared data first, then open the dialog and read it
// back through compact helpers. A claim runs in two stages, currency on the tap and points when
// the icons land, so claim() and land() are separate steps and a test can look in between.
class DailyAchieveDialogTest : public DialogTest {
 protected:
  // The options go to the base constructor because the harness and the scene are built there and
  // need the pinned clock from the start. The rows are overwritten only afterwards, which also
  // wipes what the scene's own start counted.
  DailyAchieveDialogTest() : DialogTest(pinned()) {
    daily = DailyAchievementManager::getInstance();
    // The scene has started today already; every row starts at 0.
    for (int k = 0; k < gDailyAchieveCount; ++k)
      daily->achievements[k] = {static_cast<DailyAchievementId>(k), gDailyAchieveTargetCounts[k],
                                0, false};
  }
  // Writes the count directly and leaves the claimed flag alone. It has to run before open(), so
  // that the row is built with its claim button.
  void complete(DailyAchievementId id) {
    DailyAchievement& a = daily->achievements[static_cast<int>(id)];
    a.current = a.target;
  }
  // The scene takes the dialog over in showDialog(). A failed init only records a failure here and
  // doesn't stop the test.
  DailyAchieveDialog* open() {
    DailyAchieveDialog* d = DailyAchieveDialog::create();
    EXPECT_TRUE(d && d->initWithDialog(scene));
    scene->showDialog(d);
    settle();
    return d;
  }
  // Rows are named by id + 1 and not by place, so a row is found wherever the display order has
  // put it.
  engine::Node* row(engine::Node* d, DailyAchievementId id) {
    return find(find(d, "scroll"), std::to_string(static_cast<int>(id) + 1).c_str());
  }
  engine::ui::Widget* chest(engine::Node* d, int k) {
    return dynamic_cast<engine::ui::Widget*>(
        find(find(d, "progress_node"), std::to_string(k + 1).c_str()));
  }
  // Each chest as 'e'nabled in colour, 'g'rey and disabled, 'c'laimed (hidden, luck shown).
  std::string chests(engine::Node* d) {
    // One letter per chest, from the lowest threshold up. A mixed state, such as grey but still
    // enabled, gives '?', which no expected string contains.
    std::string out;
    for (int k = 0; k < gDailyActivityRewardCount; ++k) {
      engine::ui::Widget* c = chest(d, k);
      // Grey is recognised by the shared shader state itself: the same pointer means the same
      // look.
      const bool grey = c->shaderState() == engine::ShaderState::greyState();
      if (!c->isVisible())
        out += find(c, "luck")->isVisible() ? 'c' : '?';
      else if (c->isEnabled() && !grey)
        out += 'e';
      else if (!c->isEnabled() && grey)
        out += 'g';
      else
        out += '?';
    }
    return out;
  }
  std::string points(engine::Node* d) { return text(find(d, "progress_node"), "lbl_percent")->string(); }
  // The ASSERT leaves only this helper, not the test. The 0.3 seconds are well short of the icons'
  // flight, so on return the currency is paid but the points are not yet counted.
  void claim(engine::Node* d, DailyAchievementId id) {
    engine::Node* r = row(d, id);
    ASSERT_TRUE(find(r, "btn_claim")->isVisible());
    tap(r, "btn_claim");
    h.advance(0.3);  // the press bounce
  }
  // The activity icons' flight.
  void land() { h.advance(1.5); }
  // Tokyo has no daylight saving time, so 86400 seconds later is the same hour of the next day. No
  // frame runs here; the change is noticed at the next opening.
  void nextDay() { h.clock().setUnixTime(engine::unixTime() + 86400); }

  DailyAchievementManager* daily = nullptr;
};

// The first row leaves 70 points and two claims from the day before, and opening must wipe both.
// The other rows stay on the same day and must show what they were given.
TEST_F(DailyAchieveDialogTest, ChestsByDayAndPoints) {
  struct Case {
    const char* what;
    bool newDay;
    int points;
    std::vector<int> claimed;
    const char* chests;
    const char* shownPoints;
  } cases[] = {
      {"first opening of a day", true, 70, {0, 1}, "ggggg", "0"},
      {"below the first", false, 19, {}, "ggggg", "19"},
      {"at the first two", false, 40, {}, "eeggg", "40"},
      {"claimed ones", false, 65, {0, 2}, "cecgg", "65"},
      {"all reached", false, 100, {4}, "eeeec", "100"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    data->setDailyActCount(c.points);
    // The rows share one data object, so the claims of the row before are cleared first.
    for (int k = 0; k < gDailyActivityRewardCount; ++k) data->setActivityChecked(k, false);
    for (int k : c.claimed) data->setActivityChecked(k, true);
    // The day turns only after the old points and claims are in place, otherwise there would be
    // nothing for the opening to reset.
    if (c.newDay) nextDay();
    ASSERT_EQ(data->todayIsNewDay(), c.newDay);
    DailyAchieveDialog* d = open();
    EXPECT_EQ(chests(d), c.chests);
    EXPECT_EQ(points(d), c.shownPoints);
    EXPECT_FALSE(data->todayIsNewDay()) << "the day is marked";
    if (c.newDay) {
      EXPECT_EQ(data->dailyActCount, 0);
      for (int k = 0; k < gDailyActivityRewardCount; ++k) EXPECT_FALSE(data->activityChecked[k]);
    }
    d->close();
    settle();
    if (c.newDay) {  // a second opening the same day keeps the state
      DailyAchieveDialog* again = open();
      EXPECT_EQ(chests(again), "ggggg");
      data->addDailyActCount(25);
      // The points rose from 0 to 25, which reaches the first chest only.
      again->refresh(false);
      EXPECT_EQ(chests(again), "egggg");
      again->close();
      settle();
    }
  }
}

// A label is the weekly threshold, a line break and the word for claiming in the current language,
// so the test looks that word up and doesn't spell it out.
TEST_F(DailyAchieveDialogTest, WeeklyLabelsReadTheirThresholds) {
  DailyAchieveDialog* d = open();
  engine::Node* bottom = find(d, "bottom_bar");
  const std::string claim = pro::Localization::getInstance()->getString("Claim");
  EXPECT_EQ(text(bottom, "1")->string(), "200\n" + claim);
  EXPECT_EQ(text(bottom, "2")->string(), "400\n" + claim);
  EXPECT_EQ(text(bottom, "3")->string(), "700\n" + claim);
}

// A claim pays its currency at once and its points when the icons land.
TEST_F(DailyAchieveDialogTest, ClaimsPayCurrencyThenPoints) {
  // The last row runs into the daily ceiling: 90 + 20 would be 110 but stops at 100, while the
  // weekly count still gains the full 20.
  struct Case {
    DailyAchievementId id;
    Paid paid;
    int startPoints;
    int dailyAfter;
    int weeklyGain;
  } cases[] = {
      {DailyAchievementId::OpenGame, {MergeBonusType::Gold, 5}, 0, 5, 5},
      {DailyAchievementId::WatchAds, {MergeBonusType::Diamonds, 27}, 10, 25, 15},
      {DailyAchievementId::BuyEnergy, {MergeBonusType::Diamonds, 2}, 90, 100, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(gDailyAchieveNames[static_cast<int>(c.id)]);
    complete(c.id);
    data->setDailyActCount(c.startPoints);
    // The weekly count carries over from row to row, so each row measures its gain from here.
    const int weekly = data->getWeeklyActCount();
    scene->paid.clear();
    DailyAchieveDialog* d = open();
    claim(d, c.id);
    EXPECT_EQ(scene->paid, std::vector<Paid>{c.paid});
    EXPECT_TRUE(daily->achievements[static_cast<int>(c.id)].claimed);
    EXPECT_TRUE(find(row(d, c.id), "lbl_completed")->isVisible());
    EXPECT_EQ(data->dailyActCount, c.startPoints) << "before the icons land";
    land();
    EXPECT_EQ(data->dailyActCount, c.dailyAfter);
    EXPECT_EQ(data->getWeeklyActCount(), weekly + c.weeklyGain);
    EXPECT_EQ(points(d), std::to_string(c.dailyAfter));
    d->close();
    settle();
  }
}

// A jump over two thresholds: the listener lights the lower chest, the refresh the other.
TEST_F(DailyAchieveDialogTest, ListenerLightsTheFirstCrossedChestRefreshTheRest) {
  data->setDailyActCount(15);
  DailyAchieveDialog* d = open();
  EXPECT_EQ(chests(d), "ggggg");
  // From 15 to 45 passes two thresholds at once. The points label is right immediately, but only
  // one chest lights up until refresh() goes over them all.
  data->addDailyActCount(30);
  EXPECT_EQ(points(d), "45");
  EXPECT_EQ(chests(d), "egggg");
  d->refresh(false);
  EXPECT_EQ(chests(d), "eeggg");
}

// The opening claim is worth 5 points: 15 + 5 = 20 is just enough for the first chest, which stays
// grey at 19.
TEST_F(DailyAchieveDialogTest, AClaimLightsTheChestItReaches) {
  complete(DailyAchievementId::OpenGame);
  data->setDailyActCount(15);
  DailyAchieveDialog* d = open();
  claim(d, DailyAchievementId::OpenGame);
  land();
  EXPECT_EQ(chests(d), "egggg");
}

// Two kinds of chest reward: gold goes straight through the scene, while the other chest puts its
// content in a bubble that the dialog holds until it closes.
TEST_F(DailyAchieveDialogTest, ChestsPayIntoTheBubbleThatReachesTheBoardAtClose) {
  // 45 points open the first two chests and no more.
  data->setDailyActCount(45);
  DailyAchieveDialog* d = open();
  tap(find(d, "progress_node"), "2");  // the gold chest
  h.advance(0.3);
  EXPECT_EQ(scene->paid, (std::vector<Paid>{Paid{MergeBonusType::Gold, 40}}));
  // Gold alone makes no bubble; it appears only with the next chest.
  EXPECT_EQ(d->getBubble(), nullptr);
  tap(find(d, "progress_node"), "1");
  h.advance(0.3);
  EXPECT_EQ(chests(d), "ccggg");
  EXPECT_TRUE(data->activityChecked[0] && data->activityChecked[1]);
  ASSERT_NE(d->getBubble(), nullptr);
  // Counted after both claims, so the one bubble more at the end can come only from closing.
  const int before = bubblesOnBoard();
  EXPECT_EQ(before, 0) << "the bubble waits for the close";
  h.key(engine::KeyCode::Back);
  settle();
  EXPECT_TRUE(onScene(d)) << "the back key leaves the dialog open";
  tap(d, "btn_close");
  settle();
  EXPECT_FALSE(onScene(d));
  EXPECT_EQ(bubblesOnBoard(), before + 1);
  // The game data outlives the dialog, so a listener left in it would later be called for a dialog
  // that is gone.
  EXPECT_FALSE(data->dailyActListener) << "closing ends the listening";
}

// A row still in progress offers the find button in place of the claim button, and following it
// has to clear the dialog off the board.
TEST_F(DailyAchieveDialogTest, FindClosesTheDialog) {
  DailyAchieveDialog* d = open();
  engine::Node* r = row(d, DailyAchievementId::MakeAnyMerges);
  EXPECT_FALSE(find(r, "btn_claim")->isVisible());
  ASSERT_TRUE(find(r, "btn_find")->isVisible());
  tap(r, "btn_find");
  settle();
  EXPECT_FALSE(onScene(d));
}

// Rows are shown complete-unclaimed first, then in progress, then claimed.
TEST_F(DailyAchieveDialogTest, RowsStandInDisplayOrder) {
  complete(DailyAchievementId::CompleteOrder);
  complete(DailyAchievementId::OpenGame);
  // Row 0 is the OpenGame row: completed and then claimed, so it belongs at the bottom, below rows
  // with no progress.
  daily->achievements[0].claimed = true;
  DailyAchieveDialog* d = open();
  const float top = row(d, DailyAchievementId::CompleteOrder)->position().y;
  for (int k = 0; k < gDailyAchieveCount; ++k) {
    // Index 5 is CompleteOrder itself, which cannot be above itself. Y grows upwards, so the top
    // row has the largest y.
    if (k == 5) continue;
    EXPECT_LT(row(d, static_cast<DailyAchievementId>(k))->position().y, top) << k;
  }
  const float bottom = row(d, DailyAchievementId::OpenGame)->position().y;
  for (int k = 1; k < gDailyAchieveCount; ++k)
    EXPECT_GT(row(d, static_cast<DailyAchievementId>(k))->position().y, bottom) << k;
}

// The icons land after the dialog has gone: the points count, nothing touches the dialog.
TEST_F(DailyAchieveDialogTest, IconsLandingAfterTheCloseStillCount) {
  complete(DailyAchievementId::OpenGame);
  data->setDailyActCount(0);
  DailyAchieveDialog* d = open();
  // A weak pointer shows whether the dialog was really destroyed without keeping it alive, as a
  // strong one would.
  engine::WeakPtr<DailyAchieveDialog> weak(d);
  claim(d, DailyAchievementId::OpenGame);
  d->close();
  // With the 0.3 seconds spent in claim() this makes 0.6 of the flight: enough for the dialog to
  // go, too early for the icons to land.
  h.advance(0.3);
  ASSERT_TRUE(weak.expired()) << "gone before the icons land";
  EXPECT_EQ(data->dailyActCount, 0);
  land();
  EXPECT_EQ(data->dailyActCount, 5);
}

}  // namespace
