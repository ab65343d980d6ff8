// Vaults, bookshelves, umbrellas, puzzles, big cups and fish boxes on a real board: what a
// hit on any of their cells does to the block, what they release and when they go.
#include <gtest/gtest.h>

#include <set>

#include "engine/scenefile/Timeline.h"
#include "framework/Util.h"
#include "match/PieceKitFixture.h"
#include "match/pieces/BigCandySprite.h"

using namespace matchtest;

namespace {

// These are piece ids for pieceCode, not target numbers: the vault is piece 25 but counts for
// target 26, so each test writes its targets text separately.
constexpr int kVault = 25, kBigcup = 26, kBookshelf = 27, kUmbrella = 28, kPuzzle = 35, kFishbox = 36;
constexpr int kStone = 10;

class MultiCellPieces : public PieceKitTest {
 protected:
  // Hits every cell of the 2 x 2 block at (row, column) with one explosion id.
  void hitBlock(int row, int column, int uid, ExplosionReason reason = ExplosionReason::Bomb) {
    // Each cell is looked up just before its hit, so if an earlier hit of the same blast removed
    // the block, the emptied cells are skipped. The shared uid is what lets a piece tell one blast
    // over four cells from four separate hits.
    for (int r = row; r < row + 2; ++r)
      for (int c = column; c < column + 2; ++c)
        if (CandySprite* p = at(r, c)) hit(p, uid, reason);
  }
  // The size is rows by columns, so {2, 1} is an upright pair. Only type numbers 40 to 45 count as
  // the block still standing: an empty cell or a piece of another type there does not make this
  // false.
  bool blockGone(int row, int column, pro::IntVec2 size = {2, 2}) const {
    for (int r = row; r < row + size.x; ++r)
      for (int c = column; c < column + size.y; ++c)
        if (at(r, c) && at(r, c)->typeNumber() >= 40 && at(r, c)->typeNumber() <= 45) return false;
    return true;
  }
  // Whether the piece's timeline shows a frame of the named animation.
  static bool inAnimation(CandySprite* piece, const char* name) {
    engine::Timeline* tl = piece->getTimeline();
    // The name is checked before its range is asked for, and a piece without a timeline answers
    // false rather than failing. Both end frames of the range count as inside.
    if (!tl || !tl->hasAnimation(name)) return false;
    const auto range = tl->animation(name);
    return tl->currentFrame() >= range.start && tl->currentFrame() <= range.end;
  }
};

TEST_F(MultiCellPieces, OneBlastOverTheWholeBlockTakesFourBarsButOneBook) {
  // The blast hits four cells with one uid. The vault takes a bar for each cell, so 4 are
  // released, while the bookshelf counts the uid once and releases 1.
  struct Case {
    const char* name;
    int id, target, released;
  } cases[] = {{"vault", kVault, 26, 4}, {"bookshelf", kBookshelf, 28, 1}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    targets = "[{\"target\":" + std::to_string(k.target) + ",\"count\":10}]";
    drawWith({{{3, 4}, pieceCode(k.id)}});
    auto* master = dynamic_cast<BigCandySprite*>(at(3, 4));
    ASSERT_NE(master, nullptr);
    EXPECT_TRUE(master->isMaster());
    // (4, 5) is the corner diagonally opposite the master, so this link shows that the block is
    // joined across both its rows and its columns.
    EXPECT_EQ(dynamic_cast<BigCandySprite*>(at(4, 5))->getMaster(), master);
    hitBlock(3, 4, 1);
    EXPECT_EQ(flying().size(), static_cast<size_t>(k.released));
    EXPECT_FALSE(master->isDead());
    // The count is read after the released pieces have had time to arrive: 10 - 4 = 6 for the
    // vault and 10 - 1 = 9 for the bookshelf.
    h->advance(2);
    EXPECT_EQ(remaining(), 10 - k.released);
  }
}

TEST_F(MultiCellPieces, ABookshelfTakesOnlyTheColoursItHolds) {
  targets = R"([{"target":28,"count":10}])";
  // Colour 0 draws a colourless shelf. For {3, 3, 1, 5} the first 3 takes its book, the second
  // finds it gone, then 1 and 5 take theirs: three taken and 5 - 3 = 2 left. The shelf of colour 2
  // answers only the last of {3, 1, 2}.
  struct Case {
    const char* name;
    int shelfColour;
    std::vector<int> neighbourColours;  // one neighbour match each, in turn
    int booksTaken;
  } cases[] = {
      {"coloured shelf ignores other colours", 2, {3, 1, 2}, 1},
      {"colourless: each of 1 to 5 once while its book is there", 0, {3, 3, 1, 5}, 3},
      {"colourless: orange never counts", 0, {6, 6}, 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    drawWith({{{3, 4}, pieceCode(kBookshelf, k.shelfColour)}});
    auto* shelf = dynamic_cast<BookshelfCandySprite*>(at(3, 4));
    ASSERT_NE(shelf, nullptr);
    int uid = 10;
    for (int colour : k.neighbourColours) {
      const auto c = static_cast<CandyColor>(colour);
      // A slave answers for its master.
      EXPECT_EQ(at(4, 5)->isExplodableByNeighbor(c, pro::TDirection::Left),
                shelf->isExplodableByNeighbor(c, pro::TDirection::Left));
      // The hit is sent whatever the answer above was, so the totals below also cover colours that
      // must take nothing. Each hit has its own uid, so none can be dropped as a repeat. The
      // answers are compared before it because a taken book changes what a colourless shelf
      // accepts.
      hit(at(4, 5), ++uid, ExplosionReason::Neighbor, c);
    }
    EXPECT_EQ(shelf->getBooksLeft(), 5 - k.booksTaken);
    EXPECT_EQ(flying().size(), static_cast<size_t>(k.booksTaken));
    for (const CandyKind& book : flying()) {
      EXPECT_EQ(book.type, CandyType::Book);
      if (k.shelfColour) EXPECT_EQ(static_cast<int>(book.color), k.shelfColour) << "books of its colour";
    }
  }
}

TEST_F(MultiCellPieces, ASpecialWithoutColourTakesARandomBookOfItsOwnColour) {
  targets = R"([{"target":28,"count":10}])";
  drawWith({{{3, 4}, pieceCode(kBookshelf)}});
  auto* shelf = dynamic_cast<BookshelfCandySprite*>(at(3, 4));
  std::set<int> taken;
  // Four lines each strike two cells of the shelf, eight hits in all, but with one uid per line
  // they take four books and leave 5 - 4 = 1.
  for (int uid = 1; uid <= 4; ++uid) {
    hit(at(3, 5), uid, ExplosionReason::Horizontal);
    hit(at(4, 4), uid, ExplosionReason::Horizontal);  // the same line counts once
  }
  ASSERT_EQ(shelf->getBooksLeft(), 1);
  const auto books = flying();
  ASSERT_EQ(books.size(), 4u);
  for (const CandyKind& book : books) {
    EXPECT_FALSE(shelf->isBookShown(static_cast<int>(book.color))) << "the book released is the one hidden";
    taken.insert(static_cast<int>(book.color));
  }
  // The pick is random, so the test does not expect a certain order, only that four picks gave
  // four different colours.
  EXPECT_EQ(taken.size(), 4u);
  hit(at(4, 5), 9, ExplosionReason::Horizontal);
  // No frame runs between the last hit and this check, so the shelf must leave its cells within
  // the hit itself.
  EXPECT_TRUE(blockGone(3, 4)) << "gone with its fifth book";
}

TEST_F(MultiCellPieces, AVaultTheLevelNoLongerNeedsOpensBarByBarAndReleasesNothing) {
  // The only target is number 1, which the vault does not count for, so its bars have nowhere to
  // fly.
  targets = R"([{"target":1,"count":10}])";
  drawWith({{{3, 4}, pieceCode(kVault)}});
  auto* vault = dynamic_cast<VaultCandySprite*>(at(3, 4));
  ASSERT_NE(vault, nullptr);
  for (int i = 1; i <= 5; ++i) {
    // The hits land on (4, 4), (3, 4), (4, 5), (3, 5) and (4, 5) again, so every cell of the block
    // passes its hit on to the one bar count.
    hit(at(3 + i % 2, 4 + i / 3), i);
    EXPECT_EQ(vault->getBarsLeft(), 6 - i);
    ASSERT_NE(vault->getImage(), nullptr);
    // The bar nodes are named by number and go from the highest down: hit 1 hides "6" and hit 5
    // hides "2". The sixth hit removes the whole vault, so it is checked apart from the loop.
    const engine::Node* bar = pro::Util::getChildByName(vault->getImage(), std::to_string(7 - i));
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible()) << "bar " << 7 - i;
  }
  EXPECT_TRUE(flying().empty());
  EXPECT_FALSE(blockGone(3, 4));
  hit(at(4, 4), 6);
  EXPECT_TRUE(blockGone(3, 4));
  EXPECT_EQ(sounds(pro::SoundId::BreakGoldBox), 6);
}

TEST_F(MultiCellPieces, AnUmbrellaFillsWithFiveColoursThenClearsTheBoardFromItsCell) {
  targets = R"([{"target":29,"count":1}])";
  drawWith({{{0, 0}, pieceCode(kUmbrella)}});
  auto* umbrella = dynamic_cast<UmbrellaCandySprite*>(at(0, 0));
  ASSERT_NE(umbrella, nullptr);
  hit(at(1, 1), 1, ExplosionReason::Horizontal, CandyColor::Red);
  h->step();
  EXPECT_TRUE(inAnimation(umbrella, "hit")) << "a striped hit only plays \"hit\"";
  EXPECT_EQ(umbrella->getPiecesMissing(), 5);
  // The five hits bring four different colours, so 5 - 4 = 1 is still missing and the burst has
  // not begun.
  for (int colour : {1, 2, 2, 3, 4}) hit(at(0, 1), 1 + colour, ExplosionReason::Neighbor, static_cast<CandyColor>(colour));
  EXPECT_EQ(umbrella->getPiecesMissing(), 1) << "a colour already shown fills nothing";
  EXPECT_EQ(board()->_busyCount, 0);
  // The pointers are taken before the burst because the cells can change once pieces start to go.
  // These two lie 2 and about 13.6 cells from the umbrella's cell at (0, 0).
  CandySprite* near = at(2, 0);
  CandySprite* far = at(8, 11);
  hit(at(1, 0), 9, ExplosionReason::Neighbor, CandyColor::Purple);
  EXPECT_EQ(board()->_busyCount, 1) << "busy through the shake and the burst";
  // The shake, then 2.625 s to the wave; the near piece goes first.
  double t = 0;
  // -1 stands for not hit yet, so only the first frame in which a piece is dead sets its time. The
  // loop ends with the far piece, or after 8 seconds if the wave never reaches it.
  double nearAt = -1, farAt = -1;
  while (t < 8 && farAt < 0) {
    // Single frames keep each recorded time within about 1/60 s of the hit, and catch a dead piece
    // before it could be reused.
    h->advance(1.0 / 60);
    t += 1.0 / 60;
    if (nearAt < 0 && near->isDead()) nearAt = t;
    if (farAt < 0 && far->isDead()) farAt = t;
  }
  ASSERT_GT(nearAt, 2.625);
  ASSERT_GT(farAt, 0);
  // The wave takes 0.05 s per cell of distance: 0.05 x (13.60 - 2) is about 0.58 s between the two
  // pieces. The tolerance of 0.05 s is three frames.
  EXPECT_NEAR(farAt - nearAt, 0.05 * (std::hypot(8.0, 11.0) - 2.0), 0.05);
  h->advance(2);
  EXPECT_EQ(board()->_busyCount, 0) << "the burst outlives its wait";
  EXPECT_TRUE(blockGone(0, 0));
  EXPECT_EQ(remaining(), 0);
}

TEST_F(MultiCellPieces, APuzzleShowsEachPartOnceAndCompletesThroughAnyCell) {
  targets = R"([{"target":40,"count":1}])";
  drawWith({{{2, 2}, pieceCode(kPuzzle, 0, 1)}});
  auto* puzzle = dynamic_cast<PuzzleCandySprite*>(at(2, 2));
  ASSERT_NE(puzzle, nullptr);
  EXPECT_EQ(puzzle->getCandySize(), (pro::IntVec2{2, 2}));
  // (3, 3) is one row and one column from the master at (2, 2), so its part is the one asked for
  // below as (1, 1).
  auto* slave = dynamic_cast<PuzzleCandySprite*>(at(3, 3));
  EXPECT_FALSE(slave->getTargetPieceState().partShown);
  hit(slave, 1);
  hit(slave, 2);
  // Two hits with different uids reached the same cell, yet 4 - 1 = 3 parts stay hidden: it is the
  // part already shown, not a repeated uid, that makes the second one count for nothing.
  EXPECT_EQ(puzzle->getPartsHidden(), 3) << "a part already shown changes nothing";
  EXPECT_TRUE(slave->getTargetPieceState().partShown);
  EXPECT_TRUE(puzzle->isPieceShown(1, 1));
  hit(at(2, 2), 3);
  hit(at(2, 3), 4);
  EXPECT_EQ(board()->_flyingCount, 0);
  hit(at(3, 2), 5);  // the last part, through a slave
  EXPECT_EQ(board()->_flyingCount, 1) << "the level waits for it";
  // The finished puzzle stays on its cells at 0.45 s. After 2 more seconds it has left them, been
  // counted and given back its flying count.
  h->advance(0.45);
  EXPECT_FALSE(blockGone(2, 2));
  h->advance(2);
  EXPECT_TRUE(blockGone(2, 2));
  EXPECT_EQ(remaining(), 0);
  EXPECT_EQ(board()->_flyingCount, 0);
}

TEST_F(MultiCellPieces, ABigCupLeavesOnlyThroughADropOutCell) {
  targets = R"([{"target":27,"count":1}])";
  BoardDraft draft = drawBoard({});
  draft.layout[7][4] = pieceCode(kBigcup);
  // The cup covers rows 7 and 8 and columns 4 and 5, so only its lower right cell has the
  // drop-out. One such cell is enough for the whole cup to leave.
  draft.map[8][5] |= 8;  // drop-out under its right half
  drawDraft(draft);
  layer->parent()->addChild(scene->_hud.get(), 5);
  ASSERT_NE(dynamic_cast<BigcupCandySprite*>(at(7, 4)), nullptr);
  hitBlock(7, 4, 1);
  EXPECT_FALSE(blockGone(7, 4)) << "a bomb leaves it";
  // An update of zero seconds moves no timed action on, so the cup's leaving comes from the
  // board's own check in this call.
  EXPECT_TRUE(board()->onUpdate(0));
  EXPECT_TRUE(blockGone(7, 4)) << "all four cells go";
  h->advance(2);
  EXPECT_EQ(remaining(), 0);
}

TEST_F(MultiCellPieces, ABigFishBoxCountsOneHitPerExplosionAndSplitsAtFour) {
  targets = R"([{"target":41,"count":4}])";
  drawWith({{{3, 4}, pieceCode(kFishbox)}});
  auto* box = dynamic_cast<FishboxCandySprite*>(at(3, 4));
  ASSERT_NE(box, nullptr);
  hitBlock(3, 4, 1);  // four cells, one explosion
  EXPECT_EQ(box->getCountedHits(), 1);
  hit(at(4, 5), 2);
  hit(at(3, 5), 3);
  EXPECT_TRUE(gReservedFishSplitTargets.empty());
  hit(at(4, 4), 4);
  EXPECT_TRUE(blockGone(3, 4)) << "the big box has gone";
  ASSERT_EQ(gReservedFishSplitTargets.size(), 4) << "two middle boxes in flight";
  // The reservations are copied because they are gone once the boxes land, while the cells are
  // needed again below. A set also drops repeats, so four entries prove that two boxes of two
  // cells do not overlap.
  std::set<std::pair<int, int>> cells;
  for (const pro::IntVec2& c : gReservedFishSplitTargets) cells.insert({c.x, c.y});
  EXPECT_EQ(cells.size(), 4u) << "the two never share a cell";
  // Each middle box in flight holds one busy count until it lands.
  EXPECT_EQ(board()->_busyCount, 2);
  h->advance(1);
  EXPECT_EQ(board()->_busyCount, 0);
  EXPECT_TRUE(gReservedFishSplitTargets.empty());
  int masters = 0;
  for (const auto& [r, c] : cells) {
    auto* part = dynamic_cast<FishboxCandySprite*>(at(r, c));
    ASSERT_NE(part, nullptr) << r << "," << c;
    EXPECT_FALSE(part->isBig());
    EXPECT_EQ(part->getCandySize(), (pro::IntVec2{2, 1}));
    masters += part->isMaster();
  }
  // Four cells hold two upright boxes, so two of the cells must be masters and the other two their
  // slaves.
  EXPECT_EQ(masters, 2);
}

TEST_F(MultiCellPieces, SplitsAvoidReservedCellsAndMakeFewerPiecesWithFewerPlaces) {
  targets = R"([{"target":41,"count":4}])";
  // Stones everywhere but the box and one free pair below it.
  std::vector<std::pair<pro::IntVec2, uint32_t>> pieces;
  // Rows 3 to 6 of columns 4 and 5 are left out here. The box fills the upper four of those cells
  // and two more stones fill (5, 5) and (6, 5), which leaves (5, 4) and (6, 4) as the one place
  // for an upright pair.
  for (int r = 0; r < 9; ++r)
    for (int c = 0; c < 12; ++c)
      if (!(r >= 3 && r <= 6 && c >= 4 && c <= 5)) pieces.push_back({{r, c}, pieceCode(kStone)});
  pieces.push_back({{3, 4}, pieceCode(kFishbox)});
  pieces.push_back({{5, 5}, pieceCode(kStone)});
  pieces.push_back({{6, 5}, pieceCode(kStone)});
  // (5, 4) and (6, 4) are free; a reservation of (6, 4) leaves nothing.
  for (bool reserveOne : {true, false}) {
    SCOPED_TRACE(reserveOne ? "its one place reserved" : "one place");
    drawWith(pieces);
    EXPECT_TRUE(gReservedFishSplitTargets.empty()) << "a new board leaves no reservation behind";
    // The reservation has to follow drawWith, since a new board starts with an empty list.
    if (reserveOne) gReservedFishSplitTargets.add({6, 4});
    auto* box = dynamic_cast<FishboxCandySprite*>(at(3, 4));
    ASSERT_NE(box, nullptr);
    for (int uid = 1; uid <= 4; ++uid) hit(at(3, 4), uid);
    // With (6, 4) reserved no middle box finds a place, so the list still holds just the test's
    // own entry. Otherwise one box reserves its two cells, where the open board of the test above
    // gave two boxes and four cells.
    EXPECT_EQ(gReservedFishSplitTargets.size(), reserveOne ? 1 : 2);
    h->advance(1);
    auto* middle = dynamic_cast<FishboxCandySprite*>(at(5, 4));
    EXPECT_EQ(middle != nullptr, !reserveOne);
    if (!middle) continue;
    EXPECT_TRUE(middle->isMaster());
    // Its three hits let out two fish, into the cells the big box left.
    for (int uid = 10; uid < 13; ++uid) hit(at(6, 4), uid);
    h->advance(1);
    EXPECT_TRUE(blockGone(5, 4, {2, 1}));
    int fish = 0;
    for (int r = 3; r < 5; ++r)
      for (int c = 4; c < 6; ++c) fish += at(r, c) && at(r, c)->getType() == CandyType::Fish;
    EXPECT_EQ(fish, 2);
    EXPECT_EQ(board()->_busyCount, 0);
    EXPECT_TRUE(gReservedFishSplitTargets.empty());
  }
}

}  // namespace
