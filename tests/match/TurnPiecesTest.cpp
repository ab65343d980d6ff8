// The pieces that act each turn on a real board: crowns hiding, crystals lit for two turns,
// lamps and watches collected together, telephones ringing every third turn, fans turning
// their open sides and gramophones sending notes onto free candies.
#include <gtest/gtest.h>

#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/DevicePieces.h"
#include "match/pieces/SpawnManager.h"
#include "match/pieces/TurnPieces.h"

using namespace matchtest;

namespace {

// Pieces are driven through the board's turn calls and through direct hits, and read back mostly
// from their kind's variant, which serves as state: hidden or shown, lit, hand position, open
// sides or hits taken. Hits act at once, but some results come later: lamps and watches are
// collected in the board's onUpdate, gramophone notes leave at the next turn, and hands and notes
// need the clock to move. Telephones, watches and lava also keep state in their classes, which
// outlives a board, so it is reset around each test.
class TurnPieces : public MatchBoardTest {
 protected:
  void SetUp() override {
    MatchBoardTest::SetUp();
    resetStatics();
  }
  // The statics are cleared before the base class takes its board down, the reverse of SetUp.
  void TearDown() override {
    resetStatics();
    MatchBoardTest::TearDown();
  }
  static void resetStatics() {
    TelephoneCandySprite::onFirstTurnStart(nullptr);
    WatchCandySprite::onFirstTurnStart();
    LavaCandySprite::_explodedCount = 0;
  }
  // Hits share uid 1 unless a test passes its own, and they come with direction Top.
  static void hit(CandySprite* piece, ExplosionReason reason = ExplosionReason::Match, int uid = 1,
                  CandyColor colour = CandyColor::Red) {
    piece->destroy(uid, reason, 0, false, pro::TDirection::None, colour, pro::TDirection::Top);
  }
  void newTurn() {
    // The flag has to be off, because a turn start on a fresh board leaves crowns unchanged.
    layer->_freshBoard = false;
    board()->onBeforeNewTurn();
    board()->onNewTurnStart();
  }
  // Gives null when the piece put down is not a T, so callers can check the result before using
  // it.
  template <class T>
  T* putAs(const CandyKind& kind, int row, int column) {
    return dynamic_cast<T*>(put(kind, row, column));
  }
  // Plain candies carrying a note, and notes still flying.
  int notesCarried() const {
    int n = 0;
    // A square without a candy gives null from the cast and is skipped. A candy counts from the
    // moment a note is on its way to it, since getNote is set before the landing.
    for (int r = 0; r < 9; ++r)
      for (int c = 0; c < 12; ++c)
        if (auto* candy = dynamic_cast<ColorCandySprite*>(at(r, c)); candy && candy->getNote()) ++n;
    return n;
  }
};

TEST_F(TurnPieces, AHiddenCrownIgnoresHitsUntilTheNextTurnShowsIt) {
  draw({});
  auto* crown = putAs<CrownCandySprite>({CandyType::Crown, CandyColor::None}, 4, 4);
  ASSERT_NE(crown, nullptr);
  // A turn flips the crown between variant 0, shown, and 1, hidden.
  newTurn();
  EXPECT_EQ(crown->getKind().variant, 1) << "hidden";
  EXPECT_FALSE(crown->isExplodableByNeighbor(CandyColor::Red, pro::TDirection::Top));
  for (ExplosionReason reason : {ExplosionReason::Match, ExplosionReason::Bomb, ExplosionReason::Neighbor})
    hit(crown, reason);
  EXPECT_FALSE(crown->isDead());
  layer->_freshBoard = true;
  // Only the turn start is called here, since newTurn would clear the fresh flag and flip the
  // crown back.
  board()->onNewTurnStart();
  EXPECT_EQ(crown->getKind().variant, 1) << "a fresh board keeps crowns as they are";
  newTurn();
  EXPECT_EQ(crown->getKind().variant, 0);
  hit(crown, ExplosionReason::Neighbor);
  EXPECT_TRUE(crown->isDead());
}

// The first hit lights the crystal and sets variant 2; a hit while it is lit collects it. In the
// third case {0, 2}, it is hit, goes out over two turns, and the second hit merely lights it
// again, so it ends alive at variant 2.
TEST_F(TurnPieces, ACrystalMustBeHitAgainBeforeTheTurnAfterNext) {
  struct Case {
    const char* name;
    std::vector<int> turnsBeforeHit;  // new turns before each hit
    bool collected;
    int variant;  // when it stays
  } cases[] = {
      {"twice in one move", {0, 0}, true, 0},
      {"once, then in the next move", {0, 1}, true, 0},
      {"once, then after two turns", {0, 2}, false, 2},
      {"once", {0}, false, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw({});
    auto* crystal = putAs<CrystalCandySprite>({CandyType::Crystal, CandyColor::None}, 4, 4);
    ASSERT_NE(crystal, nullptr);
    EXPECT_EQ(crystal->getKind().variant, 0);
    for (int turns : k.turnsBeforeHit) {
      for (int i = 0; i < turns; ++i) newTurn();
      hit(crystal, ExplosionReason::Neighbor);
    }
    EXPECT_EQ(crystal->isDead(), k.collected);
    if (!k.collected) {
      EXPECT_EQ(crystal->getKind().variant, k.variant);
    }
  }
}

TEST_F(TurnPieces, LampsStayOnUntilTheLastAndThenGoInOneFrame) {
  draw({});
  auto* first = putAs<LampCandySprite>({CandyType::Lamp, CandyColor::None}, 2, 2);
  auto* second = putAs<LampCandySprite>({CandyType::Lamp, CandyColor::None}, 6, 6);
  ASSERT_TRUE(first && second);
  // The second hit carries the same uid as the Rainbow one and leaves the lamp lit, with that uid
  // still stored.
  hit(first, ExplosionReason::Rainbow, 7);
  hit(first, ExplosionReason::Neighbor, 7);
  EXPECT_EQ(first->getKind().variant, 1);
  EXPECT_EQ(first->_rainbowUid, 7);
  // Lamps are collected in the board's update, not in the hit, so the update is called by hand
  // with no time passing.
  board()->onUpdate(0);
  h->advance(0.5);
  EXPECT_FALSE(first->isDead()) << "one lamp is still off";
  // Taken before the second hit, so the 1200 covers all that the hit and the collection add.
  const int scoreBefore = level->_score;
  hit(second, ExplosionReason::Neighbor, 8);
  board()->onUpdate(0);
  EXPECT_TRUE(first->isDead());
  EXPECT_TRUE(second->isDead());
  EXPECT_EQ(level->_score - scoreBefore, 1200) << "600 each";
}

TEST_F(TurnPieces, EveryThirdTurnOneToThreeTelephonesRingTheRingingSilencedFirst) {
  // How many telephones ring and which ones is random, so the rules are checked over twelve seeds.
  for (uint32_t seed = 1; seed <= 12; ++seed) {
    SCOPED_TRACE(seed);
    pro::Math::seed(seed);
    draw({});
    std::vector<TelephoneCandySprite*> phones;
    for (int c = 0; c < 5; ++c) phones.push_back(putAs<TelephoneCandySprite>({CandyType::Telephone, CandyColor::None}, 4, 2 * c));
    auto ringing = [&] {
      std::vector<bool> on;
      for (auto* p : phones) on.push_back(p->isActive());
      return on;
    };
    auto count = [](const std::vector<bool>& on) { return static_cast<int>(std::count(on.begin(), on.end(), true)); };
    board()->onFirstTurnStart();
    std::vector<bool> before = ringing();
    EXPECT_GE(count(before), 1);
    EXPECT_LE(count(before), 3);
    for (int turn = 1; turn <= 6; ++turn) {
      newTurn();
      const std::vector<bool> now = ringing();
      // Turns 3 and 6 draw a new set; on the others the set must stay as it was.
      if (turn % 3 != 0) {
        EXPECT_EQ(now, before) << "turn " << turn;
        continue;
      }
      const int n = count(now);
      EXPECT_GE(n, 1);
      EXPECT_LE(n, 3);
      int kept = 0;
      for (int i = 0; i < 5; ++i) kept += before[i] && now[i];
      // With n telephones to ring, 5 - n must be silent, and those ringing before are silenced
      // first. From 3 ringing to 3 again, two must be silent, so exactly one of the old ones rings
      // on; from 2 to 3, none does.
      EXPECT_EQ(kept, std::max(0, count(before) - (5 - n))) << "the ringing ones go first";
      before = now;
    }
    // Turn 6 drew a new set, so before holds the current state of the five telephones.
    for (int i = 0; i < 5; ++i) {
      EXPECT_EQ(phones[i]->getTargetPieceState().ringing, before[i]);
      EXPECT_EQ(phones[i]->isExplodableByNeighbor(CandyColor::Red, pro::TDirection::Top), before[i]);
      hit(phones[i]);
      EXPECT_EQ(phones[i]->isDead(), before[i]) << "a silent telephone ignores the hit";
    }
  }
}

TEST_F(TurnPieces, WatchesLockOnTheMajorityHandAndGoTogether) {
  draw({});
  std::vector<WatchCandySprite*> watches;
  for (int c : {2, 5, 8}) watches.push_back(putAs<WatchCandySprite>({CandyType::Watch, CandyColor::None}, 4, c));
  // Hands 1, 1 and 3 once each has turned once.
  const int hands[] = {0, 0, 2};
  // The variant holds the hand in quarters from 0 to 3. It is set before the first turn starts.
  for (int i = 0; i < 3; ++i) watches[i]->_kind.variant = hands[i];
  board()->onFirstTurnStart();
  hit(watches[0], ExplosionReason::Neighbor);
  EXPECT_TRUE(watches[0]->_turning);
  EXPECT_EQ(board()->_flyingCount, 1) << "the level waits for the hand";
  // This hit comes while the hand is turning and is ignored, so the hand goes from 0 to 1 and not
  // to 2.
  hit(watches[0], ExplosionReason::Neighbor);
  h->advance(1);
  EXPECT_EQ(watches[0]->hand(), 1) << "one quarter per turn, however many hits";
  EXPECT_EQ(board()->_flyingCount, 0);
  EXPECT_EQ(WatchCandySprite::_target, -1) << "one of three is no majority";
  // The limit of one quarter is per watch, so these two can still turn in the same turn: 0 to 1
  // and 2 to 3. Two of three then show 1, which becomes the shared target.
  hit(watches[1], ExplosionReason::Neighbor);
  hit(watches[2], ExplosionReason::Neighbor);
  h->advance(1);
  EXPECT_EQ(WatchCandySprite::_target, 1);
  EXPECT_TRUE(watches[0]->_done && watches[1]->_done);
  EXPECT_FALSE(watches[2]->_done);
  EXPECT_EQ(watches[2]->hand(), 3);
  EXPECT_TRUE(watches[0]->getTargetPieceState().isCurrentWatch);
  EXPECT_FALSE(watches[2]->getTargetPieceState().isCurrentWatch);
  // The last watch needs two turns to reach the target, as its hand wraps from 3 to 0 and then
  // goes to 1. The first watch is hit along with it to show that its hand stays put.
  for (int turn = 0; turn < 2; ++turn) {
    board()->onUpdate(0);
    EXPECT_FALSE(watches[0]->isDead()) << "one watch is still off the target";
    newTurn();
    hit(watches[2], ExplosionReason::Neighbor);
    hit(watches[0], ExplosionReason::Neighbor);
    h->advance(1);
  }
  EXPECT_EQ(watches[2]->hand(), 1);
  EXPECT_TRUE(watches[2]->_done);
  EXPECT_EQ(watches[0]->hand(), 1) << "a locked watch takes no hits";
  const int scoreBefore = level->_score;
  board()->onUpdate(0);
  for (auto* w : watches) EXPECT_TRUE(w->isDead());
  // 600 for each of the three watches.
  EXPECT_EQ(level->_score - scoreBefore, 1800);
  // The watches are dead as soon as the update returns, but their squares are looked at only after
  // this wait.
  h->advance(1.2);
  for (int c : {2, 5, 8}) EXPECT_EQ(at(4, c), nullptr);
}

// A turn moves the open sides a quarter clockwise, so Top becomes Right and Bottom becomes Left. A
// match on an open side takes one side off: variant 2 drops to 1, and 1 breaks the fan. A match on
// a closed side changes nothing.
TEST_F(TurnPieces, AFanTakesMatchesOnlyOnItsOpenSidesWhichTurnEachTurn) {
  struct Case {
    const char* name;
    int variant, turns;
    pro::IntVec2 from;  // the matched candy
    int variantAfter;   // -1 broken
  } cases[] = {
      {"one side, facing up, a match above", 1, 0, {3, 4}, -1},
      {"one side, turned right, a match above", 1, 1, {3, 4}, 1},
      {"one side, turned right, a match on the right", 1, 1, {4, 5}, -1},
      {"one side, turned right, a match below", 1, 1, {5, 4}, 1},
      {"two sides, a match below", 2, 0, {5, 4}, 1},
      {"two sides, turned, a match on the left", 2, 1, {4, 3}, 1},
      {"two sides, a match on the left", 2, 0, {4, 3}, 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw({});
    auto* fan = putAs<FanCandySprite>({CandyType::Fan, CandyColor::None, k.variant}, 4, 4);
    ASSERT_NE(fan, nullptr);
    // Fixed by hand so that the cases don't depend on the sides the fan starts with. With variant
    // 1 only the first entry is open, which is why a match below misses a fan turned right.
    fan->_sides[0] = static_cast<int>(pro::TDirection::Top);
    fan->_sides[1] = static_cast<int>(pro::TDirection::Bottom);
    for (int i = 0; i < k.turns; ++i) newTurn();
    // The hit comes from the neighbouring candy, so the side it lands on follows from where that
    // candy stands.
    at(k.from.x, k.from.y)->destroyNeighbors(3);
    EXPECT_EQ(fan->isDead(), k.variantAfter < 0);
    if (k.variantAfter >= 0) {
      EXPECT_EQ(fan->getKind().variant, k.variantAfter);
    }
  }
}

// The variant counts the hits. Two hits are too few, so the count of 2 is kept over the turn; five
// send 5 - 2 = 3 notes and set it back to 0.
TEST_F(TurnPieces, AGramophoneSendsTwoFewerNotesThanItsHitsFromThree) {
  struct Case {
    int hits, notes, countAfter;
  } cases[] = {{2, 0, 2}, {3, 1, 0}, {4, 2, 0}, {5, 3, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.hits);
    draw({});
    auto* gramophone = putAs<GramophoneCandySprite>({CandyType::Gramophone, CandyColor::None}, 4, 4);
    ASSERT_NE(gramophone, nullptr);
    for (int i = 0; i < k.hits; ++i) hit(gramophone, ExplosionReason::Neighbor, 10 + i);
    EXPECT_FALSE(gramophone->isDead());
    newTurn();
    // The busy count rises by one for the whole batch, not by one for each note.
    EXPECT_EQ(board()->_busyCount, k.notes > 0 ? 1 : 0);
    h->advance(1.2);
    EXPECT_EQ(notesCarried(), k.notes);
    EXPECT_EQ(gramophone->getKind().variant, k.countAfter);
    EXPECT_EQ(board()->_busyCount, 0);
    EXPECT_EQ(board()->_flyingCount, 0);
  }
}

TEST_F(TurnPieces, ANoteNeverLandsOnACandyThatHasOrAwaitsOne) {
  std::vector<std::string> rows(9, "xxxxxxxxxxxx");
  // Only the first three squares of row 0 exist: the gramophone, a candy that already has a note,
  // and one free candy.
  rows[0] = "...xxxxxxxxx";
  draw(rows);
  auto* gramophone = putAs<GramophoneCandySprite>({CandyType::Gramophone, CandyColor::None}, 0, 0);
  auto* carrier = dynamic_cast<ColorCandySprite*>(at(0, 1));
  auto* free = dynamic_cast<ColorCandySprite*>(at(0, 2));
  ASSERT_TRUE(gramophone && carrier && free);
  auto* note = static_cast<NoteCandySprite*>(
      SpawnManager::getInstance()->spawnCandySprite({CandyType::Note, CandyColor::None}, board()));
  carrier->attachNote(note);
  // Five hits make three notes, more than the single free candy can take.
  for (int i = 0; i < 5; ++i) hit(gramophone, ExplosionReason::Neighbor, 20 + i);
  gramophone->emitNotes();
  // The notes have left but not landed. The candy is already marked as taken, which keeps the
  // other two notes from choosing it, and they must leave nothing in the flying count or the level
  // would go on waiting.
  h->advance(0.05);
  ASSERT_NE(free->getNote(), nullptr) << "the only free candy awaits the first note";
  EXPECT_EQ(board()->_flyingCount, 1) << "the other two found no candy";
  h->advance(1);
  // The carrier still holds the very note it was given, so no later one replaced it.
  EXPECT_EQ(carrier->getNote(), note);
  EXPECT_NE(free->getNote(), nullptr);
  EXPECT_EQ(free->getNote()->parent(), free) << "attached on landing";
  EXPECT_EQ(board()->_flyingCount, 0);
}

}  // namespace
