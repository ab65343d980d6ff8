// Dandelions: waves only from region 4 and one per catch-up however long, the special one
// last in a wave, a tap's tree on the nearest cell or in a bubble, the special one's
// rewards, and the touch: held it stops, dragged it follows, let go it drifts on, destroyed
// in the hold it leaves the touch clean.
#include "IslandFixture.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/Dandelion.h"

namespace mergetest {
namespace {

class DandelionTest : public IslandTest {
 protected:
  // A dandelion whose drop point (240 below it) is the cell's centre.
  Dandelion* dandelionOver(int row, int col, DandelionType type) {
    Dandelion* d = Dandelion::create();
    d->initWithBoard(board, type);
    const engine::Vec2 at = board->getCellPos(row, col);
    d->setPosition(at + engine::Vec2(0, 240));
    board->dandelionLayer->addChild(d);
    board->dandelions.add(d);
    return d;
  }
  engine::Vec2 worldOf(const engine::Node* n) const { return n->parent()->toWorld(n->position()); }
};

TEST_F(DandelionTest, WavesComeFromRegionFourOnOncePerCatchUp) {
  struct Case { int region; float away; int dandelions; float timerAfter; } cases[] = {
      {3, 3000, 0, 0}, {4, 3000, 4, 0}, {6, 3000, 4, 0}, {4, 599, 0, 599}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.region);
    buildIsland({});
    board->state.region = c.region;
    board->refresh(c.away);
    EXPECT_EQ(board->dandelions.count, c.dandelions);
    EXPECT_FLOAT_EQ(board->dandelionTimer, c.timerAfter);
  }
}

TEST_F(DandelionTest, OnlyTheFourthOfAWaveIsEverSpecial) {
  buildIsland({});
  int special = 0;
  for (int wave = 0; wave < 40; ++wave) {
    board->emitDandelions();
    ASSERT_EQ(board->dandelions.count, 4);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(board->dandelions[k]->type, DandelionType::Normal);
    special += board->dandelions[3]->type == DandelionType::Special;
    for (Dandelion* d : board->dandelions) {
      EXPECT_GE(d->position().x, -450);
      EXPECT_LT(d->position().x, -50);
      EXPECT_FLOAT_EQ(d->scaleX(), 0.67f);
      EXPECT_EQ(d->runningActionCount(), 1);  // drifting from the start
    }
    while (board->dandelions.count) board->dandelions[0]->destroy();
  }
  EXPECT_GT(special, 10);
  EXPECT_LT(special, 30);
}

TEST_F(DandelionTest, TheyDriftAcrossAndGoAtTheRightEdge) {
  buildIsland({});
  Dandelion* d = dandelionOver(13, 13, DandelionType::Normal);
  engine::RefPtr<Dandelion> held(d);
  const float x = d->position().x;
  d->onUpdate(3);
  EXPECT_FLOAT_EQ(d->position().x, x + 64);
  d->setPosition(engine::Vec2(board->getAreaSize().width, 500));
  h.step();
  EXPECT_EQ(board->dandelions.count, 0);
  EXPECT_EQ(d->parent(), nullptr);
}

TEST_F(DandelionTest, ATapPlantsAYoungTreeOnTheNearestFreeCell) {
  buildIsland({{{13, 13}, MergeKind(MergeItemType::Resource, 1, 1)}});
  board->state.animal = 2;  // no weights yet: the current animal's chain
  Dandelion* d = dandelionOver(13, 13, DandelionType::Normal);
  engine::RefPtr<Dandelion> held(d);
  std::remove(statePath().c_str());
  EXPECT_FALSE(d->onClick());
  EXPECT_EQ(d->parent(), nullptr);
  EXPECT_EQ(board->dandelions.count, 0);
  EXPECT_TRUE(fileExists(statePath()));
  const std::vector<MergeKind> trees = kindsOf(MergeItemType::Tree);
  ASSERT_EQ(trees.size(), 1u);
  EXPECT_EQ(trees[0], MergeKind(MergeItemType::Tree, 2, 1));
  // On a neighbour of the taken cell, landing there from the dandelion.
  MergeItem* tree = nullptr;
  for (int r = 12; r <= 14; ++r)
    for (int c = 12; c <= 14; ++c)
      if (MergeItem* it = board->getItem(r, c); it && it->kind.type == MergeItemType::Tree) tree = it;
  ASSERT_NE(tree, nullptr);
  h.advance(0.1);
  EXPECT_EQ(tree->position(), board->getCellPos(tree->row, tree->col));
}

TEST_F(DandelionTest, WithNoFreeCellTheTreeWaitsInABubble) {
  std::vector<std::pair<pro::IntVec2, MergeKind>> full;
  for (int r = 10; r <= 16; ++r)
    for (int c = 10; c <= 16; ++c) full.push_back({{r, c}, MergeKind(MergeItemType::Resource, 1, 1)});
  buildIsland(full);
  Dandelion* d = dandelionOver(13, 13, DandelionType::Normal);
  engine::RefPtr<Dandelion> held(d);
  d->onClick();
  EXPECT_EQ(d->parent(), nullptr);
  EXPECT_TRUE(kindsOf(MergeItemType::Tree).empty());
  ASSERT_EQ(board->bubbles.count, 1);
  ASSERT_EQ(board->bubbles[0]->contents.count, 1);
  EXPECT_EQ(board->bubbles[0]->contents[0], MergeKind(MergeItemType::Tree, 1, 1));
}

TEST_F(DandelionTest, TheSpecialOneOpensTheExtraRewards) {
  buildIsland({});
  Dandelion* d = dandelionOver(13, 13, DandelionType::Special);
  engine::RefPtr<Dandelion> held(d);
  d->onClick();
  EXPECT_EQ(events->count("extra rewards 0"), 1);
  EXPECT_EQ(d->parent(), nullptr);
  EXPECT_EQ(board->dandelions.count, 0);
  EXPECT_TRUE(kindsOf(MergeItemType::Tree).empty());
  EXPECT_EQ(board->bubbles.count, 0);
}

TEST_F(DandelionTest, HeldItStopsDraggedItFollowsLetGoItDriftsOn) {
  buildIsland({});
  Dandelion* d = dandelionOver(13, 13, DandelionType::Normal);
  d->startMoving();
  const engine::Vec2 p = worldOf(d);
  h.touchDown(1, p);
  h.step();
  EXPECT_EQ(board->touchTarget, d);
  EXPECT_EQ(d->runningActionCount(), 0);
  const engine::Vec2 before = d->position();
  h.touchMove(1, p + engine::Vec2(60, 0));
  h.step();
  EXPECT_GT(d->position().x, before.x + 20);
  h.touchUp(1, p + engine::Vec2(60, 0));
  h.step();
  EXPECT_EQ(board->touchTarget, nullptr);
  EXPECT_EQ(d->runningActionCount(), 1);
  EXPECT_EQ(board->dandelions.count, 1);  // a drag is no tap
}

TEST_F(DandelionTest, DestroyedInTheHoldItLeavesTheTouchClean) {
  buildIsland({});
  Dandelion* d = dandelionOver(13, 13, DandelionType::Normal);
  const engine::Vec2 p = worldOf(d);
  h.touchDown(1, p);
  h.touchMove(1, p + engine::Vec2(40, 0));
  h.step();
  ASSERT_EQ(board->touchTarget, d);
  // Past the right edge while held: the next frame retires it.
  d->setPosition(engine::Vec2(board->getAreaSize().width + 10, d->position().y));
  h.step();
  EXPECT_EQ(board->dandelions.count, 0);
  EXPECT_EQ(board->touchTarget, nullptr);
  h.step(2);  // the dandelion is gone for good
  h.touchMove(1, p + engine::Vec2(80, 0));
  h.step();
  h.touchUp(1, p + engine::Vec2(80, 0));
  h.step();
  EXPECT_EQ(board->touchTarget, nullptr);
}

}  // namespace
}  // namespace mergetest
