/*
 * Drives the task manager's three order slots through their life: reading them from stored text,
 * drawing a new order, counting game events and saving the result. The fixture starts the stores
 * as a player past the tutorial and gives the manager a fake board, whose item lists steer which
 * orders can be drawn. Tests write the slots directly, call the manager, then compare the slots
 * with the stored text and, for events, with the daily achievements and reward tasks. Rules about
 * random draws are checked by repeating the draw some hundred times from a fixed seed.
 */
#include <functional>
#include <set>
#include <string>

#include "StoreFixture.h"

namespace {

// Takes the three numbers in the order the stored text has them: in "5 1 2 3 7 4" the kind is K(1,
// 2, 3), between the order type 5 and the target 7 with progress 4.
MergeKind K(int type, int chain = 0, int level = 0) {
  return MergeKind(static_cast<MergeItemType>(type), chain, level);
}

class TaskManagerTest : public StoreTest {
 protected:
  // startVeteran stores the end of the tutorial before the stores are built, because orders are
  // not read while the tutorial runs.
  void SetUp() override {
    data = startVeteran();
    tm = TaskManager::getInstance();
    tm->setBoard(&board);
  }
  // The board is a member of this class and goes before the base destructor deletes the manager,
  // so the manager has to let go of it here.
  void TearDown() override { tm->setBoard(nullptr); }

  // Changes memory only: the stored text stays as it was until the manager saves. A slot that is
  // left out becomes empty, so no order of an earlier step remains in it.
  void setSlots(const MergeTask& a, const MergeTask& b = MergeTask(),
                const MergeTask& c = MergeTask()) {
    tm->tasks[0] = a;
    tm->tasks[1] = b;
    tm->tasks[2] = c;
  }

  // data and tm point to singletons that killAndReopen deletes. A test that restarts the stores
  // must fetch again whichever it still uses, and TearDown uses tm.
  MergeGameData* data = nullptr;
  TaskManager* tm = nullptr;
  FakeBoard board;
};

TEST_F(TaskManagerTest, StoredOrdersAreCheckedWhenRead) {
  struct Case {
    const char* text;
    bool valid;
  };
  // The six numbers are order type, item type, chain, level, target and progress. The valid rows
  // sit on the upper limits, and each bad row with six numbers breaks one limit, so a failure
  // points at the check that is gone.
  const Case cases[] = {
      {"8 0 0 0 6 2", true},
      {"13 4 11 0 1 0", true},     // the largest item type and chain
      {"5 1 2 0 3 9", true},       // more than the target: a done order, replaced later
      {"8 0 0 0 6 2 junk", true},  // only the six numbers count
      {"1 5 3 4 2", false},        // five numbers
      {"1 5 3 4 0 0", false},      // no target
      {"1 5 3 4 -2 0", false},
      {"14 0 0 0 1 0", false},     // the empty kind
      {"-1 0 0 0 1 0", false},
      {"1 15 3 4 2 0", false},     // item type
      {"1 -1 3 4 2 0", false},
      {"1 5 12 4 2 0", false},     // chain
      {"1 5 -1 4 2 0", false},
      {"1 5 3 -1 2 0", false},     // level
      {"1 5 3 4 2 -1", false},     // progress
      {"1 5 3 4 99999999999 0", false},
      {"one two", false},
      {"", false},
  };
  for (const Case& c : cases) {
    settings().setString("mergetask2", c.text);
    // The slot holds a good order before each load, so a refused text has to empty it. Without
    // this line a load that merely skipped bad text would pass.
    tm->tasks[1] = MergeTask(TASK_ID::COLLECT_GOLD, K(9, 0, 1), 100);
    tm->load();
    EXPECT_EQ(tm->tasks[1].type != TASK_ID::NONE, c.valid) << c.text;
    if (!c.valid) {
      EXPECT_EQ(tm->tasks[1].target, 0) << c.text;
    }
    // The same text goes straight to parse as well, so that load and parse cannot come to disagree
    // about what is valid.
    MergeTask t;
    EXPECT_EQ(t.parse(c.text), c.valid) << c.text;
  }
  MergeTask t;
  // Six different values, so that two fields swapped in parsing or writing would show.
  ASSERT_TRUE(t.parse("5 1 2 3 7 4"));
  EXPECT_EQ(t.type, TASK_ID::FEED_ANIMALS);
  EXPECT_TRUE(t.kind.isSameKind(K(1, 2, 3)));
  EXPECT_EQ(t.target, 7);
  EXPECT_EQ(t.progress, 4);
  char buffer[gTaskTextSize];
  t.serialize(buffer);
  EXPECT_STREQ(buffer, "5 1 2 3 7 4");
}

// An empty slot is saved as the empty kind; reading it back is no damage and says nothing.
TEST_F(TaskManagerTest, EmptySlotsReadBackWithoutAWarning) {
  // Slots 1 and 2 are left empty. Keys count from one, so slot 1 is stored under "mergetask2".
  setSlots(MergeTask(TASK_ID::MERGE_OBJECTS, K(0), 6));
  tm->save();
  EXPECT_EQ(settings().getString("mergetask2"), "14 0 0 0 0 0");
  // Settings that were not flushed are lost here, so the saved orders have to be in the file by
  // now.
  killAndReopen();
  h.log().clear();
  // The restart deleted the old manager. The new one gets the board before start() loads the
  // orders.
  tm = TaskManager::getInstance();
  tm->setBoard(&board);
  start();
  EXPECT_EQ(tm->tasks[0].type, TASK_ID::MERGE_OBJECTS);
  EXPECT_EQ(tm->tasks[1].type, TASK_ID::NONE);
  EXPECT_EQ(tm->tasks[2].type, TASK_ID::NONE);
  EXPECT_FALSE(h.log().contains("mergetask")) << h.log().lines().size() << " lines";

  struct Case {
    const char* text;
    bool warned;
  };
  // parse refuses all of these texts, but only real damage is worth a warning. Type 14 and a
  // missing text mean an empty slot, while 15 lies past the last type and is reported.
  const Case cases[] = {
      {"14 0 0 0 0 0", false},
      {"14 3 2 1 5 0", false},  // the empty kind, whatever follows
      {"", false},
      {"one two", true},
      {"1 5 3 4 0 0", true},
      {"15 0 0 0 1 0", true},
  };
  for (const Case& c : cases) {
    settings().setString("mergetask3", c.text);
    // The log is emptied for each row, or the warning of one bad text would count for the rows
    // after it.
    h.log().clear();
    tm->load();
    EXPECT_EQ(tm->tasks[2].type, TASK_ID::NONE) << c.text;
    EXPECT_EQ(h.log().contains("mergetask3"), c.warned) << c.text;
  }
}

// The same stored text is loaded twice and only the tutorial step differs, so the step alone
// decides whether it is read.
TEST_F(TaskManagerTest, NothingIsReadDuringTheTutorial) {
  settings().setString("mergetask1", "8 0 0 0 6 2");
  data->tutorialStep = TutorialStep::CleanHelp;
  tm->load();
  EXPECT_EQ(tm->tasks[0].type, TASK_ID::NONE);
  data->tutorialStep = TutorialStep::Done;
  tm->load();
  EXPECT_EQ(tm->tasks[0].type, TASK_ID::MERGE_OBJECTS);
}

TEST_F(TaskManagerTest, KindRulesForTheNextOrder) {
  const MergeTask building(TASK_ID::MAKE_BUILDINGS, K(5, 1, 3), 3);
  const MergeTask props(TASK_ID::GET_MAGIC_PROPS, K(3, 2, 1), 3);
  // Progress equal to the target makes an order done, although it still sits in its slot.
  const MergeTask doneBuilding = [&] {
    MergeTask t = building;
    t.progress = 3;
    return t;
  }();
  // One resource on the board keeps wand orders possible, so the rows below do not depend on the
  // rule for an empty board.
  board.active = {K(2, 1, 1)};
  struct Case {
    const char* what;
    int animals;
    MergeTask slots[3];
    std::set<int> allowed;  // empty: every kind but the refused ones below
    std::set<int> refused;
  };
  // A building order comes first: while none is open, each draw must give 1. With one open, a prop
  // order (2) follows as long as an animal is still locked. The rows with 10 and 11 animals stand
  // on the two sides of that limit; at 11 the draw is free even without a prop order.
  const Case cases[] = {
      {"no open building order", 3, {props, MergeTask(TASK_ID::COLLECT_GOLD, K(9, 0, 1), 100)},
       {1}, {}},
      {"a done building order is not open", 3, {doneBuilding, props}, {1}, {}},
      {"building open, no prop order", 10, {building}, {2}, {}},
      {"building and props open", 3, {building, props}, {}, {1, 2, 13}},
      {"all animals freed", 11, {building}, {}, {1, 2, 10, 11, 13}},
  };
  for (const Case& c : cases) {
    data->topUnlockedAnimal = c.animals;
    setSlots(c.slots[0], c.slots[1], c.slots[2]);
    std::set<int> seen;
    for (int i = 0; i < 400; ++i) seen.insert(static_cast<int>(tm->generateNewId()));
    // A filled allowed set means the kind is forced, so all 400 draws must agree with it and the
    // looser checks below do not apply.
    if (!c.allowed.empty()) {
      EXPECT_EQ(seen, c.allowed) << c.what;
      continue;
    }
    for (int r : c.refused) EXPECT_EQ(seen.count(r), 0u) << c.what << " gave " << r;
    // Guards the refusals above: a generator stuck on a few kinds would also avoid the refused
    // ones.
    EXPECT_GT(seen.size(), 6u) << c.what;
  }
}

TEST_F(TaskManagerTest, OpenOrdersAndAnEmptyBoardRefuseTheirKinds) {
  // With 11 animals and an open building order no kind is forced, so the draw is free and a kind
  // that is missing was refused.
  data->topUnlockedAnimal = 11;
  MergeTask gold(TASK_ID::COLLECT_GOLD, K(9, 0, 1), 100);
  setSlots(MergeTask(TASK_ID::MAKE_BUILDINGS, K(5, 1, 3), 3), gold);
  board.active.clear();
  std::set<int> seen;
  for (int i = 0; i < 400; ++i) seen.insert(static_cast<int>(tm->generateNewId()));
  EXPECT_EQ(seen.count(int(TASK_ID::USE_WANDS)), 0u);  // no resource on the board
  EXPECT_EQ(seen.count(int(TASK_ID::COLLECT_GOLD)), 0u);

  // A done order of a kind leaves the kind free; a resource makes wand orders possible.
  tm->tasks[1].progress = 100;
  board.active = {K(2, 4, 2)};
  // The kinds of the first round must go, or they would be mixed with those drawn under the new
  // board.
  seen.clear();
  for (int i = 0; i < 400; ++i) seen.insert(static_cast<int>(tm->generateNewId()));
  EXPECT_EQ(seen.count(int(TASK_ID::COLLECT_GOLD)), 1u);
  EXPECT_EQ(seen.count(int(TASK_ID::USE_WANDS)), 1u);
}

// Every generated order, whatever the draw, stays within the rules of its kind.
TEST_F(TaskManagerTest, GeneratedOrdersFollowTheirKindsRules) {
  // One board and the limits that follow from it. The animal count is also the highest chain that
  // food, crop and feeding orders may ask for.
  struct Setup {
    int animals;
    std::vector<MergeKind> resources;
    MergeKind wandKind;  // what a wand order must ask for
    int wandMin, wandMax;
  };
  // In the first setup the wand order looks at chain 11, the number of animals. Level 1 has no
  // item and level 2 has four, so the target lies between 2 and 4; the single item at level 3 must
  // not be chosen. In the second setup only a pair of chain 3 is there, which leaves a target of
  // exactly 2.
  const Setup setups[] = {
      // chain 11 has none at level 1 but four at level 2
      {11, {K(2, 11, 2), K(2, 11, 2), K(2, 5, 1), K(2, 11, 2), K(2, 11, 2), K(2, 11, 3)},
       K(2, 11, 2), 2, 4},
      // no resource of chain 5: a random one of the others, fewer than three of it
      {5, {K(2, 3, 1), K(2, 3, 1)}, K(2, 3, 1), 2, 2},
  };
  for (const Setup& s : setups) {
    data->topUnlockedAnimal = s.animals;
    board.active = s.resources;
    std::set<int> kinds;
    for (int i = 0; i < 300; ++i) {
      // Open building and prop orders leave the kind to the draw.
      setSlots(MergeTask(TASK_ID::MAKE_BUILDINGS, K(5, 1, 3), 3),
               MergeTask(TASK_ID::GET_MAGIC_PROPS, K(3, 2, 1), 3));
      // setSlots has just emptied slot 2, so each round draws afresh and the order of the round
      // before cannot refuse its own kind.
      tm->generateNewTask(2);
      const MergeTask& t = tm->tasks[2];
      kinds.insert(static_cast<int>(t.type));
      const int c = s.animals;
      const std::string at = std::to_string(int(t.type)) + " " + std::to_string(t.target);
      EXPECT_EQ(t.progress, 0);
      // The stored text has no number for extra, so a value here would be lost at the next start.
      EXPECT_EQ(t.kind.extra, 0);
      switch (t.type) {
        case TASK_ID::USE_WANDS:
          EXPECT_TRUE(t.kind.isSameKind(s.wandKind)) << at;
          EXPECT_GE(t.target, s.wandMin) << at;
          EXPECT_LE(t.target, s.wandMax) << at;
          break;
        case TASK_ID::COLLECT_FOOD:
          EXPECT_EQ(t.kind.type, MergeItemType::Food);
          EXPECT_TRUE(t.kind.index >= 1 && t.kind.index <= c && t.kind.level == 0) << at;
          EXPECT_TRUE(t.target >= 4 && t.target <= 7) << at;
          break;
        case TASK_ID::GET_CROP:
          EXPECT_EQ(t.kind.type, MergeItemType::Tree);
          EXPECT_TRUE(t.kind.index >= 1 && t.kind.index <= c && t.kind.level == 4) << at;
          EXPECT_TRUE(t.target >= 1 && t.target <= 2) << at;
          break;
        case TASK_ID::FEED_ANIMALS:
          EXPECT_EQ(t.kind.type, MergeItemType::Animal);
          EXPECT_TRUE(t.kind.index >= 1 && t.kind.index <= c) << at;
          EXPECT_TRUE(t.target >= 2 && t.target <= 4) << at;
          break;
        // The level is only part of what the order shows: opening a chest of another level counts
        // too, as the "any chest" event below checks.
        case TASK_ID::OPEN_CHESTS:
          EXPECT_EQ(t.kind.type, MergeItemType::Box);
          EXPECT_TRUE(t.kind.level >= 1 && t.kind.level <= 3) << at;
          EXPECT_TRUE(t.target >= 3 && t.target <= 5) << at;
          break;
        case TASK_ID::COLLECT_GOLD:
          EXPECT_TRUE(t.kind.isSameKind(K(9, 0, 1)));
          EXPECT_EQ(t.target, 100);
          break;
        case TASK_ID::MERGE_OBJECTS:
        case TASK_ID::MERGE_FIVE_OBJECTS:
          EXPECT_TRUE(t.target >= 5 && t.target <= 8) << at;
          break;
        case TASK_ID::ATTACK_WITCH: EXPECT_TRUE(t.target >= 3 && t.target <= 4) << at; break;
        case TASK_ID::DEFEAT_WITCH:
        case TASK_ID::DISCOVER_NEW_ITEMS: EXPECT_EQ(t.target, 1) << at; break;
        // Building and prop orders would land here, but each has an open order in this setup.
        // Orders to save an animal are not drawn either; they are placed as fixed orders.
        default: ADD_FAILURE() << "unexpected kind " << at;
      }
    }
    EXPECT_EQ(kinds.count(int(TASK_ID::USE_WANDS)), 1u);
    // Eleven kinds are accepted above, and two of them are refused once 11 animals are free. That
    // leaves nine for the first setup, so each of those has to turn up within the 300 draws.
    EXPECT_GE(kinds.size(), 9u);
  }
  // The order reached the store.
  MergeTask stored;
  // setSlots does not save, so this text can only come from the drawing itself.
  EXPECT_TRUE(stored.parse(settings().getString("mergetask3").c_str()));
  EXPECT_EQ(stored.type, tm->tasks[2].type);
}

TEST_F(TaskManagerTest, BuildingAndPropOrdersClimbTheirSteps) {
  data->topUnlockedAnimal = 2;
  // With castles 1 and 2 active, chain 3 is the next one to build.
  data->setCastleActivated(1);
  data->setCastleActivated(2);
  // Chain 3 (castle level 8): the first building order asks for level 3, then one more each.
  const int wantLevels[] = {3, 4, 5, 6, 7, 7};
  // The level climbs from the step kept in the game data, not from the slot, which is cleared each
  // time. It stops at 7, one below the castle's level 8, so the last two orders are alike.
  for (int want : wantLevels) {
    tm->tasks[0].clear();
    tm->generateNewTask(0);
    ASSERT_EQ(tm->tasks[0].type, TASK_ID::MAKE_BUILDINGS);
    EXPECT_TRUE(tm->tasks[0].kind.isSameKind(K(5, 3, want))) << want;
    EXPECT_EQ(data->getMakeBuidling(), want);
    // At level 7 the target depends on what is on the board, so it is checked on its own below.
    if (want < 7) {
      EXPECT_TRUE(tm->tasks[0].target >= 2 && tm->tasks[0].target <= 4);
    }
  }
  // At the top level the target is what is missing for a merge of three.
  board.inactive = {K(5, 3, 7), K(5, 3, 7)};
  // Two houses of level 7 are there, so 3 - 2 = 1 is missing. They are only in the inactive list,
  // which shows that unlocked items count even when not activated.
  tm->tasks[0].clear();
  tm->generateNewTask(0);
  EXPECT_EQ(tm->tasks[0].target, 1);
  board.inactive = {};
  tm->tasks[0].clear();
  tm->generateNewTask(0);
  EXPECT_EQ(tm->tasks[0].target, 3);

  // A damaged step still gives a level that can be stored and read back.
  data->setMakeBuilding(-7);
  tm->tasks[0].clear();
  tm->generateNewTask(0);
  // Counting up from -7 would give level -6, which is refused when read back; the order starts at
  // level 2 instead.
  EXPECT_EQ(tm->tasks[0].kind.level, 2);

  // With a building order open the prop orders come next, for the next animal's keys
  // (chain 3: keys up to level 5, so orders up to level 4).
  const int wantProps[] = {1, 2, 3, 4, 4};
  // Slot 0 still holds the building order from above. Clearing slot 1 alone therefore forces a
  // prop order each time, and its step is kept in the game data like the one for buildings.
  for (int want : wantProps) {
    tm->tasks[1].clear();
    tm->generateNewTask(1);
    ASSERT_EQ(tm->tasks[1].type, TASK_ID::GET_MAGIC_PROPS);
    EXPECT_TRUE(tm->tasks[1].kind.isSameKind(K(3, 3, want))) << want;
    EXPECT_EQ(data->getGetProc(), want);
  }
}

TEST_F(TaskManagerTest, SlotsFillInOrder) {
  setSlots(MergeTask(TASK_ID::COLLECT_GOLD, K(9, 0, 1), 100));
  // A fixed order goes into the first free slot, and the return value is that slot's index, or -1
  // when all three are taken.
  EXPECT_EQ(tm->generateNewTask(MergeTask(TASK_ID::SAVE_ANIMAL, K(4, 1, 0), 1)), 1);
  EXPECT_FALSE(settings().has("mergetask2"));  // a fixed order waits for the next save
  EXPECT_EQ(tm->generateNewTask(), 2);
  EXPECT_EQ(tm->getValidTaskCount(), 3);
  EXPECT_EQ(tm->generateNewTask(), -1);
  EXPECT_EQ(tm->generateNewTask(MergeTask(TASK_ID::ATTACK_WITCH, K(0), 3)), -1);
  // The drawn order in slot 2 was saved at once, and that save wrote the fixed order in slot 1
  // with it.
  EXPECT_EQ(settings().getString("mergetask2"), "13 4 1 0 1 0");
  MergeTask found;
  // The second argument is optional and receives a copy of the order; the return value is its
  // slot, or -1 if no slot has that kind.
  EXPECT_EQ(tm->findTask(TASK_ID::SAVE_ANIMAL, &found), 1);
  EXPECT_EQ(found.kind.index, 1);
  EXPECT_EQ(tm->findTask(TASK_ID::DEFEAT_WITCH), -1);

  // The done order is replaced, the open ones stay.
  tm->tasks[0].progress = 100;
  const TASK_ID second = tm->tasks[2].type;
  // Slot 0 is at 100 of 100 and gets a new order with progress 0. The other two are still open and
  // must keep their place.
  tm->checkError();
  EXPECT_NE(tm->tasks[0].type, TASK_ID::NONE);
  EXPECT_EQ(tm->tasks[0].progress, 0);
  EXPECT_EQ(tm->tasks[1].type, TASK_ID::SAVE_ANIMAL);
  EXPECT_EQ(tm->tasks[2].type, second);
}

// One game event and all it may move: the order in slot 0, a reward task and up to two daily
// achievements. What a row does not name is expected to stay at 0.
struct EventCase {
  const char* name;
  MergeTask order;
  std::function<void(TaskManager*)> event;
  int progress;  // of the order in slot 0
  // -1 matches no row, so then no reward task may move.
  int rewardRow;
  DailyAchievementId daily;
  int dailyAmount;
  // A second achievement is expected to move by exactly 1; the default matches none.
  DailyAchievementId daily2 = DailyAchievementId::NotLoaded;
};

TEST_F(TaskManagerTest, EventsMoveOrdersRewardTasksAndAchievements) {
  using D = DailyAchievementId;
  const D none = D::NotLoaded;
  // A target of 500 is out of reach for a single event, so no order here is finished and cut at
  // its target.
  auto order = [](TASK_ID t, MergeKind k, int target = 500) { return MergeTask(t, k, target); };
  // Orders compare the kind, the other two stores do not: a wand used on level 2 leaves an order
  // for level 1 at 0, yet still counts for the reward task and the achievement. A merge of five
  // moves both its own achievement and the one for all merges.
  const EventCase cases[] = {
      {"wand on the kind", order(TASK_ID::USE_WANDS, K(2, 3, 1)),
       [](TaskManager* m) { m->onUseWand(K(2, 3, 1)); }, 1, 1, D::UseMagicStick, 1},
      {"wand on another level", order(TASK_ID::USE_WANDS, K(2, 3, 1)),
       [](TaskManager* m) { m->onUseWand(K(2, 3, 2)); }, 0, 1, D::UseMagicStick, 1},
      {"food", order(TASK_ID::COLLECT_FOOD, K(7, 2, 0)),
       [](TaskManager* m) { m->onCollectItem(K(7, 2, 0)); }, 1, -1, D::CollectFoods, 1},
      {"a diamond is no food", order(TASK_ID::COLLECT_FOOD, K(7, 2, 0)),
       [](TaskManager* m) { m->onCollectItem(K(8, 0, 1)); }, 0, -1, none, 0},
      {"key made", order(TASK_ID::GET_MAGIC_PROPS, K(3, 2, 3)),
       [](TaskManager* m) { m->onCreateItem(K(3, 2, 3)); }, 1, -1, none, 0},
      {"only keys count as made", order(TASK_ID::GET_MAGIC_PROPS, K(5, 2, 3)),
       [](TaskManager* m) { m->onCreateItem(K(5, 2, 3)); }, 0, -1, none, 0},
      {"house built", order(TASK_ID::MAKE_BUILDINGS, K(5, 1, 3)),
       [](TaskManager* m) { m->onActivateItem(K(5, 1, 3)); }, 1, -1, none, 0},
      {"another house", order(TASK_ID::MAKE_BUILDINGS, K(5, 1, 3)),
       [](TaskManager* m) { m->onCreateItem1(K(5, 1, 4)); }, 0, -1, none, 0},
      {"merge of three", order(TASK_ID::MERGE_OBJECTS, K(0)),
       [](TaskManager* m) { m->onMergeItems(3); }, 1, 0, D::MakeAnyMerges, 1},
      {"merge of five", order(TASK_ID::MERGE_FIVE_OBJECTS, K(0)),
       [](TaskManager* m) { m->onMergeItems(5); }, 1, 0, D::MergeFiveObjects, 1,
       D::MakeAnyMerges},
      {"merge of four is not five", order(TASK_ID::MERGE_FIVE_OBJECTS, K(0)),
       [](TaskManager* m) { m->onMergeItems(4); }, 0, 0, D::MakeAnyMerges, 1},
      {"witch hit", order(TASK_ID::ATTACK_WITCH, K(0)),
       [](TaskManager* m) { m->onAttackWitch(); }, 1, -1, none, 0},
      {"witch beaten", order(TASK_ID::DEFEAT_WITCH, K(0)),
       [](TaskManager* m) { m->onDefeatWitch(); }, 1, 5, none, 0},
      {"crop", order(TASK_ID::GET_CROP, K(6, 2, 4)),
       [](TaskManager* m) { m->onFoodCrop(K(6, 2, 4)); }, 1, -1, none, 0},
      {"animal saved", order(TASK_ID::SAVE_ANIMAL, K(4, 4, 0)),
       [](TaskManager* m) { m->onSaveAnimal(4); }, 1, -1, none, 0},
      {"another animal saved", order(TASK_ID::SAVE_ANIMAL, K(4, 4, 0)),
       [](TaskManager* m) { m->onSaveAnimal(3); }, 0, -1, none, 0},
      {"animal fed", order(TASK_ID::FEED_ANIMALS, K(1, 2, 0)),
       [](TaskManager* m) { m->onFeedAnimal(2); }, 1, 2, D::CompleteOrder, 1},
      {"gold", order(TASK_ID::COLLECT_GOLD, K(9, 0, 1)),
       [](TaskManager* m) { m->onCollectGold(40); }, 40, -1, D::CollectGolds, 40},
      {"any chest", order(TASK_ID::OPEN_CHESTS, K(11, 0, 1)),
       [](TaskManager* m) { m->onOpenBox(3); }, 1, 3, D::OpenChests, 1},
      {"discovery", order(TASK_ID::DISCOVER_NEW_ITEMS, K(0)),
       [](TaskManager* m) { m->onDiscoverNewItem(); }, 1, 4, none, 0},
      {"energy bought", order(TASK_ID::MERGE_OBJECTS, K(0)),
       [](TaskManager* m) { m->onBuyEnergy(3); }, 0, -1, D::BuyEnergy, 3},
      {"video", order(TASK_ID::MERGE_OBJECTS, K(0)),
       [](TaskManager* m) { m->onWatchAds(); }, 0, -1, D::WatchAds, 1},
      {"diamonds", order(TASK_ID::MERGE_OBJECTS, K(0)),
       [](TaskManager* m) { m->onSpendDiamonds(10); }, 0, -1, D::SpendDiamond, 10},
  };
  data->setGameCrownLevel(6);
  DailyAchievementManager* dam = DailyAchievementManager::getInstance();
  RewardManager* rm = RewardManager::getInstance();
  for (const EventCase& c : cases) {
    dam->resetAllTasks();
    // Each reward task starts again at 0 with its target raised by 100, so one event cannot
    // complete it and the counts of earlier rows are gone.
    for (int i = 0; i < gRewardTaskCount; ++i)
      rm->rewardTasks[i].init(i, gRewardTargetCounts[i] + 100, 0, gRewardBonusDiamonds[i]);
    setSlots(c.order);
    int progressCalls = 0;
    tm->progressListener = [&](int slot) {
      EXPECT_EQ(slot, 0);
      ++progressCalls;
    };

    c.event(tm);

    EXPECT_EQ(tm->tasks[0].progress, c.progress) << c.name;
    // One event gives one call, whatever its amount: 40 gold is a single call. An event that does
    // not move the order gives none.
    EXPECT_EQ(progressCalls, c.progress > 0 ? 1 : 0) << c.name;
    for (int i = 0; i < gRewardTaskCount; ++i)
      EXPECT_EQ(rm->rewardTasks[i].current, i == c.rewardRow ? 1 : 0) << c.name << " row " << i;
    for (int i = 0; i < gDailyAchieveCount; ++i) {
      const D id = static_cast<D>(i);
      const int want = id == c.daily ? c.dailyAmount : id == c.daily2 ? 1 : 0;
      EXPECT_EQ(dam->achievements[i].current, want) << c.name << " " << gDailyAchieveNames[i];
    }
    // An event that left the order alone need not have saved it, so the key may still hold the
    // text of an earlier row.
    if (c.progress > 0) {
      char text[gTaskTextSize];
      tm->tasks[0].serialize(text);
      EXPECT_EQ(settings().getString("mergetask1"), text) << c.name;
    }
  }
  // The listener refers to variables of this test, while the manager lives on until the fixture is
  // destroyed.
  tm->progressListener = nullptr;
}

// The wand fits the order in slot 1, but the search stops at slot 0, whose chain differs, so
// neither moves. Two open orders of one kind would thus hold up the second.
TEST_F(TaskManagerTest, OnlyTheFirstOrderOfAKindIsLookedAt) {
  setSlots(MergeTask(TASK_ID::USE_WANDS, K(2, 1, 1), 3), MergeTask(TASK_ID::USE_WANDS, K(2, 3, 1), 3));
  tm->onUseWand(K(2, 3, 1));
  EXPECT_EQ(tm->tasks[0].progress, 0);
  EXPECT_EQ(tm->tasks[1].progress, 0);
}

TEST_F(TaskManagerTest, AFinishedOrderIgnoresEvents) {
  setSlots(MergeTask(TASK_ID::COLLECT_GOLD, K(9, 0, 1), 100));
  tm->tasks[0].progress = 90;
  int progressCalls = 0, doneCalls = 0;
  tm->progressListener = [&](int) { ++progressCalls; };
  tm->doneListener = [&](int slot) {
    EXPECT_EQ(slot, 0);
    ++doneCalls;
  };
  // 90 + 40 = 130 is cut to 100, which finishes the order: progress and done are both reported
  // once, and the cut value is stored.
  tm->onCollectGold(40);
  EXPECT_EQ(tm->tasks[0].progress, 100);  // cut at the target
  EXPECT_EQ(progressCalls, 1);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_EQ(settings().getString("mergetask1"), "7 9 0 1 100 100");

  // A marker text: another save of slot 0 would overwrite it. Both ways in are tried, the event
  // and the direct call.
  settings().setString("mergetask1", "untouched");
  tm->onCollectGold(40);
  tm->updateTaskProgress(0, 1);
  EXPECT_EQ(progressCalls, 1);
  EXPECT_EQ(doneCalls, 1);
  EXPECT_EQ(settings().getString("mergetask1"), "untouched");

  // A count that would go back is refused: a negative progress would not load again.
  setSlots(MergeTask(TASK_ID::COLLECT_GOLD, K(9, 0, 1), 100));
  // Nor do the achievement and the reward task the same events feed.
  DailyAchievementManager* dam = DailyAchievementManager::getInstance();
  const int gold = dam->achievements[int(DailyAchievementId::CollectGolds)].current;
  // The count must be above 0, or a step back by 30 that stopped at 0 would go unnoticed.
  ASSERT_GT(gold, 0);
  tm->onCollectGold(-30);
  EXPECT_EQ(tm->tasks[0].progress, 0);
  EXPECT_EQ(dam->achievements[int(DailyAchievementId::CollectGolds)].current, gold);
  EXPECT_EQ(settings().getInt("DailyAchievementCurrentCount7"), gold);
  data->setGameCrownLevel(6);
  RewardManager::getInstance()->updateRewardProgress(0, 3);
  // 3 - 5 would be -2; the call changes nothing, neither in memory nor in the store.
  RewardManager::getInstance()->updateRewardProgress(0, -5);
  EXPECT_EQ(RewardManager::getInstance()->rewardTasks[0].current, 3);
  EXPECT_EQ(settings().getInt("rewardcurcnt0"), 3);
  tm->progressListener = nullptr;
  tm->doneListener = nullptr;
}

TEST_F(TaskManagerTest, OrdersSurviveARestart) {
  setSlots(MergeTask(TASK_ID::MERGE_OBJECTS, K(0), 6), MergeTask(),
           MergeTask(TASK_ID::FEED_ANIMALS, K(1, 2, 0), 3));
  // Each merge counts once, however many items it joins, so two merges of three give progress 2 of
  // 6.
  tm->onMergeItems(3);
  tm->onMergeItems(3);
  // The manager is about to be deleted and its successor gets no board: loading orders works
  // without one.
  tm->setBoard(nullptr);
  killAndReopen();
  startVeteran();
  tm = TaskManager::getInstance();
  EXPECT_EQ(settings().getString("mergetask1"), "8 0 0 0 6 2");
  EXPECT_EQ(tm->tasks[0].type, TASK_ID::MERGE_OBJECTS);
  EXPECT_EQ(tm->tasks[0].progress, 2);
  EXPECT_EQ(tm->tasks[1].type, TASK_ID::NONE);
  // No event touched slot 2, so it is back only because saving covers all the slots and not just
  // the one that moved.
  EXPECT_TRUE(tm->tasks[2].kind.isSameKind(K(1, 2, 0)));
  EXPECT_EQ(tm->tasks[2].target, 3);
  // Clearing removes the stored text too, or the old orders would return at the next start.
  tm->clear();
  EXPECT_FALSE(settings().has("mergetask1"));
}

}  // namespace
