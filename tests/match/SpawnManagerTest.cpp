// The piece factory: the catalogue of classes and their constant answers, LIFO pools that
// grow by 16, pooled effects finding their pool by tag, and score labels.
#include <gtest/gtest.h>

#include <cctype>
#include <typeindex>
#include <typeinfo>

#include "engine/particles/ParticleSystem.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/Label.h"
#include "match/PieceFixture.h"
#include "match/pieces/BigCandySprite.h"
#include "match/pieces/BoxPieces.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/CollectablePieces.h"
#include "match/pieces/CoverPieces.h"
#include "match/pieces/DevicePieces.h"
#include "match/pieces/LayerPieces.h"
#include "match/pieces/StoneCandySprite.h"
#include "match/pieces/TurnPieces.h"

using namespace piecetest;

namespace {

// The fixture adds nothing of its own: `spawn`, `board`, `layer` and `h` come from the base. The
// last test in the file does without it, because it needs a harness with no content path.
class SpawnManagerTest : public PieceTest {};

// Answers: m matchable, v movable, x explodable, n explodable by any neighbour (asked with a
// red neighbour from the left, of a red piece), e effective to neighbours, c conveyable,
// b bottom coverable, i bottom impossible; upper case true, lower case false.
struct Row {
  // The row carries its own type and the test reads it from here, so the order of the rows has no
  // effect on the result.
  CandyType type;
  // A `type_index` rather than a `type_info`, because it can be copied into a row and compared
  // with `==`.
  std::type_index cls;
  // The intermediate class the piece must derive from. An empty string means that none of the four
  // casts in the test may succeed, apart from the Color type, which is itself a
  // `ColorCandySprite`.
  const char* base;  // "", "Big", "Bottom", "Top" or "Color"
  // Eight letters read by position, so they must keep the order of the `answers` array in the
  // test. Only the case of a letter is compared: "mVXNeCbi" reads false, true, true, true, false,
  // true, false, false.
  const char* answers;
  int rows, columns;
};

// `typeid(C)` names the class itself and needs its full definition, hence the piece headers above.
// The macro is undefined after the table so that its short name does not leak further.
#define ROW(t, C, base, a, r, c) {CandyType::t, typeid(C), base, a, r, c}
const Row kCatalogue[] = {
    ROW(Color, ColorCandySprite, "", "MVXnECbi", 1, 1),
    ROW(Horizontal, HorizontalCandySprite, "", "MVXnECbi", 1, 1),
    ROW(Vertical, VerticalCandySprite, "", "MVXnECbi", 1, 1),
    ROW(Bomb, BombCandySprite, "", "MVXnECbi", 1, 1),
    ROW(Plane, PlaneCandySprite, "", "MVXneCbi", 1, 1),
    ROW(Jar, JarCandySprite, "", "mVXNeCbi", 1, 1),
    ROW(ColorBox, ColorBoxCandySprite, "", "mvXNeCBi", 1, 1),
    ROW(Padlock, PadlockCandySprite, "", "mvXNeCBi", 1, 1),
    ROW(Timebomb, TimebombCandySprite, "Color", "MVXnECbi", 1, 1),
    ROW(Seed, SeedCandySprite, "", "MVXnECbi", 1, 1),
    ROW(Rainbow, RainbowCandySprite, "", "MVXnECbi", 1, 1),
    ROW(Stone, StoneCandySprite, "", "mvxnecBI", 1, 1),
    ROW(Drop, DropCandySprite, "", "mVxneCbi", 1, 1),
    ROW(WoodenBox, WoodenBoxCandySprite, "", "mvXNeCBi", 1, 1),
    ROW(Fireplace, FireplaceCandySprite, "", "mvXNeCbi", 1, 1),
    ROW(Keybag, KeybagCandySprite, "", "mvXNeCBI", 1, 1),
    ROW(Compass, CompassCandySprite, "", "mvXNeCbi", 1, 1),
    ROW(Crown, CrownCandySprite, "", "mvXNeCbi", 1, 1),
    ROW(Letter, LetterCandySprite, "", "mVXNeCbi", 1, 1),
    ROW(Crystal, CrystalCandySprite, "", "mVXNeCbi", 1, 1),
    ROW(IronBox, IronBoxCandySprite, "", "mvXneCbi", 1, 1),
    ROW(Lava, LavaCandySprite, "", "mvXNeCbi", 1, 1),
    ROW(Mirror, MirrorCandySprite, "", "mVXNeCbi", 1, 1),
    ROW(Bear, BearCandySprite, "", "mvXNeCbi", 1, 1),
    ROW(Lamp, LampCandySprite, "", "mvXNeCBi", 1, 1),
    ROW(Button, ButtonCandySprite, "", "mvXNeCBi", 1, 1),
    ROW(Mousebox, MouseboxCandySprite, "", "mvXNeCBi", 1, 1),
    ROW(Telephone, TelephoneCandySprite, "", "mvXneCBI", 1, 1),
    ROW(Pencilbox, PencilboxCandySprite, "", "mvXneCBi", 1, 1),
    ROW(Watch, WatchCandySprite, "", "mvXneCBI", 1, 1),
    ROW(Fan, FanCandySprite, "", "mVXneCbi", 1, 1),
    ROW(Gramophone, GramophoneCandySprite, "", "mvXNeCBI", 1, 1),
    ROW(Key, KeyCandySprite, "", "mvXneCbi", 1, 1),
    ROW(Goldbar, GoldbarCandySprite, "", "mvXneCbi", 1, 1),
    ROW(Book, BookCandySprite, "", "mvXneCbi", 1, 1),
    ROW(Mouse, MouseCandySprite, "", "mvXneCbi", 1, 1),
    ROW(Pencil, PencilCandySprite, "", "mvXneCbi", 1, 1),
    ROW(Note, NoteCandySprite, "", "mvXneCbi", 1, 1),
    ROW(Fish, FishCandySprite, "", "mvXNeCBi", 1, 1),
    ROW(Vault, VaultCandySprite, "Big", "mvXNeCbi", 2, 2),
    ROW(Bigcup, BigcupCandySprite, "Big", "mVxneCbi", 2, 2),
    ROW(Bookshelf, BookshelfCandySprite, "Big", "mvXNeCbi", 2, 2),
    ROW(Umbrella, UmbrellaCandySprite, "Big", "mvXNeCbi", 2, 2),
    ROW(Puzzle, PuzzleCandySprite, "Big", "mvXNeCbi", 1, 1),
    ROW(Fishbox, FishboxCandySprite, "Big", "mvXNeCbi", 2, 2),
    // A ground's size goes by its variant; variant 0 covers nothing.
    ROW(Ground, GroundCandySprite, "", "mvXneCbi", 0, 0),
    ROW(Tile, TileCandySprite, "Bottom", "mvxneCbi", 1, 1),
    ROW(Jelly, JellyCandySprite, "Bottom", "mvXneCbi", 1, 1),
    ROW(IceCookie, IceCookieCandySprite, "Bottom", "mvXneCbi", 1, 1),
    ROW(Frozen, FrozenCandySprite, "Top", "mvXNeCBi", 1, 1),
    ROW(Tied, TiedCandySprite, "Top", "mvXneCbi", 1, 1),
    ROW(Chained, ChainedCandySprite, "Top", "mvXneCBi", 1, 1),
};
#undef ROW

TEST_F(SpawnManagerTest, EveryTypeIsBuiltByItsClassWithItsConstantAnswers) {
  // A row lost or added by accident fails here, before the loop; a type missing from the table
  // would otherwise simply go untested.
  ASSERT_EQ(std::size(kCatalogue), 52u);
  for (const Row& row : kCatalogue) {
    const int t = static_cast<int>(row.type);
    SCOPED_TRACE(testing::Message() << "type " << t);
    CandySprite* piece = SpawnManager::createCandySprite(row.type);
    ASSERT_NE(piece, nullptr);
    // `typeid` on the dereferenced pointer gives the dynamic class, so a subclass does not pass
    // for its parent. A `dynamic_cast` would let it through.
    EXPECT_EQ(std::type_index(typeid(*piece)), row.cls);
    const std::string base = row.base;
    // These four checks work in both directions: a piece must derive from the base its row names
    // and must not derive from the other three.
    EXPECT_EQ(dynamic_cast<BigCandySprite*>(piece) != nullptr, base == "Big");
    EXPECT_EQ(dynamic_cast<BottomCandySprite*>(piece) != nullptr, base == "Bottom");
    EXPECT_EQ(dynamic_cast<TopCandySprite*>(piece) != nullptr, base == "Top");
    EXPECT_EQ(dynamic_cast<ColorCandySprite*>(piece) != nullptr, base == "Color" || row.type == CandyType::Color);
    // This has to be read before `initWithKind` below, which is what sets the kind.
    EXPECT_EQ(piece->getKind().type, CandyType::None) << "the factory gives no kind";
    EXPECT_TRUE(piece->cascadeOpacity());

    // There is no board, and the variant is left at its default, which is why the ground row
    // expects a size of 0 by 0. Red is given even to types that show no colour, and it matches the
    // red neighbour asked about below.
    piece->initWithKind({row.type, CandyColor::Red}, nullptr);
    // The order here is the order of the letters in a row; moving a call means moving its letter
    // in the whole table.
    const bool answers[] = {piece->isMatchable(),
                            piece->isMovable(),
                            piece->isExplodable(),
                            piece->isExplodableByNeighbor(CandyColor::Red, pro::TDirection::Left),
                            piece->isEffectiveToNeighbors(),
                            piece->isConveyable(),
                            piece->isBottomCoverable(),
                            piece->isBottomImpossible()};
    // `isupper` returns some nonzero int for true, not necessarily 1, so it is converted to bool
    // before the comparison.
    for (int i = 0; i < 8; ++i) EXPECT_EQ(answers[i], bool(std::isupper(row.answers[i]))) << "answer " << row.answers[i];
    // These two answers are false for the whole catalogue, so they have no letter in the table.
    EXPECT_FALSE(piece->isSinglyExplodable());
    EXPECT_FALSE(piece->isLinearBlockable());
    EXPECT_EQ(piece->getCandySize(), pro::IntVec2(row.rows, row.columns));
    EXPECT_EQ(piece->getCandyColor(), CandyColor::Red);
    // Striped candies and bombs stay for their line or blast, a plane for its take-off and a
    // rainbow for its beams; a young seed grows and stays; padlocks, crowns and buttons go
    // with their "explode"; a first hit lights a crystal or a lamp, leaves a silent telephone
    // and a gramophone, and turns a watch; the rest go after the base delay.
    const bool lineOrBlast = t >= 2 && t <= 4;
    // This is only the starting value, by type number: 2 to 4 give 0.5, the others up to 46 give
    // 0.1, and higher ones give 0. The lines below overwrite it for single types, so they must
    // come after it. A result of -1 means the hit does not remove the piece.
    float removal = lineOrBlast ? 0.5f : t <= 46 ? 0.1f : 0.0f;
    if (row.type == CandyType::Plane) removal = 0.8f;
    if (row.type == CandyType::Seed) removal = -1;
    if (row.type == CandyType::Rainbow) removal = 1.6666666f;
    // Key bags and pencil boxes stay for good, a fish for its second hit; a mouse box
    // without layers goes as its last "off" plays.
    if (row.type == CandyType::Keybag || row.type == CandyType::Pencilbox || row.type == CandyType::Fish) removal = -1;
    // The expected time is asked of the piece instead of being written as a number, so it follows
    // the length of the animation.
    if (row.type == CandyType::Mousebox) removal = piece->getAnimLength("off0");
    for (CandyType goesWithExplode : {CandyType::Padlock, CandyType::Crown, CandyType::Button})
      if (row.type == goesWithExplode) removal = piece->getAnimLength("explode");
    for (CandyType stays : {CandyType::Crystal, CandyType::Lamp, CandyType::Telephone, CandyType::Watch,
                            CandyType::Gramophone})
      if (row.type == stays) removal = -1;
    // The hit comes last because it can change the piece, for example by growing a seed or
    // lighting a lamp, and the answers above describe it untouched.
    EXPECT_FLOAT_EQ(piece->destroyByFunction(1, ExplosionReason::Match, false, false, CandyColor::None), removal);
  }
}

// Fixed cases where the colours of piece and neighbour differ or are missing, which the catalogue
// never reaches because it asks red against red. A jar without a colour reacts to blue, while a
// red jar does not.
TEST_F(SpawnManagerTest, NeighbourRulesByColour) {
  struct Case {
    CandyKind kind;
    CandyColor neighbour;
    bool reacts;
  } cases[] = {
      {{CandyType::Jar, CandyColor::None}, CandyColor::Blue, true},
      {{CandyType::Jar, CandyColor::Red}, CandyColor::Blue, false},
      {{CandyType::ColorBox, CandyColor::Blue}, CandyColor::Blue, true},
      {{CandyType::Padlock, CandyColor::Blue}, CandyColor::Green, false},
      {{CandyType::Mirror, CandyColor::None}, CandyColor::None, false},
      {{CandyType::Crown, CandyColor::None, 1}, CandyColor::Red, false},
      {{CandyType::Lamp, CandyColor::None, 0}, CandyColor::Red, true},
  };
  for (const Case& c : cases) {
    // A new piece per case, so no case sees what an earlier one left behind.
    CandySprite* piece = SpawnManager::createCandySprite(c.kind.type);
    piece->initWithKind(c.kind, nullptr);
    EXPECT_EQ(piece->isExplodableByNeighbor(c.neighbour, pro::TDirection::Top), c.reacts) << int(c.kind.type);
  }
  CandySprite* lamp = SpawnManager::createCandySprite(CandyType::Lamp);
  lamp->initWithKind({CandyType::Lamp, CandyColor::None, 1}, nullptr);
  EXPECT_FALSE(lamp->isBottomImpossible()) << "every lamp starts off";
  // The field is written directly because `initWithKind` with variant 1 still gave a lamp that is
  // off. The changed answer shows that it is worked out from the current variant at the time of
  // the call.
  lamp->_kind.variant = 1;
  EXPECT_TRUE(lamp->isBottomImpossible()) << "a lamp that is not off";
}

TEST_F(SpawnManagerTest, PoolsAreLastInFirstOutAndGrowBySixteen) {
  const CandyKind kind(CandyType::Jelly, CandyColor::None, 1);
  // Capacity counts slots, not pieces: it is already 64 here, before any jelly has been spawned.
  EXPECT_EQ(spawn->getPoolCapacity(CandyType::Jelly), 64);
  std::vector<CandySprite*> made;
  // Nothing is returned during this loop, so 65 separate pieces exist at once, one more than the
  // pool has slots for.
  for (int i = 0; i < 65; ++i) made.push_back(spawn->spawnCandySprite(kind, nullptr));
  for (int i = 0; i < 64; ++i) spawn->returnCandySprite(made[i]);
  // Exactly full does not grow the pool; growth waits for a return that finds no slot.
  EXPECT_EQ(spawn->getPoolCapacity(CandyType::Jelly), 64);
  // The 65th return overflows the 64 slots, so the capacity goes to 64 + 16 = 80.
  spawn->returnCandySprite(made[64]);
  EXPECT_EQ(spawn->getPoolSize(CandyType::Jelly), 65);
  EXPECT_EQ(spawn->getPoolCapacity(CandyType::Jelly), 80);
  // The last piece returned was `made[64]`, so it comes out first and `made[63]` follows.
  EXPECT_EQ(spawn->spawnCandySprite(kind, nullptr), made[64]);
  EXPECT_EQ(spawn->spawnCandySprite(kind, nullptr), made[63]);
  EXPECT_EQ(spawn->getPoolCapacity(CandyType::Jelly), 80) << "pools never shrink";
  // The two pieces taken out go back, so the pool holds all 65 again when the test ends.
  spawn->returnCandySprite(made[64]);
  spawn->returnCandySprite(made[63]);
}

TEST_F(SpawnManagerTest, ASpawnResetsThePieceItTakes) {
  // The lines below move the piece away from its fresh state in ways a used piece could be. The
  // checks come only after the next spawn, so they do not tell whether a value is reset on the
  // return or on the spawn.
  CandySprite* piece = spawn->spawnCandySprite({CandyType::Stone, CandyColor::None}, board.get());
  piece->setRotation(30);
  piece->setOpacity(10);
  piece->setVisible(false);
  piece->_dead = true;
  piece->_pendingHits = 3;
  piece->_reserved = true;
  piece->_row = 4;
  spawn->returnCandySprite(piece);
  // An assertion, because the checks below mean something only if this is the same piece; a newly
  // built one would pass them without any reset.
  ASSERT_EQ(spawn->spawnCandySprite({CandyType::Stone, CandyColor::None}, board.get()), piece);
  EXPECT_EQ(piece->rotation(), 0);
  EXPECT_EQ(piece->opacity(), 255);
  EXPECT_TRUE(piece->isVisible());
  EXPECT_FALSE(piece->isDead());
  EXPECT_EQ(piece->_pendingHits, 0);
  EXPECT_FALSE(piece->_reserved);
  // Only the row was changed above, but both coordinates must read -1: a spawned piece has no cell
  // yet.
  EXPECT_EQ(piece->getPos(), pro::IntVec2::MINUS_ONE);
  EXPECT_EQ(piece->_state, CandyState::New);
  EXPECT_EQ(piece->getBoard(), board.get());
  spawn->returnCandySprite(piece);
}

TEST_F(SpawnManagerTest, TypesOutsideTheCatalogueGiveNothing) {
  // 0 and 53 lie just outside the range, while -1 and 1000 would index far outside a table if the
  // type were not checked first.
  for (int t : {0, 53, -1, 1000}) {
    EXPECT_EQ(SpawnManager::createCandySprite(static_cast<CandyType>(t)), nullptr) << t;
    EXPECT_EQ(spawn->spawnCandySprite({static_cast<CandyType>(t), CandyColor::Red}, nullptr), nullptr) << t;
  }
  // The refused spawns must not have put anything in a pool either.
  for (int t = 0; t < kCandyTypeCount; ++t) EXPECT_EQ(spawn->getPoolSize(static_cast<CandyType>(t)), 0);
}

TEST_F(SpawnManagerTest, EffectsFindTheirPoolByTag) {
  engine::Node* die = spawn->spawnEffect(EffectType::DieParticle, CandyColor::Red);
  ASSERT_NE(die, nullptr);
  EXPECT_NE(dynamic_cast<engine::ParticleSystem*>(die), nullptr);
  engine::Node* plane = spawn->spawnEffect(EffectType::PlaneFlying, CandyColor::Red);
  ASSERT_NE(plane, nullptr);
  // The smoke is found by its name, so renaming that child in the effect breaks this lookup.
  auto* smoke = dynamic_cast<engine::ParticleSystem*>(plane->child("smoke"));
  ASSERT_NE(smoke, nullptr);
  EXPECT_EQ(smoke->positionType(), engine::ParticleSystem::PositionType::Free);
  ASSERT_TRUE(engine::FrameCache::instance().addSheet("images/plist/img_candy.plist"));
  engine::Node* bomb = spawn->spawnEffect(EffectType::BombExplode, CandyColor::Red);
  ASSERT_NE(bomb, nullptr);
  // `returnEffect` receives only the node, so the tag is what tells it which pool the node belongs
  // to.
  EXPECT_EQ(bomb->tag(), 2);
  auto* candy = dynamic_cast<engine::Sprite*>(bomb->child("candy"));
  ASSERT_NE(candy, nullptr);
  ASSERT_NE(candy->frame(), nullptr);
  EXPECT_EQ(candy->frame(), engine::FrameCache::instance().frame("images/plist/img_candy/block_bomb_2.png"))
      << "red is colour 3: picture 2";
  // A value that stands for no effect gives null, as an unknown piece type does.
  EXPECT_EQ(spawn->spawnEffect(static_cast<EffectType>(3), CandyColor::Red), nullptr);

  spawn->returnEffect(plane);
  spawn->returnEffect(die);
  spawn->returnEffect(bomb);
  // Null is accepted and ignored, so a caller need not test for it.
  spawn->returnEffect(nullptr);
  // A node with a tag that belongs to no pool. The `RefPtr` keeps it owned by the test, and the
  // sizes checked below stay at 1, so it was not taken in.
  engine::RefPtr<engine::Node> stranger(engine::Node::create());
  stranger->setTag(7);
  spawn->returnEffect(stranger.get());
  EXPECT_EQ(spawn->getEffectPoolSize(EffectType::DieParticle), 1);
  EXPECT_EQ(spawn->getEffectPoolSize(EffectType::PlaneFlying), 1);
  EXPECT_EQ(spawn->getEffectPoolSize(EffectType::BombExplode), 1);
  // Effects are pooled by type and not by colour: the node first spawned for red is handed out
  // again for blue.
  EXPECT_EQ(spawn->spawnEffect(EffectType::PlaneFlying, CandyColor::Blue), plane);
  spawn->returnEffect(plane);
}

TEST_F(SpawnManagerTest, ATimelineEffectReturnsItselfWhenItEnds) {
  // Having no animation and naming an unknown one must both still end, or the node would never get
  // back to its pool. The cast gives both list elements the same type, without which the loop's
  // list could not be deduced.
  for (const char* animation : {static_cast<const char*>(nullptr), "no such animation"}) {
    // Declared before the spawn because the callback captures it by reference and compares against
    // it. A callback that ran inside `spawnEffect` would still see null here, and `ended` would
    // stay 0.
    engine::Node* node = nullptr;
    int ended = 0;
    node = spawn->spawnEffect(EffectType::BombExplode, CandyColor::Red, animation,
                              [&](engine::Node* n) { ended += n == node; });
    ASSERT_NE(node, nullptr);
    layer->pieceLayer->addChild(node);
    h->advance(5);
    // Exactly once: a second call would mean that the effect had been returned twice.
    EXPECT_EQ(ended, 1) << (animation ? animation : "none");
    EXPECT_EQ(node->parent(), nullptr);
    // This holds in the second round too, as that round takes the node the first one gave back.
    EXPECT_EQ(spawn->getEffectPoolSize(EffectType::BombExplode), 1);
    ASSERT_EQ(spawn->spawnEffect(EffectType::BombExplode, CandyColor::Blue), node) << "back in its pool";
    spawn->returnEffect(node);
  }
}

// The cases cover two thousands separators, a score too short for any, and a piece without colour,
// whose label stays white.
TEST_F(SpawnManagerTest, ScoreLabelsAreGroupedAndTinted) {
  struct Case {
    int score;
    CandyColor colour;
    const char* text;
    engine::Rgb tint;
  } cases[] = {
      {1200000, CandyColor::Blue, "1,200,000", {16, 99, 215}},
      {610, CandyColor::Green, "610", {0, 123, 0}},
      {600, CandyColor::None, "600", {255, 255, 255}},
  };
  engine::Label* first = nullptr;
  for (const Case& c : cases) {
    engine::Label* label = spawn->spawnScoreLabel(c.score, c.colour);
    ASSERT_NE(label, nullptr);
    if (!first) first = label;
    EXPECT_EQ(label->string(), c.text);
    EXPECT_EQ(label->color(), c.tint) << c.text;
    EXPECT_EQ(label->opacity(), 255);
    EXPECT_EQ(label->fntFile(), "Font/fnt_common.fnt");
    // Faded out before the return, so that the opacity check in the next round proves the label
    // was reset and not merely left untouched.
    label->setOpacity(0);
    spawn->returnScoreLabel(label);
  }
  // Three spawns, each after the return of the one before, need only one label; a second would
  // show that a returned label was passed over.
  EXPECT_EQ(spawn->getScoreLabelPoolSize(), 1) << "each spawn reused the returned label";
  EXPECT_EQ(spawn->spawnScoreLabel(5, CandyColor::Red), first);
  spawn->returnScoreLabel(first);
}

TEST_F(SpawnManagerTest, PreloadFillsTheSpecialAndEffectPoolsOnce) {
  spawn->preloadResources();
  // The second call must add nothing: had it filled the pools again, the counts below would be
  // doubled, such as 40 planes instead of 20.
  spawn->preloadResources();
  for (CandyType t : {CandyType::Horizontal, CandyType::Vertical, CandyType::Bomb, CandyType::Plane})
    EXPECT_EQ(spawn->getPoolSize(t), 20) << int(t);
  // Plain candies are not preloaded; their pool fills only as pieces are returned.
  EXPECT_EQ(spawn->getPoolSize(CandyType::Color), 0);
  EXPECT_EQ(spawn->getEffectPoolSize(EffectType::DieParticle), 90);
  EXPECT_EQ(spawn->getEffectPoolSize(EffectType::PlaneFlying), 30);
  EXPECT_EQ(spawn->getEffectPoolSize(EffectType::BombExplode), 1);
}

TEST(SpawnManagerFiles, APreloadWithoutItsEffectFilesEnds) {
  // Declared first, so it is destroyed last and outlives the manager, which is deleted by hand
  // below.
  engine::Harness h;  // no content search path: no effect file can be read
  SpawnManager* spawn = SpawnManager::getInstance();
  spawn->preloadResources();
  // Nothing can be pooled when the effect fails to load, so a fill that waited for its full count
  // would never finish. Reaching this line is already part of the test.
  EXPECT_EQ(spawn->getEffectPoolSize(EffectType::PlaneFlying), 0);
  // The missing effect files do not stop the piece pools from being filled.
  EXPECT_EQ(spawn->getPoolSize(CandyType::Plane), 20);
  // The manager is a shared instance, so it is deleted here to keep its half-filled pools from
  // reaching a later test.
  delete spawn;
  // `peekInstance` only looks, where `getInstance` would be expected to supply a manager. Null
  // shows that the deleted one has cleared the shared pointer.
  EXPECT_EQ(SpawnManager::peekInstance(), nullptr);
}

}  // namespace
