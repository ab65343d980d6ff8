// Compasses, key bags, pencil boxes, mouse boxes, fish, fireplaces and drops on a real board:
// when they release or give up their collectables, and the turn hooks that reach them.
#include <gtest/gtest.h>

#include "engine/scenefile/Timeline.h"
#include "framework/Util.h"
#include "match/PieceKitFixture.h"
#include "match/pieces/BigCandySprite.h"
#include "match/pieces/CollectablePieces.h"

using namespace matchtest;

namespace {

// These numbers are the piece ids given to pieceCode(), which is a separate numbering from the
// "target" values in the JSON. The compass is piece 15 but target 17, and the key bag is piece 14
// but target 16.
constexpr int kDrop = 11, kFireplace = 13, kKeybag = 14, kCompass = 15, kVault = 25, kPencilbox = 32;
constexpr int kMousebox = 37;

class CollectablePieces : public PieceKitTest {
 protected:
  // Tells whether the playhead stands inside the named animation's frames, both ends included. A
  // piece with no timeline, or without that animation, reads as not playing it.
  static bool inAnimation(CandySprite* piece, const char* name) {
    engine::Timeline* tl = piece->getTimeline();
    if (!tl || !tl->hasAnimation(name)) return false;
    const auto range = tl->animation(name);
    return tl->currentFrame() >= range.start && tl->currentFrame() <= range.end;
  }
};

TEST_F(CollectablePieces, ACompassComesOutOnlyWithTheHitThatBreaksItsLastCover) {
  targets = R"([{"target":17,"count":1}])";
  struct Case {
    const char* name;
    int iceLayers;
    int hitsToCome;  // 0: never
  } cases[] = {{"bare", 0, 0}, {"under one ice", 1, 1}, {"under two ice", 2, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The ice count goes into the bits from 16 up, on top of the piece code. Two layers add 2 <<
    // 16 = 0x20000, and zero layers leave the compass bare.
    drawWith({{{4, 4}, pieceCode(kCompass) | static_cast<uint32_t>(k.iceLayers) << 16}});
    CandySprite* compass = at(4, 4);
    ASSERT_NE(dynamic_cast<CompassCandySprite*>(compass), nullptr);
    for (int i = 1; i <= 3; ++i) {
      hit(compass, i, ExplosionReason::Horizontal);
      // With hitsToCome 2, hit 1 must leave the compass alive and hit 2 must kill it, which ends
      // the loop. With 0 the first operand is false, so the compass has to survive all three hits.
      EXPECT_EQ(compass->isDead(), k.hitsToCome && i >= k.hitsToCome) << "hit " << i;
      if (compass->isDead()) break;
    }
    h->advance(2);
    EXPECT_EQ(remaining(), k.hitsToCome ? 0 : 1);
  }
}

TEST_F(CollectablePieces, AKeyBagGivesAKeyPerHitWhileKeysAreNeededAndStays) {
  targets = R"([{"target":16,"count":5}])";
  drawWith({{{4, 4}, pieceCode(kKeybag)}});
  CandySprite* bag = at(4, 4);
  // Each hit has its own uid, and no time passes between them, so all five keys are still in the
  // air when they are counted.
  for (int uid = 1; uid <= 5; ++uid) hit(bag, uid, ExplosionReason::Neighbor, CandyColor::Red);
  EXPECT_EQ(flying().size(), 5u);
  h->advance(2);
  EXPECT_EQ(remaining(), 0);
  // The target is at zero by now. The bag still answers the hit with its sound, the sixth, but
  // sends out no key.
  hit(bag, 6, ExplosionReason::Neighbor, CandyColor::Red);
  EXPECT_TRUE(flying().empty()) << "no target needs a key any more";
  EXPECT_EQ(sounds(pro::SoundId::BreakKeyBag), 6);
  EXPECT_EQ(at(4, 4), bag);
  EXPECT_FALSE(bag->isDead());
}

TEST_F(CollectablePieces, APencilBoxGivesEachPencilOnceByColourOrAtRandom) {
  targets = R"([{"target":37,"count":10}])";
  // Pencils red, red, blue, green (the lowest nibble first).
  const uint32_t colours = (3u | 3u << 4 | 2u << 8 | 1u << 12) << 16;
  // The colours travel in the second layout as row, column, value. Red 3, red 3, blue 2 and green
  // 1 pack to 0x1233, shifted up to 0x12330000.
  drawWith({{{4, 4}, pieceCode(kPencilbox)}}, "[4,4," + std::to_string(colours) + "]");
  auto* box = dynamic_cast<PencilboxCandySprite*>(at(4, 4));
  ASSERT_NE(box, nullptr);
  int uid = 0;
  for (int i = 0; i < 2; ++i) {
    // Asked before the hit, because each red hit uses up one of the two red pencils. After the
    // loop the same question must be answered with no.
    EXPECT_TRUE(box->isExplodableByNeighbor(CandyColor::Red, pro::TDirection::Left)) << "red " << i;
    hit(box, ++uid, ExplosionReason::Neighbor, CandyColor::Red);
  }
  EXPECT_FALSE(box->isExplodableByNeighbor(CandyColor::Red, pro::TDirection::Left)) << "no red left";
  EXPECT_EQ(board()->_flyingCount, 2) << "each pencil counted until it leaves";
  h->advance(2);
  EXPECT_EQ(remaining(), 8);
  // A bomb carries no colour, so which pencil leaves is not fixed. The checks below therefore ask
  // only that exactly one of blue and green remains.
  hit(box, ++uid, ExplosionReason::Bomb);
  EXPECT_EQ(box->getPencilsLeft(), 1);
  const bool blueLeft = box->hasColor(CandyColor::Blue), greenLeft = box->hasColor(CandyColor::Green);
  EXPECT_NE(blueLeft, greenLeft) << "the bomb took one of the two";
  hit(box, ++uid, ExplosionReason::Bomb);
  // This bomb meets an empty box and must add nothing: 8 remaining less the last two pencils is 6.
  hit(box, ++uid, ExplosionReason::Bomb);
  EXPECT_FALSE(box->isExplodableByNeighbor(CandyColor::Blue, pro::TDirection::Left));
  h->advance(2);
  EXPECT_EQ(remaining(), 6) << "four pencils, no more";
  EXPECT_EQ(at(4, 4), box) << "the empty box stays";
  EXPECT_EQ(board()->_flyingCount, 0);
}

TEST_F(CollectablePieces, MouseBoxesByVariant) {
  targets = R"([{"target":42,"count":4}])";
  // The units of a variant are the layers, and ten more puts a mouse in a box that has layers. So
  // 12 is two layers with a mouse and 2 is the same without one, while 10 has no layers and
  // reports no mouse.
  struct Case {
    int variant, layers;
    bool mouse, goesAtFirstHit;
  } cases[] = {{12, 2, true, false}, {2, 2, false, false}, {0, 0, false, true}, {10, 0, false, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.variant);
    // A free box of two layers to its right.
    drawWith({{{4, 4}, pieceCode(kMousebox, 0, k.variant)}, {{4, 5}, pieceCode(kMousebox, 0, 2)}});
    auto* box = dynamic_cast<MouseboxCandySprite*>(at(4, 4));
    auto* free = dynamic_cast<MouseboxCandySprite*>(at(4, 5));
    ASSERT_TRUE(box && free);
    EXPECT_EQ(box->getLayersLeft(), k.layers);
    EXPECT_EQ(box->holdsMouse(), k.mouse);
    EXPECT_EQ(box->getTargetPieceState().holdsMouse, k.mouse);
    hit(box, 1);
    EXPECT_FALSE(box->holdsMouse());
    // Read before time advances, while the mouse is still between the boxes. The count has to be
    // back at zero once it arrives, or the turn would go on waiting.
    EXPECT_EQ(layer->_animationCount, k.mouse ? 1 : 0) << "the run keeps the turn waiting";
    h->advance(1);
    EXPECT_EQ(at(4, 4) == nullptr, k.goesAtFirstHit);
    EXPECT_EQ(free->holdsMouse(), k.mouse) << "the mouse ran to the free box";
    EXPECT_EQ(layer->_animationCount, 0);
    // The old pointer is read only when the box stayed on the board. A box of two layers is down
    // to one here.
    if (!k.goesAtFirstHit) EXPECT_EQ(box->getLayersLeft(), k.layers - 1);
  }
}

TEST_F(CollectablePieces, AMouseWithNoFreeBoxGoesBackOrIsCollected) {
  targets = R"([{"target":42,"count":2}])";
  // Both boxes lose one layer. Variant 12 has one left for the mouse to return to, while 11 has
  // none, so its mouse counts and the target drops from 2 to 1.
  struct Case {
    const char* name;
    int variant;
    bool collected;
  } cases[] = {{"its box keeps a layer", 12, false}, {"its box has gone", 11, true}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drawWith({{{4, 4}, pieceCode(kMousebox, 0, k.variant)}});
    auto* box = dynamic_cast<MouseboxCandySprite*>(at(4, 4));
    ASSERT_TRUE(box && box->holdsMouse());
    hit(box, 1);
    h->advance(2);
    EXPECT_EQ(remaining(), k.collected ? 1 : 2);
    if (!k.collected) EXPECT_TRUE(box->holdsMouse()) << "back in its own box";
  }
}

TEST_F(CollectablePieces, AFishHitTwiceByOneLineCountsOnce) {
  targets = R"([{"target":41,"count":1}])";
  drawWith({});
  CandySprite* fish = put(CandyKind(CandyType::Fish, CandyColor::None), 4, 4);
  ASSERT_NE(dynamic_cast<FishCandySprite*>(fish), nullptr);
  // Both hits carry uid 1 and so belong to one explosion. The variant moves on to 1 only once, and
  // it takes the new uid 2 to finish the fish.
  hit(fish, 1, ExplosionReason::Horizontal);
  hit(fish, 1, ExplosionReason::Horizontal);
  EXPECT_EQ(fish->getKind().variant, 1);
  EXPECT_FALSE(fish->isDead());
  hit(fish, 2, ExplosionReason::Vertical);
  EXPECT_TRUE(fish->isDead()) << "the second explosion group removes it";
  h->advance(3);
  EXPECT_EQ(remaining(), 0);
}

TEST_F(CollectablePieces, AFireplaceGoesShowingItsFlame) {
  targets = R"([{"target":15,"count":1}])";
  drawWith({{{4, 4}, pieceCode(kFireplace)}});
  CandySprite* fireplace = at(4, 4);
  hit(fireplace, 1, ExplosionReason::Neighbor, CandyColor::Blue);
  // The picture is checked straight after the hit, while the dying fireplace is still there: its
  // own image is hidden and the flame child is shown instead.
  const engine::Node* flame = pro::Util::getChildByName(fireplace, "icon");
  ASSERT_NE(flame, nullptr);
  EXPECT_TRUE(flame->isVisible());
  ASSERT_NE(fireplace->getImage(), nullptr);
  EXPECT_FALSE(fireplace->getImage()->isVisible());
  EXPECT_EQ(sounds(pro::SoundId::BreakTorch), 1);
  h->advance(2);
  EXPECT_EQ(remaining(), 0);
}

TEST_F(CollectablePieces, TheTurnHooksOpenVaultsAndToggleDropsAndFireplaces) {
  targets = R"([{"target":11,"count":1}])";
  drawWith({{{0, 0}, pieceCode(kVault)}, {{4, 4}, pieceCode(kDrop, 0, 1)}, {{4, 6}, pieceCode(kFireplace)}});
  board()->onFirstTurnStart();
  // The hook only starts the animation. One frame is run so that the timeline can be found inside
  // it.
  h->step();
  EXPECT_TRUE(inAnimation(at(0, 0), "open"));
  for (bool fresh : {true, false}) {
    SCOPED_TRACE(fresh ? "a fresh board" : "a later turn");
    // The wait lets earlier animations run out, so that a toggle seen below was started by this
    // turn's hook.
    h->advance(3);
    layer->_freshBoard = fresh;
    board()->onNewTurnStart();
    h->step();
    EXPECT_EQ(inAnimation(at(4, 4), "toggle"), !fresh);
    EXPECT_EQ(inAnimation(at(4, 6), "toggle"), !fresh);
  }
}

}  // namespace
