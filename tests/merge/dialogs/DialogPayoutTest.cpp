// What the order-done, level-up and animal-freed dialogs pay at their button, and the new
// order notice that closes by itself and waits its turn in the queue.
#include <functional>
#include <string>

#include "DialogFixture.h"
#include "merge/dialogs/AnimalCompletedDialog.h"
#include "merge/dialogs/AnimalUnlockDialog.h"
#include "merge/dialogs/LevelUpDialog.h"
#include "merge/dialogs/NewTaskAlarmDialog.h"
#include "merge/dialogs/TaskCompletedDialog.h"

using namespace dialogtest;

namespace {

using Rows = std::vector<Paid>;
// One letter for each kind of bonus keeps the expected rows below short enough to stand inside the
// case tables.
constexpr MergeBonusType G = MergeBonusType::Gold, D = MergeBonusType::Diamonds,
                         E = MergeBonusType::Energy, X = MergeBonusType::Experience;

// The dialogs here pay through the scene, which records the rows in scene->paid, so a test
// compares what was asked for and in which order. The lists carry over between cases and have to
// be cleared by hand.
class PayoutTest : public DialogTest {
 protected:
  // Replaces whatever the slot held with an order whose progress equals its target, which is what
  // isDone looks for in these tests. It can be called again to refill a slot after a payout has
  // changed it.
  void doneOrder(int slot, TASK_ID type, const MergeKind& kind, int target) {
    tasks->tasks[slot] = MergeTask(type, kind, target);
    tasks->tasks[slot].progress = target;
  }
  // Taps the continue button once the dialog is up.
  void tapContinue(pro::Popup* d) {
    settle();
    tap(d, "btn_click");
    // Leaves time for the button's bounce and then for the close, so callers may check both the
    // payment and that the dialog has left the scene.
    h.advance(0.5);
  }
};

}  // namespace

// The building's last number, 3, is a factor in its rows: 15 is 3 times 5 and 30 is 3 times 10.
// The food order has a 4 there and pays a plain 10 and 10, neither of them a multiple of 4.
TEST_F(PayoutTest, AnOrderPaysItsBonusTimesTheItemLevelForBuildings) {
  struct Case {
    TASK_ID type;
    MergeKind kind;
    Rows pay;
    const char* shown;
  } cases[] = {
      {TASK_ID::MAKE_BUILDINGS, MergeKind(MergeItemType::House, 2, 3), {{G, 15}, {X, 30}}, "15"},
      {TASK_ID::COLLECT_FOOD, MergeKind(MergeItemType::Food, 3, 4), {{G, 10}, {X, 10}}, "10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(gTaskNames[static_cast<int>(c.type)]);
    scene->paid.clear();
    scene->notices.clear();
    doneOrder(1, c.type, c.kind, 2);
    TaskCompletedDialog* d = TaskCompletedDialog::show(scene, 1);
    ASSERT_NE(d, nullptr);
    // The order pays two rows, so the panel made for two rewards is the one to read, and its first
    // label holds the gold.
    EXPECT_EQ(text(find(d, "rewards_2"), "lbl_cnt1")->string(), c.shown);
    // Progress over target: doneOrder was given a target of 2 and set the progress to the same
    // number.
    EXPECT_EQ(text(d, "lbl_count")->string(), "2/2");
    tapContinue(d);
    EXPECT_FALSE(onScene(d));
    EXPECT_EQ(scene->paid, c.pay);
    // Past the tutorial the slot gets its next order and its notice.
    EXPECT_FALSE(tasks->tasks[1].isDone());
    EXPECT_TRUE(tasks->tasks[1].isValid());
    // The notice is asked for by slot number. The slot has been refilled by then, so the notice
    // can show the next order and not the one just paid.
    EXPECT_EQ(scene->notices, std::vector<int>{1});
  }
}

TEST_F(PayoutTest, DuringTheTutorialAFinishedOrderOnlyEmptiesItsSlot) {
  // The step is what makes the difference: the same button pays as usual, but no next order is
  // drawn and no notice is asked for.
  data->tutorialStep = TutorialStep::FeedTask;
  doneOrder(0, TASK_ID::FEED_ANIMALS, MergeKind(MergeItemType::Animal, 1, 0), 1);
  TaskCompletedDialog* d = TaskCompletedDialog::show(scene, 0);
  ASSERT_NE(d, nullptr);
  tapContinue(d);
  // The tutorial does not change the payout; both rows are still paid.
  EXPECT_EQ(scene->paid.size(), 2u);
  EXPECT_EQ(tasks->tasks[0].type, TASK_ID::NONE);
  EXPECT_TRUE(scene->notices.empty());
}

TEST_F(PayoutTest, AnEmptyOrderSlotOpensNoDialog) {
  tasks->tasks[2].clear();
  EXPECT_EQ(TaskCompletedDialog::show(scene, 2), nullptr);
  EXPECT_EQ(NewTaskAlarmDialog::show(scene, 2), nullptr);
  // The refusal comes before the dialog enters the queue. An entry left behind by a dialog that
  // never opens could hold up those after it.
  EXPECT_EQ(scene->queue.getRegisteredPopupCount(), 0);
}

TEST_F(PayoutTest, FreeingAnAnimalPaysItsRow) {
  struct Case {
    // Counted from 1. The two cases take a low and a high animal, whose rows differ in all three
    // amounts.
    int chain;
    Rows pay;
  } cases[] = {{1, {{G, 30}, {D, 10}, {E, 10}}}, {11, {{G, 100}, {D, 20}, {E, 45}}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chain);
    scene->paid.clear();
    AnimalCompletedDialog* d = AnimalCompletedDialog::show(scene, c.chain);
    ASSERT_NE(d, nullptr);
    // Three rows select the three-reward panel, and the energy is the third of them, so pay[2]
    // belongs to lbl_cnt3.
    EXPECT_EQ(text(find(d, "rewards_3"), "lbl_cnt3")->string(), std::to_string(c.pay[2].amount));
    tapContinue(d);
    EXPECT_EQ(scene->paid, c.pay);
  }
}

// The panel's number equals the number of rows: level 2 pays two rows and shows rewards_2, level 3
// pays three and shows rewards_3. Level 22 pays none, so the three panels stay hidden, yet its
// button must still close the dialog.
TEST_F(PayoutTest, TheLevelUpListsTheLevelsBonusInTheMatchingPanel) {
  struct Case {
    int level;
    Rows pay;
  } cases[] = {{2, {{G, 15}, {D, 5}}}, {3, {{G, 15}, {D, 5}, {E, 5}}}, {22, {}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.level);
    scene->paid.clear();
    // The dialog takes the level from the player's data, so it has to be set before show is
    // called.
    data->crownLevel = c.level;
    LevelUpDialog* d = LevelUpDialog::show(scene);
    ASSERT_NE(d, nullptr);
    for (int p = 1; p <= 3; ++p) {
      engine::Node* panel = find(d, ("rewards_" + std::to_string(p)).c_str());
      EXPECT_EQ(panel->isVisible(), p == static_cast<int>(c.pay.size())) << "panel " << p;
    }
    tapContinue(d);
    EXPECT_FALSE(onScene(d));
    EXPECT_EQ(scene->paid, c.pay);
  }
}

TEST_F(PayoutTest, ASecondTapOrTheBackKeyPaysNothingMore) {
  doneOrder(0, TASK_ID::COLLECT_GOLD, MergeKind(MergeItemType::Gold, 0, 1), 3);
  data->crownLevel = 3;
  struct Case {
    // The common base pointer lets three dialog classes run through the same steps. The functions
    // capture by reference and open a new dialog on each call, which the loop does twice per case.
    std::function<pro::Popup*()> open;
    size_t rows;
  } cases[] = {
      {[&] { return TaskCompletedDialog::show(scene, 0); }, 2},
      {[&] { return LevelUpDialog::show(scene); }, 3},
      {[&] { return AnimalCompletedDialog::show(scene, 4); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rows);
    const auto& open = c.open;
    // Two quick taps: one payout.
    scene->paid.clear();
    scene->notices.clear();
    pro::Popup* d = open();
    ASSERT_NE(d, nullptr);
    settle();
    tap(d, "btn_click");
    // Comes within the bounce of the first tap. A second payout would double the row count checked
    // below.
    tap(d, "btn_click");
    h.advance(0.5);
    EXPECT_EQ(scene->paid.size(), c.rows);
    // Only the order dialog asks for a next order, so the count is 1 or 0 depending on the case,
    // while a payout run twice would make it 2.
    EXPECT_LE(scene->notices.size(), 1u) << "one next order at most";

    // Leaving by the back key pays nothing, and a tap during the close neither.
    scene->paid.clear();
    // The first half paid the order and gave the slot a new one, so a finished order is put back.
    // Without it the order dialog would have nothing done to show.
    doneOrder(0, TASK_ID::COLLECT_GOLD, MergeKind(MergeItemType::Gold, 0, 1), 3);
    d = open();
    settle();
    h.key(engine::KeyCode::Back);
    // The button is still there while the dialog closes, so the press has to be refused by the
    // dialog's state.
    tap(d, "btn_click");
    h.advance(0.5);
    EXPECT_FALSE(onScene(d));
    EXPECT_TRUE(scene->paid.empty());
    // Leaving without the button must not use the order up: it can still be paid the next time the
    // dialog is opened.
    EXPECT_TRUE(tasks->tasks[0].isDone()) << "the finished order stays in its slot";
  }
}

TEST_F(PayoutTest, AnUnansweredNoticeClosesAfterThreeAndAHalfSecondsAndStillMovesTheOrder) {
  tasks->tasks[0] = MergeTask(TASK_ID::OPEN_CHESTS, MergeKind(), 4);
  // Written by the callback alone, so the starting 99 shows whether it ran.
  int result = 99;
  NewTaskAlarmDialog* d = NewTaskAlarmDialog::show(scene, 0, [&](int r) { result = r; });
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(text(d, "lbl_count")->string(), "x 4");
  // The notice comes up by itself during play, so it does not dim the board behind it.
  EXPECT_FALSE(d->_mask->isVisible());
  // Just short of the 3.5 s. The following 0.6 s brings the total to 3.9 s, which covers both the
  // timeout and the close animation after it.
  h.advance(3.3);
  EXPECT_TRUE(onScene(d));
  EXPECT_TRUE(scene->taskBar.empty());
  h.advance(0.6);
  EXPECT_FALSE(onScene(d));
  // The order goes to the task bar because the notice closes, whatever closed it; otherwise an
  // unanswered notice would leave the order out of the bar.
  EXPECT_EQ(scene->taskBar, std::vector<int>{0});
  EXPECT_EQ(result, static_cast<int>(pro::PopupResult::Timeout));
}

TEST_F(PayoutTest, TwoNoticesWaitTheirTurn) {
  tasks->tasks[0] = MergeTask(TASK_ID::OPEN_CHESTS, MergeKind(), 4);
  tasks->tasks[1] = MergeTask(TASK_ID::USE_WANDS, MergeKind(), 5);
  NewTaskAlarmDialog* first = NewTaskAlarmDialog::show(scene, 0);
  NewTaskAlarmDialog* second = NewTaskAlarmDialog::show(scene, 1);
  // Both calls return a dialog at once although only one is shown. The second already exists and
  // waits in the queue.
  ASSERT_TRUE(first && second);
  settle();
  EXPECT_TRUE(onScene(first));
  EXPECT_FALSE(onScene(second));
  h.tap(engine::Vec2(100, 650));  // any touch closes a notice
  // Covers two things in a row: the first notice closes, and the queue then brings up the second.
  h.advance(0.5);
  EXPECT_FALSE(onScene(first));
  EXPECT_TRUE(onScene(second));
  EXPECT_EQ(scene->taskBar, std::vector<int>{0});
  h.key(engine::KeyCode::Back);
  h.advance(0.5);
  EXPECT_FALSE(onScene(second));
  // The slots arrive in the order in which their notices closed, so 0 comes before 1, and neither
  // is sent twice.
  EXPECT_EQ(scene->taskBar, (std::vector<int>{0, 1}));
}

TEST_F(PayoutTest, TheCageDialogShowsTheAnimalAndItsTopKeyAndOnlyCloses) {
  AnimalUnlockDialog* d = AnimalUnlockDialog::show(scene, 5);
  ASSERT_NE(d, nullptr);
  // Animals count from 1 and the name table from 0, so animal 5 takes its title from entry 4.
  EXPECT_EQ(text(d, "title")->string(), pro::Localization::getInstance()->getString(gAnimalItemNames[4]));
  settle();
  tap(d, "btn_close");
  h.advance(0.5);
  EXPECT_FALSE(onScene(d));
  EXPECT_TRUE(scene->paid.empty());
  // The range is checked before anything is built: 12 is refused, while 11 is still a valid animal
  // in the payout test above.
  EXPECT_EQ(AnimalUnlockDialog::show(scene, 12), nullptr);
}
