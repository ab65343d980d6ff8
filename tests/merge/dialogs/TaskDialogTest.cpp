// The orders list: each order's progress and its two rewards, building and magic orders paid
// by their item's level; empty slots leave their panel out; Find lets the board look at an
// item that serves the order and closes the list; the task bar's slot opens it.
#include <string>

#include "DialogFixture.h"
#include "merge/dialogs/TaskDialog.h"

namespace dialogtest {
namespace {

// Fills the order slots by hand, opens the orders list and checks its panels, then follows what
// the Find button and the task bar do. Orders must be in place before the list opens, because the
// panels are checked right after opening. Find is judged by where the board's camera ends up, so
// that test first plants a matching item and turns the camera away from it.
class TaskDialogTest : public DialogTest {
 protected:
  // Finds a list opened by something other than open(). One that is closing may still be a child
  // of the scene, so it is passed over.
  TaskDialog* openOf() const {
    for (const auto& child : scene->children())
      if (auto* d = dynamic_cast<TaskDialog*>(child.get()))
        if (!d->isClosing()) return d;
    return nullptr;
  }
  TaskDialog* open() {
    TaskDialog* d = TaskDialog::show(scene);
    settle();
    return d;
  }
  // Slots count from 0 and panels are named from "1", so slot 0 is panel "1".
  engine::Node* panel(engine::Node* d, int slot) { return find(d, std::to_string(slot + 1).c_str()); }
};

TEST_F(TaskDialogTest, RewardsAreMultipliedByTheItemLevelForBuildingsAndMagicProps) {
  // The level-4 building shows 20 and 40, which is 5 and 10 times four; the level-3 prop shows 6
  // and 30, which is 2 and 10 times three. Food of level 4 shows a plain 10 and 10, so its level
  // must not be multiplied in.
  const struct {
    const char* name;
    MergeTask order;
    int progress;
    const char* gold;
    const char* exp;
  } cases[] = {
      {"a level-4 building", MergeTask(TASK_ID::MAKE_BUILDINGS, MergeKind(MergeItemType::House, 2, 4), 3),
       1, "20", "40"},
      {"a level-3 magic prop", MergeTask(TASK_ID::GET_MAGIC_PROPS, MergeKind(MergeItemType::Unlock, 1, 3), 2),
       0, "6", "30"},
      {"food of level 4 pays once", MergeTask(TASK_ID::COLLECT_FOOD, MergeKind(MergeItemType::Food, 3, 4), 5),
       2, "10", "10"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    tasks->tasks[0] = c.order;
    // The order is copied in first and its progress set afterwards, since the assignment replaces
    // the whole slot.
    tasks->tasks[0].progress = c.progress;
    tasks->tasks[1].clear();
    // This slot has a type and an item but a target of 0, so it tests a different way of being
    // empty from the cleared slot 1.
    tasks->tasks[2] = MergeTask(TASK_ID::OPEN_CHESTS, MergeKind(MergeItemType::Box, 0, 1), 0);
    TaskDialog* d = open();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(text(d, "title")->string(), "Task");
    engine::Node* p = panel(d, 0);
    EXPECT_TRUE(p->isVisible());
    EXPECT_EQ(text(p, "lbl_rate")->string(),
              std::to_string(c.progress) + "/" + std::to_string(c.order.target));
    EXPECT_EQ(text(p, "lbl_title")->string(),
              pro::Localization::getInstance()->getString(
                  gTaskNames[static_cast<int>(c.order.type)]));
    EXPECT_EQ(text(p, "lbl1")->string(), c.gold);
    EXPECT_EQ(text(p, "lbl2")->string(), c.exp);
    EXPECT_EQ(text(find(p, "btn"), "label")->string(), "Find");
    EXPECT_FALSE(panel(d, 1)->isVisible()) << "an empty slot";
    EXPECT_FALSE(panel(d, 2)->isVisible()) << "an order without a target";
    d->close();
    settle();
  }
}

TEST_F(TaskDialogTest, FindLetsTheBoardLookAtAnItemServingTheOrderAndCloses) {
  MergeBoard* b = scene->getBoard();
  ASSERT_NE(b, nullptr);
  // One level below the ordered house: Find must accept an item that can still be merged up to the
  // order, not just the finished one.
  const MergeKind below(MergeItemType::House, 2, 2);
  int row = -1, col = -1;
  for (int r = 0; r < gMergeRowCount && row < 0; ++r)
    for (int c = 0; c < gMergeColCount && row < 0; ++c) {
      // The item is added last in the condition, so it is tried only on free, activated land
      // without fog, and the loops stop at the first cell that takes it.
      const MergeCell* cell = b->getCell(r, c);
      if (cell && cell->land && cell->activated && !cell->fogged && !b->getItem(r, c) &&
          b->addNewItem(r, c, below)) {
        row = r;
        col = c;
      }
    }
  ASSERT_GE(row, 0);
  tasks->tasks[1] = MergeTask(TASK_ID::MAKE_BUILDINGS, MergeKind(MergeItemType::House, 2, 3), 1);
  TaskDialog* d = open();
  ASSERT_NE(d, nullptr);
  // Looks at the opposite side of the board: a house in row 30 sends the camera to row 2, one in
  // row 10 to row 40. Without this the camera might already be near the house and the test would
  // prove nothing.
  b->focus(b->getCellPos(row > 20 ? 2 : 40, col > 20 ? 2 : 36));
  const engine::Vec2 away = b->getCurrentFocus();
  tap(panel(d, 1), "btn");
  h.advance(0.8);
  EXPECT_FALSE(onScene(d));
  const engine::Vec2 now = b->getCurrentFocus();
  ASSERT_GT((now - away).length(), 1.0f) << "the board looked elsewhere";
  // The camera stops at the island's edge, so it comes close to a house, not always onto it.
  bool towards = false;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) {
      const MergeItem* it = b->getItem(r, c);
      if (!it || !(it->kind == below)) continue;
      const engine::Vec2 house = b->getCellPos(r, c);
      // Any house of this kind will do, as the board may hold others. The camera must have covered
      // more than half the way: from 1000 off it has to end less than 500 from it.
      if ((now - house).length() < (away - house).length() / 2) towards = true;
    }
  EXPECT_TRUE(towards) << "towards a house one level below the order's";
}

TEST_F(TaskDialogTest, TheTaskBarsSlotOpensTheList) {
  tasks->tasks[0] = MergeTask(TASK_ID::COLLECT_FOOD, MergeKind(MergeItemType::Food, 3, 4), 5);
  // The slot's node can be tapped only after the new order's animation has brought it to its place
  // in the bar.
  scene->getTaskBar().startActionNewTask(0);
  h.advance(0.8);  // the slot has flown home
  engine::Node* slot = scene->getTaskBar().slotNode(0);
  ASSERT_NE(slot, nullptr);
  tap(slot, "btn");
  h.advance(0.1);
  TaskDialog* d = openOf();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->localZOrder(), 100);
}

}  // namespace
}  // namespace dialogtest
