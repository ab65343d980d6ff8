// The sign-in calendar: who can claim when, what a claim pays, and how the claimable row is
// scrolled into view.
#include <cmath>

#include "DialogFixture.h"
#include "engine/platform/Clock.h"
#include "engine/ui/ScrollView.h"
#include "merge/dialogs/SignInDialog.h"
#include "merge/items/BubbleMergeItem.h"

using namespace dialogtest;

namespace {

// Claims days in the sign-in calendar and checks the payments, the bubble and the stored day and
// time. Two stored values decide what can be claimed: curSignDay, the number of days already
// taken, and lastSignTime, which must lie a full day back. Tests write them or move the clock
// before open(), as the dialog's rows are checked in the state it opened with. A claim pays gold
// and diamonds through the scene at once, while items wait in the dialog's bubble until it closes.
constexpr MergeBonusType G = MergeBonusType::Gold, D = MergeBonusType::Diamonds;
// 2023-11-14 23:59:00 UTC; the tests run in UTC.
constexpr int64_t kLateEvening = 1700006340;

class SignInTest : public DialogTest {
 protected:
  SignInDialog* open() {
    SignInDialog* d = SignInDialog::show(scene);
    EXPECT_NE(d, nullptr);
    settle();
    return d;
  }
  // Takes the day as the player counts it, from 1, while getClaimableDay() counts from 0; callers
  // add 1 to go from one to the other.
  engine::Node* row(SignInDialog* d, int day) { return find(find(d, "scroll"), std::to_string(day).c_str()); }
  void closeDialog(SignInDialog* d) {
    h.key(engine::KeyCode::Back);
    h.advance(0.6);
    EXPECT_FALSE(onScene(d));
  }
  void claimShown(SignInDialog* d) {
    ASSERT_GE(d->getClaimableDay(), 0);
    // The player scrolls a row the dialog left out of view (the last rows) into it.
    engine::Node* r = row(d, d->getClaimableDay() + 1);
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(find(d, "scroll"));
    // Moves the list so that the row sits 100 above the bottom edge: a row at y 700 gives -600,
    // and 700 - 600 = 100.
    scroll->setInnerPosition(engine::Vec2(0, -(r->position().y - 100)));
    tap(r, "btn");
    h.advance(0.2);
  }
  void setClock(int64_t t) { h.clock().setUnixTime(t); }
};

// The row at 300 gives 80 - 300 = -220. A result outside -c to 0 falls back to -c on either side:
// 600 gives -520 and 50 gives 30, and both become -400. The ends themselves count as inside, as 80
// and 480 show.
TEST(SignInScroll, TheClaimableRowSitsEightyPointsAboveTheBottomWhenTheRangeAllows) {
  struct Case {
    float row, c, y;
  } cases[] = {{300, 400, -220}, {50, 400, -400}, {600, 400, -400}, {80, 400, 0}, {480, 400, -400}};
  for (const Case& c : cases)
    EXPECT_EQ(SignInDialog::scrollFor(c.row, c.c), c.y) << "row " << c.row << ", c " << c.c;
}

TEST_F(SignInTest, ANewPlayerClaimsDayOneAtOnce) {
  SignInDialog* d = open();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getClaimableDay(), 0);
  EXPECT_TRUE(find(row(d, 1), "btn")->isVisible());
  EXPECT_FALSE(find(row(d, 1), "lbl0")->isVisible());
  EXPECT_FALSE(find(row(d, 2), "btn")->isVisible());
  claimShown(d);
  EXPECT_EQ(data->curSignDay, 1);
  EXPECT_EQ(data->lastSignTime, engine::unixTime());
  EXPECT_FALSE(find(row(d, 1), "btn")->isVisible());
  EXPECT_TRUE(find(row(d, 1), "lbl0")->isVisible());
  EXPECT_EQ(scene->paid, (std::vector<Paid>{{G, 50}})) << "day 1's empty second row ends it";
  EXPECT_EQ(d->getBubble(), nullptr);
}

TEST_F(SignInTest, EachDayPaysItsRowsByTheSignInRule) {
  // Payments are listed in the order they are made, and items counts the contents of the one
  // bubble.
  struct Case {
    int day;  // 1-based
    std::vector<Paid> paid;
    int items;
  } cases[] = {
      {2, {{D, 25}}, 1},
      {4, {{D, 30}, {G, 1}}, 0},           // gold of level 4 is one gold
      {7, {{G, 1}, {D, 1}}, 1},            // all three rows
      {8, {{G, 350}}, 0},
      {15, {{D, 100}, {D, 1}}, 1},
  };
  ASSERT_NE(scene->getBoard(), nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.day);
    scene->paid.clear();
    // Having taken day - 1 days makes this day next, and a last claim at time 0 is long enough ago
    // for it to be open.
    data->curSignDay = c.day - 1;
    data->lastSignTime = 0;
    const int bubbles = bubblesOnBoard();
    SignInDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->getClaimableDay(), c.day - 1);
    claimShown(d);
    EXPECT_EQ(scene->paid, c.paid);
    if (c.items) {
      ASSERT_NE(d->getBubble(), nullptr);
      EXPECT_EQ(d->getBubble()->contents.count, c.items);
    } else {
      EXPECT_EQ(d->getBubble(), nullptr);
    }
    closeDialog(d);
    // However many items the bubble holds, it lands as a single one, and only after the close.
    EXPECT_EQ(bubblesOnBoard(), bubbles + (c.items ? 1 : 0));
  }
}

TEST_F(SignInTest, TheNextDayOpensAFullDayAfterTheClaimNotAtMidnight) {
  setClock(kLateEvening);
  SignInDialog* d = open();
  ASSERT_NE(d, nullptr);
  claimShown(d);
  closeDialog(d);
  // The date has changed but only 28800 of the 86400 seconds have passed, so a rule based on
  // midnight would fail here.
  setClock(kLateEvening + 8 * 3600);  // next morning
  d = open();
  EXPECT_EQ(d->getClaimableDay(), -1);
  for (int day = 1; day <= 15; ++day) EXPECT_FALSE(find(row(d, day), "btn")->isVisible()) << day;
  EXPECT_TRUE(find(row(d, 1), "lbl0")->isVisible());
  closeDialog(d);
  setClock(kLateEvening + 86400);
  d = open();
  EXPECT_EQ(d->getClaimableDay(), 1);
  closeDialog(d);
  // After the fifteenth day the calendar offers nothing.
  data->curSignDay = 15;
  // With no waiting time left, the -1 can only come from all fifteen days being taken.
  data->lastSignTime = 0;
  d = open();
  EXPECT_EQ(d->getClaimableDay(), -1);
  for (int day = 1; day <= 15; ++day) EXPECT_TRUE(find(row(d, day), "lbl0")->isVisible()) << day;
}

TEST_F(SignInTest, TheClaimableRowIsScrolledIntoView) {
  data->curSignDay = 9;
  // A second, untouched copy of the layout supplies the starting scroll position, since the opened
  // dialog has already moved its own.
  auto* file = pro::Util::loadCsb("merge/scene/SignInDlg.csb");
  ASSERT_NE(file, nullptr);
  auto* fresh = dynamic_cast<engine::ui::ScrollView*>(pro::Util::getChildByName(file, "scroll"));
  ASSERT_NE(fresh, nullptr);
  const float c = std::fabs(fresh->innerPosition().y);
  const float y = fresh->child("10")->position().y;
  SignInDialog* d = open();
  ASSERT_NE(d, nullptr);
  auto* scroll = dynamic_cast<engine::ui::ScrollView*>(find(d, "scroll"));
  EXPECT_EQ(scroll->innerPosition().y, SignInDialog::scrollFor(y, c));
  // Makes sure the chosen day does not land on the fallback -c, where the check above would also
  // pass without any scrolling.
  EXPECT_NE(scroll->innerPosition().y, -c) << "day 10 is not at the top of the list";
}

}  // namespace
