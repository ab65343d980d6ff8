// The merge scene with the board built from its island map: the catch-up after time away,
// the background save, and a map the scene refuses.
#include <gtest/gtest.h>

#include "MergeSceneFixture.h"
#include "app/GameApplication.h"

using namespace mergetest;

namespace {

// In the small island these stand for the two states a cell can be in: the gold is the item
// expected to be awake, the diamond the grey one that sleeps.
const MergeKind kGold(MergeItemType::Gold, 0, 1);
const MergeKind kDiamond(MergeItemType::Diamond, 0, 1);

// Compares exactly, so it suits values a float holds without rounding, such as 100; updates of
// other lengths are not counted.
int countOf(const std::vector<float>& v, float x) {
  int n = 0;
  for (float f : v) n += f == x;
  return n;
}

}  // namespace

TEST_F(SceneTest, AForegroundAfterAHundredSecondsReplaysThemOnceOnActiveItems) {
  start(smallIsland().toJson());
  MergeGameScene* scene = showScene();
  ASSERT_NE(scene->getBoard(), nullptr);
  auto active = callsOf(kGold), asleep = callsOf(kDiamond);
  ASSERT_TRUE(active && asleep);

  // Leaving notes the time and returning uses it up, so the clock must move between the two calls.
  // The 100 seconds arrive as one update of 100, not as many small ones.
  scene->onEnterBackground();
  h->clock().advanceWall(100);
  scene->onEnterForeground();
  EXPECT_EQ(countOf(active->updates, 100.0f), 1);
  EXPECT_TRUE(asleep->updates.empty()) << "a grey item sleeps through it";
  // Only once: a second foreground has no leave time.
  scene->onEnterForeground();
  EXPECT_EQ(countOf(active->updates, 100.0f), 1);
}

TEST_F(SceneTest, TheBackgroundStepSavesTheBoard) {
  start(smallIsland().toJson());
  MergeGameScene* scene = showScene();
  ASSERT_NE(scene->getBoard(), nullptr);
  // With any earlier file gone, the one found below can only come from enterBackground().
  std::remove(statePath().c_str());
  GameApplication app;
  // Moves the clock off the time the scene was shown, so a stale save time would fail the lasttime
  // check.
  h->clock().advanceWall(30);
  app.enterBackground();
  ASSERT_TRUE(fileExists(statePath()));
  MergeGameState written;
  written.initWithInfo(*smallIsland().info);
  ASSERT_TRUE(written.fromJson(readFile(statePath()), nullptr));
  EXPECT_EQ(written.items[21][11].type, MergeItemType::Gold);
  EXPECT_EQ(written.lasttime, engine::unixTime());
  app.enterForeground();
}

TEST_F(SceneTest, ARefusedMapGivesASceneWithoutABoardAndTheSavedFileStays) {
  start("{\"map\": [[1, 2]]}");
  // This text is not JSON, and loading such a file would move it aside to a .bad name. Finding it
  // unchanged at the end shows that the scene neither loaded nor saved over it.
  writeFile(statePath(), "the player's board");
  MergeGameScene* scene = showScene();
  EXPECT_EQ(scene->getBoard(), nullptr);
  EXPECT_TRUE(h->log().contains("no board"));
  GameApplication app;
  app.enterBackground();
  app.enterForeground();
  EXPECT_EQ(readFile(statePath()), "the player's board");
}

TEST_F(SceneTest, RewardsForTheCountersArriveWithTheLastIcon) {
  start(smallIsland().toJson());
  MergeGameScene* scene = showScene();
  MergeGameData* data = MergeGameData::getInstance();
  // 250 gold flies as 10 icons, while the small amounts give one icon per unit. The counter is
  // held by pointer, so each check reads its current value.
  const struct {
    MergeBonusType type;
    int amount;
    const int32_t* counter;
    size_t icons;
  } cases[] = {{MergeBonusType::Gold, 250, &data->goldCount, 10},
               {MergeBonusType::Diamonds, 5, &data->diamondCount, 5},
               {MergeBonusType::Energy, 3, &data->powerCount, 3},
               {MergeBonusType::Experience, 2, &data->expCount, 2}};
  engine::Node* layer = scene->getEffectLayer(false);
  ASSERT_NE(layer, nullptr);
  for (const auto& t : cases) {
    SCOPED_TRACE(static_cast<int>(t.type));
    const int before = *t.counter;
    scene->addBonusWithEffect(t.type, t.amount, engine::Vec2(100, 100), false);
    EXPECT_EQ(layer->childCount(), t.icons);
    EXPECT_EQ(*t.counter, before) << "nothing is added before the icons land";
    h->advance(0.5);
    EXPECT_EQ(*t.counter, before) << "still in flight";
    h->advance(0.5);
    EXPECT_EQ(*t.counter, before + t.amount);
    EXPECT_EQ(layer->childCount(), 0u) << "the icons are gone";
  }
  int arrived = 0;
  // A flight of no icons adds no node and never calls back; if it did, arrived would be 2 after
  // the next flight.
  scene->addCollectEffect("merge/images/ui/UI_icon_gold.png", 0, {}, {}, [&] { ++arrived; }, true);
  EXPECT_EQ(scene->getEffectLayer(true)->childCount(), 0u);
  scene->addCollectEffect("merge/images/ui/UI_icon_gold.png", 3, {}, {}, [&] { ++arrived; }, true);
  h->advance(1);
  EXPECT_EQ(arrived, 1) << "once, for the last one; nothing for the flight of none";
  // A picture missing from the sheets still flies (as a stand-in), so the reward lands.
  scene->addCollectEffect("merge/images/ui/no_such_icon.png", 2, {}, {}, [&] { ++arrived; }, true);
  EXPECT_EQ(scene->getEffectLayer(true)->childCount(), 2u);
  h->advance(1);
  EXPECT_EQ(arrived, 2);
}
