// Under-layers and grounds, covers and chains, and the layered blockers, on a real board:
// layers lost one hit at a time with their sounds, the cell counters the covers keep, and
// what reveals, opens or breaks each of them.
#include <gtest/gtest.h>

#include <array>

#include "engine/particles/ParticleSystem.h"
#include "engine/audio/NullAudio.h"
#include "engine/render/Texture.h"
#include "engine/scenefile/Timeline.h"
#include "framework/SoundManager.h"
#include "match/board/Cell.h"
#include "match/MatchBoardFixture.h"
#include "match/pieces/BoxPieces.h"
#include "match/pieces/CoverPieces.h"
#include "match/pieces/LayerPieces.h"

using namespace matchtest;

namespace {

class LayerPieces : public MatchBoardTest {
 protected:
  // The sound manager is rebuilt after the base set-up, so that effects played by the pieces land
  // in the harness audio log that sounds() reads. TearDown undoes the two in reverse order.
  void SetUp() override {
    MatchBoardTest::SetUp();
    pro::SoundManager::reset();
    pro::SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount, pro::gszSoundFilenames);
  }
  void TearDown() override {
    pro::SoundManager::reset();
    MatchBoardTest::TearDown();
  }
  // Counts the plays of one effect since the log was last cleared. Tests that draw several boards
  // clear the log for each case, or earlier sounds would be added in.
  int sounds(pro::SoundId id) const {
    const std::string file = pro::gszSoundFilenames[static_cast<int>(id)];
    int n = 0;
    for (const auto& call : h->audio().calls()) n += call.operation == "playEffect" && call.file == file;
    return n;
  }
  // Textures of the death particles on the effect layer now.
  std::vector<std::string> particles() const {
    // Lists one name for each particle system among the effect layer's children and passes over
    // other nodes. A system without a texture is still listed, so the size is the number of bursts
    // on show.
    std::vector<std::string> names;
    for (const auto& child : layer->_effectLayer->children())
      if (auto* p = dynamic_cast<engine::ParticleSystem*>(child.get()))
        names.push_back(p->texture() ? p->texture()->name() : "<none>");
    return names;
  }
  // Hits the piece itself, and a cover lying on it may take the hit instead. The uid is 1 for
  // every call.
  static void hit(CandySprite* piece, ExplosionReason reason = ExplosionReason::Match,
                  CandyColor colour = CandyColor::None) {
    piece->destroy(1, reason, 0, false, pro::TDirection::None, colour, pro::TDirection::Left);
  }
  // Goes through the cell, since the under-layer is not the piece that at() returns. Tests also
  // call it on squares where no under-layer was laid.
  void hitBottom(int row, int column) { board()->getCell(row, column)->destroyBottom(1, false); }
  // (match, move, swap) blocking of a cell.
  std::array<int, 3> counters(int row, int column) const {
    // A copy of the three counters at this moment. A cell is free for one of the actions when that
    // counter is 0, so {0, 2, 2} can match but neither fall nor be swapped.
    const Cell* cell = board()->getCell(row, column);
    return {cell->_matchBlocking, cell->_moveBlocking, cell->_swapBlocking};
  }
  pro::List<CandySprite*>& coversAt(int row, int column) { return *board()->getCoverList(row, column); }
  static std::string frame(CandySprite* piece) { return piece->_frameName; }
};

// Jelly and ice cookies share one field from bit 12: jelly of two is 3, a cookie of one is 5 and a
// cookie of three is 7. That still fits below bit 16, where the ice covers start.
constexpr uint32_t jellyCode(int layers) { return static_cast<uint32_t>(layers + 1) << 12; }
constexpr uint32_t cookieCode(int layers) { return static_cast<uint32_t>(layers + 4) << 12; }
// Grounds are drawn in the draft's map and not in its layout, so they can share a square with any
// piece or cookie code.
constexpr uint32_t groundCode(int variant) { return static_cast<uint32_t>(variant) << 24; }

// ---- under-layers ----

TEST_F(LayerPieces, JellyLosesOneLayerPerHitEachWithItsSound) {
  targets = R"([{"target":32,"count":1}])";
  BoardDraft draft = drawBoard({});
  draft.layout[4][4] |= jellyCode(2);
  drawDraft(draft);
  CandySprite* jelly = board()->getBottomCandy(4, 4);
  ASSERT_NE(dynamic_cast<JellyCandySprite*>(jelly), nullptr);
  EXPECT_EQ(frame(jelly), "images/plist/img_candy/jelly_2.png");
  hitBottom(4, 4);
  EXPECT_EQ(board()->getBottomCandy(4, 4), jelly);
  EXPECT_EQ(jelly->getKind().variant, 1);
  EXPECT_EQ(frame(jelly), "images/plist/img_candy/jelly_1.png");
  EXPECT_EQ(sounds(pro::SoundId::BreakBubble), 1);
  // The target counts whole jellies, so losing the first of two layers must leave it at 1.
  EXPECT_EQ(level->_levelTargets[0].remaining, 1);
  hitBottom(4, 4);
  // The last layer does not clear the square within the call, so a little time has to pass before
  // it is read as empty.
  h->advance(0.1);
  EXPECT_EQ(board()->getBottomCandy(4, 4), nullptr);
  EXPECT_EQ(sounds(pro::SoundId::BreakBubble), 2);
  EXPECT_EQ(level->_levelTargets[0].remaining, 0) << "collected with its last layer";
}

TEST_F(LayerPieces, AnIceCookieUsesOnePendingHitPerLayer) {
  BoardDraft draft = drawBoard({});
  draft.layout[4][4] |= cookieCode(3);
  drawDraft(draft);
  CandySprite* cookie = board()->getBottomCandy(4, 4);
  ASSERT_NE(dynamic_cast<IceCookieCandySprite*>(cookie), nullptr);
  for (int i = 0; i < 3; ++i)
    cookie->destroyDelay(0.1f * (i + 1), 1, ExplosionReason::Match, 0, false, pro::TDirection::None,
                         CandyColor::None, pro::TDirection::None);
  // The hits are counted as pending when they are scheduled, before any has landed. They are due
  // at 0.1, 0.2 and 0.3 s.
  EXPECT_EQ(cookie->_pendingHits, 3);
  // The samples at 0.15, 0.25 and 0.35 s fall midway between hits. Variant and pending count must
  // step down together: 3 and 3, then 2 and 2, then 1 and 1.
  h->advance(0.15);
  EXPECT_EQ(cookie->getKind().variant, 2);
  EXPECT_EQ(cookie->_pendingHits, 2);
  h->advance(0.1);
  EXPECT_EQ(cookie->getKind().variant, 1);
  EXPECT_EQ(cookie->_pendingHits, 1);
  EXPECT_EQ(board()->getBottomCandy(4, 4), cookie);
  h->advance(0.1);
  EXPECT_EQ(board()->getBottomCandy(4, 4), nullptr) << "the third hit takes the last layer";
}

TEST_F(LayerPieces, AGroundShowsOnlyWhenItsLastIceCookieGoes) {
  targets = R"([{"target":30,"count":1}])";
  BoardDraft draft = drawBoard({});
  // Variant 5 covers two rows and three columns, so the loop below lays a cookie on each of its
  // six squares.
  draft.map[3][2] |= groundCode(5);  // 2 x 3 from (3, 2)
  for (int r = 3; r < 5; ++r)
    for (int c = 2; c < 5; ++c) draft.layout[r][c] |= cookieCode(1);
  drawDraft(draft);
  // The HUD the collected ground flies on runs beside the layer.
  layer->parent()->addChild(scene->_hud.get(), 5);
  auto* ground = dynamic_cast<GroundCandySprite*>(board()->getGroundCandy(3, 2));
  ASSERT_NE(ground, nullptr);
  EXPECT_EQ(ground->getCandySize(), (pro::IntVec2{2, 3}));
  EXPECT_EQ(ground->getCoverCount(), 6) << "cookies laid after the ground link too";
  ASSERT_NE(ground->getImage(), nullptr);
  EXPECT_FLOAT_EQ(ground->getImage()->rotation(), -90);
  // The parent is remembered because the reveal moves the ground to another layer, which is how
  // the test tells a covered ground from an open one.
  engine::Node* groundLayer = ground->parent();
  int n = 0;
  for (int r = 3; r < 5; ++r)
    for (int c = 2; c < 5; ++c) {
      hitBottom(r, c);
      // The count is raised before it is tested, so the first five cookies must leave the ground
      // in place. The sixth skips these checks and is judged after the loops.
      if (++n < 6) {
        EXPECT_EQ(ground->parent(), groundLayer) << n << " cookies gone";
        EXPECT_EQ(board()->_flyingCount, 0);
      }
    }
  EXPECT_EQ(ground->parent(), layer->_effectLayer) << "breaks open above the pieces";
  EXPECT_EQ(ground->localZOrder(), 3);
  EXPECT_FLOAT_EQ(ground->getImage()->rotation(), 0);
  EXPECT_EQ(sounds(pro::SoundId::BreakGoldBox), 1);
  // The count rises at the reveal and not at take-off, so the level also waits through the opening
  // animation. It falls back to 0 on arrival, together with the target.
  EXPECT_EQ(board()->_flyingCount, 1) << "the level waits for it";
  EXPECT_TRUE(ground->getTimeline() && ground->getTimeline()->isPlaying()) << "\"explode\"";
  h->advance(1);
  EXPECT_TRUE(ground->_flying) << "on its way to the target icon";
  h->advance(1);
  EXPECT_EQ(board()->getGroundCandy(3, 2), nullptr);
  EXPECT_EQ(board()->_flyingCount, 0);
  EXPECT_EQ(level->_levelTargets[0].remaining, 0);
}

TEST_F(LayerPieces, OnlyIceCookiesOnTheGridCountForAGround) {
  // The expected number is the cookies under the ground's own shape that lie on the 9 x 12 grid. A
  // 3 x 3 at (7, 10) keeps rows 7 and 8 and columns 10 and 11, which makes 4.
  struct Case {
    const char* name;
    pro::IntVec2 at;
    int variant;
    uint32_t bottom;
    int expected;
  } cases[] = {
      {"no cookie", {2, 2}, 3, 0, 0},
      {"jelly is not a cover", {2, 2}, 3, jellyCode(1), 0},
      {"3 x 3 reaching past the corner", {7, 10}, 6, cookieCode(1), 4},
      {"1 x 2 on the last row", {8, 0}, 2, cookieCode(1), 2},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BoardDraft draft = drawBoard({});
    draft.map[k.at.x][k.at.y] |= groundCode(k.variant);
    // The patch is up to 3 x 3 whatever the ground's size. For the 1 x 2 ground it lays cookies at
    // columns 0, 1 and 2, and the third must not be counted.
    for (int r = k.at.x; r < k.at.x + 3 && r < 9; ++r)
      for (int c = k.at.y; c < k.at.y + 3 && c < 12; ++c) draft.layout[r][c] |= k.bottom;
    drawDraft(draft);
    auto* ground = dynamic_cast<GroundCandySprite*>(board()->getGroundCandy(k.at.x, k.at.y));
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->getCoverCount(), k.expected);
    engine::Node* groundLayer = ground->parent();
    for (int r = k.at.x; r < k.at.x + 3 && r < 9; ++r)
      for (int c = k.at.y; c < k.at.y + 3 && c < 12; ++c) hitBottom(r, c);
    // A ground that started with no cookies gets no reveal from these hits, even when they break
    // the jelly above it.
    EXPECT_EQ(ground->parent() == groundLayer, k.expected == 0) << "revealed only with cookies";
    // Leaves time for a revealed ground to open and fly off before the next case draws a new
    // board.
    h->advance(3);
  }
}

// ---- covers ----

TEST_F(LayerPieces, WireAndIceKeepTheCellCountersToTheirLayers) {
  // Each layer adds one to the counters its cover uses. Wire leaves matching at 0 and holds the
  // candy in place, while ice blocks all three.
  struct Case {
    const char* name;
    uint32_t code;
    std::array<int, 3> before, afterOne;
    pro::SoundId sound;
  } cases[] = {
      {"wire of two", 2u << 18, {0, 2, 2}, {0, 1, 1}, pro::SoundId::BreakPoison},
      {"ice of two", 2u << 16, {2, 2, 2}, {1, 1, 1}, pro::SoundId::BreakIce},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BoardDraft draft = drawBoard({});
    draft.layout[4][4] |= k.code;
    drawDraft(draft);
    h->audio().clear();
    CandySprite* piece = at(4, 4);
    ASSERT_EQ(coversAt(4, 4).size(), 1);
    CandySprite* cover = coversAt(4, 4)[0];
    EXPECT_EQ(counters(4, 4), k.before);
    // The hit is aimed at the candy, and the cover on top must absorb it. Two layers thus shield
    // it from two hits, and only the third kills it.
    hit(piece);
    EXPECT_EQ(counters(4, 4), k.afterOne);
    EXPECT_EQ(cover->getKind().variant, 1);
    EXPECT_FALSE(piece->isDead()) << "the cover took the hit";
    EXPECT_EQ(sounds(k.sound), 1);
    EXPECT_EQ(particles().size(), 1u);
    hit(piece, ExplosionReason::Horizontal);
    // All three counters must return to exactly zero with the last layer. A leftover would keep
    // the cell blocked with nothing on it, and one too many taken off would upset the next cover.
    EXPECT_EQ(counters(4, 4), (std::array<int, 3>{0, 0, 0}));
    EXPECT_TRUE(coversAt(4, 4).empty());
    EXPECT_FALSE(piece->isDead());
    hit(piece);
    EXPECT_TRUE(piece->isDead()) << "bare now";
  }
}

TEST_F(LayerPieces, IceBlocksMatchingUntilItsLastLayer) {
  // Three candies of colour 1 in a line, the middle one under two layers of ice.
  BoardDraft draft = drawBoard({"", "", "", "", "..111"});
  // Column 3 is the middle of the three, so without it columns 2 and 4 are single candies and no
  // line is left.
  draft.layout[4][3] |= 2u << 16;
  drawDraft(draft);
  EXPECT_EQ(bestMatch(), 0) << "the iced candy cannot join the line";
  CandySprite* iced = at(4, 3);
  hit(iced);
  EXPECT_EQ(bestMatch(), 0) << "one layer is left";
  hit(iced);
  EXPECT_EQ(counters(4, 3), (std::array<int, 3>{0, 0, 0}));
  EXPECT_GT(bestMatch(), 0);
}

TEST_F(LayerPieces, ABeltKeepsTheCountersOfBothCellsExact) {
  BoardDraft draft = drawBoard({});
  // Bit 28 of the map marks the belt squares, here columns 2 to 4 of row 3.
  for (int c = 2; c < 5; ++c) draft.map[3][c] |= 1u << 28;
  draft.layout[3][2] |= 2u << 18;  // a wire of two rides from (3, 2) to (3, 3)
  draft.layout[3][3] |= 1u << 16;  // ice rides on to (3, 4)
  drawDraft(draft);
  EXPECT_EQ(counters(3, 2), (std::array<int, 3>{0, 2, 2}));
  EXPECT_EQ(counters(3, 3), (std::array<int, 3>{1, 1, 1}));
  // This call moves the belt on by one square. The middle cell loses the ice and receives the wire
  // in the same move, so it must go from {1, 1, 1} to {0, 2, 2}. If the ice were not taken off, it
  // would read {1, 3, 3}.
  board()->onBeforeNewTurn();
  h->advance(1);
  EXPECT_EQ(counters(3, 2), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(counters(3, 3), (std::array<int, 3>{0, 2, 2}));
  EXPECT_EQ(counters(3, 4), (std::array<int, 3>{1, 1, 1}));
}

// Chains on the squares with their group, drawn on row 4 from column 2.
BoardDraft chainRow(const std::vector<int>& groups) {
  BoardDraft draft = drawBoard({});
  // The groups go into the second layout as a flat list of row, column and group << 8. Groups 1
  // and 2 give [4,2,256,4,3,512].
  std::string layout2 = "[";
  for (size_t i = 0; i < groups.size(); ++i) {
    draft.layout[4][2 + i] |= 1u << 20;
    layout2 += (i ? "," : "") + std::string("4,") + std::to_string(2 + i) + "," + std::to_string(groups[i] << 8);
  }
  draft.layout2 = layout2 + "]";
  return draft;
}

ChainedCandySprite* chainOf(pro::List<CandySprite*>& stack) {
  // The last cover in the list is the top one. An empty stack or another kind of cover gives null,
  // which the callers assert on.
  return stack.empty() ? nullptr : dynamic_cast<ChainedCandySprite*>(stack[stack.size() - 1]);
}

TEST_F(LayerPieces, AChainOfTwoLocksPlaysHitAtTheFirstAndOpensAfterTheSecond) {
  drawDraft(chainRow({1, 1}));
  ChainedCandySprite* left = chainOf(coversAt(4, 2));
  ChainedCandySprite* right = chainOf(coversAt(4, 3));
  ASSERT_TRUE(left && right);
  EXPECT_EQ(right->_linkMask, 2);
  ASSERT_TRUE(right->_hLink.node) << "the right-hand chain owns the link";
  EXPECT_FALSE(left->_hLink.node);
  engine::Node* link = right->_hLink.node.get();
  // Both ids are registered on the right-hand chain only, so finding them in the left one's list
  // shows that the group shares its locks.
  right->registerLock(7);
  right->registerLock(8);
  EXPECT_TRUE(left->_list.contains(7) && left->_list.contains(8)) << "ids spread through the group";
  h->audio().clear();
  // One of the two locks is released. The group must stay shut with its counters and link
  // unchanged, and no rope sound may be heard.
  right->destroyChain(7);
  h->advance(1);
  EXPECT_EQ(link->parent(), right->parent()) << "\"hit\" keeps the link";
  EXPECT_EQ(right->_hLink.node.get(), link);
  EXPECT_FALSE(right->isDead());
  EXPECT_FALSE(left->isDead());
  EXPECT_EQ(sounds(pro::SoundId::BreakRope), 0);
  EXPECT_EQ(counters(4, 3), (std::array<int, 3>{1, 1, 1}));
  // The chain drops its reference when it explodes and the link then leaves the tree. This extra
  // one keeps the raw pointer readable until the matching release() below.
  link->retain();
  right->destroyChain(8);
  EXPECT_FALSE(right->_hLink.node) << "forgotten once it explodes";
  // The animation count is up as soon as the last lock goes, and has to be 0 again after the
  // opening. Otherwise the level would never go on.
  EXPECT_GT(layer->_animationCount, 0) << "the level waits for the opening";
  h->advance(3);
  EXPECT_EQ(link->parent(), nullptr) << "\"explode\" removes the link";
  link->release();
  EXPECT_TRUE(coversAt(4, 2).empty());
  EXPECT_TRUE(coversAt(4, 3).empty());
  EXPECT_EQ(counters(4, 2), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(counters(4, 3), (std::array<int, 3>{0, 0, 0}));
  // One sound for each of the two chains. The log was cleared after the set-up, so nothing earlier
  // is in it.
  EXPECT_EQ(sounds(pro::SoundId::BreakRope), 2);
  EXPECT_EQ(layer->_animationCount, 0);
}

TEST_F(LayerPieces, AChainGroupOpensAlongItselfOneCellEveryTwentiethSecond) {
  drawDraft(chainRow({3, 3, 3, 3, 3}));
  ChainedCandySprite* first = chainOf(coversAt(4, 2));
  ChainedCandySprite* last = chainOf(coversAt(4, 6));
  ASSERT_TRUE(first && last);
  // Registering at one end of the row must reach the other end, four links away, before the
  // opening is started from the same end.
  first->registerLock(5);
  EXPECT_TRUE(last->_list.contains(5));
  first->destroyChain(5);
  // Times below zero mean not gone yet. The loop ends when the last chain has gone, or after 4 s
  // so that a stuck group fails the test and does not hang it.
  double firstGone = -1, lastGone = -1;
  for (double t = 0; t < 4 && lastGone < 0; t += 1.0 / 60) {
    h->advance(1.0 / 60);
    if (firstGone < 0 && coversAt(4, 2).empty()) firstGone = t;
    if (lastGone < 0 && coversAt(4, 6).empty()) lastGone = t;
  }
  ASSERT_GE(firstGone, 0);
  ASSERT_GE(lastGone, 0);
  // Column 6 is four cells from column 2, so 4 x 0.05 = 0.2 s. Taking the difference cancels the
  // length of the opening itself, and the tolerance allows for a frame of error at either end.
  EXPECT_NEAR(lastGone - firstGone, 0.2, 0.04);
}

TEST_F(LayerPieces, HitsLeaveAChainAndChainsOfTwoGroupsStayApart) {
  drawDraft(chainRow({1, 2}));
  ChainedCandySprite* left = chainOf(coversAt(4, 2));
  ChainedCandySprite* right = chainOf(coversAt(4, 3));
  ASSERT_TRUE(left && right);
  // The masks are joined by OR, so the result is 0 only when neither chain is linked.
  EXPECT_EQ(left->_linkMask | right->_linkMask, 0);
  EXPECT_FALSE(left->_hLink.node || right->_hLink.node || left->_vLink.node || right->_vLink.node);
  left->registerLock(4);
  EXPECT_FALSE(right->_list.contains(4));

  CandySprite* chained = at(4, 2);
  // Three kinds of explosion are tried on the candy under the chain. A hit that wore the chain
  // down would show in the counters, and one that passed through it would kill the candy.
  for (ExplosionReason reason : {ExplosionReason::Bomb, ExplosionReason::Horizontal, ExplosionReason::Match}) hit(chained, reason);
  h->advance(1);
  EXPECT_FALSE(chained->isDead());
  EXPECT_EQ(chainOf(coversAt(4, 2)), left);
  EXPECT_EQ(counters(4, 2), (std::array<int, 3>{1, 1, 1}));
}

// ---- layered blockers ----

TEST_F(LayerPieces, BlockersLoseLayersByTheirHits) {
  const ExplosionReason N = ExplosionReason::Neighbor, H = ExplosionReason::Horizontal, B = ExplosionReason::Bomb;
  const CandyColor red = CandyColor::Red, blue = CandyColor::Blue, none = CandyColor::None;
  // One hit and what must be true right after it. A variant equal to the one before means that the
  // piece refused the hit.
  struct Hit {
    ExplosionReason reason;
    CandyColor colour;
    int variantAfter;  // -1: broken
    const char* particle;  // "" none
  };
  struct Case {
    const char* name;
    CandyKind kind;
    std::vector<Hit> hits;
    pro::SoundId sound;
    const char* lastPicture;  // "" not checked
  } cases[] = {
      {"red jar", {CandyType::Jar, red}, {{N, blue, 0, ""}, {N, red, -1, "images/particlePieces/par_jar_2.png"}},
       pro::SoundId::BreakJar, ""},
      {"red jar, striped", {CandyType::Jar, red}, {{H, none, -1, "images/particlePieces/par_jar_2.png"}},
       pro::SoundId::BreakJar, ""},
      {"colourless jar", {CandyType::Jar, none}, {{N, blue, -1, "images/particlePieces/par_jar_nor.png"}},
       pro::SoundId::BreakJar, ""},
      {"blue colour box", {CandyType::ColorBox, blue},
       {{N, red, 0, ""}, {N, blue, -1, "images/particlePieces/par_box_1.png"}}, pro::SoundId::BreakBox, ""},
      {"iron box", {CandyType::IronBox, none}, {{N, red, 0, ""}, {N, none, 0, ""}, {B, none, -1, ""}},
       pro::SoundId::BreakMBox, ""},
      {"wooden box of 3", {CandyType::WoodenBox, none, 3},
       {{N, red, 2, "images/particlePieces/par_box_nor.png"},
        {H, none, 1, "images/particlePieces/par_box_nor.png"},
        {N, blue, -1, "images/particlePieces/par_box_nor.png"}},
       pro::SoundId::BreakBox, ""},
      {"letter of 2", {CandyType::Letter, none, 2},
       {{N, red, 1, "images/particlePieces/letter2.png"}, {N, red, -1, "images/particlePieces/letter1.png"}},
       pro::SoundId::BreakOpenableBox, ""},
      {"bear of 2", {CandyType::Bear, none, 2}, {{N, red, 1, ""}, {B, none, -1, ""}}, pro::SoundId::BreakOpenableBox,
       "images/plist/img_candy/bear.png"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    draw({});
    CandySprite* piece = put(k.kind, 4, 4);
    ASSERT_NE(piece, nullptr);
    h->audio().clear();
    int heard = 0;
    // The hit that breaks the piece is the last in each list, because the loop reads the piece's
    // variant before every hit.
    for (size_t i = 0; i < k.hits.size(); ++i) {
      SCOPED_TRACE(i);
      const Hit& x = k.hits[i];
      const int variantBefore = piece->getKind().variant;
      hit(piece, x.reason, x.colour);
      // A hit counts as accepted when it breaks the piece or changes its variant, and only then
      // may a sound be added. The red jar ignores blue and breaks on red, so it is heard once; the
      // wooden box of 3 is heard three times.
      const bool accepted = x.variantAfter < 0 || x.variantAfter != variantBefore;
      heard += accepted;
      EXPECT_EQ(piece->isDead(), x.variantAfter < 0);
      if (x.variantAfter >= 0) {
        EXPECT_EQ(piece->getKind().variant, x.variantAfter);
      }
      EXPECT_EQ(sounds(k.sound), heard);
      // Bursts from earlier hits have gone by now, thanks to the wait at the end of each round, so
      // anything listed belongs to this hit.
      const std::vector<std::string> shown = particles();
      if (*x.particle) {
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.back(), x.particle);
      } else {
        EXPECT_EQ(shown.size(), 0u);
      }
      h->advance(1.05);  // the particles go back to their pool
    }
    if (*k.lastPicture) {
      EXPECT_EQ(piece->_frameName, k.lastPicture);
    }
  }
}

TEST_F(LayerPieces, AWoodenBoxShowsItsThinnerPictures) {
  draw({});
  CandySprite* box = put({CandyType::WoodenBox, CandyColor::None, 3}, 4, 4);
  EXPECT_EQ(frame(box), "images/plist/img_candy/box_3.png");
  // The number in the picture name is the layers left, so each bomb must both take a layer and
  // change the frame.
  hit(box, ExplosionReason::Bomb);
  EXPECT_EQ(frame(box), "images/plist/img_candy/box_2.png");
  hit(box, ExplosionReason::Bomb);
  EXPECT_EQ(frame(box), "images/plist/img_candy/box_1.png");
}

// ---- a striped swap through the blockers ----

// The layer's own frame loop plays a dragged swap: the plain candy at (4, 2) goes down and the
// red Horizontal comes up beside two reds at (4, 0) and (4, 1), so the three match and row 4
// fires through the blocker. The board must take the next move: every counter it waits on
// back to rest.
TEST_F(LayerPieces, AStripedSwapThroughEachBlockerGivesTheBoardBack) {
  // Packs a main piece: id in the low bits, colour from bit 8, variant from bit 24. The red jar is
  // 0x305 and the wooden box of three is 0x0300000C, which leaves the bits for under-layers and
  // covers clear.
  auto piece = [](uint32_t id, int colour = 0, int variant = 0) {
    return id | static_cast<uint32_t>(colour) << 8 | static_cast<uint32_t>(variant) << 24;
  };
  struct Case {
    const char* name;
    pro::IntVec2 at;
    uint32_t code;
    bool replaces;  // a piece in the cell's place, not a layer under or over it
    bool loses;     // the move takes a layer off it or breaks it
  } cases[] = {
      {"jelly of two", {4, 6}, jellyCode(2), false, true},
      {"ice cookie of two", {4, 6}, cookieCode(2), false, true},
      {"tile", {4, 6}, 1u << 12, false, false},
      {"wire of two", {4, 6}, 2u << 18, false, true},
      {"wire over jelly", {4, 6}, 2u << 18 | jellyCode(1), false, true},
      {"ice of two", {4, 6}, 2u << 16, false, true},
      {"chain", {4, 6}, 1u << 20, false, false},
      {"red jar", {4, 6}, piece(5, 3), true, true},
      {"colour box", {4, 6}, piece(6, 3), true, true},
      {"wooden box of three", {4, 6}, piece(12, 0, 3), true, true},
      {"wooden box of one", {4, 6}, piece(12, 0, 1), true, true},
      {"letter of two", {4, 6}, piece(17, 0, 2), true, true},
      {"iron box", {4, 6}, piece(19), true, true},
      {"bear of two", {4, 6}, piece(22, 0, 2), true, true},
      {"stone", {4, 6}, piece(10), true, false},
      {"wooden box beside the match", {3, 1}, piece(12, 0, 2), true, true},
      {"wire on the match", {4, 0}, 1u << 18, false, true},
      {"jelly under the striped candy", {5, 2}, jellyCode(1), false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BoardDraft draft = drawBoard({"", "", "", "", "33", "..3"});
    uint32_t& square = draft.layout[k.at.x][k.at.y];
    // A blocker takes the whole square, while a cover or under-layer is added to the candy already
    // drawn there. The square is a reference, so this edits the draft before it is drawn.
    square = k.replaces ? k.code : square | k.code;
    drawDraft(draft);
    // The striped candy is put in after the board is drawn and takes the place of the plain red.
    // In the last case it leaves its jelly behind when it is swapped up, so that jelly must stay
    // whole.
    put({CandyType::Horizontal, CandyColor::Red}, 5, 2);
    // The piece the move is to reach there: the top cover, else the main or bottom piece.
    auto blocker = [&]() -> CandySprite* {
      // Covers are looked at first because they take the hit. For wire over jelly it is the wire
      // that is followed.
      pro::List<CandySprite*>& covers = coversAt(k.at.x, k.at.y);
      if (!covers.empty()) return covers[covers.size() - 1];
      return k.replaces ? at(k.at.x, k.at.y) : board()->getBottomCandy(k.at.x, k.at.y);
    };
    CandySprite* before = blocker();
    ASSERT_NE(before, nullptr);
    // The kind is kept as a copy, because the move may break the piece and the variant could not
    // be read from it afterwards.
    const CandyKind kindBefore = before->getKind();
    // The state is set by hand so that the frame loop takes the drag as a player's move without
    // going through the level's opening.
    layer->_playState = MatchGameLayer::Playing;
    layer->_startItemsApplied = true;
    layer->scheduleUpdate();
    h->step();
    ASSERT_EQ(board()->getBusyCount(), 0);
    h->drag(layer->getCellWorldPos(board(), {4, 2}), layer->getCellWorldPos(board(), {5, 2}), 6);
    // The turn count rises only if the board settles. When it does not, the message prints each
    // counter the turn may be waiting on, which points to the one a blocker failed to give back.
    ASSERT_TRUE(h->runUntil([&] { return layer->_turnCount == 1; }, 60 * 10))
        << "busy " << board()->getBusyCount() << ", moves " << board()->_pendingMoves.size() << ", flying "
        << board()->_flyingCount << ", animations " << layer->_animationCount;
    EXPECT_EQ(board()->getBusyCount(), 0);
    EXPECT_EQ(layer->_animationCount, 0);
    EXPECT_TRUE(board()->_pendingMoves.empty());
    CandySprite* after = blocker();
    // The pointers are compared first, so an empty cell counts as lost and is never read through.
    // A jelly of two stays the same piece, and its variant falling from 2 to 1 is what shows the
    // loss.
    const bool lost = after != before || after->getKind().type != kindBefore.type ||
                      after->getKind().variant < kindBefore.variant;
    EXPECT_EQ(lost, k.loses) << "reached by the move";
  }
}

}  // namespace
