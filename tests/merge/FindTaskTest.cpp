// The order and achievement search: per order kind which item the camera goes to, the
// fallbacks (ripe tree for food, box for gold, the witch for an attack), the merge counts,
// the discovery rule, fog never chosen, and the bar arrows of the achievements.
#include "IslandFixture.h"
#include "app/DailyAchievementManager.h"
#include "app/MergeTask.h"
#include "engine/sprites/FrameCache.h"

#include <algorithm>
#include <set>

namespace mergetest {
namespace {

using Items = std::vector<std::pair<pro::IntVec2, MergeKind>>;

MergeKind house(int chain, int level) { return MergeKind(MergeItemType::House, chain, level); }
MergeKind tree(int chain, int level) { return MergeKind(MergeItemType::Tree, chain, level); }
MergeKind food(int chain) { return MergeKind(MergeItemType::Food, chain, 0); }
const MergeKind kGold(MergeItemType::Gold, 0, 1);
const MergeKind kBox(MergeItemType::Box, 0, 1);
const MergeKind kBall(MergeItemType::Magicball, 0, 1);

class FindTaskTest : public IslandTest {
 protected:
  // Looks away, runs the search, lets the camera arrive; the cell it rests on, or (-1, -1)
  // when it did not move.
  pro::IntVec2 searched(const std::function<void()>& search) {
    board->focus(board->getCellPos(40, 38));
    const engine::Vec2 away = board->getCurrentFocus();
    search();
    h.advance(0.6);
    const engine::Vec2 now = board->getCurrentFocus();
    if ((now - away).length() < 1) return pro::IntVec2(-1, -1);
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c)
        if ((board->getCellPos(r, c) - now).length() < 1) return pro::IntVec2(r, c);
    return pro::IntVec2(-2, -2);  // moved, but to no cell
  }
};

TEST_F(FindTaskTest, OrdersFindTheItemsThatMoveThemOn) {
  const pro::IntVec2 none(-1, -1);
  struct Case {
    const char* name;
    Items items;
    MergeTask order;
    std::vector<pro::IntVec2> any;  // the camera ends on one of these; empty: it stays
  } cases[] = {
      {"a level-3 building finds the level-2 houses",
       {{{12, 12}, house(2, 2)}, {{12, 14}, house(2, 3)}, {{14, 12}, house(3, 2)}, {{14, 14}, house(2, 2)}},
       MergeTask(TASK_ID::MAKE_BUILDINGS, house(2, 3), 1), {{12, 12}, {14, 14}}},
      {"a magic prop finds the key below it",
       {{{12, 12}, MergeKind(MergeItemType::Unlock, 1, 2)}, {{12, 14}, MergeKind(MergeItemType::Unlock, 1, 3)}},
       MergeTask(TASK_ID::GET_MAGIC_PROPS, MergeKind(MergeItemType::Unlock, 1, 3), 1), {{12, 12}}},
      {"saving an animal finds its cage",
       {{{12, 12}, MergeKind(MergeItemType::Animal, 3, 1)}, {{15, 15}, MergeKind(MergeItemType::Cage, 3, 1)}},
       MergeTask(TASK_ID::SAVE_ANIMAL, MergeKind(MergeItemType::Animal, 3, 1), 1), {{15, 15}}},
      {"food finds its own kind", {{{12, 12}, food(2)}, {{14, 14}, tree(2, 4)}, {{15, 11}, food(3)}},
       MergeTask(TASK_ID::COLLECT_FOOD, food(2), 3), {{12, 12}}},
      {"food falls back to the ripe tree", {{{12, 12}, tree(2, 3)}, {{14, 14}, tree(2, 4)}, {{15, 11}, food(3)}},
       MergeTask(TASK_ID::COLLECT_FOOD, food(2), 3), {{14, 14}}},
      {"food with no ripe tree either", {{{12, 12}, tree(2, 3)}, {{15, 11}, food(3)}},
       MergeTask(TASK_ID::COLLECT_FOOD, food(2), 3), {}},
      {"gold finds gold", {{{12, 12}, kBox}, {{14, 14}, kGold}},
       MergeTask(TASK_ID::COLLECT_GOLD, kGold, 100), {{14, 14}}},
      {"gold falls back to a chest", {{{12, 12}, kBox}}, MergeTask(TASK_ID::COLLECT_GOLD, kGold, 100), {{12, 12}}},
      {"merges: two equal items are not enough", {{{12, 12}, tree(1, 1)}, {{12, 14}, tree(1, 1)}},
       MergeTask(TASK_ID::MERGE_OBJECTS, MergeKind(), 3), {}},
      {"merges: three are",
       {{{12, 12}, tree(1, 1)}, {{12, 14}, tree(1, 1)}, {{14, 14}, tree(1, 1)}, {{15, 15}, tree(1, 2)}},
       MergeTask(TASK_ID::MERGE_OBJECTS, MergeKind(), 3), {{12, 12}, {12, 14}, {14, 14}}},
      {"five merges: four are not enough",
       {{{12, 12}, tree(1, 1)}, {{12, 14}, tree(1, 1)}, {{14, 14}, tree(1, 1)}, {{15, 15}, tree(1, 1)}},
       MergeTask(TASK_ID::MERGE_FIVE_OBJECTS, MergeKind(), 1), {}},
      {"five merges: five are",
       {{{12, 12}, tree(1, 1)}, {{12, 14}, tree(1, 1)}, {{14, 14}, tree(1, 1)}, {{15, 15}, tree(1, 1)},
        {{16, 10}, tree(1, 1)}},
       MergeTask(TASK_ID::MERGE_FIVE_OBJECTS, MergeKind(), 1), {{12, 12}, {12, 14}, {14, 14}, {15, 15}, {16, 10}}},
      {"the witch: a ball", {{{12, 12}, kBall}}, MergeTask(TASK_ID::ATTACK_WITCH, MergeKind(), 3), {{12, 12}}},
      {"fog never: only fogged gold and no chest", {{{19, 12}, kGold}},
       MergeTask(TASK_ID::COLLECT_GOLD, kGold, 100), {}},
      {"an empty slot", {{{12, 12}, kGold}}, MergeTask(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildIsland(c.items);
    // Several runs, so a random pick outside the set would show.
    for (int run = 0; run < 6; ++run) {
      const pro::IntVec2 at = searched([&] { board->findTask(c.order); });
      if (c.any.empty()) {
        EXPECT_EQ(at, none);
      } else {
        EXPECT_NE(std::find(c.any.begin(), c.any.end(), at), c.any.end()) << at.x << "," << at.y;
      }
    }
  }
}

TEST_F(FindTaskTest, WithNoBallTheWitchSearchLooksAtTheWitch) {
  buildIsland({{{12, 12}, kGold}});
  witchTo(2);
  for (TASK_ID id : {TASK_ID::ATTACK_WITCH, TASK_ID::DEFEAT_WITCH}) {
    board->focus(board->getCellPos(12, 12));
    board->findTask(id);
    EXPECT_LT((board->getCurrentFocus() - witch()->position()).length(), 1);
  }
}

TEST_F(FindTaskTest, DiscoveryFindsWhatIsNotYetKnown) {
  buildIsland({{{12, 12}, tree(1, 1)}, {{14, 14}, MergeKind(MergeItemType::Glass, 0, 1)}},
              [](MapFixture& m) {
                m.land(9, 12, 1, false).item(9, 12, tree(3, 2));  // asleep, never seen
              });
  // The next level counts only when it has a picture, as the scene's sheets give it.
  engine::FrameCache::instance().addSheet("merge/images/atlas.plist");
  const MergeTask discover(TASK_ID::DISCOVER_NEW_ITEMS, MergeKind(), 1);
  // The level-2 tree of chain 1 is not known yet: both trees qualify.
  std::set<std::pair<int, int>> seen;
  for (int run = 0; run < 12; ++run) {
    const pro::IntVec2 at = searched([&] { board->findTask(discover); });
    seen.insert({at.x, at.y});
  }
  EXPECT_EQ(seen, (std::set<std::pair<int, int>>{{12, 12}, {9, 12}}));
  // Once the next level is known, only the sleeping one is left.
  data->setItemUnlockState(tree(1, 2), 1);
  for (int run = 0; run < 4; ++run)
    EXPECT_EQ(searched([&] { board->findTask(discover); }), pro::IntVec2(9, 12));
}

TEST_F(FindTaskTest, AchievementsSearchTheirOrderKindOrPointAtABar) {
  buildIsland({{{12, 12}, kGold}, {{14, 14}, tree(1, 1)}});
  EXPECT_EQ(searched([&] { board->findTask(DailyAchievementId::CollectGolds); }), pro::IntVec2(12, 12));
  EXPECT_EQ(searched([&] { board->findTask(DailyAchievementId::OpenGame); }), pro::IntVec2(-1, -1));
  EXPECT_TRUE(events->calls.empty());
  board->findTask(DailyAchievementId::BuyEnergy);
  board->findTask(DailyAchievementId::WatchAds);
  board->findTask(DailyAchievementId::SpendDiamond);
  EXPECT_EQ(events->calls, (std::vector<std::string>{"bar arrow 4", "bar arrow 1", "bar arrow 1"}));
  EXPECT_EQ(events->barArrows[0], events->getPowerPlusPosition());
  EXPECT_EQ(events->barArrows[1], events->getShopPosition());
}

}  // namespace
}  // namespace mergetest
