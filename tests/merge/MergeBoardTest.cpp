// The board on small map fixtures: where items stand and in which order they are drawn, what
// each cell draws, how activation floods a region, when the board writes "state.json", how
// the saved file is taken or ignored, and the emission of new items.
#include <gtest/gtest.h>

#include <string>

#include "MergeBoardFixture.h"
#include "engine/render/ShaderState.h"
#include "engine/sprites/Sprite.h"
#include "merge/board/MergeCell.h"
#include "merge/items/BigMergeItem.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/CastleMergeItem.h"

using namespace mergetest;

namespace {

const MergeKind kGold(MergeItemType::Gold, 0, 1);
const MergeKind kWand(MergeItemType::Wand);

bool isGrey(const engine::Node* n) {
  return n && n->customShaderState() == engine::ShaderState::greyState();
}

}  // namespace

TEST_F(BoardTest, ItemsStandOnTheirCellsInDrawOrder) {
  // Region 1 is open, region 2 under fog.
  MapFixture map;
  for (int r = 8; r < 26; ++r)
    for (int c = 8; c < 14; ++c) map.land(r, c, r < 18 ? 1 : 2);
  map.item(10, 10, kGold).castle(12, 11, 1).item(20, 10, kGold).castle(22, 11, 2);
  build(map);

  const struct {
    int row, col;
    int z;
    bool castleSpot;  // drawn between its cell and the one two rows below
  } cases[] = {
      {10, 10, 20, false},  // 2 x row
      {12, 11, 26, true},   // a castle master is drawn over the row below it
      {13, 11, 26, true},   // a part: 2 x row
      {14, 11, 28, true},
      {20, 10, 30, false},  // fogged: 10 lower
      {22, 11, 36, true},   // a fogged master
      {23, 11, 36, true},   // a fogged part
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << t.row << ", " << t.col << ")");
    MergeItem* item = board->getItem(t.row, t.col);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->row, t.row);
    EXPECT_EQ(item->col, t.col);
    EXPECT_EQ(item->localZOrder(), t.z);
    engine::Vec2 spot = board->getCellPos(t.row, t.col);
    if (t.castleSpot) spot.y = board->getCellPos(t.row + 1, t.col).y;
    EXPECT_EQ(item->position(), spot);
  }
  // The parts know their master, which holds the chain's score.
  auto* part = dynamic_cast<BigMergeItem*>(board->getItem(14, 11));
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getMaster(), board->getItem(12, 11));
  EXPECT_TRUE(dynamic_cast<BigMergeItem*>(board->getItem(12, 11))->isMaster());
}

TEST_F(BoardTest, EachCellDrawsItsGroundWaterAndClouds) {
  MapFixture map;
  map.land(10, 10, 1).land(10, 12, 1, false).land(12, 10, 2, true, 4).land(12, 12, 95, true, 7);
  map.water(14, 10, 0).water(14, 12, 1).water(14, 14, 2).water(14, 16, 9);
  map.item(12, 10, MergeKind(MergeItemType::Cage, 3));
  build(map);

  const struct {
    int row, col;
    const char* nodes;  // the names in the cell's list, in order
    bool greyPlate;
    int cloudOpacity;  // -1: no cloud
  } cases[] = {
      {10, 10, "plate mergebg", false, -1},
      {10, 12, "plate mergebg", true, -1},            // not activated: grey ground
      {12, 10, "plate mergebg cloud mark", false, 255},  // a fogged cage shows its mark
      {12, 12, "plate mergebg cloud", false, 175},       // a magic island's cloud is lighter
      {14, 10, "", false, -1},                         // open sea draws nothing
      {14, 12, "plate", false, -1},                    // shallow water: the tile
      {14, 14, "plate edge", false, -1},               // shore: the tile and its foam
      {14, 16, "plate edge", false, -1},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(::testing::Message() << "(" << t.row << ", " << t.col << ")");
    MergeCell* cell = board->getCell(t.row, t.col);
    ASSERT_NE(cell, nullptr);
    std::string names;
    for (engine::Node* n : cell->nodes) names += (names.empty() ? "" : " ") + n->name();
    EXPECT_EQ(names, t.nodes);
    if (engine::Node* plate = cell->findNode("plate")) {
      EXPECT_EQ(isGrey(plate), t.greyPlate);
    }
    engine::Node* cloud = cell->findNode("cloud");
    EXPECT_EQ(cloud != nullptr, t.cloudOpacity >= 0);
    if (cloud) {
      EXPECT_EQ(cloud->opacity(), t.cloudOpacity);
    }
    for (engine::Node* n : cell->nodes) EXPECT_EQ(n->position(), board->getCellPos(t.row, t.col));
  }
  // The cage's cell is fogged, so the cage sleeps grey.
  EXPECT_TRUE(isGrey(board->getItem(12, 10)));
}

TEST_F(BoardTest, ActivationFloodsTheRegionAndStopsAtCagesCastlesAndResources) {
  // A chain of asleep cells, each the down-right neighbour of the one before, then two more
  // neighbours of its end: one of another region, one under fog.
  const pro::IntVec2 chain[] = {{10, 10}, {11, 10}, {12, 11}, {13, 11}, {14, 12}, {15, 12}, {16, 13}};
  const pro::IntVec2 otherRegion{17, 13}, fogged{17, 12};
  const struct {
    const char* name;
    MergeItemType blocker;  // on chain cell 3
    const char* awake;      // per chain cell
  } cases[] = {
      {"nothing in the way", MergeItemType::None, "1111111"},
      {"an item passes it on", MergeItemType::Gold, "1111111"},
      {"a cage", MergeItemType::Cage, "1111000"},
      {"a resource", MergeItemType::Resource, "1111000"},
      {"a castle wakes its own cells only", MergeItemType::House, "1111100"},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    made.clear();
    MapFixture map;
    for (const pro::IntVec2& p : chain) map.land(p.x, p.y, 1, false);
    map.land(otherRegion.x, otherRegion.y, 3, false).land(fogged.x, fogged.y, 2, false);
    if (t.blocker == MergeItemType::House)
      map.castle(13, 11, 1);
    else if (t.blocker != MergeItemType::None)
      map.item(13, 11, MergeKind(t.blocker, 1, 1));
    build(map);
    board->state.unlocked.add(3);
    board->getCell(otherRegion.x, otherRegion.y)->fogged = false;

    board->getCell(10, 10)->activate();
    std::string awake;
    for (const pro::IntVec2& p : chain) awake += board->getCell(p.x, p.y)->activated ? '1' : '0';
    EXPECT_EQ(awake, t.awake);
    EXPECT_FALSE(board->getCell(otherRegion.x, otherRegion.y)->activated);
    EXPECT_FALSE(board->getCell(fogged.x, fogged.y)->activated);
    if (t.blocker != MergeItemType::None) {
      MergeItem* item = board->getItem(13, 11);
      ASSERT_NE(item, nullptr);
      if (auto calls = callsOf(item->kind)) {
        EXPECT_EQ(calls->starts, 1) << "woken once";
      }
      // A castle keeps its grey until a house switches it on.
      EXPECT_EQ(isGrey(item), t.blocker == MergeItemType::House);
    }
    EXPECT_FALSE(isGrey(board->getCell(10, 10)->findNode("plate")));
  }
}

TEST_F(BoardTest, AStillFrameWritesNothingAndACameraMoveOnce) {
  MapFixture map;
  for (int r = 10; r < 30; ++r)
    for (int c = 5; c < 35; ++c) map.land(r, c, 1);
  build(map);
  ASSERT_TRUE(fileExists(statePath())) << "the set-up saves";

  std::remove(statePath().c_str());
  h.step(3);
  EXPECT_FALSE(fileExists(statePath())) << "nothing changed";

  board->move(engine::Vec2(-40, 0));
  h.step();
  EXPECT_TRUE(fileExists(statePath())) << "the camera moved";
  std::remove(statePath().c_str());
  h.step(2);
  EXPECT_FALSE(fileExists(statePath())) << "it stands again";

  board->setCurrentScale(1.2f);
  h.step();
  EXPECT_TRUE(fileExists(statePath())) << "the camera zoomed";
  std::remove(statePath().c_str());

  // An item that reports a change is saved with the frame.
  auto* item = static_cast<RecordingItem*>(board->addNewItem(12, 6, kGold));
  item->changes = true;
  h.step();
  EXPECT_TRUE(fileExists(statePath()));
}

TEST_F(BoardTest, TheFirstRunIgnoresTheSavedFileAndLaterRunsTakeIt) {
  MapFixture map;
  for (int r = 10; r < 14; ++r)
    for (int c = 10; c < 14; ++c) map.land(r, c, 1);
  map.item(11, 11, kGold);
  // A saved board with a wand where the template has gold.
  {
    MergeGameState saved;
    saved.initWithInfo(*map.info);
    saved.items[11][11] = MergeItemInfo(kWand);
    saved.posx = -1000;
    saved.posy = -300;
    writeFile(statePath(), saved.toJson());
  }
  for (bool started : {false, true}) {
    SCOPED_TRACE(started ? "past the first run" : "first run");
    MergeGameData::getInstance()->tutorialStep = started ? TutorialStep::Done : TutorialStep::Story;
    const std::string before = readFile(statePath());
    build(map);
    EXPECT_EQ(board->getItem(11, 11)->kind.type, started ? MergeItemType::Wand : MergeItemType::Gold);
    if (started) {
      EXPECT_EQ(board->getContentNode()->position(), engine::Vec2(-1000, -300));
    } else {
      // The camera on region 1's centre, and the template written over the file.
      const engine::Vec2 focus = board->getCurrentFocus(), centre = board->state.getRegionCenterPos(1);
      EXPECT_NEAR(focus.x, centre.x, 0.01);
      EXPECT_NEAR(focus.y, centre.y, 0.01);
      EXPECT_NE(readFile(statePath()), before);
      EXPECT_EQ(callsOf(kGold)->updates.front(), 0.0f) << "nothing read, nothing to catch up on";
      MergeGameState written;
      written.initWithInfo(*map.info);
      ASSERT_TRUE(written.fromJson(readFile(statePath()), nullptr));
      EXPECT_EQ(written.items[11][11].type, MergeItemType::Gold);
      // Put the wand back for the second run.
      writeFile(statePath(), before);
    }
  }
}

TEST_F(BoardTest, ABrokenFileIsKeptAsideAndTheTemplateBoardSaved) {
  pastTutorial();
  MapFixture map;
  for (int r = 10; r < 14; ++r)
    for (int c = 10; c < 14; ++c) map.land(r, c, 1);
  map.item(11, 11, kGold);
  const std::string broken = "{\"region\":1,\"active\":\"short\"}";
  writeFile(statePath(), broken);
  build(map);
  EXPECT_EQ(board->getItem(11, 11)->kind.type, MergeItemType::Gold);
  EXPECT_EQ(readFile(statePath() + ".bad"), broken);
  MergeGameState written;
  written.initWithInfo(*map.info);
  EXPECT_TRUE(written.fromJson(readFile(statePath()), nullptr));
  EXPECT_TRUE(h.log().contains("state.json.bad"));
}

TEST_F(BoardTest, ACatchUpReplaysTheTimeAwayOnActiveItemsOnly) {
  pastTutorial();
  MapFixture map;
  for (int c = 10; c < 14; ++c) map.land(10, c, 1).land(12, c, 1, false).land(14, c, 2);
  map.item(10, 10, kGold).item(12, 10, MergeKind(MergeItemType::Diamond, 0, 1))
      .item(14, 10, MergeKind(MergeItemType::Box, 0, 1));
  {
    MergeGameState saved;
    saved.initWithInfo(*map.info);
    saved.lasttime = engine::unixTime() - 250;
    writeFile(statePath(), saved.toJson());
  }
  build(map);
  auto active = callsOf(kGold), asleep = callsOf(MergeKind(MergeItemType::Diamond, 0, 1)),
       fogged = callsOf(MergeKind(MergeItemType::Box, 0, 1));
  ASSERT_TRUE(active && asleep && fogged);
  ASSERT_FALSE(active->updates.empty());
  EXPECT_EQ(active->updates.front(), 250.0f) << "the time since the save, in one step";
  EXPECT_EQ(active->starts, 1);
  EXPECT_TRUE(asleep->updates.empty());
  EXPECT_TRUE(fogged->updates.empty());
  EXPECT_EQ(asleep->starts + fogged->starts, 0);

  board->refresh(100);
  int hundreds = 0;
  for (float dt : active->updates) hundreds += dt == 100.0f;
  EXPECT_EQ(hundreds, 1);
  EXPECT_TRUE(asleep->updates.empty());
  EXPECT_TRUE(fogged->updates.empty());
}

TEST_F(BoardTest, EmissionTakesTheNearestFreeCellsAndReplaceSelfTheEmittersOwn) {
  MapFixture map;
  for (int r = 10; r < 16; ++r)
    for (int c = 10; c < 16; ++c) map.land(r, c, 1, r != 15);  // row 15 asleep
  map.item(14, 12, MergeKind(MergeItemType::Resource, 1, 1));
  build(map);
  MergeItem* emitter = board->getItem(14, 12);
  ASSERT_NE(emitter, nullptr);
  const engine::Vec2 from = emitter->position();

  pro::List<MergeKind> kinds;
  kinds.add(kGold);
  kinds.add(kWand);
  engine::WeakPtr<MergeItem> gone(emitter);
  emitter->emitNewItems(kinds, /*replaceSelf=*/true, nullptr);

  // The first new item takes the emitter's cell; the emitter is off the board and woke the
  // asleep land around it as it left.
  MergeItem* first = board->getItem(14, 12);
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, emitter);
  EXPECT_EQ(first->kind, kGold);
  EXPECT_EQ(emitter->parent(), nullptr);
  EXPECT_TRUE(board->getCell(15, 11)->activated);
  EXPECT_TRUE(board->getCell(15, 12)->activated);
  EXPECT_FALSE(board->getCell(15, 13)->activated) << "not a neighbour";
  // The second takes a free cell next to the emitter (row 15 was still asleep when the cells
  // were chosen), flying out from it.
  int wands = 0;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c)
      if (MergeItem* it = board->getItem(r, c); it && it->kind == kWand) {
        ++wands;
        EXPECT_EQ(r, 13);
        EXPECT_TRUE(c == 11 || c == 12) << c;
        EXPECT_EQ(it->position(), from);
      }
  EXPECT_EQ(wands, 1);
  EXPECT_EQ(board->busyCount, 2);

  h.advance(0.3);
  EXPECT_EQ(board->busyCount, 0);
  EXPECT_EQ(first->position(), board->getCellPos(14, 12));
  EXPECT_EQ(callsOf(kGold)->starts, 1) << "each new item starts its life on landing";
  EXPECT_EQ(callsOf(kWand)->starts, 1);
  h.step();
  EXPECT_FALSE(gone.lock()) << "the emitter is freed once the frame is over";
}

// An item taken off the board mid-flight (or whose flight is stopped) must not leave the
// board refusing touches for good; the count comes down once, never below the other flights.
TEST_F(BoardTest, AFlightCutShortFreesTheBoardOnce) {
  enum class Cut { Destroyed, Stopped, DestroyedAfterLanding };
  const struct {
    const char* name;
    Cut cut;
  } cases[] = {{"destroyed in flight", Cut::Destroyed},
               {"flight stopped", Cut::Stopped},
               {"destroyed after landing", Cut::DestroyedAfterLanding}};
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    MapFixture map;
    for (int r = 10; r < 16; ++r)
      for (int c = 10; c < 16; ++c) map.land(r, c, 1);
    map.item(12, 12, MergeKind(MergeItemType::Resource, 1, 1));
    build(map);
    pro::List<MergeKind> kinds;
    kinds.add(kGold);
    kinds.add(kGold);
    board->getItem(12, 12)->emitNewItems(kinds, /*replaceSelf=*/false, nullptr);
    std::vector<MergeItem*> flying;
    for (int r = 0; r < gMergeRowCount; ++r)
      for (int c = 0; c < gMergeColCount; ++c)
        if (MergeItem* it = board->getItem(r, c); it && it->kind == kGold) flying.push_back(it);
    ASSERT_EQ(flying.size(), 2u);
    engine::RefPtr<MergeItem> cut(flying[0]);
    MergeItem* other = flying[1];
    EXPECT_EQ(board->busyCount, 2);

    h.advance(t.cut == Cut::DestroyedAfterLanding ? 0.3 : 0.1);
    if (t.cut == Cut::Stopped) {
      cut->stopAllActions();
    } else {
      board->items[cut->row][cut->col] = nullptr;
      cut->destroy();
    }
    h.advance(0.3);
    EXPECT_EQ(board->busyCount, 0);
    EXPECT_EQ(other->position(), board->getCellPos(other->row, other->col)) << "the other one landed";
  }
  // A board dropped while its items fly: the flights let go of a board that is gone.
  MapFixture map;
  for (int c = 10; c < 14; ++c) map.land(12, c, 1);
  map.item(12, 12, MergeKind(MergeItemType::Resource, 1, 1));
  build(map);
  pro::List<MergeKind> kinds;
  kinds.add(kGold);
  board->getItem(12, 12)->emitNewItems(kinds, false, nullptr);
  EXPECT_EQ(board->busyCount, 1);
  board.reset();
  h.step();
}

TEST_F(BoardTest, EmissionWithoutEnoughFreeCellsPutsTheRestInABubble) {
  MapFixture map;
  map.land(10, 10, 1).land(11, 10, 1).land(12, 11, 1);
  map.item(10, 10, MergeKind(MergeItemType::Resource, 1, 1));
  build(map);
  pro::List<MergeKind> kinds;
  for (int i = 0; i < 3; ++i) kinds.add(kGold);
  board->getItem(10, 10)->emitNewItems(kinds, false, nullptr);
  EXPECT_NE(board->getItem(11, 10), nullptr);
  EXPECT_NE(board->getItem(12, 11), nullptr);
  ASSERT_EQ(board->bubbles.count, 1);
  ASSERT_EQ(board->bubbles[0]->contents.count, 1);
  EXPECT_EQ(board->bubbles[0]->contents[0], kGold);
}

TEST_F(BoardTest, TheOrdersSeeTheBuiltBoardUntilItGoes) {
  TaskManager* tasks = TaskManager::getInstance();
  MapFixture map;
  map.land(10, 10, 1).land(11, 10, 1, false).land(12, 11, 2);
  map.item(10, 10, kGold).item(11, 10, kWand).item(12, 11, MergeKind(MergeItemType::Box, 0, 1));
  build(map);
  ASSERT_NE(tasks->getBoard(), nullptr);
  pro::List<MergeKind> active, unlocked;
  tasks->getBoard()->getActiveItemKinds(active);
  tasks->getBoard()->getUnlockedItemKinds(unlocked);
  ASSERT_EQ(active.count, 1);
  EXPECT_EQ(active[0], kGold);
  EXPECT_EQ(unlocked.count, 2) << "the asleep wand too, not the fogged chest";
  board.reset();
  h.show(nullptr);
  h.step();
  EXPECT_EQ(tasks->getBoard(), nullptr);
}

TEST_F(BoardTest, SavedBubblesComeBackAndTheWitchStaysInTheFile) {
  // Saved bubbles float again where they were; the witch is not on the board yet, so what
  // the file holds of it must survive the board's own saves.
  pastTutorial();
  MapFixture map;
  map.land(10, 10, 1);
  {
    MergeGameState saved;
    saved.initWithInfo(*map.info);
    auto* bubble = new BubbleState();
    bubble->x = 300;
    bubble->y = 400;
    bubble->contents.add(kGold);
    saved.bubbles.add(bubble);
    saved.wtlevel = 2;
    saved.wtlife = 5;
    writeFile(statePath(), saved.toJson());
  }
  build(map);
  ASSERT_EQ(board->bubbles.count, 1);
  EXPECT_EQ(board->bubbles[0]->position(), engine::Vec2(300, 400));
  EXPECT_EQ(board->bubbles[0]->parent(), board->topLayer);
  board->saveState(false);
  MergeGameState written;
  written.initWithInfo(*map.info);
  ASSERT_TRUE(written.fromJson(readFile(statePath()), nullptr));
  ASSERT_EQ(written.bubbles.count, 1);
  EXPECT_EQ(written.bubbles[0]->x, 300);
  ASSERT_EQ(written.bubbles[0]->contents.count, 1);
  EXPECT_EQ(written.bubbles[0]->contents[0], kGold);
  EXPECT_EQ(written.wtlevel, 2);
  EXPECT_EQ(written.wtlife, 5);
}
