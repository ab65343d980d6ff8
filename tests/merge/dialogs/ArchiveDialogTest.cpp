// The collection book: the animal page built from the freed animals and found cages, the
// bottom bar opening it on the first tab with something new, a claim of 10 gold, the tabs
// and texts that do not change once built.
#include "DialogFixture.h"
#include "engine/ui/ScrollView.h"
#include "merge/dialogs/ArchiveDialog.h"

using namespace dialogtest;

namespace {

using T = MergeItemType;

// Works through the saved item states: a test writes them into the shared game data first, opens
// the book, then reads the built node tree by child name. State 1 is an item found but not yet
// claimed, which shows a claim button, and state 2 is a claimed one.
class ArchiveTest : public DialogTest {
 protected:
  // EXPECT_NE doesn't stop a test from inside a helper, so callers assert the returned pointer
  // again before using it. The wait lets the show animation end, so that taps land on widgets at
  // rest.
  ArchiveDialog* open(ARCHIVE_BUTTON_ITEM tab) {
    ArchiveDialog* d = ArchiveDialog::show(tab, scene);
    EXPECT_NE(d, nullptr);
    settle();
    return d;
  }
  // Animals and keys count from 1 while gUnlockMaxLevels counts from 0, hence the index of animal
  // - 1. Each key goes straight to claimed, with no tap and no gold paid.
  void claimAllKeys(int animal) {
    for (int k = 1; k <= gUnlockMaxLevels[animal - 1]; ++k)
      data->setItemUnlockState(MergeKind(T::Unlock, animal, k), 2);
  }
  // Finds the book when the bottom bar opened it and no pointer came back. Only direct children of
  // the scene are searched; null means that no book is open.
  ArchiveDialog* bookOnScene() const {
    for (const auto& c : scene->children())
      if (auto* d = dynamic_cast<ArchiveDialog*>(c.get())) return d;
    return nullptr;
  }
  // The tab counts from 0 here, while the tab buttons under "archivebtns" are named from "1": page
  // 2 belongs to button "3".
  engine::ui::ScrollView* page(ArchiveDialog* d, int tab) {
    return dynamic_cast<engine::ui::ScrollView*>(d->getPage(tab));
  }
};

// The four states of an entry side by side: animals 1 and 2 with all keys claimed, 3 with one new
// key, 4 with only its cage found, and 5 onwards untouched.
TEST_F(ArchiveTest, TheAnimalPageCollapsesFreedAnimalsAndLocksThoseNotReached) {
  data->topUnlockedAnimal = 2;
  claimAllKeys(1);
  claimAllKeys(2);
  // A found cage is enough to keep animal 4 from being locked, although topUnlockedAnimal is still
  // 2.
  data->setItemUnlockState(MergeKind(T::Cage, 4, 0), 1);
  data->setItemUnlockState(MergeKind(T::Unlock, 3, 2), 1);
  ArchiveDialog* d = open(ARCHIVE_BUTTON_ITEM::Animals);
  ASSERT_NE(d, nullptr);
  // Exactly one of an entry's four panels may show: "4" for collapsed and locked entries alike,
  // "2" for the key row. Animals are numbered from 1, so the queries below take animal - 1.
  struct Case {
    int animal;
    bool collapsed, locked;
    const char* panel;
  } cases[] = {{1, true, false, "4"},  {2, true, false, "4"},  {3, false, false, "2"},
               {4, false, false, "2"}, {5, false, true, "4"},  {11, false, true, "4"}};
  engine::ui::ScrollView* animals = page(d, 0);
  ASSERT_NE(animals, nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.animal);
    EXPECT_EQ(d->isCollapsed(c.animal - 1), c.collapsed);
    EXPECT_EQ(d->isLocked(c.animal - 1), c.locked);
    engine::Node* entry = animals->child(std::to_string(c.animal));
    for (const char* p : {"1", "2", "3", "4"})
      EXPECT_EQ(entry->child(p)->isVisible(), std::string(p) == c.panel) << "panel " << p;
  }
  // Indexes 5 to 10 are animals 6 to 11. With animal 5 from the table that makes the seven locked
  // entries counted in the page height below, which comes to 20 + 1080 + 440 = 1540.
  for (int i = 5; i < 11; ++i) EXPECT_TRUE(d->isLocked(i)) << i + 1;
  // Animal 3's key row: five keys and the animal, slot 7 hidden; key 2 claimable.
  engine::Node* row = animals->child("3")->child("2");
  for (int k = 1; k <= 6; ++k) EXPECT_TRUE(row->child(std::to_string(k))->isVisible()) << k;
  EXPECT_FALSE(row->child("7")->isVisible());
  EXPECT_TRUE(row->child("2")->child("btn")->isVisible());
  EXPECT_TRUE(row->child("1")->child("quest")->isVisible());
  // The collapsed animal shows its description, the locked one its state.
  pro::Localization* loc = pro::Localization::getInstance();
  EXPECT_EQ(text(animals->child("1")->child("4"), "lbl")->string(), loc->getString("AnimalDes_1"));
  EXPECT_EQ(text(animals->child("5")->child("4"), "lblstate")->string(), loc->getString("Locked"));
  // Height: two collapsed and seven locked entries of 120, two key rows of 2 x 100 + 20.
  EXPECT_EQ(animals->innerSize().height, 20 + 9 * 120 + 2 * 220);
  EXPECT_TRUE(d->isAllCheckedAnimal(0));
  EXPECT_FALSE(d->isAllCheckedAnimal(2)) << "not freed";
}

TEST_F(ArchiveTest, ANewHouseBadgesItsTabOpensScrolledToItAndPaysTenGoldOnce) {
  data->crownLevel = 3;
  // What the island's first pieces registered is seen already.
  for (char& c : data->itemUnlockStates)
    if (c == '1') c = '2';
  const MergeKind house(T::House, 9, 2);
  // With the older finds turned to claimed just above, this house is the only new item, so both
  // badges must go out once it is claimed.
  data->setItemUnlockState(house, 1);
  // The state was written behind the bar's back, so the bar is refreshed by hand here. At the end
  // of the test closing the book has to do it.
  scene->getBottomBar().refresh();
  engine::Node* bookButton = scene->getBottomBar().button(BottomBar::Archive);
  ASSERT_TRUE(find(bookButton, "tip")->isVisible());
  tap(bookButton, "btn");
  h.advance(0.6);
  ArchiveDialog* d = bookOnScene();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->getTab(), ARCHIVE_BUTTON_ITEM::Buildings);
  EXPECT_TRUE(d->getPage(1)->isVisible());
  EXPECT_FALSE(d->getPage(0)->isVisible());
  engine::Node* tabs = find(d, "archivebtns");
  EXPECT_TRUE(tabs->child("2")->child("tip")->isVisible());
  EXPECT_FALSE(tabs->child("1")->child("tip")->isVisible());
  // Entry 9 sits 100 points above the page's bottom edge.
  engine::ui::ScrollView* buildings = page(d, 1);
  engine::Node* entry = buildings->child("9");
  // The inner container moves down by a negative y. An entry at 900 needs an inner position of
  // -800, which leaves it at 900 - 800 = 100.
  EXPECT_EQ(buildings->innerPosition().y, -(entry->position().y - 100));
  engine::Node* slot = entry->child("2");
  ASSERT_TRUE(slot->child("btn")->isVisible());
  EXPECT_FALSE(slot->child("img")->isVisible());
  tap(slot, "btn");
  h.advance(0.2);
  tap(slot, "btn");  // gone: a second tap pays nothing
  h.advance(0.2);
  // The whole list is compared, so a second payment from the repeated tap would fail here too.
  EXPECT_EQ(scene->paid, (std::vector<Paid>{{MergeBonusType::Gold, 10}}));
  EXPECT_EQ(data->getItemUnlockState(house), 2);
  EXPECT_TRUE(slot->child("img")->isVisible());
  EXPECT_FALSE(tabs->child("2")->child("tip")->isVisible()) << "it was the last new item";
  // Closing refreshes the bottom bar's badge.
  h.key(engine::KeyCode::Back);
  h.advance(0.6);
  EXPECT_FALSE(onScene(d));
  EXPECT_FALSE(find(bookButton, "tip")->isVisible());
}

TEST_F(ArchiveTest, TheCurrentTabDoesNothingAnotherSwitchesAndLanguageLeavesTheTexts) {
  data->setItemUnlockState(MergeKind(T::Tree, 2, 1), 1);
  ArchiveDialog* d = open(ARCHIVE_BUTTON_ITEM::Animals);
  ASSERT_NE(d, nullptr);
  engine::ui::ScrollView* animals = page(d, 0);
  // The page opens at its top, where the inner y is minus the scroll range, so the absolute value
  // gives the range. A range of 600 would put the halfway point at -300, different from the top
  // only if the range isn't zero.
  const float range = std::fabs(animals->innerPosition().y);
  ASSERT_GT(range, 0);
  animals->setInnerPosition(engine::Vec2(0, -range / 2));  // the player has scrolled
  engine::Node* tabs = find(d, "archivebtns");
  tap(tabs->child("1"), "btn");
  h.advance(0.2);
  EXPECT_EQ(animals->innerPosition().y, -range / 2) << "not rescrolled";
  EXPECT_TRUE(tabs->child("1")->child("sel")->isVisible());
  tap(tabs->child("3"), "btn");
  h.advance(0.2);
  EXPECT_EQ(d->getTab(), ARCHIVE_BUTTON_ITEM::Food);
  EXPECT_TRUE(tabs->child("3")->child("sel")->isVisible());
  EXPECT_FALSE(tabs->child("1")->child("sel")->isVisible());
  // Switching tabs put the animal page back to its top although it is the page being left.
  EXPECT_EQ(animals->innerPosition().y, -range) << "rescrolled to its top";
  // The food page: four trees, then the chain's food.
  engine::Node* food = page(d, 2)->child("2");
  EXPECT_TRUE(food->child("1")->child("btn")->isVisible());
  // Slots 1 to 4 are tree levels 1 to 4; from slot 5 the food starts at level 0.
  EXPECT_EQ(ArchiveDialog::slotKind(ARCHIVE_BUTTON_ITEM::Food, 2, 4), MergeKind(T::Tree, 2, 4));
  EXPECT_EQ(ArchiveDialog::slotKind(ARCHIVE_BUTTON_ITEM::Food, 2, 5), MergeKind(T::Food, 2, 0));

  engine::ui::Text* title = text(find(d, "root"), "title");
  engine::ui::Text* foodTitle = text(food, "title");
  const std::string before = title->string(), beforeFood = foodTitle->string();
  pro::Localization* loc = pro::Localization::getInstance();
  ASSERT_TRUE(loc->changeLanguage(1));
  // Without two different texts the checks below would pass even if the open book did follow the
  // language.
  ASSERT_NE(loc->getString("Archive"), before) << "the other language has its own text";
  EXPECT_EQ(title->string(), before);
  EXPECT_EQ(foodTitle->string(), beforeFood);
}

}  // namespace
