// Board set-up from level data: warp pairs, multi-cell pieces, covers and their counters,
// the queries, and a level without cells.
#include <gtest/gtest.h>

#include "match/MatchLayerFixture.h"
#include "match/board/Cell.h"
#include "match/pieces/BigCandySprite.h"
#include "match/pieces/CandySprite.h"

using namespace layertest;

namespace {

using BoardSetup = LayerTest;

// The link is stored on both cells: _warpOut leads from the upper-case O to the I, and _warpIn
// leads back. Both sides have to be set or cleared together.
TEST_F(BoardSetup, WarpPairsLinkAndAWarpWithoutPartnerIsCleared) {
  ASSERT_TRUE(build({asciiBoard({"O#I#o", "#####"})}));
  Cell* out = board()->getCell(0, 0);
  Cell* in = board()->getCell(0, 2);
  EXPECT_EQ(out->_warpOut, in);
  EXPECT_EQ(in->_warpIn, out);
  EXPECT_EQ(out->warpOutId, 1);
  // Id 2 has no warp-in: dropped, and no warp tile drawn for it.
  Cell* lone = board()->getCell(0, 4);
  // Clearing the id along with the pointer keeps later code that looks at the id alone from
  // treating the cell as a warp.
  EXPECT_EQ(lone->warpOutId, 0);
  EXPECT_EQ(lone->_warpOut, nullptr);
  EXPECT_EQ(lone->_nodes.size(), 2) << "outline and plate only";
  EXPECT_EQ(out->_nodes.size(), 3) << "outline, plate and warp tile";
}

TEST_F(BoardSetup, BigPieceFillsItsFourSquaresWithMasterAndParts) {
  std::vector<std::string> pieces(9, "************");
  // The piece grows right and down from the cell that holds its code, so 'C' at (3,4) also takes
  // (3,5), (4,4) and (4,5).
  pieces[3][4] = 'C';
  pieces[3][5] = '1';  // already taken by a part: not placed
  ASSERT_TRUE(build({asciiBoard(std::vector<std::string>(9, "############"), pieces)}));
  auto* master = dynamic_cast<BigCandySprite*>(board()->getCandy(3, 4));
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(master->getType(), CandyType::Bigcup);
  // The master names itself, so code can call getMaster() on any of the four squares and reach the
  // same piece. Variant 0 marks the master and variant 1 a part.
  EXPECT_EQ(master->getMaster(), master);
  EXPECT_EQ(master->getKind().variant, 0);
  for (pro::IntVec2 p : {pro::IntVec2{3, 5}, pro::IntVec2{4, 4}, pro::IntVec2{4, 5}}) {
    auto* part = dynamic_cast<BigCandySprite*>(board()->getCandy(p.x, p.y));
    ASSERT_NE(part, nullptr) << p.x << "," << p.y;
    EXPECT_EQ(part->getMaster(), master) << p.x << "," << p.y;
    EXPECT_EQ(part->getKind().variant, 1) << p.x << "," << p.y;
  }
  // Centred between its two rows and two columns.
  const engine::Vec2 a = board()->getCellPos(3, 4), b = board()->getCellPos(4, 5);
  EXPECT_FLOAT_EQ(master->position().x, (a.x + b.x) / 2);
  EXPECT_FLOAT_EQ(master->position().y, (a.y + b.y) / 2);
  // The piece right beside the block is an ordinary candy, so the block has not spread into a
  // third column.
  EXPECT_EQ(board()->getCandy(3, 6)->getType(), CandyType::Color);
}

// The counters add up layers, not sprites. Two layers of ice make a single Frozen piece of variant
// 2, and with one chain on top each counter is 3. A tie of 2 blocks moving and swapping by 2 but
// leaves matching at 0.
TEST_F(BoardSetup, CoverStacksAndCounters) {
  struct Case {
    uint32_t frozen, tied, chained;
    std::vector<CandyType> stack;  // bottom first
    int match, move, swap;
  };
  const Case cases[] = {
      {2, 0, 1, {CandyType::Frozen, CandyType::Chained}, 3, 3, 3},
      {0, 2, 0, {CandyType::Tied}, 0, 2, 2},
      {1, 0, 0, {CandyType::Frozen}, 1, 1, 1},
      {0, 0, 0, {}, 0, 0, 0},
  };
  for (const Case& k : cases) {
    BoardDraft draft = asciiBoard({"###", "###"}, {"***", "***"});
    // The cover layers sit above the piece code in the same number: frozen from bit 16, tied from
    // bit 18, chained from bit 20. For frozen 2 and chained 1 that adds 0x20000 and 0x100000.
    // Using |= keeps the code in the lower bits.
    draft.layout[1][1] |= (k.frozen << 16) | (k.tied << 18) | (k.chained << 20);
    // Each case builds its own level, so the layer of the one before is taken down first.
    if (layer) TearDown(), SetUp();
    ASSERT_TRUE(build({draft}));
    const std::string row = "frozen " + std::to_string(k.frozen) + " tied " + std::to_string(k.tied) +
                            " chained " + std::to_string(k.chained);
    pro::List<CandySprite*>* stack = board()->getCoverList(1, 1);
    ASSERT_EQ(stack->size(), static_cast<int>(k.stack.size())) << row;
    for (size_t i = 0; i < k.stack.size(); ++i) EXPECT_EQ((*stack)[i]->getType(), k.stack[i]) << row;
    // The size check above is an assertion, so the first entry can be read here without another
    // test.
    if (!k.stack.empty() && k.stack[0] == CandyType::Frozen) {
      EXPECT_EQ((*stack)[0]->getKind().variant, k.frozen);
    }
    const Cell* cell = board()->getCell(1, 1);
    EXPECT_EQ(cell->_matchBlocking, k.match) << row;
    EXPECT_EQ(cell->_moveBlocking, k.move) << row;
    EXPECT_EQ(cell->_swapBlocking, k.swap) << row;
  }
}

TEST_F(BoardSetup, QueriesWalkTheirSquares) {
  ASSERT_TRUE(build({asciiBoard({"###", "#.#", "###"}, {"***", "*.S", "***"})}));
  pro::List<Cell*> cells;
  // The drawing covers three by three, yet all 9 * 12 cells are returned, holes included. A caller
  // that wants usable cells has to say so in the filter.
  EXPECT_EQ(board()->getCells([](Cell*) { return true; }, cells, false), 108);
  // With the last argument true, cells already in the list are skipped, and the result counts only
  // those added.
  EXPECT_EQ(board()->getCells([](Cell*) { return true; }, cells, true), 0) << "all listed already";
  pro::List<CandySprite*> pieces;
  // A null filter accepts every piece. Nine squares less the hole leave eight, and the stone
  // counts as one of them.
  EXPECT_EQ(board()->getCandies(nullptr, pieces, false), 8);
  // The neighbours of the centre hole: up, left, down, right.
  pro::List<Cell*> around;
  // The starting cell may itself be a hole; its neighbours are found all the same.
  EXPECT_EQ(board()->getNeighborCells(board()->getCell(1, 1), nullptr, around, false), 4);
  EXPECT_EQ(around[0], board()->getCell(0, 1));
  EXPECT_EQ(around[1], board()->getCell(1, 0));
  EXPECT_EQ(around[2], board()->getCell(2, 1));
  EXPECT_EQ(around[3], board()->getCell(1, 2));
  // A dying piece is no longer alive.
  board()->getCandy(0, 0)->_state = CandyState::Destroying;
  pro::List<CandySprite*> alive;
  EXPECT_EQ(board()->getAliveCandies(nullptr, alive, false), 7);
  EXPECT_FALSE(board()->checkQuiet());
  // Appearing does not disturb the quiet, so a board can count as settled while a new piece is
  // still growing in.
  board()->getCandy(0, 0)->_state = CandyState::Appearing;
  EXPECT_TRUE(board()->checkQuiet());
}

TEST_F(BoardSetup, ReplaceCandyRemovesTheOldPieceWithoutCounting) {
  ASSERT_TRUE(build({asciiBoard({"###"}, {"123"})}));
  const int before = level->_levelTargets[0].remaining;
  // Made at row -1, above the board, so that its own place differs from the cell it is put into.
  // replaceCandy() changes the grid only; a caller that needs getPos() to agree has to set it.
  CandySprite* fresh = layer->addNewCandy(-1, 1, CandyKind(CandyType::Color, CandyColor::Blue), board());
  board()->replaceCandy(0, 1, fresh);
  EXPECT_EQ(board()->getCandy(0, 1), fresh);
  EXPECT_EQ(fresh->getPos(), (pro::IntVec2{-1, 1})) << "the piece's own place is not changed";
  // Removing a piece this way is not a win for the player, so the target count stays as it was.
  EXPECT_EQ(level->_levelTargets[0].remaining, before);
}

TEST_F(BoardSetup, ALevelWithoutCellsIsRefusedWithALogLine) {
  // build() reports the refusal by its result, and the level itself is marked as not playable, so
  // both ways of asking give the same answer.
  EXPECT_FALSE(build({asciiBoard({})}));
  EXPECT_FALSE(level->isPlayable());
  EXPECT_TRUE(h->log().contains("no cell on its boards; not laid out"));
}

}  // namespace
