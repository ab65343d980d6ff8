// Regions and the witch: unlocking a path region or a magic island, regions without land,
// clouds and marks lifted; the witch's life table, the shown life, taps during a hit, her
// arrival during the tutorial and with full orders, and defeat through the hit's completion.
#include "IslandFixture.h"
#include "Static/Spine.h"
#include "engine/events/Touch.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Text.h"

namespace mergetest {
namespace {

class RegionWitchTest : public IslandTest {};

TEST_F(RegionWitchTest, UnlockingRegions) {
  struct Case {
    const char* name;
    int region;
    bool moveWitch;
    int regionAfter;     // the current region after it
    bool listed;         // appended to the unlocked list
    bool witchMoves;
    bool saved;
  } cases[] = {
      {"a magic island", 90, false, 1, true, false, true},
      {"the next path region", 2, false, 2, true, false, true},
      {"a region without land", 5, false, 1, false, false, false},
      {"a region without land sending the witch on", 5, true, 5, false, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildIsland({});
    const engine::Vec2 witchWas(board->state.wtposx, board->state.wtposy);
    std::remove(statePath().c_str());
    board->unlockRegion(c.region, c.moveWitch);
    EXPECT_EQ(board->state.region, c.regionAfter);
    EXPECT_EQ(board->state.unlocked.contains(c.region), c.listed);
    EXPECT_EQ(board->state.unlocked.count, c.listed ? 2 : 1);
    EXPECT_EQ(fileExists(statePath()), c.saved);
    const engine::Vec2 witchNow(board->state.wtposx, board->state.wtposy);
    if (c.witchMoves) {
      // No land in region 6: off the right edge of the island.
      EXPECT_EQ(witchNow, engine::Vec2(board->getAreaSize().width + 500, 360));
      EXPECT_EQ(board->busyCount, 1);
      h.advance(1.1);
      EXPECT_EQ(board->busyCount, 0);
      EXPECT_FALSE(board->hasWitch());
    } else {
      EXPECT_EQ(witchNow, witchWas);
      EXPECT_EQ(board->busyCount, 0);
    }
  }
}

TEST_F(RegionWitchTest, UnlockingLiftsCloudsAndMarksAndWakesTheItems) {
  buildIsland({}, [](MapFixture& m) {
    m.item(18, 12, MergeKind(MergeItemType::Cage, 2, 1));
    m.item(19, 13, MergeKind(MergeItemType::Tree, 1, 1));
  });
  MergeCell* caged = board->getCell(18, 12);
  ASSERT_NE(caged->findNode("cloud"), nullptr);
  ASSERT_NE(caged->findNode("mark"), nullptr);
  engine::RefPtr<engine::Node> cloud(caged->findNode("cloud"));
  engine::RefPtr<engine::Node> mark(caged->findNode("mark"));
  MergeItem* tree = board->getItem(19, 13);
  EXPECT_LT(tree->localZOrder(), 2 * 19);  // drawn under the fog

  board->unlockRegion(2, false);
  EXPECT_FALSE(caged->fogged);
  EXPECT_EQ(caged->findNode("cloud"), nullptr);
  EXPECT_EQ(caged->findNode("mark"), nullptr);
  EXPECT_EQ(mark->parent(), nullptr);   // at once
  EXPECT_NE(cloud->parent(), nullptr);  // fading
  EXPECT_EQ(tree->localZOrder(), 2 * 19);
  h.advance(0.4);
  EXPECT_EQ(cloud->parent(), nullptr);
  // The region's items now live: the tree counts as discovered.
  EXPECT_TRUE(data->isItemUnlocked(tree->kind));
  // Region 3 keeps its fog.
  EXPECT_TRUE(board->getCell(22, 12)->fogged);
  EXPECT_NE(board->getCell(22, 12)->findNode("cloud"), nullptr);
}

TEST_F(RegionWitchTest, TheLifeTable) {
  struct Case { int level, capacity; } cases[] = {
      {0, 0}, {1, 10}, {2, 10}, {7, 500}, {17, 35000}, {18, 4500}, {19, 35000}, {31, 250000},
      {32, 250000}, {60, 250000}};
  for (const Case& c : cases) EXPECT_EQ(Witch::capacityOf(c.level), c.capacity) << c.level;

  buildIsland({});
  witchTo(2);
  EXPECT_EQ(witch()->level, 1);
  EXPECT_EQ(witch()->life, 10);
  // Damage beyond her last point is taken from the next level's life.
  witch()->setLife(-7);
  witch()->increseLevel();
  EXPECT_EQ(witch()->level, 2);
  EXPECT_EQ(witch()->life, 3);
}

TEST_F(RegionWitchTest, BelowZeroTheLabelShowsZeroAndTheBarIsEmpty) {
  buildIsland({});
  witchTo(2);
  witch()->onHit(4);
  EXPECT_EQ(witch()->progressLabel->string(), "6/10");
  EXPECT_FLOAT_EQ(witch()->bar->percent(), 60);
  witch()->setLife(-25);
  EXPECT_EQ(witch()->life, -25);
  EXPECT_EQ(witch()->progressLabel->string(), "0/10");
  EXPECT_FLOAT_EQ(witch()->bar->percent(), 0);
  EXPECT_EQ(witch()->levelLabel->string(), "1");
}

TEST_F(RegionWitchTest, CloudsOverHerRegionThinWithHerLife) {
  buildIsland({});
  witchTo(2);
  engine::Node* cloud = board->getCell(19, 12)->findNode("cloud");
  ASSERT_NE(cloud, nullptr);
  witch()->setLife(10);
  EXPECT_EQ(cloud->opacity(), 255);
  witch()->setLife(5);
  EXPECT_EQ(cloud->opacity(), 127 + 64);
  witch()->setLife(-3);
  EXPECT_EQ(cloud->opacity(), 127);
  EXPECT_EQ(board->getCell(22, 12)->findNode("cloud")->opacity(), 255);  // not her region
}

TEST_F(RegionWitchTest, ATapDuringTheHitDoesNothing) {
  buildIsland({});
  witchTo(2);
  witch()->onHit(3);
  EXPECT_TRUE(witch()->busy);
  EXPECT_FALSE(witch()->onClick());
  EXPECT_EQ(witch()->skeleton->getState()->current(0)->animationName(), "attack");
  EXPECT_FALSE(witch()->tip->isVisible());
  h.advance(1.0);
  EXPECT_FALSE(witch()->busy);
  EXPECT_TRUE(witch()->tip->isVisible());  // she talks after the hit
  EXPECT_EQ(witch()->skeleton->getState()->current(0)->animationName(), "idle");
  // Once free, a tap plays "clicked" and then she talks again.
  witch()->showTip(false);
  EXPECT_FALSE(witch()->onClick());
  EXPECT_EQ(witch()->skeleton->getState()->current(0)->animationName(), "clicked");
  h.advance(0.6);
  EXPECT_TRUE(witch()->tip->isVisible());
  h.advance(3.6);
  EXPECT_FALSE(witch()->tip->isVisible());
}

TEST_F(RegionWitchTest, ATouchOnHerBodyPicksHer) {
  buildIsland({});
  witchTo(2);
  engine::Touch* touch = engine::Touch::at(witch()->parent()->toWorld(witch()->position()));
  EXPECT_EQ(board->getSelectedItem(touch, false, true), witch());
  engine::Touch* far = engine::Touch::at(witch()->parent()->toWorld(witch()->position() + engine::Vec2(400, 0)));
  EXPECT_NE(board->getSelectedItem(far, false, true), witch());
}

TEST_F(RegionWitchTest, ArrivalAtTheTutorialStepMovesTheTutorialOnAndDealsNothing) {
  buildIsland({});
  witchTo(2);
  board->state.region = 2;
  events->calls.clear();
  data->tutorialStep = TutorialStep::AttackWitch;
  witchTo(3);
  EXPECT_EQ(data->tutorialStep, TutorialStep::WitchRetreat);
  EXPECT_EQ(events->count("tutorial 14"), 1);
  EXPECT_EQ(events->count("new region 2"), 0);
  EXPECT_EQ(events->count("new order 0"), 0);
  EXPECT_EQ(TaskManager::getInstance()->getValidTaskCount(), 0);
}

TEST_F(RegionWitchTest, ArrivalTellsWhatTheFreedRegionHoldsAndDealsAnOrderWhenRoomIsLeft) {
  struct Case { int openOrders; bool dealt; } cases[] = {{0, true}, {2, true}, {3, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.openOrders);
    buildIsland({}, [](MapFixture& m) {
      m.item(18, 11, MergeKind(MergeItemType::Cage, 3, 1));
      m.item(19, 12, MergeKind(MergeItemType::Cage, 4, 1));
      m.castle(18, 14, 2);
    });
    TaskManager* tasks = TaskManager::getInstance();
    for (auto& t : tasks->tasks) t = MergeTask();
    for (int i = 0; i < c.openOrders; ++i)
      tasks->tasks[i] = MergeTask(TASK_ID::USE_WANDS, MergeKind(), 3);
    witchTo(2);
    board->unlockRegion(2, false);
    events->calls.clear();
    witchTo(3);
    EXPECT_EQ(events->count("new region 2"), 1);
    EXPECT_EQ(events->count("region cage 3"), 1);  // the first cage in scan order
    EXPECT_EQ(events->count("region castle 2"), 1);
    EXPECT_EQ(tasks->getValidTaskCount(), c.dealt ? c.openOrders + 1 : 3);
    EXPECT_EQ(events->count("new order " + std::to_string(c.openOrders)), c.dealt ? 1 : 0);
  }
}

// A flight sent while the last one is under way replaces it: she lands once, where the new one
// goes, and the board is free again after it.
TEST_F(RegionWitchTest, AFlightSentMidwayReplacesTheOneUnderWay) {
  buildIsland({});
  witchTo(2);
  const int level = witch()->level;
  board->moveWitch(3);
  h.advance(0.4);
  board->moveWitch(3);
  EXPECT_GE(board->busyCount, 1);
  h.advance(1.1);
  EXPECT_EQ(board->busyCount, 0);
  EXPECT_EQ(witch()->position(), board->state.getRegionCenterPos(3));
  EXPECT_EQ(witch()->level, level + 1);
}

TEST_F(RegionWitchTest, DefeatComesWithTheEndOfTheHitAndSendsHerOn) {
  buildIsland({});
  witchTo(2);
  witch()->onHit(12);
  EXPECT_EQ(board->state.region, 1);  // not yet: the hit plays first
  EXPECT_TRUE(board->getCell(19, 12)->fogged);
  h.advance(0.9);
  EXPECT_EQ(board->state.region, 2);
  EXPECT_FALSE(board->getCell(19, 12)->fogged);
  EXPECT_TRUE(board->state.unlocked.contains(2));
  const engine::Vec2 centre3 = board->state.getRegionCenterPos(3);
  EXPECT_EQ(engine::Vec2(board->state.wtposx, board->state.wtposy), centre3);
  EXPECT_EQ(board->busyCount, 1);
  h.advance(1.1);
  EXPECT_EQ(board->busyCount, 0);
  EXPECT_EQ(witch()->position(), centre3);
  EXPECT_EQ(witch()->level, 2);
  EXPECT_EQ(witch()->life, 10 - 2);  // the two points beyond her last are carried over
  // The saved state has her and the region.
  const std::string saved = readFile(statePath());
  EXPECT_NE(saved.find("\"wtlevel\":2,\"wtlife\":8"), std::string::npos);
}

}  // namespace
}  // namespace mergetest
