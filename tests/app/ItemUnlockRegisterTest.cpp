#include <string>

#include "StoreFixture.h"
#include "app/ItemUnlockRegister.h"

namespace {

using ItemUnlockTest = StoreTest;

MergeKind kindOf(int type, int chain, int level) {
  return MergeKind(static_cast<MergeItemType>(type), chain, level);
}

TEST(ItemUnlockRegister, PositionsCoverFifteenTypesTwelveChainsThirteenLevels) {
  struct Case {
    int type, chain, level, position;
  };
  const Case cases[] = {
      {0, 0, 0, 0},       {1, 1, 0, 169},   {3, 2, 4, 498},  {14, 11, 12, 2339},
      {15, 0, 0, -1},     {-1, 0, 0, -1},   {1, 12, 0, -1},  {1, -1, 0, -1},
      {2, 1, 13, -1},     {2, 1, -1, -1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(getItemUnlockPosition(kindOf(c.type, c.chain, c.level)), c.position)
        << c.type << " " << c.chain << " " << c.level;
}

TEST_F(ItemUnlockTest, StoredTextIsPaddedOrCutButNotChecked) {
  struct Case {
    std::string stored;
    std::string loaded;
  };
  const Case cases[] = {
      {"", std::string(2340, '0')},
      {std::string(100, '2'), std::string(100, '2') + std::string(2240, '0')},
      {std::string(2340, '1') + "22222", std::string(2340, '1')},
      {"1x2", "1x2" + std::string(2337, '0')},  // a damaged character is kept as it is
  };
  for (const Case& c : cases) {
    settings().setString("itmunlsts", c.stored);
    settings().setBool("firsttutorial", true);
    settings().flush();
    killAndReopen();
    MergeGameData* d = MergeGameData::getInstance();
    EXPECT_EQ(std::string(d->itemUnlockStates), c.loaded) << c.stored.size();
    EXPECT_EQ(d->itemUnlockStates[gItemUnlockStateCount], '\0');
  }
}

// Damaged characters stay in the register, but a caller only ever reads 0, 1 or 2: one
// above '2' reads as seen, one below '0' as locked.
TEST_F(ItemUnlockTest, DamagedCharactersReadAsOneOfTheThreeStates) {
  settings().setString("itmunlsts", "1x2/");
  settings().setBool("firsttutorial", true);
  settings().flush();
  killAndReopen();
  MergeGameData* d = start();
  struct Case {
    int level;  // positions 0 to 3 are kinds (0, 0, level)
    int state;
    bool unlocked;
  };
  const Case cases[] = {{0, 1, true}, {1, 2, true}, {2, 2, true}, {3, 0, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(d->getItemUnlockState(kindOf(0, 0, c.level)), c.state) << c.level;
    EXPECT_EQ(d->isItemUnlocked(kindOf(0, 0, c.level)), c.unlocked) << c.level;
  }
  d->setItemUnlockState(kindOf(0, 0, 1), 2);  // already "above" seen: left alone
  d->setItemUnlockState(kindOf(0, 0, 3), 2);  // below locked: raised
  EXPECT_EQ(settings().getString("itmunlsts").substr(0, 5), "1x220");
}

TEST_F(ItemUnlockTest, StatesOnlyRise) {
  struct Case {
    int from, to;
    char stored;
    bool changed;
    int discoveries;
  };
  const Case cases[] = {
      {0, 1, '1', true, 1},    // a first discovery counts
      {0, 2, '2', true, 0},    // seen at once: no discovery
      {1, 2, '2', true, 0},
      {2, 1, '2', false, 0},   // seen never goes back to new
      {1, 1, '1', false, 0},
      {2, 2, '2', false, 0},
      {0, 0, '0', false, 0},
      {0, 3, '0', false, 0},   // not a state
  };
  MergeGameData* d = startVeteran();
  d->setGameCrownLevel(6);  // the reward tasks count from here
  const MergeKind kind = kindOf(5, 3, 4);
  const int p = getItemUnlockPosition(kind);
  TaskManager* tm = TaskManager::getInstance();
  for (const Case& c : cases) {
    d->itemUnlockStates[p] = static_cast<char>('0' + c.from);
    settings().setString("itmunlsts", std::string(d->itemUnlockStates));
    tm->tasks[0] = MergeTask(TASK_ID::DISCOVER_NEW_ITEMS, MergeKind(), 5);
    RewardManager::getInstance()->rewardTasks[4].init(4, 15, 0, 2);
    int calls = 0;
    d->unlockListener = [&] { ++calls; };

    d->setItemUnlockState(kind, c.to);

    const std::string at = std::to_string(c.from) + " -> " + std::to_string(c.to);
    EXPECT_EQ(d->itemUnlockStates[p], c.stored) << at;
    EXPECT_EQ(settings().getString("itmunlsts")[p], c.stored) << at;
    EXPECT_EQ(calls, c.changed ? 1 : 0) << at;
    EXPECT_EQ(tm->tasks[0].progress, c.discoveries) << at;
    EXPECT_EQ(RewardManager::getInstance()->rewardTasks[4].current, c.discoveries) << at;
    EXPECT_EQ(d->isItemUnlocked(kind), c.stored != '0') << at;
  }
  // A kind outside the register changes nothing.
  std::string before = d->itemUnlockStates;
  d->setItemUnlockState(kindOf(15, 0, 0), 1);
  EXPECT_EQ(std::string(d->itemUnlockStates), before);
  EXPECT_EQ(d->getItemUnlockState(kindOf(15, 0, 0)), 0);
}

TEST(ItemUnlockRegister, EachTabScansItsOwnRanges) {
  using Tab = ARCHIVE_BUTTON_ITEM;
  struct Case {
    int type, chain, level;
    int topAnimal;
    int tab;  // the tab that lights, -1 for none
  };
  const Case cases[] = {
      {1, 1, 0, 0, 0},    // the first animal is always scanned
      {1, 2, 0, 0, -1},   // one past the highest freed animal only
      {1, 2, 0, 1, 0},
      {1, 11, 0, 11, 0},
      {3, 1, 2, 0, 0},    // animal 1's keys go to level 2
      {3, 1, 3, 0, -1},
      {3, 11, 10, 10, 0},
      {5, 1, 6, 0, 1},    // houses up to the castle level
      {5, 1, 7, 0, -1},
      {5, 11, 12, 0, 1},
      {5, 4, 0, 0, -1},
      {7, 5, 0, 0, 2},
      {6, 3, 4, 0, 2},
      {6, 3, 5, 0, -1},   // a grown tree is not in the book
      {8, 0, 7, 0, 3},
      {9, 0, 1, 0, 3},
      {10, 0, 5, 0, 3},
      {10, 0, 6, 0, -1},
      {2, 11, 3, 0, 4},
      {2, 1, 4, 0, -1},
      {4, 1, 1, 0, -1},   // cages have no tab
  };
  for (const Case& c : cases) {
    char states[gItemUnlockStateCount + 1];
    readItemUnlockStates("", states);
    states[getItemUnlockPosition(kindOf(c.type, c.chain, c.level))] = '1';
    for (int tab = 0; tab < gArchiveTabCount; ++tab)
      EXPECT_EQ(hasNewlyUnlockItemsInTab(states, static_cast<Tab>(tab), c.topAnimal),
                tab == c.tab)
          << c.type << " " << c.chain << " " << c.level << " tab " << tab;
    EXPECT_FALSE(hasNewlyUnlockItemsInTab(states, static_cast<Tab>(5), 11));
    // A seen kind lights nothing.
    states[getItemUnlockPosition(kindOf(c.type, c.chain, c.level))] = '2';
    EXPECT_FALSE(hasNewlyUnlockItemsInTab(states, static_cast<Tab>(c.tab < 0 ? 0 : c.tab),
                                          c.topAnimal));
  }
}

TEST_F(ItemUnlockTest, BadgesFollowTheStore) {
  MergeGameData* d = startVeteran();
  EXPECT_FALSE(d->hasNewlyUnlockItems());
  d->setItemUnlockState(kindOf(1, 3, 0), 1);
  EXPECT_FALSE(d->hasNewlyUnlockItems());  // animal 3 is beyond the scanned ones
  d->onUnlockAnimal(2);
  EXPECT_TRUE(d->hasNewlyUnlockItems(ARCHIVE_BUTTON_ITEM::Animals));
  EXPECT_TRUE(d->isAnimalUnlocked(3));
  d->setItemUnlockState(kindOf(1, 3, 0), 2);
  EXPECT_FALSE(d->hasNewlyUnlockItems());
  d->setItemUnlockState(kindOf(9, 0, 2), 1);
  EXPECT_TRUE(d->hasNewlyUnlockItems());
  EXPECT_TRUE(d->hasNewlyUnlockItems(ARCHIVE_BUTTON_ITEM::Treasures));
  killAndReopen();
  d = start();
  EXPECT_EQ(d->getItemUnlockState(kindOf(1, 3, 0)), 2);
  EXPECT_EQ(d->getItemUnlockState(kindOf(9, 0, 2)), 1);
  EXPECT_TRUE(d->hasNewlyUnlockItems(ARCHIVE_BUTTON_ITEM::Treasures));
}

}  // namespace
