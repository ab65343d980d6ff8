// Food, gold, diamonds, magic balls and wands: what each pays and when, the ball's damage
// and single flight, a ball with nobody to throw at, and the wand that becomes a permanent
// wand once, also across a reopened board.
#include "IslandFixture.h"
#include "engine/particles/ParticleSystem.h"
#include "merge/items/CollectMergeItems.h"

namespace mergetest {
namespace {

// Taps each kind of collectable and compares the player's data with what it was before. Gold and
// diamonds pay inside the tap, while food and wands count only when their flight ends, so those
// tests advance the clock to either side of the arrival. A thrown ball or a flying wand holds the
// board through busyCount, which must return to 0. Items that leave their cell in flight are kept
// alive by a reference of the test's own when they are looked at afterwards.
MergeKind ball(int level) { return MergeKind(MergeItemType::Magicball, 0, level); }

class CollectItemsTest : public IslandTest {
 protected:
  // Counts only particle systems lying directly on the top layer, which is where a ball leaves its
  // bursts.
  int trails() const {
    int n = 0;
    for (const auto& c : board->topLayer->children()) n += dynamic_cast<engine::ParticleSystem*>(c.get()) != nullptr;
    return n;
  }
};

TEST_F(CollectItemsTest, PaysAndDamageByLevel) {
  // The pay triples with each level and the damage is ten times the pay: level 4 pays 27 and hits
  // for 270.
  struct Case { int level, pay, damage; } cases[] = {
      {1, 1, 10}, {2, 3, 30}, {3, 9, 90}, {4, 27, 270}, {5, 81, 810}, {7, 729, 7290}};
  for (const Case& c : cases) {
    EXPECT_EQ(getCurrencyPay(c.level), c.pay) << c.level;
    EXPECT_EQ(getMagicballDamage(c.level), c.damage) << c.level;
  }
  // The percent scales the damage and fractions are dropped: level 1 at 125 percent is 12.5 and
  // hits for 12, level 2 at 133 percent is 39.9 and hits for 39.
  struct Hit { int level, percent, hit; } hits[] = {{3, 150, 135}, {3, 100, 90}, {1, 125, 12}, {2, 133, 39}};
  for (const Hit& c : hits) EXPECT_EQ(getMagicballHit(c.level, c.percent), c.hit) << c.level << " " << c.percent;
}

TEST_F(CollectItemsTest, CurrenciesPayAtOnceAndStopMergingAtSeven) {
  buildIsland({{{13, 12}, MergeKind(MergeItemType::Diamond, 0, 7)},
               {{13, 14}, MergeKind(MergeItemType::Gold, 0, 6)},
               {{14, 14}, MergeKind(MergeItemType::Gold, 0, 7)}});
  auto* diamond = at<DiamondMergeItem>(13, 12);
  auto* gold6 = at<GoldMergeItem>(13, 14);
  ASSERT_NE(diamond, nullptr);
  ASSERT_NE(gold6, nullptr);
  EXPECT_FALSE(diamond->isMergable());
  EXPECT_TRUE(gold6->isMergable());
  EXPECT_FALSE(at<GoldMergeItem>(14, 14)->isMergable());
  const int diamonds = data->diamondCount, gold = data->goldCount;
  EXPECT_TRUE(diamond->onClick());
  // Level 7 pays 3 to the sixth power, 729. It can still be collected though it no longer merges.
  EXPECT_EQ(data->diamondCount, diamonds + 729);
  EXPECT_EQ(board->getItem(13, 12), nullptr);
  EXPECT_TRUE(gold6->onClick());
  EXPECT_EQ(data->goldCount, gold + 243);
  EXPECT_EQ(board->getItem(13, 14), nullptr);
}

TEST_F(CollectItemsTest, FoodCountsWhenItArrivesNotAtTheTap) {
  buildIsland({{{13, 13}, MergeKind(MergeItemType::Food, 4, 0)}});
  auto* food = at<FoodMergeItem>(13, 13);
  ASSERT_NE(food, nullptr);
  // The cell lets go of the food at the tap, so without this reference the checks on its parent
  // could read a deleted item.
  engine::RefPtr<FoodMergeItem> held(food);
  const int before = data->foodCounts[3];
  EXPECT_TRUE(food->onClick());
  EXPECT_EQ(board->getItem(13, 13), nullptr);  // the cell is free at once
  // The two advances bracket the arrival: at 0.65 s the food is still flying and uncounted, by
  // 0.71 s it has been counted and removed.
  h.advance(0.65);
  EXPECT_EQ(data->foodCounts[3], before);
  EXPECT_NE(food->parent(), nullptr);
  h.advance(0.06);
  EXPECT_EQ(data->foodCounts[3], before + 1);
  EXPECT_EQ(food->parent(), nullptr);
}

TEST_F(CollectItemsTest, FoodDuringTheTutorialPointsOnOrMovesOn) {
  buildIsland({{{13, 12}, MergeKind(MergeItemType::Food, 1, 0)},
               {{13, 14}, MergeKind(MergeItemType::Food, 1, 0)}});
  data->tutorialStep = TutorialStep::CollectFood;
  // No frame is stepped, so the tutorial moves on at the tap itself, although the food is counted
  // later.
  at<FoodMergeItem>(13, 12)->onClick();
  EXPECT_EQ(data->tutorialStep, TutorialStep::CollectAllFood);
  EXPECT_EQ(events->count("tutorial 10"), 1);
  at<FoodMergeItem>(13, 14)->onClick();
  EXPECT_EQ(data->tutorialStep, TutorialStep::CollectAllFood);  // the board moves it on
  // The step's script runs a second time while the step number stays the same.
  EXPECT_EQ(events->count("tutorial 10"), 2);
}

TEST_F(CollectItemsTest, ABallFliesOnceHitsByThePercentAndFreesTheBoard) {
  buildIsland({{{13, 13}, ball(3)}});
  witchTo(2);
  witch()->setLevel(5);  // 200 more, so she stands the hit
  const int life = witch()->life;
  // A level 3 ball does 90, and 90 at 150 percent is the 135 taken off her life below.
  data->magicPercent = 150;
  auto* b = at<MagicballMergeItem>(13, 13);
  ASSERT_NE(b, nullptr);
  engine::RefPtr<MagicballMergeItem> held(b);
  EXPECT_FALSE(b->onClick());
  EXPECT_TRUE(b->thrown);
  EXPECT_EQ(board->busyCount, 1);
  EXPECT_FALSE(b->onClick());  // a second tap in flight
  // Were the second tap to throw again, the count would be 2 and the board would be held twice for
  // one ball.
  EXPECT_EQ(board->busyCount, 1);
  h.step(3);
  EXPECT_GT(trails(), 0);  // a row of bursts behind it
  // Bounded at 300 frames, so a flight that never ends fails the next check instead of hanging the
  // test.
  for (int i = 0; i < 300 && board->busyCount > 0; ++i) h.step();
  EXPECT_EQ(board->busyCount, 0);
  EXPECT_EQ(witch()->life, life - 135);
  EXPECT_EQ(board->getItem(13, 13), nullptr);
  EXPECT_EQ(b->parent(), nullptr);
  EXPECT_NE(readFile(statePath()).find("\"wtlife\":" + std::to_string(life - 135)), std::string::npos);
  h.advance(2);
  EXPECT_EQ(trails(), 0);  // each burst removed itself when it had played
}

TEST_F(CollectItemsTest, WithNoWitchOnTheIslandABallIsSpent) {
  // A level of 0 leaves the witch's level alone; the last row raises it to the top, where the ball
  // finds no target even though she is there.
  struct Case { const char* name; bool flownOff; int level; } cases[] = {
      {"before she came", false, 0}, {"after she flew off the edge", true, 0},
      {"a witch too strong", false, gWitchTopLevel}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    buildIsland({{{13, 13}, ball(2)}});
    if (c.flownOff) witchTo(9);
    if (c.level) {
      witchTo(2);
      witch()->level = c.level;
    }
    // Read after she has been moved and her level set, so only the ball could change it.
    const int life = witch()->life;
    std::remove(statePath().c_str());
    auto* b = at<MagicballMergeItem>(13, 13);
    EXPECT_TRUE(b->onClick());  // used: the board saves
    EXPECT_EQ(board->getItem(13, 13), nullptr);
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(witch()->life, life);
  }
}

TEST_F(CollectItemsTest, AWandBecomesOnePermanentWandThatAReopenKeeps) {
  // Kept as a function because the reopened board is built from the same map, which offers the
  // wand again.
  auto map = [](MapFixture& m) { m.item(13, 13, MergeKind(MergeItemType::Wand, 0, 1)); };
  buildIsland({}, map);
  const int total = data->wandTotal;
  EXPECT_EQ(board->busyCount, 1);  // it leaves as it lands
  // A second wake must not start a second flight, which would hold the board twice and pay two
  // wands.
  at<WandMergeItem>(13, 13)->onStartLife();  // woken again while it flies
  EXPECT_EQ(board->busyCount, 1);
  const std::string wand = std::to_string(MergeItemInfo(MergeKind(MergeItemType::Wand, 0, 1)).getNumber());
  // While the wand flies it is still in the save, so closing the game at this point does not lose
  // it.
  EXPECT_NE(readFile(statePath()).find(wand), std::string::npos);
  h.advance(0.75);
  // Saved on arrival: a kill now finds no wand item to give a second wand.
  EXPECT_EQ(readFile(statePath()).find(wand), std::string::npos);
  EXPECT_EQ(board->busyCount, 0);
  EXPECT_EQ(data->wandTotal, total + 1);
  EXPECT_EQ(board->getItem(13, 13), nullptr);
  buildEvents({}, [&](MapFixture& m) { addRegions(m); map(m); }, false);
  // Longer than the 0.75 s in which the first wand arrived, so a second one would have been
  // counted by now.
  h.advance(1);
  EXPECT_EQ(board->getItem(13, 13), nullptr);
  EXPECT_EQ(data->wandTotal, total + 1);
}

}  // namespace
}  // namespace mergetest
