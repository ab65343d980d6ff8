// Reward bubbles, chests and glass cases on small map fixtures: where a bubble settles, what
// it shows and when it bursts, what a chest gives, how long a glass lasts, and the chain
// picks of gifts.
#include <gtest/gtest.h>

#include <set>

#include "MergeTouchFixture.h"
#include "engine/events/Touch.h"
#include "framework/ProMath.h"
#include "merge/dialogs/ExtraOfferDialog.h"
#include "merge/items/BoxMergeItem.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/items/GlassMergeItem.h"
#include "merge/items/MergeItemParams.h"

using namespace mergetest;
using T = MergeItemType;
using engine::Vec2;

namespace {

const MergeKind kGold1(T::Gold, 0, 1);

}  // namespace

TEST_F(TouchBoardTest, BubblesSettleOverTilesOrOnTheLandFarthestFromOtherBubbles) {
  MapFixture map;
  map.land(16, 10, 1).land(17, 10, 1).land(18, 10, 1);
  buildFresh(map);
  const float half = board->cellSize.height / 2;
  // A bubble sent to a land cell floats half a cell height above getCellPos, so the land checks
  // compare with this point.
  auto raised = [&](int r, int c) { return board->getCellPos(r, c) + Vec2(0, half); };

  // Over a tile: exactly at the point, even after the camera has moved.
  BubbleMergeItem* a = board->addNewBubble();
  // The offset (5, 3) shows that the bubble keeps the exact point and does not snap to the tile.
  const Vec2 overTile = board->getCellPos(17, 10) + Vec2(5, 3);
  // With a time of 0 the new position can be read straight after the call. The 0.3 used further
  // down needs time to pass first, hence the advance(0.4) there.
  board->locateBubble(a, overTile, 0);
  EXPECT_EQ(a->position(), overTile);
  board->moveTo(board->getContentNode()->position() + Vec2(-90, 40));
  board->locateBubble(a, overTile, 0);
  EXPECT_EQ(a->position(), overTile) << "the board point goes through the camera first";

  // Over the sea: alone, to the first land cell of the ring search.
  const Vec2 sea = board->getCellPos(17, 14);
  board->locateBubble(a, sea, 0);
  pro::List<MergeCell*> first;
  const pro::IntVec2 rc = board->getSelectedRoughPositionLocal(sea);
  // The expected cell comes from running the ring search here, so the test does not fix which of
  // the three land cells is found first. The predicate checks for null before it reads land.
  board->getNearCells(rc.x, rc.y, 1, [](MergeCell* c) { return c && c->land; }, first, true);
  ASSERT_GT(first.count, 0);
  EXPECT_EQ(a->position(), raised(first[0]->row, first[0]->col));

  // Beside two bubbles: the land cell farthest from both.
  a->setPosition(raised(16, 10));
  BubbleMergeItem* b = board->addNewBubble();
  b->setPosition(raised(17, 10));
  BubbleMergeItem* c = board->addNewBubble();
  board->locateBubble(c, sea, 0.3f);
  h.advance(0.4);
  EXPECT_EQ(c->position(), raised(18, 10));

  // No land at all: the bubble stays where it is.
  buildFresh(MapFixture());
  BubbleMergeItem* d = board->addNewBubble();
  d->setPosition(Vec2(40, 40));
  board->locateBubble(d, Vec2(900, 700), 0);
  EXPECT_EQ(d->position(), Vec2(40, 40));
}

TEST_F(TouchBoardTest, ABubbleShowsFourPicturesHitsInsideItsCircleAndBurstsOnlyWithRoom) {
  MapFixture map = landBlock(15, 18, 9, 10);  // 8 cells
  for (int c = 9; c <= 10; ++c) map.item(15, c, kGold1).item(16, c, kGold1);
  buildFresh(map);
  BubbleMergeItem* bubble = board->addNewBubble();
  ASSERT_NE(bubble, nullptr);
  pro::List<MergeKind> kinds;
  // The chest and four diamonds make five contents, one more than there are slots. The chest is
  // added first, so it is drawn in slot "1" and a diamond in slot "2", the pair whose scales are
  // compared below.
  kinds.add(MergeKind(T::Box, 0, 2));
  for (int i = 0; i < 4; ++i) kinds.add(MergeKind(T::Diamond, 0, 1));
  bubble->addContent(kinds);
  for (int i = 1; i <= 5; ++i) {
    engine::Node* slot = bubble->image->child(std::to_string(i));
    if (i == 5) {
      EXPECT_EQ(slot, nullptr) << "four slots only";
      continue;
    }
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->isVisible()) << i;
  }
  // A level-2 chest is drawn at 0.7 of its slot's scale, however often the pictures refresh.
  const float chestScale = bubble->image->child("1")->scaleX();
  const float diamondScale = bubble->image->child("2")->scaleX();
  EXPECT_FLOAT_EQ(chestScale, 0.7f * diamondScale);
  // Adding a content refreshes the pictures. Shrinking the already shrunk slot again would give
  // 0.7 x 0.7 = 0.49 of the diamond's scale.
  bubble->addContent(kGold1);
  EXPECT_FLOAT_EQ(bubble->image->child("1")->scaleX(), chestScale);

  // The round body is hit; the corner of its picture square is not.
  board->locateBubble(bubble, board->getCellPos(17, 9), 0);
  h.step();
  engine::Node* box = bubble->box;
  ASSERT_NE(box, nullptr);
  const engine::Size s = box->contentSize();
  EXPECT_TRUE(bubble->checkHit(engine::Touch::at(box->toWorld(Vec2(s.width / 2, s.height / 2)))));
  // On a square picture, 5% in from both edges is 0.45 x 1.41, about 0.64 of a side from the
  // centre, while the circle reaches only 0.5.
  EXPECT_FALSE(bubble->checkHit(engine::Touch::at(box->toWorld(Vec2(s.width * 0.05f, s.height * 0.05f)))));

  // Six contents, four free cells: it stays. With six free cells it bursts onto them.
  EXPECT_FALSE(bubble->onClick());
  EXPECT_EQ(board->bubbles.count, 1);
  // The slot in board->items is cleared by hand along with the item, so that the cell counts as
  // free. Two cleared cells and the four empty ones make the six that the contents need.
  board->getItem(15, 9)->destroy();
  board->items[15][9] = nullptr;
  board->getItem(15, 10)->destroy();
  board->items[15][10] = nullptr;
  EXPECT_TRUE(bubble->onClick());
  // The bubble leaves the list within the click, before its contents have landed. The pointer is
  // not used from here on.
  EXPECT_EQ(board->bubbles.count, 0);
  h.advance(0.5);
  int diamonds = 0, chests = 0, gold = 0;
  for (int r = 15; r <= 18; ++r)
    for (int c = 9; c <= 10; ++c)
      if (MergeItem* it = board->getItem(r, c)) {
        diamonds += it->kind.type == T::Diamond;
        chests += it->kind.type == T::Box;
        gold += it->kind.type == T::Gold;
      }
  EXPECT_EQ(diamonds, 4);
  EXPECT_EQ(chests, 1);
  // Two gold were left standing in row 16 and the bubble brought one. With four diamonds and the
  // chest, all 8 cells are filled.
  EXPECT_EQ(gold, 2 + 1);
  EXPECT_EQ(board->busyCount, 0);
}

TEST_F(TouchBoardTest, ChestsDrawFromTheirTableWithTheTreeCap) {
  MapFixture map = landBlock(12, 24, 8, 14);
  map.item(16, 10, MergeKind(T::Box, 0, 1));
  buildFresh(map);
  MergeGameData::getInstance()->topUnlockedAnimal = 1;
  // The weights are indexed by animal minus one, so entry 0 belongs to animal 1, the only one open
  // here. That is why each tree drawn must have index 1.
  board->animalWeights[0] = 100;
  auto* box = dynamic_cast<BoxMergeItem*>(board->getItem(16, 10));
  ASSERT_NE(box, nullptr);
  // The table is indexed by chest level minus one: entry 0 for this level-1 chest, entry 2 for the
  // level-3 chest in the next test.
  const BoxParam& p = gBoxParams[0];
  int mostTrees = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    // Seeding before each draw makes it repeatable on its own, so a seed printed by a failure
    // leads straight back to that draw.
    pro::Math::seed(seed);
    pro::List<MergeKind> out;
    box->getSpawnKinds(out);
    EXPECT_LE(out.count, p.maxCount);
    int trees = 0;
    for (const MergeKind& k : out) {
      EXPECT_TRUE(k.type == T::Tree || k.type == T::House || k.type == T::Gold) << int(k.type);
      if (k.type == T::Tree) {
        ++trees;
        EXPECT_EQ(k.index, 1);
      }
    }
    EXPECT_LE(trees, p.optionCount - 1) << "seed " << seed;
    if (trees > mostTrees) mostTrees = trees;
  }
  // The cap would also hold if no seed ever gave a tree; this makes sure that it was put to the
  // test.
  EXPECT_GE(mostTrees, 1);
}

TEST_F(TouchBoardTest, ALevelThreeChestLeavesAGlassWithADiamondOnItsOwnCell) {
  MapFixture map = landBlock(12, 24, 8, 14);
  map.item(16, 10, MergeKind(T::Box, 0, 3));
  buildFresh(map);
  // The seed must be set before the tap, since the tap is what makes the chest draw.
  pro::Math::seed(5);
  h.tap(at(16, 10));
  h.advance(0.5);
  auto* glass = dynamic_cast<GlassMergeItem*>(board->getItem(16, 10));
  ASSERT_NE(glass, nullptr);
  EXPECT_EQ(glass->getContentKind(), MergeKind(T::Diamond, 0, 3));
  int others = 0;
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c) others += board->getItem(r, c) != nullptr;
  // The count covers the whole board, so the glass itself is taken off. Half of minCount is a
  // loose lower bound, not the exact number of draws.
  EXPECT_GE(others - 1, gBoxParams[2].minCount / 2) << "the draws around it";
  EXPECT_EQ(board->busyCount, 0);
}

TEST_F(TouchBoardTest, AGlassVanishesAfter120SecondsEvenWithItsOfferOpen) {
  MapFixture map = landBlock(12, 24, 8, 14);
  buildFresh(map);
  auto* glass = dynamic_cast<GlassMergeItem*>(board->addNewItem(16, 10, MergeKind(T::Glass)));
  ASSERT_NE(glass, nullptr);
  glass->setContentKind(MergeKind(T::House, 2, 4));
  EXPECT_EQ(glass->getContentKind(), MergeKind(T::House, 2, 4));
  // The click opens the offer and still returns false, so the return value does not tell whether
  // anything happened.
  EXPECT_FALSE(glass->onClick());
  ExtraOfferDialog* offer = glass->offerDialog;
  ASSERT_NE(offer, nullptr);
  EXPECT_EQ(offer->getTime(), 120);
  EXPECT_FALSE(glass->onClick());
  EXPECT_EQ(glass->offerDialog, offer) << "a second tap does nothing";
  // After 119 seconds the glass is just inside its 120; the further 1.5 bring it to 120.5. Once it
  // has vanished, the glass pointer must not be dereferenced.
  h.advance(119, 0.5);
  EXPECT_EQ(board->getItem(16, 10), glass);
  EXPECT_LE(offer->getTime(), 1);
  h.advance(1.5, 0.5);
  EXPECT_EQ(board->getItem(16, 10), nullptr);
  // The dialog outlives the glass. It has to drop its pointer, or a later take() would reach for
  // an item that is gone.
  EXPECT_EQ(ExtraOfferDialog::_instance, offer);
  EXPECT_LE(offer->getTime(), 0);
  EXPECT_EQ(offer->getGlass(), nullptr) << "the offer forgets the glass";
  offer->close();
  EXPECT_TRUE(offer->isClosing());
  // This scene never runs, so the close animation is cut short: the offer leaves it.
  offer->removeFromParent();
  // The check reads the static pointer, because offer itself may no longer be valid once it has
  // left its parent.
  EXPECT_EQ(ExtraOfferDialog::_instance, nullptr);
}

TEST_F(TouchBoardTest, TakingAGlassOfferPutsTheRealItemOnItsCell) {
  buildFresh(landBlock(12, 24, 8, 14));
  auto* glass = dynamic_cast<GlassMergeItem*>(board->addNewItem(16, 10, MergeKind(T::Glass)));
  ASSERT_NE(glass, nullptr);
  glass->setContentKind(MergeKind(T::Diamond, 0, 3));
  glass->onClick();
  ASSERT_NE(ExtraOfferDialog::_instance, nullptr);
  ExtraOfferDialog* offer = ExtraOfferDialog::_instance;
  offer->take();
  // Taking only starts the closing. The dialog stays usable until it is removed, so a second take
  // can still arrive and must be harmless.
  EXPECT_TRUE(offer->isClosing());
  EXPECT_EQ(offer->getGlass(), nullptr);
  offer->take();  // a second take hands nothing more over
  offer->removeFromParent();
  EXPECT_EQ(ExtraOfferDialog::_instance, nullptr);
  // Looked up by cell, because the glass that stood here has been replaced.
  MergeItem* item = board->getItem(16, 10);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, MergeKind(T::Diamond, 0, 3));
}

TEST_F(TouchBoardTest, ACrowdedBoardKeepsAChestsRestInABubbleUntilThereIsRoom) {
  MapFixture map = landBlock(15, 18, 9, 10);  // 8 cells: the chest and 7 gold
  for (int r = 15; r <= 18; ++r)
    for (int c = 9; c <= 10; ++c) map.item(r, c, kGold1);
  // Placed after the gold loop, so the chest takes over the cell from the gold put there.
  map.item(15, 9, MergeKind(T::Box, 0, 1));
  buildFresh(map);
  pro::Math::seed(3);
  h.tap(at(15, 9));
  h.advance(0.5);
  ASSERT_NE(board->getItem(15, 9), nullptr);
  EXPECT_NE(board->getItem(15, 9)->kind.type, T::Box) << "the first draw takes the chest's cell";
  ASSERT_EQ(board->bubbles.count, 1);
  BubbleMergeItem* bubble = board->bubbles[0];
  // Copied now, because the bubble can't be asked any more once it has burst.
  const int carried = bubble->contents.count;
  ASSERT_GE(carried, 1);

  // No room: the tap leaves it whole.
  h.tap(bubble->worldPosition());
  EXPECT_EQ(board->bubbles.count, 1);
  // Room: it bursts onto the freed cells.
  for (int r = 15; r <= 18; ++r)
    for (int c = 9; c <= 10; ++c)
      if (MergeItem* it = board->getItem(r, c); it && (r != 15 || c != 9)) {
        // Cell (15, 9) is spared, so its item stays and seven cells come free for the contents.
        it->destroy();
        board->items[r][c] = nullptr;
      }
  h.tap(bubble->worldPosition());
  h.advance(0.5);
  EXPECT_EQ(board->bubbles.count, 0);
  int placed = 0;
  for (int r = 15; r <= 18; ++r)
    for (int c = 9; c <= 10; ++c) placed += board->getItem(r, c) != nullptr;
  // One for the item kept on (15, 9), plus everything the bubble carried: nothing is lost or
  // doubled.
  EXPECT_EQ(placed, 1 + carried);
}

TEST_F(TouchBoardTest, GiftPicks) {
  buildFresh(landBlock(12, 14, 8, 10));
  MergeGameData* data = MergeGameData::getInstance();
  // Houses: the lowest open chain whose castle is unfinished wins.
  const struct {
    // The highest open chain; finished lists the chains given three stars, and chain is the
    // expected pick. With 3 open and 2 finished the pick is 1, the lowest unfinished. With 2 open
    // and both finished it is 3, the one after them.
    int open;
    std::vector<int> finished;
    int chain;
  } cases[] = {
      {1, {}, 1}, {2, {1}, 2}, {3, {2}, 1}, {3, {1, 2}, 3}, {2, {1, 2}, 3},  // finishing opens the next
  };
  for (const auto& t : cases) {
    // The cases share one board, so the stars of the case before have to be cleared.
    for (int& s : board->castleStars) s = 0;
    for (int c : t.finished) board->castleStars[c - 1] = 3;
    data->topUnlockedAnimal = t.open;
    EXPECT_EQ(board->getHouseAnimalForBox(), t.chain) << t.open;
  }
  // Every chain finished: a seeded draw over all eleven.
  data->topUnlockedAnimal = 11;
  for (int& s : board->castleStars) s = 3;
  // Even with each weight at 0 the draw has to return a chain from 1 to 11.
  for (int& w : board->houseWeights) w = 0;
  std::set<int> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    pro::Math::seed(seed);
    const int a = board->getHouseAnimalForBox();
    pro::Math::seed(seed);
    EXPECT_EQ(board->getHouseAnimalForBox(), a) << "repeatable per seed";
    EXPECT_GE(a, 1);
    EXPECT_LE(a, 11);
    seen.insert(a);
  }
  // More than three different chains over 40 seeds rules out a fixed answer, which the range and
  // repeat checks alone would accept.
  EXPECT_GT(seen.size(), 3u);

  // Trees: by the animal weights; none freed gives the state's animal.
  data->topUnlockedAnimal = 3;
  for (int& w : board->animalWeights) w = 0;
  board->state.animal = 2;
  EXPECT_EQ(board->getTreeAnimalForBox(), 2);
  // Entry 2 stands for animal 3, and as the only weight above 0 it decides the pick.
  board->animalWeights[2] = 100;
  EXPECT_EQ(board->getTreeAnimalForBox(), 3);
}

TEST_F(TouchBoardTest, AnEmittedGlassComesFirstOrNotAtAll) {
  MergeKind content(T::House, 2, 4);
  pro::List<MergeKind> kinds;
  // The same list serves all the cases, so an emission has to leave it as it was.
  kinds.add(kGold1);
  kinds.add(MergeKind(T::Diamond, 0, 1));
  const struct {
    const char* name;
    // The glass is served before the kinds. With two free cells it takes one, a kind takes the
    // other and the second kind goes to the bubble. With none the glass is dropped, so the bubble
    // holds the 2 kinds and not 3 contents.
    int freeCells;  // around the emitter
    int glasses;
    int bubbled;  // kinds in the overflow bubble
  } cases[] = {
      {"room for all", 3, 1, 0},
      {"room for the glass and one", 2, 1, 1},
      {"no room at all", 0, 0, 2},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    MapFixture map;
    map.land(16, 10, 1).item(16, 10, MergeKind(T::Wand));
    const pro::IntVec2 around[] = {{17, 10}, {15, 10}, {17, 11}};
    for (int i = 0; i < 3; ++i) {
      map.land(around[i].x, around[i].y, 1);
      // Wands block the neighbours beyond freeCells. The emitter keeps its own cell too, since
      // replaceSelf is false below.
      if (i >= t.freeCells) map.item(around[i].x, around[i].y, MergeKind(T::Wand));
    }
    buildFresh(map);
    board->getItem(16, 10)->emitNewItems(kinds, false, &content);
    h.advance(0.5);
    int glasses = 0;
    // These three cells and the emitter's are the only land, so looking here finds any glass that
    // was placed.
    for (const pro::IntVec2& p : around)
      if (auto* g = dynamic_cast<GlassMergeItem*>(board->getItem(p.x, p.y))) {
        ++glasses;
        EXPECT_EQ(g->getContentKind(), content);
      }
    EXPECT_EQ(glasses, t.glasses);
    EXPECT_EQ(board->bubbles.count, t.bubbled ? 1 : 0);
    if (t.bubbled) {
      EXPECT_EQ(board->bubbles[0]->contents.count, t.bubbled);
    }
  }
}
