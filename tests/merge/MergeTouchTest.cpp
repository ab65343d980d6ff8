// Touches injected on small map fixtures: picking, tapping and dragging, the drop rules, the
// merge group and its counts, castle moves, the edge scroll and the tutorial follow-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "MergeTouchFixture.h"
#include "engine/events/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/Sprite.h"
#include "merge/items/BigMergeItem.h"
#include "merge/items/CastleMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/items/ItemUI.h"
#include "merge/scene/MergeGameScene.h"

using namespace mergetest;
using T = MergeItemType;

namespace {

const MergeKind kGold1(T::Gold, 0, 1);
const MergeKind kGold2(T::Gold, 0, 2);
const MergeKind kWand(T::Wand);
MergeKind kDiamondOf(int level) { return MergeKind(T::Diamond, 0, level); }

}  // namespace

TEST(MergeCounts, NewAndLeftOverByGroupSize) {
  const struct {
    int n;
    bool castle;
    int made, left;
  } cases[] = {
      {3, false, 1, 0}, {4, false, 1, 1}, {5, false, 2, 0}, {6, false, 2, 0},
      {7, false, 2, 1}, {8, false, 2, 2}, {9, false, 3, 0},
      {3, true, 1, 0},  {4, true, 1, 1},  {5, true, 1, 2},  // a castle gets one piece
  };
  for (const auto& t : cases) {
    int made = -1, left = -1;
    getMergeCounts(t.n, t.castle, &made, &left);
    EXPECT_EQ(made, t.made) << t.n << (t.castle ? " castle" : "");
    EXPECT_EQ(left, t.left) << t.n << (t.castle ? " castle" : "");
  }
}

TEST(MergeCounts, GlassExtraByTypeAndLevel) {
  // Chain 3's castle is at level 8; its keys top out at level 5.
  const struct {
    MergeKind target;
    bool glass;
  } cases[] = {
      {MergeKind(T::House, 3, 3), false}, {MergeKind(T::House, 3, 4), true},
      {MergeKind(T::House, 3, 5), true},  {MergeKind(T::House, 3, 6), true},
      {MergeKind(T::House, 3, 7), false},  // the castle case
      {MergeKind(T::House, 1, 4), true},  {MergeKind(T::House, 1, 5), false},  // castle at 6
      {MergeKind(T::Unlock, 4, 4), true},  // top level 6
      {MergeKind(T::Unlock, 4, 5), false}, {MergeKind(T::Unlock, 3, 4), false},
      {MergeKind(T::Gold, 0, 5), false},  {MergeKind(T::Tree, 2, 4), false},
  };
  for (const auto& t : cases)
    EXPECT_EQ(mergeGivesGlass(t.target), t.glass)
        << static_cast<int>(t.target.type) << " " << t.target.index << " " << t.target.level;
}

TEST_F(TouchBoardTest, TheGroupGrowsFromTheTargetOnlyThroughEqualAwakeMergableItems) {
  // The dragged gold at (14, 10); the target at (20, 10); the group floods from the target.
  MapFixture map = landBlock(12, 26, 8, 14);
  map.land(21, 11, 1, false);  // asleep
  map.land(23, 11, 2, true);   // region 2, under fog
  map.item(14, 10, kGold1)
      .item(15, 10, kGold1)   // touches only the dragged item's origin
      .item(20, 10, kGold1)   // the target
      .item(19, 10, kGold1)   // joins
      .item(18, 10, kGold1)   // joins through (19, 10)
      .item(21, 10, kGold2)   // another level
      .item(21, 11, kGold1)   // asleep
      .item(22, 11, kWand)    // not mergable
      .item(23, 11, kGold1);  // fogged
  build(map);
  board->draggedItem = board->getItem(14, 10);
  board->hoverItem = board->getItem(20, 10);
  board->getCandidateItems();
  ASSERT_EQ(board->candidateItems.count, 4);
  EXPECT_EQ(board->candidateItems[0], board->getItem(14, 10));
  EXPECT_EQ(board->candidateItems[1], board->getItem(20, 10));
  EXPECT_TRUE(board->candidateItems.contains(board->getItem(19, 10)));
  EXPECT_TRUE(board->candidateItems.contains(board->getItem(18, 10)));
  EXPECT_FALSE(board->candidateItems.contains(board->getItem(15, 10)));

  // Dragged and target alone are no group.
  board->hoverItem = board->getItem(21, 10);
  board->getCandidateItems();
  EXPECT_EQ(board->candidateItems.count, 0);
}

TEST_F(TouchBoardTest, ThreeGoldDraggedTogetherMakeOneOfTheNextLevelAndSave) {
  MapFixture map = landBlock(12, 26, 8, 14);
  map.item(18, 10, kGold1).item(19, 10, kGold1).item(16, 12, kGold1);
  build(map);
  std::remove(statePath().c_str());
  dragCell(at(16, 12), at(20, 10));  // next to (19, 10): an empty cell, no merge
  EXPECT_EQ(board->getItem(16, 12), nullptr);
  ASSERT_NE(board->getItem(20, 10), nullptr);
  EXPECT_TRUE(fileExists(statePath())) << "a move saves";

  dragCell(at(20, 10), at(18, 10));
  MergeItem* made = board->getItem(18, 10);
  ASSERT_NE(made, nullptr);
  EXPECT_TRUE(made->kind.isSameKind(kGold2));
  EXPECT_EQ(board->getItem(19, 10), nullptr);
  EXPECT_EQ(board->getItem(20, 10), nullptr);
  EXPECT_EQ(board->busyCount, 0);
}

TEST_F(TouchBoardTest, EveryDropRule) {
  const MergeKind kDiamond(T::Diamond, 0, 2);
  const struct {
    const char* name;
    pro::IntVec2 drop;
    bool moves;  // the gold ends on the drop cell; else back on its own
    bool saves;
  } cases[] = {
      {"empty cell", {18, 10}, true, true},
      {"movable item", {19, 10}, true, true},
      {"castle part", {22, 11}, false, false},
      {"immovable item", {18, 12}, false, false},
      {"own cell", {16, 12}, false, false},
      {"fogged cell", {14, 8}, false, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    MapFixture map = landBlock(12, 24, 8, 14);
    map.land(14, 8, 2);
    map.item(16, 12, kGold1).item(19, 10, kDiamond).item(18, 12, kWand).castle(20, 11, 1);
    buildFresh(map);
    MergeItem* gold = board->getItem(16, 12);
    MergeItem* diamond = board->getItem(19, 10);
    std::remove(statePath().c_str());
    dragCell(at(16, 12), at(t.drop.x, t.drop.y));
    const pro::IntVec2 home = t.moves ? t.drop : pro::IntVec2(16, 12);
    EXPECT_EQ(board->getItem(home.x, home.y), gold);
    EXPECT_EQ(gold->position(), board->getCellPos(home.x, home.y));
    EXPECT_EQ(gold->parent(), board->itemLayer);
    if (t.moves) {
      EXPECT_EQ(board->getItem(16, 12), nullptr);
    }
    EXPECT_EQ(fileExists(statePath()), t.saves);
    // The pushed diamond glides to the nearest empty cell around its old place.
    ASSERT_EQ(board->getItem(diamond->row, diamond->col), diamond);
    if (t.drop == pro::IntVec2(19, 10)) {
      EXPECT_NE(pro::IntVec2(diamond->row, diamond->col), pro::IntVec2(19, 10));
      EXPECT_LE(std::abs(diamond->row - 19) + std::abs(diamond->col - 10), 2);
      EXPECT_EQ(diamond->position(), board->getCellPos(diamond->row, diamond->col));
    }
    EXPECT_EQ(board->busyCount, 0);
  }
}

TEST_F(TouchBoardTest, HousesOneBelowTheCastleMergeOnlyWithTheirCastleOnTheBoard) {
  const MergeKind house5(T::House, 1, 5);  // chain 1's castle is at level 6
  for (bool withCastle : {false, true}) {
    SCOPED_TRACE(withCastle ? "castle on the board" : "no castle");
    MapFixture map = landBlock(12, 24, 8, 14);
    map.item(16, 12, house5).item(18, 10, house5).item(19, 10, house5);
    if (withCastle) map.castle(20, 12, 1);
    buildFresh(map);
    dragCell(at(16, 12), at(18, 10));
    h.advance(3);  // the piece's flight to its castle
    EXPECT_EQ(board->getItem(16, 12) != nullptr, !withCastle);
    EXPECT_EQ(board->getItem(18, 10) != nullptr, !withCastle);
    EXPECT_EQ(board->busyCount, 0);
    if (withCastle) {
      EXPECT_NE(dynamic_cast<CastleMergeItem*>(board->getItem(20, 12)), nullptr);
      EXPECT_EQ(board->topLayer->childCount(), 1u) << "only the drop highlight: the piece is gone";
    }
  }
}

TEST_F(TouchBoardTest, TapsSecondFingersBusyBoardsAndTheEdgePush) {
  MapFixture map = landBlock(12, 24, 8, 14);
  map.item(16, 12, kGold1);
  buildFresh(map);
  MergeItem* gold = board->getItem(16, 12);
  auto calls = callsOf(kGold1);
  engine::Vec2 p = at(16, 12);

  // Under 3 points is a tap: the item's click, no move.
  h.touchDown(1, p);
  h.step();
  h.touchMove(1, p + engine::Vec2(2, 0));
  h.step();
  h.touchUp(1, p + engine::Vec2(2, 0));
  h.step();
  EXPECT_EQ(calls->clicks, 1);
  EXPECT_EQ(board->getItem(16, 12), gold);

  // A second finger during a drag sends the item home.
  h.touchDown(1, p);
  h.step();
  h.touchMove(1, p + engine::Vec2(40, 0));
  h.step();
  EXPECT_EQ(gold->parent(), board->topLayer);
  h.touchDown(2, p + engine::Vec2(200, 0));
  h.touchMove(1, p + engine::Vec2(60, 0));
  h.touchMove(2, p + engine::Vec2(220, 0));
  h.step();
  EXPECT_EQ(gold->parent(), board->itemLayer);
  EXPECT_EQ(gold->position(), board->getCellPos(16, 12));
  h.touchUp(1, p);
  h.touchUp(2, p);
  h.step();

  // A busy board refuses a touch, and cancels a drag at its next move.
  board->busyCount = 1;
  h.tap(p);
  EXPECT_EQ(calls->clicks, 1);
  board->busyCount = 0;
  h.touchDown(1, p);
  h.step();
  h.touchMove(1, p + engine::Vec2(40, 0));
  h.step();
  board->busyCount = 1;
  h.touchMove(1, p + engine::Vec2(80, 0));
  h.step();
  EXPECT_EQ(board->touchTarget, nullptr);
  EXPECT_EQ(gold->position(), board->getCellPos(16, 12));
  h.touchUp(1, p);  // the rest of a cancelled gesture pans
  h.step();
  board->busyCount = 0;
  p = at(16, 12);

  // A finger 60 points from the bottom pushes the board 18 points a move.
  h.touchDown(1, p);
  h.step();
  h.touchMove(1, engine::Vec2(p.x, 200));
  h.step();
  const float before = board->getContentNode()->position().y;
  h.touchMove(1, engine::Vec2(p.x, 60));
  h.step();
  EXPECT_FLOAT_EQ(board->getContentNode()->position().y - before, 18);
  h.touchMove(1, engine::Vec2(p.x, 120));  // the band's inner edge
  h.step();
  EXPECT_FLOAT_EQ(board->getContentNode()->position().y - before, 18);
  h.touchCancel(1);
  h.step();
}

TEST_F(TouchBoardTest, AfterAPushedScenePopsOneDragStillPansOnce) {
  buildFresh(landBlock(12, 24, 8, 14));
  // Open sea: nothing is picked, the board pans.
  auto pan = [&] {
    const engine::Vec2 from(640, 700), to(600, 700);
    const engine::Vec2 before = board->getContentNode()->position();
    h.drag(from, to, 4);
    return board->getContentNode()->position().x - before.x;
  };
  EXPECT_FLOAT_EQ(pan(), -40);
  engine::Director::instance().pushScene(engine::Scene::create());
  h.step(2);
  engine::Director::instance().popScene();
  h.step(2);
  EXPECT_FLOAT_EQ(pan(), -40);
}

TEST_F(TouchBoardTest, CastleMovesOntoFreeOrItsOwnCellsOnly) {
  const struct {
    const char* name;
    pro::IntVec2 to;
    bool accepted;
  } cases[] = {
      {"overlapping its own cells", {15, 10}, true},
      {"onto free cells", {18, 10}, true},
      {"onto another castle", {18, 13}, false},
      {"onto an immovable item", {13, 12}, false},
      {"partly off the grid", {42, 10}, false},
      {"onto water", {26, 10}, false},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    MapFixture map = landBlock(12, 24, 8, 14);
    map.land(42, 10, 1).land(43, 10, 1);
    map.castle(14, 10, 1).castle(20, 13, 2).item(15, 12, kWand).item(17, 10, kGold1);
    map.item(18, 10, kGold1);
    buildFresh(map);
    MergeItem* master = board->getItem(14, 10);
    EXPECT_EQ(board->canResideBigItem(master, t.to), t.accepted);
  }
  // A move displaces the ordinary items in its way; they glide to free cells.
  MapFixture map = landBlock(12, 24, 8, 14);
  map.castle(14, 10, 1).item(17, 10, kGold1).item(18, 10, kGold2);
  buildFresh(map);
  MergeItem* master = board->getItem(14, 10);
  MergeItem* g1 = board->getItem(17, 10);
  MergeItem* g2 = board->getItem(18, 10);
  board->moveBigItem(pro::IntVec2(14, 10), pro::IntVec2(16, 10));
  EXPECT_EQ(board->getItem(16, 10), master);
  pro::List<pro::IntVec2> parts;
  board->getBigSlavePositions(pro::IntVec2(16, 10), parts);
  for (const pro::IntVec2& p : parts) {
    auto* part = dynamic_cast<BigMergeItem*>(board->getItem(p.x, p.y));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->getMaster(), master);
  }
  EXPECT_EQ(board->getItem(14, 10), nullptr);
  EXPECT_GT(board->busyCount, 0) << "the displaced items glide";
  h.advance(0.5);
  EXPECT_EQ(board->busyCount, 0);
  for (MergeItem* g : {g1, g2}) {
    ASSERT_EQ(board->getItem(g->row, g->col), g);
    EXPECT_EQ(g->position(), board->getCellPos(g->row, g->col));
  }
}

TEST_F(TouchBoardTest, AMergeDuringTheMergeHintsRaisesTheStepAfterItEnds) {
  MapFixture map = landBlock(12, 24, 8, 14);
  map.item(16, 10, kGold1).item(17, 10, kGold1).item(18, 10, kGold1);
  buildFresh(map);
  MergeGameData::getInstance()->tutorialStep = TutorialStep::MergeHint1;
  board->tutorialCells.add(pro::IntVec2(16, 10));
  board->tutorialCells.add(pro::IntVec2(17, 10));
  board->draggedItem = board->getItem(16, 10);
  board->hoverItem = board->getItem(17, 10);
  board->getCandidateItems();
  ASSERT_EQ(board->candidateItems.count, 3);
  board->mergeItems();
  h.advance(0.18 + 0.06);  // the gather, the result and half the follow-up delay
  EXPECT_EQ(scene->tutorials, 0);
  EXPECT_EQ(MergeGameData::getInstance()->tutorialStep, TutorialStep::MergeHint1);
  h.advance(0.1);
  EXPECT_EQ(scene->tutorials, 1);
  EXPECT_EQ(MergeGameData::getInstance()->tutorialStep, TutorialStep::MergeHint2);
}

TEST_F(TouchBoardTest, ANewTouchClosesTheTapOpenedPanelOnly) {
  MapFixture map = landBlock(12, 24, 8, 14);
  map.item(16, 12, kGold1).item(18, 10, kGold1);
  buildFresh(map);
  std::vector<ItemUI::CloseReason> closed;
  engine::RefPtr<ItemUI> current(ItemUI::create()), status(ItemUI::create());
  current->addCloseListener([&](ItemUI::CloseReason r) { closed.push_back(r); });
  status->addCloseListener([&](ItemUI::CloseReason) { ADD_FAILURE() << "a status panel stays"; });
  board->addItemUI(board->getItem(16, 12), current.get(), true);
  board->addItemUI(board->getItem(18, 10), status.get(), false);
  EXPECT_EQ(current->parent(), board->panelLayer);
  EXPECT_EQ(current->position(), board->getItem(16, 12)->position());
  EXPECT_EQ(board->currentItemUI, current.get());
  h.tap(at(18, 10));
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0], ItemUI::CloseReason::BoardTouch);
  EXPECT_EQ(current->parent(), nullptr);
  EXPECT_EQ(board->currentItemUI, nullptr);
  EXPECT_EQ(status->parent(), board->panelLayer);
  // A panel closed by its own button is forgotten when it says so.
  board->addItemUI(board->getItem(16, 12), current.get(), true);
  board->notifyCurrentItemUIClose(status.get());
  EXPECT_EQ(board->currentItemUI, current.get());
  board->notifyCurrentItemUIClose(current.get());
  EXPECT_EQ(board->currentItemUI, nullptr);
}

TEST_F(TouchBoardTest, AGlassLeavingInTheFingersHoldIsDropped) {
  MapFixture map = landBlock(12, 24, 8, 14);
  buildFresh(map);
  auto* glass = dynamic_cast<GlassMergeItem*>(board->addNewItem(16, 12, MergeKind(T::Glass)));
  ASSERT_NE(glass, nullptr);
  glass->setContentKind(kGold1);
  const engine::Vec2 p = at(16, 12);
  h.touchDown(1, p);
  h.step();
  h.touchMove(1, p + engine::Vec2(40, 0));
  h.step();
  ASSERT_EQ(board->draggedItem, glass);
  glass->timeFraction = GlassMergeItem::kLifetime;  // its time is up in the hold
  glass->onUpdate(0);
  EXPECT_EQ(board->draggedItem, nullptr);
  EXPECT_EQ(board->touchTarget, nullptr);
  EXPECT_FALSE(board->invalidDropHighlight->isVisible());
  h.touchMove(1, p + engine::Vec2(80, 0));
  h.touchUp(1, p + engine::Vec2(80, 0));
  h.step(2);
  EXPECT_EQ(board->getItem(16, 12), nullptr);
}

TEST_F(TouchBoardTest, AFoggedMagicIslandTapOpensItsDialogAndTheWheelZooms) {
  MapFixture map = landBlock(12, 24, 8, 14);
  map.land(14, 10, 95);  // a magic island under fog
  buildFresh(map);
  h.tap(at(14, 10));
  EXPECT_TRUE(h.log().contains("magic island 95"));
  // A drag over it is a pan, not a tap.
  h.drag(at(14, 10), at(14, 10) + engine::Vec2(60, 0), 4);
  EXPECT_EQ(h.log().count("magic island 95"), 1);

  board->setCurrentScale(1);
  const struct {
    int notches;
    float scale;
  } wheel[] = {{1, 1.05f}, {1, 1.1025f}, {1, 1.157625f}, {1, 1.2f}, {1, 1.2f}, {-1, 1.14f}};
  for (const auto& w : wheel) {
    h.scroll(engine::Vec2(640, 360), static_cast<float>(w.notches));
    h.step();
    EXPECT_NEAR(board->getCurrentScale(), w.scale, 1e-4);
  }
  for (int i = 0; i < 20; ++i) {
    h.scroll(engine::Vec2(640, 360), -1);
    h.step();
  }
  EXPECT_FLOAT_EQ(board->getCurrentScale(), 0.85f);
}

TEST_F(TouchBoardTest, DuringTheTutorialOnlyTheTutorialItemOnItsCellsMovesAndTheCameraStays) {
  MapFixture map = landBlock(12, 24, 8, 14);
  map.item(16, 12, kGold1).item(18, 12, kGold1).item(18, 10, kDiamondOf(2));
  buildFresh(map);
  MergeGameData::getInstance()->tutorialStep = TutorialStep::TreeHint;
  MergeItem* allowed = board->getItem(16, 12);
  board->tutorialItem = allowed;
  board->tutorialCells.add(pro::IntVec2(16, 12));
  board->tutorialCells.add(pro::IntVec2(18, 10));

  // Another item cannot be picked, and the touch does not pan either.
  const engine::Vec2 camera = board->getContentNode()->position();
  dragCell(at(18, 12), at(20, 12));
  EXPECT_NE(board->getItem(18, 12), nullptr);
  EXPECT_EQ(board->getContentNode()->position(), camera);
  // The tutorial item dropped on an empty cell outside the tutorial cells goes home.
  dragCell(at(16, 12), at(20, 10));
  EXPECT_EQ(board->getItem(16, 12), allowed);
  // Onto an item of a tutorial cell it is taken (here it pushes the diamond away).
  MergeItem* diamond = board->getItem(18, 10);
  dragCell(at(16, 12), at(18, 10));
  EXPECT_EQ(board->getItem(18, 10), allowed);
  EXPECT_EQ(board->getItem(diamond->row, diamond->col), diamond);
}

TEST_F(TouchBoardTest, FourCandidateCellsUnderATouchFrontRowFirst) {
  buildFresh(landBlock(12, 14, 8, 10));
  const float w = board->cellSize.width, hh = board->cellSize.height;
  const float H = board->boardSize.height, my = gMergeBoardMargin.y;
  // A board point with u = floor((H - y - my) * 2 / h) and x = (c + f) * w.
  auto point = [&](float u, float cf) { return engine::Vec2(cf * w, H - my - (u + 0.5f) * hh / 2); };
  const struct {
    float u, cf;
    pro::IntVec2 expect[4];
  } cases[] = {
      {7, 4.25f, {{9, 3}, {8, 4}, {7, 3}, {6, 4}}},    // u odd, f < 0.5
      {8, 4.25f, {{10, 4}, {9, 3}, {8, 4}, {7, 3}}},   // u even, f < 0.5
      {7, 4.75f, {{9, 4}, {8, 4}, {7, 4}, {6, 4}}},    // f >= 0.5
      {-1, 4.25f, {{1, 4}, {0, 3}, {-1, 4}, {-2, 3}}}, // a negative u counts as even
  };
  for (const auto& t : cases) {
    pro::List<pro::IntVec2> got;
    const engine::Vec2 world = board->groundLayer->toWorld(point(t.u, t.cf));
    board->getSelectedPositions(engine::Touch::at(world), got);
    ASSERT_EQ(got.count, 4);
    for (int i = 0; i < 4; ++i)
      EXPECT_EQ(got[i], t.expect[i]) << "u " << t.u << " at " << t.cf << ", slot " << i;
  }
}
