// The reward tasks dialog: a claim pays the bonus, raises target and bonus and is stored at
// once; the list scrolls to its last rows when only they are complete.
#include "merge/dialogs/RewardDialog.h"
#include "merge/dialogs/DailyAchieveDialog.h"

#include "DialogFixture.h"
#include "engine/ui/ScrollView.h"

namespace {

using dialogtest::DialogTest;
using dialogtest::Paid;

// Drives the reward dialog by tapping its nodes and then reads the outcome from its labels, the
// scene's paid list and the reward tasks themselves. The tasks sit in one RewardManager shared by
// all the tests, so the constructor puts each back to its first target and bonus with no progress;
// otherwise one test's claims would leak into the next. Progress has to be written before open(),
// and settle() has to run after it, because the checks read the rows as the opened dialog shows
// them.
class RewardDialogTest : public DialogTest {
 protected:
  RewardDialogTest() {
    rewards = RewardManager::getInstance();
    for (int i = 0; i < gRewardTaskCount; ++i)
      rewards->rewardTasks[i].init(i, gRewardTargetCounts[i], 0, gRewardBonusDiamonds[i]);
  }
  RewardDialog* open() {
    RewardDialog* d = RewardDialog::create();
    EXPECT_TRUE(d && d->initWithDialog(scene));
    scene->showDialog(d);
    settle();
    return d;
  }
  // Task indexes count from 0 but the row nodes are named from "1", so task 0 is the child "1" of
  // "scroll".
  engine::Node* row(engine::Node* d, int i) {
    return find(find(d, "scroll"), std::to_string(i + 1).c_str());
  }
  std::string rate(engine::Node* d, int i) { return text(row(d, i), "lbl_percent")->string(); }

  RewardManager* rewards = nullptr;
};

TEST_F(RewardDialogTest, AClaimRaisesTargetAndBonusAndIsStoredAtOnce) {
  rewards->rewardTasks[0].init(0, 80, 80, 3);
  RewardDialog* d = open();
  EXPECT_EQ(rate(d, 0), "80/80");
  EXPECT_EQ(text(row(d, 0), "lbl_diamond_cnt")->string(), "3");
  ASSERT_TRUE(find(row(d, 0), "btn")->isVisible());
  EXPECT_FALSE(find(row(d, 1), "btn")->isVisible());
  tap(row(d, 0), "btn");
  h.advance(0.3);
  EXPECT_EQ(scene->paid, (std::vector<Paid>{{MergeBonusType::Diamonds, 3}}));
  // The claim leaves the 80 already collected alone and lifts the target by 100, so 80 of 180 is
  // incomplete again and the button goes.
  EXPECT_EQ(rate(d, 0), "80/180");
  EXPECT_EQ(text(row(d, 0), "lbl_diamond_cnt")->string(), "4");
  EXPECT_FALSE(find(row(d, 0), "btn")->isVisible());
  d->close();
  settle();

  // What the store holds is what a restart reads.
  for (RewardTask& t : rewards->rewardTasks) t = RewardTask();
  // The tasks in memory were blanked just before, so the values checked next can only have come
  // from load().
  rewards->load();
  EXPECT_EQ(rewards->rewardTasks[0].target, 180);
  EXPECT_EQ(rewards->rewardTasks[0].current, 80);
  EXPECT_EQ(rewards->rewardTasks[0].bonus, 4);
  RewardDialog* again = open();
  EXPECT_EQ(rate(again, 0), "80/180");
}

TEST_F(RewardDialogTest, OpensOnTheLastRowsOnlyWhenOnlyTheyAreComplete) {
  // The numbers are task indexes. {2, 5} must stay unscrolled because a complete row further up
  // would be moved out of view, and {} because there is nothing to claim.
  struct Case {
    std::vector<int> complete;
    bool scrolled;
  } cases[] = {{{5}, true}, {{4}, true}, {{2, 5}, false}, {{}, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.complete));
    // Progress is shared between the cases, so the previous case's complete tasks are emptied
    // first.
    for (int i = 0; i < gRewardTaskCount; ++i) rewards->rewardTasks[i].current = 0;
    for (int i : c.complete) rewards->rewardTasks[i].current = rewards->rewardTasks[i].target;
    RewardDialog* d = open();
    auto* scroll = dynamic_cast<engine::ui::ScrollView*>(find(d, "scroll"));
    ASSERT_NE(scroll, nullptr);
    const engine::Vec2 at = scroll->innerPosition();
    EXPECT_EQ(at.x == 0 && at.y == -20, c.scrolled) << at.x << ", " << at.y;
    d->close();
    settle();
  }
}

// The bottom bar's first two buttons open the daily and the reward dialogs.
TEST_F(RewardDialogTest, BottomBarButtonsOpenTheirDialogs) {
  data->crownLevel = 6;
  scene->getBottomBar().refresh();
  engine::Node* bar = scene->getBottomBar().node();
  ASSERT_TRUE(bar && bar->isVisible());
  // The argument is a null pointer used only for its type: the lambda counts the scene's children
  // that cast to it.
  auto count = [this](auto* probe) {
    int n = 0;
    for (const auto& c : scene->children())
      n += dynamic_cast<std::remove_pointer_t<decltype(probe)>*>(c.get()) != nullptr;
    return n;
  };
  tap(find(bar, "1"), "btn");
  settle();
  EXPECT_EQ(count(static_cast<DailyAchieveDialog*>(nullptr)), 1);
  EXPECT_EQ(count(static_cast<RewardDialog*>(nullptr)), 0);
  // The daily dialog is closed before the second button is tapped, so it does not lie over the
  // bar.
  for (const auto& c : scene->children())
    if (auto* d = dynamic_cast<DailyAchieveDialog*>(c.get())) tap(d, "btn_close");
  settle();
  tap(find(bar, "2"), "btn");
  settle();
  EXPECT_EQ(count(static_cast<RewardDialog*>(nullptr)), 1);
}

}  // namespace
