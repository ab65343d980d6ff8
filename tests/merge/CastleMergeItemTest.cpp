// Castles: stars and bars from the score, eating (one dialog however many stars a score
// jumps, nothing at three stars), the output cycle and its payment from any cell, the grey
// inactive castle, reloads, the first piece that switches it on, and feeding by a drop.
#include "ItemEventFixture.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/ProgressTimer.h"
#include "merge/items/HouseMergeItem.h"
#include "merge/items/ItemPanels.h"

namespace mergetest {
namespace {

// Works one castle of four cells through its life: score turns into stars, bars and house weights,
// food for it comes from onEat, time from onUpdate, and a finished cycle is paid out by a tap. The
// cell (11, 12) holds the master, which keeps score and timer; the other three pass what happens
// to them on to it. Results are read from the castle, from the player's data and from the board's
// per-chain arrays, where chain 1 sits at index 0. Amounts are compared with values taken just
// before the action, because the data carries over within a test.
constexpr int kChain = 1;  // thresholds 50, 150, 250; castle level 6

class CastleTest : public ItemEventTest {
 protected:
  // The sheets go into the frame cache before a test builds its island, so that pictures looked up
  // by name during the build can be found.
  CastleTest() {
    for (const char* sheet : {"merge/images/atlas.plist", "merge/images/atlas_ui.plist",
                              "merge/images/ui.plist", "merge/images/bg.plist",
                              "merge/images/effect.plist"})
      engine::FrameCache::instance().addSheet(sheet);
  }
  // A chain-1 castle with its master at (11, 12), switched on or not.
  MergeBoard* buildCastle(bool active, const std::vector<std::pair<pro::IntVec2, MergeKind>>& items = {}) {
    // The castle is laid switched off first; for an active one the master is then placed again
    // with a last value of 1, the kind's extra, which marks it as switched on.
    return buildEvents(items, [active](MapFixture& m) {
      m.castle(11, 12, kChain);
      if (active) m.item(11, 12, MergeKind(MergeItemType::House, kChain, 6, 1));
    });
  }
  CastleMergeItem* castle() const { return at<CastleMergeItem>(11, 12); }
  std::vector<float> bars() const {
    std::vector<float> out;
    // A missing bar reads -1, so it cannot pass for an empty bar at 0.
    for (engine::ProgressTimer* b : castle()->starBars) out.push_back(b ? b->percentage() : -1);
    return out;
  }
  bool tipShown() const { return castle()->resultTip && castle()->resultTip->isVisible(); }
  // The four cells of the castle.
  std::vector<pro::IntVec2> cells() const {
    // The master goes in first and the other cells are appended after it, so indexes 1 to 3 are
    // parts; tests that need a part rely on this.
    pro::List<pro::IntVec2> parts;
    parts.add(pro::IntVec2(11, 12));
    MergeGrid<MergeCell, MergeItem>::getBigSlavePositions(pro::IntVec2(11, 12), parts);
    return std::vector<pro::IntVec2>(parts.begin(), parts.end());
  }
};

TEST_F(CastleTest, TheScoreGivesStarsBarsAndHouseWeights) {
  buildCastle(true);
  // Each star has its own threshold, so the totals are 50, 200 and 450. A score of 120 gives one
  // star with 120 - 50 = 70 left, and 70 of 150 fills the second bar to 46.667 percent. At 449 the
  // rest is 249 of 250, or 99.6 percent. Past 450 the rest keeps growing but the stars stay at
  // three.
  struct Case {
    int score, stars, rest;
    float bar1, bar2, bar3;
    int weight;
  } cases[] = {
      {0, 0, 0, 0, 0, 0, 100},         {49, 0, 49, 98, 0, 0, 100},
      {120, 1, 70, 100, 46.667f, 0, 70}, {200, 2, 0, 100, 100, 0, 30},
      {449, 2, 249, 100, 100, 99.6f, 30}, {450, 3, 0, 100, 100, 100, 0},
      {900, 3, 450, 100, 100, 100, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    castle()->setScore(c.score);
    castle()->refreshStars();
    // Starts at -1, which no row expects, so a rest that was not written would show.
    int rest = -1;
    EXPECT_EQ(castle()->getStar(&rest), c.stars);
    EXPECT_EQ(rest, c.rest);
    const std::vector<float> b = bars();
    EXPECT_NEAR(b[0], c.bar1, 0.01f);
    EXPECT_NEAR(b[1], c.bar2, 0.01f);
    EXPECT_NEAR(b[2], c.bar3, 0.01f);
    EXPECT_EQ(board->castleStars[0], c.stars);
    EXPECT_EQ(board->houseWeights[0], c.weight);
    // Compared by address: the castle must hand out the table's own record for its star count, and
    // the table therefore needs a record for 0 stars as well as for 3.
    EXPECT_EQ(&castle()->getCastleStepParam(), &gCastleParams[0].steps[c.stars]);
  }
  EXPECT_TRUE(castle()->stars->isVisible());
  EXPECT_EQ(castle()->stars->parent(), board->panelLayer);  // drawn above the items
}

TEST_F(CastleTest, EatingAddsScoreOneDialogPerJumpAndNothingAtThreeStars) {
  buildCastle(true);
  const int magic = data->magicPercent;
  // A piece is worth 3 to the power of its level less one, so level 4 gives 27, still short of the
  // first star at 50.
  castle()->onEat(4);  // 27
  EXPECT_EQ(castle()->getScore(), 27);
  EXPECT_EQ(events->count("castle star 1"), 0);
  castle()->onEat(6);  // 243: 270 jumps over the first two thresholds
  EXPECT_EQ(castle()->getScore(), 270);
  EXPECT_EQ(castle()->getStar(nullptr), 2);
  EXPECT_EQ(events->count("castle star 1"), 1);
  EXPECT_EQ(data->magicPercent - magic, 30);  // the final record's percent only
  // Closing the dialog pays the star bonus of the record in force.
  const int gold = data->goldCount, diamonds = data->diamondCount, energy = data->powerCount;
  // The recorded callback stands in for the player closing the dialog. The bonus is paid there and
  // not while eating, so the amounts before it are taken after onEat.
  ASSERT_TRUE(events->starUpClose);
  events->starUpClose(0);
  EXPECT_EQ(data->goldCount - gold, 50);
  EXPECT_EQ(data->diamondCount - diamonds, 20);
  EXPECT_EQ(data->powerCount - energy, 25);

  // 450 is exactly the third star, the point from which pieces no longer add anything.
  castle()->setScore(450);
  castle()->onEat(6);
  EXPECT_EQ(castle()->getScore(), 450);
  EXPECT_EQ(events->count("castle star 1"), 1);
  // A part feeds the master.
  castle()->setScore(0);
  dynamic_cast<CastleMergeItem*>(board->getItem(cells()[3].x, cells()[3].y))->onEat(1);
  EXPECT_EQ(castle()->getScore(), 1);
}

TEST_F(CastleTest, AFinishedCyclePaysFromAnyOfItsCells) {
  buildCastle(true);
  // Half a second short of the 14400 second cycle. The update answers true while time is running
  // and false once the result waits.
  EXPECT_TRUE(castle()->onUpdate(14399.5f));
  EXPECT_FALSE(tipShown());
  // A tap before the end pays nothing and opens the upgrade dialog instead.
  EXPECT_FALSE(castle()->onClick());
  EXPECT_EQ(events->count("castle upgrade 1"), 1);
  EXPECT_TRUE(castle()->onUpdate(0.5f));
  EXPECT_TRUE(tipShown());
  EXPECT_EQ(castle()->kind.timer, 14400);
  EXPECT_FALSE(castle()->onUpdate(100));  // waits for the collection

  int trees = 0;
  for (const pro::IntVec2& cell : cells()) {
    SCOPED_TRACE(testing::Message() << cell.x << "," << cell.y);
    // Every collection sets the timer back to 0, so each cell needs a finished cycle of its own.
    castle()->forceResult();
    const int gold = data->goldCount, diamonds = data->diamondCount;
    MergeItem* piece = board->getItem(cell.x, cell.y);
    ASSERT_NE(piece, nullptr);
    EXPECT_TRUE(piece->onClick());
    h.advance(0.5);
    EXPECT_EQ(data->goldCount - gold, 30);
    EXPECT_EQ(data->diamondCount - diamonds, 4);
    EXPECT_EQ(castle()->kind.timer, 0);
    EXPECT_FALSE(tipShown());
    // Earlier trees stay on the island, so the total must equal the number of collections: 1, 2,
    // 3, then 4.
    trees += 1;
    const std::vector<MergeKind> got = kindsOf(MergeItemType::Tree);
    EXPECT_EQ(static_cast<int>(got.size()), trees);
    for (const MergeKind& k : got) EXPECT_EQ(k, MergeKind(MergeItemType::Tree, kChain, 1));
  }
}

TEST_F(CastleTest, AnInactiveCastleIsGreyRunsNoCycleAndOpensTheUnlockDialog) {
  buildCastle(false);
  EXPECT_FALSE(castle()->isActive());
  EXPECT_FALSE(castle()->stars->isVisible());
  // Longer than a whole cycle, so a timer that ran at all would show.
  EXPECT_FALSE(castle()->onUpdate(20000));
  EXPECT_EQ(castle()->kind.timer, 0);
  EXPECT_FALSE(castle()->onClick());
  EXPECT_EQ(events->count("castle unlock 1"), 1);
  // A drag keeps hidden stars hidden.
  castle()->onStartMoving();
  castle()->onEndMoving();
  EXPECT_FALSE(castle()->stars->isVisible());
}

TEST_F(CastleTest, ADragHidesTheStarsAndTheLandingShowsThem) {
  buildCastle(true);
  // The drag is reported to a part, while the stars belong to the master, so the part has to pass
  // it on.
  MergeItem* part = board->getItem(cells()[2].x, cells()[2].y);
  part->onStartMoving();
  EXPECT_FALSE(castle()->stars->isVisible());
  part->onEndMoving();
  EXPECT_TRUE(castle()->stars->isVisible());
}

TEST_F(CastleTest, ScoreAndAFinishedCycleSurviveAReload) {
  buildCastle(true);
  // 77 is 50 for the first star and 27 towards the second, hence the one star expected after the
  // reload.
  castle()->setScore(77);
  castle()->forceResult();
  board->saveState(true);
  MapFixture map;
  for (int r = 10; r <= 16; ++r)
    for (int c = 10; c <= 16; ++c) map.land(r, c, 1);
  // The map lays the castle switched off, so its active state, score and timer can only have come
  // from the save.
  map.castle(11, 12, kChain);
  reload(map);
  ASSERT_NE(castle(), nullptr);
  EXPECT_TRUE(castle()->isActive());
  EXPECT_EQ(castle()->getScore(), 77);
  EXPECT_EQ(castle()->kind.timer, 14400);
  EXPECT_TRUE(tipShown());
  EXPECT_EQ(board->castleStars[0], 1);
}

TEST_F(CastleTest, TheFirstPieceSwitchesTheCastleOnAndTheNextIsEaten) {
  const MergeKind house5(MergeItemType::House, kChain, 5);
  // The two columns of three are kept apart by the empty column 13, so each round finds exactly
  // three candidates.
  buildCastle(false, {{{14, 12}, house5}, {{15, 12}, house5}, {{16, 12}, house5},
                      {{14, 14}, house5}, {{15, 14}, house5}, {{16, 14}, house5}});
  const int magic = data->magicPercent;
  for (int round = 0; round < 2; ++round) {
    const int c = round == 0 ? 12 : 14;
    for (int r = 14; r <= 16; ++r) at<HouseMergeItem>(r, c)->activate();
    // Sets by hand what a drag would: the candidates are gathered from the dragged and hovered
    // houses, so both must be set before the call, and the merge uses the list found.
    board->draggedItem = board->getItem(14, c);
    board->hoverItem = board->getItem(15, c);
    board->getCandidateItems();
    ASSERT_EQ(board->candidateItems.count, 3);
    board->mergeItems();
    // The merge consumes these houses, so the board must not keep pointing at them.
    board->draggedItem = nullptr;
    board->hoverItem = nullptr;
    h.advance(3);  // the gather, the result and the piece's flight
    EXPECT_EQ(board->busyCount, 0);
  }
  EXPECT_TRUE(castle()->isActive());
  EXPECT_EQ(castle()->kind.extra, 1);
  EXPECT_TRUE(data->castleActivated[0]);
  EXPECT_EQ(events->count("castle completed 1"), 1);
  EXPECT_EQ(data->magicPercent - magic, 10 + 30);  // switched on at 0 stars, then 2 stars
  // Only the second piece scores, 243 for level 6; the first was spent on switching the castle on.
  // 243 passes 50 and 200, so two stars come with one dialog.
  EXPECT_EQ(castle()->getScore(), 243);
  EXPECT_EQ(events->count("castle star 1"), 1);
  EXPECT_EQ(kindsOf(MergeItemType::House).size(), 4u);  // only the castle's cells
}

TEST_F(CastleTest, HoldingAnActiveHouseLightsTheCastleAndDroppingItOnAPartFeedsIt) {
  buildCastle(true, {{{15, 12}, MergeKind(MergeItemType::House, kChain, 2)}});
  HouseMergeItem* house = at<HouseMergeItem>(15, 12);
  ASSERT_TRUE(house->isActive());
  const engine::Vec2 from = board->getCellWorldPos(15, 12);
  const engine::Vec2 to = board->getCellWorldPos(cells()[3].x, cells()[3].y);
  h.touchDown(0, from);
  // The board must handle the touch before the finger moves; holding the house is already enough
  // to light the castle.
  h.step();
  ASSERT_EQ(board->fedCastle, castle());
  ASSERT_NE(castle()->eatingMark, nullptr);
  EXPECT_TRUE(castle()->eatingMark->isVisible());
  // Moves in eight steps with a frame after each, so the board sees a drag across the cells and
  // not a jump to the target.
  for (int i = 1; i <= 8; ++i) {
    h.touchMove(0, from + (to + engine::Vec2(0, 12) - from) * (i / 8.0f));
    h.step();
  }
  h.touchUp(0, to + engine::Vec2(0, 12));
  h.advance(0.5);
  // A level 2 house is worth 3, and dropping it on a part credits the master.
  EXPECT_EQ(castle()->getScore(), 3);
  EXPECT_EQ(board->getItem(15, 12), nullptr);
  EXPECT_FALSE(castle()->eatingMark->isVisible());
  EXPECT_EQ(board->fedCastle, nullptr);
}

}  // namespace
}  // namespace mergetest
