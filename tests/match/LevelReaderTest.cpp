// Reading level files: bit fields, conveyor loops, extents, targets, colours, tutorials and
// files that are not valid level data.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/testing/LogCapture.h"
#include "match/LevelJson.h"
#include "match/board/LevelInfo.h"

namespace {

// Loads text that is expected to be valid. A failure is recorded without stopping the test, and
// the message shows only the first 200 characters. The returned pointer is the caller's own
// object, so there is nothing to free.
LevelInfo* load(LevelInfo& info, const std::string& text) {
  EXPECT_TRUE(info.initWithText(text.data(), text.size())) << text.substr(0, 200);
  return &info;
}

TEST(CellInfoDecode, EachBitFieldAtItsEdges) {
  struct Row {
    uint32_t code;
    bool exists, pass, noMarker, dropOut;
    int expansion, warpOut, warpIn, fall, ground, conveyer;
  };
  // Each field is set alone to its smallest and largest value, so a mask that is too wide or a
  // wrong shift shows up in a neighbour. For example 63u << 8 fills bits 8 to 13: warpOut reads 63
  // while warpIn, from bit 14, stays 0. The last row sets all bits, which gives each field its
  // maximum, except the belt, where 15 is no valid type.
  const Row rows[] = {
      {0, false, false, false, false, 0, 0, 0, 1, 0, 0},  // hole; fall-source 0 reads as 1
      {1, true, false, false, false, 0, 0, 0, 1, 0, 0},
      {1 | (4u << 20), true, false, false, false, 0, 0, 0, 4, 0, 0},  // fed from below
      {2, false, true, false, false, 0, 0, 0, 1, 0, 0},
      {4 | 8, false, false, true, true, 0, 0, 0, 1, 0, 0},
      {1u << 4, false, false, false, false, 1, 0, 0, 1, 0, 0},
      {15u << 4, false, false, false, false, 15, 0, 0, 1, 0, 0},
      {1u << 8, false, false, false, false, 0, 1, 0, 1, 0, 0},
      {63u << 8, false, false, false, false, 0, 63, 0, 1, 0, 0},
      {1u << 14, false, false, false, false, 0, 0, 1, 1, 0, 0},
      {63u << 14, false, false, false, false, 0, 0, 63, 1, 0, 0},
      {15u << 20, false, false, false, false, 0, 0, 0, 15, 0, 0},
      {1u << 24, false, false, false, false, 0, 0, 0, 1, 1, 0},
      {15u << 24, false, false, false, false, 0, 0, 0, 1, 15, 0},
      {1u << 28, false, false, false, false, 0, 0, 0, 1, 0, 1},
      {12u << 28, false, false, false, false, 0, 0, 0, 1, 0, 12},
      {13u << 28, false, false, false, false, 0, 0, 0, 1, 0, 0},  // 13..15 are no belt
      {0xFFFFFFFFu, true, true, true, true, 15, 63, 63, 15, 15, 0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    CellInfo cell;
    cell.init(3, 7, r.code);
    EXPECT_EQ(cell.row, 3);
    EXPECT_EQ(cell.column, 7);
    EXPECT_EQ(cell.exists, r.exists);
    EXPECT_EQ(cell.passThrough, r.pass);
    EXPECT_EQ(cell.noDropOutMarker, r.noMarker);
    EXPECT_EQ(cell.dropOut, r.dropOut);
    EXPECT_EQ(cell.expansionDir, r.expansion);
    EXPECT_EQ(cell.warpOutId, r.warpOut);
    EXPECT_EQ(cell.warpInId, r.warpIn);
    EXPECT_EQ(cell.fallSourceDir, r.fall);
    EXPECT_EQ(cell.groundLayers, r.ground);
    EXPECT_EQ(cell.conveyerType, r.conveyer);
    // A cell cannot know its neighbours. Decoding leaves the link empty even for a valid belt, and
    // the board fills it in once all cells are read.
    EXPECT_EQ(cell.nextConveyerPos, pro::IntVec2::MINUS_ONE);
  }
  // An undecoded cell has other values than a decoded zero: row is -1, and the fall source is 4
  // where code 0 gives 1.
  CellInfo fresh;
  EXPECT_EQ(fresh.row, -1);
  EXPECT_EQ(fresh.fallSourceDir, 4);
}

TEST(InitCandyInfoDecode, EachBitFieldAtItsEdges) {
  struct Row {
    uint32_t code, code2;
    int id, color, bottom, frozen, tied, chained, variant, button, chain, pencil;
  };
  // The first word holds the piece in bits 0 to 7, then colour from 8, bottom layer from 12,
  // frozen from 16, tied from 18, chained at 20 and the variant from 24. The second holds button
  // group, chain group and pencil contents: 0x43210201 reads as 1, 2 and 0x4321. Values with no
  // meaning, such as colour 7 or bottom layer 8, read as 0.
  const Row rows[] = {
      {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {255, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {1 | (6u << 8), 0, 1, 6, 0, 0, 0, 0, 0, 0, 0, 0},
      {1 | (7u << 8), 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // not a colour: drawn at random
      {(1u << 12), 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0},
      {(7u << 12), 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0},
      {(8u << 12), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // no such layer
      {(3u << 16), 0, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0},
      {(3u << 18), 0, 0, 0, 0, 0, 3, 0, 0, 0, 0, 0},
      {(1u << 20), 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0},
      {(7u << 21), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  // reserved bits are ignored
      {(255u << 24) | 12, 0, 12, 0, 0, 0, 0, 0, 255, 0, 0, 0},
      {0, 0xFF, 0, 0, 0, 0, 0, 0, 0, 255, 0, 0},
      {0, 0xFF00, 0, 0, 0, 0, 0, 0, 0, 0, 255, 0},
      {0, 0xFFFF0000u, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xFFFF},
      {0, 0x43210000u | 0x0201, 0, 0, 0, 0, 0, 0, 0, 1, 2, 0x4321},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.code);
    InitCandyInfo info;
    info.init(r.code, r.code2);
    EXPECT_EQ(info.initCandyId, r.id);
    EXPECT_EQ(info.color, r.color);
    EXPECT_EQ(info.bottomCode, r.bottom);
    EXPECT_EQ(info.frozenLayers, r.frozen);
    EXPECT_EQ(info.tiedLayers, r.tied);
    EXPECT_EQ(info.chained, r.chained);
    EXPECT_EQ(info.variant, r.variant);
    EXPECT_EQ(info.buttonGroup, r.button);
    EXPECT_EQ(info.chainGroup, r.chain);
    EXPECT_EQ(info.pencilContents, r.pencil);
  }
}

TEST(InitCandyInfoDecode, BottomLayerKinds) {
  // One code carries both kind and layers. Codes 2 to 4 are jelly with variant code - 1, so 4
  // gives 3. Codes 5 to 7 are ice cookies with variant code - 4, so 7 gives 3.
  const struct { int code; CandyType type; int variant; } rows[] = {
      {0, CandyType::None, 0},      {1, CandyType::Tile, 0},      {2, CandyType::Jelly, 1},
      {4, CandyType::Jelly, 3},     {5, CandyType::IceCookie, 1}, {7, CandyType::IceCookie, 3},
  };
  for (const auto& r : rows) {
    InitCandyInfo info;
    // The bottom code sits at bit 12 of the first word, so the shift builds a cell that has a
    // bottom layer and nothing else.
    info.init(static_cast<uint32_t>(r.code) << 12, 0);
    EXPECT_EQ(info.getBottomKind().type, r.type) << r.code;
    EXPECT_EQ(info.getBottomKind().variant, r.variant) << r.code;
  }
}

TEST(LevelInfoCandyType, MapsEveryPieceCode) {
  // The last rows are the fallback: codes without a piece of their own, such as 39, 254 or -1,
  // become a plain candy. Only 255 means that the square stays empty.
  const std::pair<int, CandyType> rows[] = {
      {0, CandyType::Color},       {1, CandyType::Color},      {2, CandyType::Horizontal},
      {3, CandyType::Vertical},    {4, CandyType::Bomb},       {5, CandyType::Jar},
      {6, CandyType::ColorBox},    {7, CandyType::Padlock},    {8, CandyType::Timebomb},
      {9, CandyType::Rainbow},     {10, CandyType::Stone},     {11, CandyType::Drop},
      {17, CandyType::Letter},     {24, CandyType::Button},    {25, CandyType::Vault},
      {26, CandyType::Bigcup},     {27, CandyType::Bookshelf}, {28, CandyType::Umbrella},
      {29, CandyType::Plane},      {30, CandyType::Fan},       {31, CandyType::Telephone},
      {32, CandyType::Pencilbox},  {33, CandyType::Gramophone}, {34, CandyType::Watch},
      {35, CandyType::Puzzle},     {36, CandyType::Fishbox},   {37, CandyType::Mousebox},
      {38, CandyType::Seed},       {39, CandyType::Color},     {254, CandyType::Color},
      {255, CandyType::None},      {-1, CandyType::Color},
  };
  for (const auto& r : rows) EXPECT_EQ(LevelInfo::getCandyType(r.first), r.second) << r.first;
}

// A file may hold the same 32 bits as 3221225473 or as -1073741823. Both have to decode alike, or
// belts and large variants would be lost in files that use signed numbers.
TEST(BoardInfoRead, CodesWithTheTopBitSetReadTheSameSignedOrUnsigned) {
  BoardDraft b;
  b.map[0][0] = (12u << 28) | 1;
  b.layout[0][0] = (200u << 24) | 12;
  std::string text = boardJson(b);
  // The same bits written as negative 32-bit numbers.
  std::string negative = text;
  // find gives the first match, which is the wanted one because the number occurs only in the cell
  // set above. It must be in the text, or replace would throw.
  negative.replace(negative.find(std::to_string((12u << 28) | 1)),
                   std::to_string((12u << 28) | 1).size(),
                   std::to_string(static_cast<int32_t>((12u << 28) | 1)));
  negative.replace(negative.find(std::to_string((200u << 24) | 12)),
                   std::to_string((200u << 24) | 12).size(),
                   std::to_string(static_cast<int32_t>((200u << 24) | 12)));
  // The first pass reads the unsigned text and the second the negative one, with the same
  // expectations for both.
  for (const std::string& board : {text, negative}) {
    rapidjson::Document doc;
    doc.Parse(board.c_str());
    BoardInfo info;
    ASSERT_TRUE(info.init(0, doc));
    EXPECT_TRUE(info._cells[0][0].exists);
    // 200 needs the top bit of the word. If the negative number were shifted with its sign, -56
    // would come out instead.
    EXPECT_EQ(info._initCandies[0][0].variant, 200);
    EXPECT_EQ(info._initCandies[0][0].initCandyId, 12);
  }
}

TEST(BoardInfoRead, Layout2TriplesOutsideTheGridAreIgnored) {
  BoardDraft b;
  // The list is read in threes: row, column, second code word. Rows 9 and -1 and column 12 are
  // outside the 9 by 12 grid, 8,11 is its last square, and the final 4,4 lacks its code.
  b.layout2 = "[2,3,258, 9,0,5, 0,12,5, -1,0,5, 8,11,1, 4,4]";
  b.link = 1;
  LevelDraft l;
  l.boards = "[" + boardJson(b) + "]";
  LevelInfo info;
  load(info, levelJson(l));
  const BoardInfo& board = *info._boards[0];
  EXPECT_EQ(board._link, 1);
  // 258 is 0x102: the low byte gives button group 2 and the next byte chain group 1.
  EXPECT_EQ(board._initCandies[2][3].buttonGroup, 2);
  EXPECT_EQ(board._initCandies[2][3].chainGroup, 1);
  EXPECT_EQ(board._initCandies[8][11].buttonGroup, 1);
  // Counting over the whole grid shows that the bad triples wrote nowhere, not even into a
  // neighbouring row. Two squares are the two valid triples.
  int set = 0;
  for (auto& row : board._initCandies)
    for (auto& cell : row) set += cell.buttonGroup != 0 || cell.chainGroup != 0;
  EXPECT_EQ(set, 2);
}

// Conveyor squares are linked into closed loops; squares that feed nothing are dropped.
class ConveyerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BoardDraft b;
    // Bit 0 makes the square exist and the belt type goes into the top four bits. A belt needs
    // both to take part in a loop.
    auto belt = [&](int r, int c, uint32_t type) { b.map[r][c] = 1 | (type << 28); };
    // Type 1 runs to the right. The second square's exit has no belt behind it, which makes this
    // an open run that has to be closed.
    belt(0, 0, 1), belt(0, 1, 1);                                   // two-square run
    // The corner types turn the belt: 12 enters from below and leaves to the right, 9 goes from
    // left to down, 10 from above to left, and 11 from right to up. Together they come back to the
    // start without any closing link.
    belt(2, 0, 12), belt(2, 1, 9), belt(3, 1, 10), belt(3, 0, 11);  // clockwise square
    belt(2, 5, 3), belt(3, 5, 3), belt(4, 5, 3);                    // column run
    // The default map has cells everywhere, so the hole has to be cut by hand. It leaves one belt
    // square on each side with no partner.
    belt(6, 0, 1), b.map[6][1] = 0, belt(6, 2, 1);                  // broken by a hole
    // Type 2 runs to the left. Each square's exit meets the other's exit and not its entrance, so
    // this is no loop although each points at the other.
    belt(8, 0, 1), belt(8, 1, 2);                                   // facing each other
    belt(8, 11, 1);                                                 // exits off the grid
    b.map[5][9] = 12u << 28;                                        // belt on a hole
    rapidjson::Document doc;
    doc.Parse(boardJson(b).c_str());
    // A fatal failure in SetUp makes the framework skip the test body, so no test runs on a
    // half-read board.
    ASSERT_TRUE(board.init(0, doc));
  }
  // Positions are row first, then column. In an IntVec2 that means x is the row and y the column.
  const CellInfo& at(int r, int c) { return board._cells[r][c]; }
  BoardInfo board;
};

// (0,0) feeds (0,1) directly. The way back from (0,1) to (0,0) is the link that closes the run,
// and both squares also need it as their previous position.
TEST_F(ConveyerTest, TwoSquaresSideBySideFormALoop) {
  EXPECT_EQ(at(0, 0).nextConveyerPos, pro::IntVec2(0, 1));
  EXPECT_EQ(at(0, 1).nextConveyerPos, pro::IntVec2(0, 0));
  EXPECT_EQ(at(0, 0).prevConveyerPos, pro::IntVec2(0, 1));
  EXPECT_EQ(at(0, 1).prevConveyerPos, pro::IntVec2(0, 0));
}

TEST_F(ConveyerTest, ChainsListEachLoopInBeltOrder) {
  // Of all belts laid out in SetUp only three groups form loops. The lists are indexed below, so a
  // wrong count has to stop the test here.
  ASSERT_EQ(board._conveyerList.size(), 3);
  auto chain = [&](int i) {
    std::vector<pro::IntVec2> v;
    for (const pro::IntVec2& p : *board._conveyerList[i]) v.push_back(p);
    return v;
  };
  // Loops are listed in the order of their first square, row by row, and each begins at that
  // square and follows the belt. The clockwise square therefore gives (2,0), (2,1), (3,1), (3,0)
  // and not reading order.
  EXPECT_EQ(chain(0), (std::vector<pro::IntVec2>{{0, 0}, {0, 1}}));
  EXPECT_EQ(chain(1), (std::vector<pro::IntVec2>{{2, 0}, {2, 1}, {3, 1}, {3, 0}}));
  EXPECT_EQ(chain(2), (std::vector<pro::IntVec2>{{2, 5}, {3, 5}, {4, 5}}));
  // Type 3 leads from (4,5) down to (5,5), which has no belt. The next position is the head of the
  // run instead, so items on the last square come round to the first.
  EXPECT_EQ(at(4, 5).nextConveyerPos, pro::IntVec2(2, 5));  // the run is closed
  EXPECT_EQ(at(2, 5).prevConveyerPos, pro::IntVec2(4, 5));
}

TEST_F(ConveyerTest, SquaresThatFeedNothingLoseTheirBelt) {
  // In order: a belt into a hole, a single square behind the hole, the two that face each other,
  // one that leaves the grid, and one on a hole. Both the type and the link are cleared, so code
  // that looks at only one of them agrees with code that looks at the other.
  for (pro::IntVec2 p : {pro::IntVec2{6, 0}, {6, 2}, {8, 0}, {8, 1}, {8, 11}, {5, 9}}) {
    EXPECT_EQ(at(p.x, p.y).conveyerType, 0) << p.x << "," << p.y;
    EXPECT_EQ(at(p.x, p.y).nextConveyerPos, pro::IntVec2::MINUS_ONE);
  }
}

TEST_F(ConveyerTest, CopiesOwnTheirChains) {
  BoardInfo copy;
  copy.copyFrom(board);
  ASSERT_EQ(copy._conveyerList.size(), 3);
  // Different pointers alone would not show that the contents are separate, so the next step
  // writes through the copy and looks at the original.
  EXPECT_NE(copy._conveyerList[0], board._conveyerList[0]);
  (*copy._conveyerList[0])[0] = {7, 7};
  EXPECT_EQ((*board._conveyerList[0])[0], pro::IntVec2(0, 0));
  copy.copyFrom(board);  // replaces, without leaking the old lists (ASan)
  // Three and not six: the second copy replaced the lists and did not add to them.
  EXPECT_EQ(copy._conveyerList.size(), 3);

  // The result belongs to the caller, both the outer list and the lists inside it. The inner ones
  // have to be deleted first, as deleting the outer list does not free them.
  pro::List<pro::List<pro::IntVec2>*>* lists = board.getConveyerList();
  EXPECT_EQ(lists->size(), 3);
  for (auto* l : *lists) delete l;
  delete lists;
}

// The centre (4,4) has neighbours on all sides, so no answer is affected by the edge of the grid.
// Types 5 and 12 are both entered from below and differ in their exit: left for 5, right for 12.
TEST(ConveyerPos, NeighboursByType) {
  const pro::IntVec2 p{4, 4};
  EXPECT_EQ(BoardInfo::getNextConveyerPos(p, 1), pro::IntVec2(4, 5));
  EXPECT_EQ(BoardInfo::getPrevConveyerPos(p, 1), pro::IntVec2(4, 3));
  EXPECT_EQ(BoardInfo::getNextConveyerPos(p, 5), pro::IntVec2(4, 3));
  EXPECT_EQ(BoardInfo::getPrevConveyerPos(p, 5), pro::IntVec2(5, 4));
  EXPECT_EQ(BoardInfo::getNextConveyerPos(p, 12), pro::IntVec2(4, 5));
  EXPECT_EQ(BoardInfo::getPrevConveyerPos(p, 12), pro::IntVec2(5, 4));
  EXPECT_EQ(BoardInfo::getNextConveyerPos(p, 0), pro::IntVec2::MINUS_ONE);
  EXPECT_EQ(BoardInfo::getNextConveyerPos(p, 13), pro::IntVec2::MINUS_ONE);
  EXPECT_EQ(BoardInfo::getPrevConveyerPos(p, 0), pro::IntVec2::MINUS_ONE);
  // For type 13 the two lookups differ: next answers MINUS_ONE, while prev answers the position
  // itself. Decoded cells do not carry this type, since 13 to 15 are read as 0.
  EXPECT_EQ(BoardInfo::getPrevConveyerPos(p, 13), p);
}

TEST(BoardExtent, SpansTheExistingCells) {
  BoardDraft empty(0);
  BoardDraft middle(0);
  // A column of cells in rows 2 to 6 and single cells at columns 1 and 10 form a cross. No one row
  // or column shows the whole extent, so all cells have to be looked at.
  for (int r = 2; r <= 6; ++r) middle.map[r][5] = 1;
  middle.map[4][1] = middle.map[4][10] = 1;
  BoardDraft single(0);
  single.map[8][11] = 1;
  LevelDraft l;
  l.boards = "[" + boardJson(empty) + "," + boardJson(middle) + "," + boardJson(single) + "]";
  LevelInfo info;
  load(info, levelJson(l));
  ASSERT_EQ(info._boardCount, 3);
  auto extent = [&](int i) {
    const BoardExtent& e = info._boards[i]->_extent;
    return std::vector<int>{e.firstRow, e.firstCol, e.rowCount, e.colCount};
  };
  // A board without cells has an extent of all zeros, so its size is 0 by 0.
  EXPECT_EQ(extent(0), (std::vector<int>{0, 0, 0, 0}));
  // Rows 2 to 6 are 6 - 2 + 1 = 5, and columns 1 to 10 are 10. Holes inside this rectangle do not
  // matter.
  EXPECT_EQ(extent(1), (std::vector<int>{2, 1, 5, 10}));
  EXPECT_EQ(extent(2), (std::vector<int>{8, 11, 1, 1}));
  EXPECT_EQ(info._boards[1]->_boardIndex, 1);
  // The maximum is taken over the extents of all boards, not over the full grid: rows are 0, 5 and
  // 1, columns 0, 10 and 1.
  EXPECT_EQ(info.getBoardMaxRows(), 5);
  EXPECT_EQ(info.getBoardMaxCols(), 10);
  // Without boards the maximum is 0, so it can be asked for before anything is loaded.
  LevelInfo none;
  EXPECT_EQ(none.getBoardMaxRows(), 0);
}

TEST(LevelInfoRead, TargetsOutOfRangeAreDroppedWithoutGaps) {
  // Valid target numbers are 1 to 42. An entry with another number, a count of 0, a missing member
  // or text in place of a number is left out and the next one moves up. In the second row only
  // target 7 survives, and it gets index 0.
  const struct { const char* json; std::vector<std::pair<int, int>> expected; } rows[] = {
      {R"([{"target":1,"count":10},{"target":42,"count":1}])", {{1, 10}, {42, 1}}},
      {R"([{"target":43,"count":5},{"target":3,"count":0},{"target":7,"count":2}])", {{7, 2}}},
      {R"([{"target":0,"count":5},7,{"count":3},{"target":"3","count":3}])", {}},
      {R"([{"target":1,"count":1},{"target":2,"count":2},{"target":3,"count":3},
           {"target":4,"count":4},{"target":5,"count":5}])", {{1, 1}, {2, 2}, {3, 3}, {4, 4}}},
      // Only the first four entries are walked.
      {R"([{"target":99,"count":1},{"target":2,"count":2},{"target":3,"count":3},
           {"target":4,"count":4},{"target":5,"count":5}])", {{2, 2}, {3, 3}, {4, 4}}},
      {"[]", {}},
      // Counts are capped, as colour weights are.
      {R"([{"target":11,"count":300000},{"target":2,"count":2147483647}])",
       {{11, kMaxTargetCount}, {2, kMaxTargetCount}}},
      {R"([{"target":8,"count":3000},{"target":2,"count":3001},{"target":3,"count":25}])",
       {{8, kMaxTargetCount}, {2, kMaxTargetCount}, {3, 25}}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.json);
    LevelDraft l;
    l.targets = r.json;
    LevelInfo info;
    load(info, levelJson(l));
    // Checked first and fatally, because the loop uses the same index for the expected list.
    ASSERT_EQ(info._targetCount, static_cast<int>(r.expected.size()));
    for (int i = 0; i < info._targetCount; ++i) {
      EXPECT_EQ(static_cast<int>(info._targets[i].type), r.expected[i].first);
      EXPECT_EQ(info._targets[i].remaining, r.expected[i].second);
      // Both counts start out equal; they part only during play.
      EXPECT_EQ(info._targets[i].unreserved, r.expected[i].second);
    }
  }
}

TEST(LevelInfoRead, ColourPairsAreFilteredAndScaled) {
  // A pair is left out if its colour is not 1 to 6, its weight is 0 or less, or either part is not
  // a number. In "[3,2,7,5,1]" colour 7 is dropped and the final 1 has no weight, which leaves 3
  // with 2 * 10 = 20. The seventh pair of the long row is not taken. A huge weight is limited to
  // kMaxColorWeight before the factor of ten.
  const struct { const char* json; std::vector<std::pair<int, int>> expected; } rows[] = {
      {"[3,2,7,5,1]", {{3, 20}}},
      {"[0,5,1,0,2,3,6,-1]", {{2, 30}}},
      {"[1,1,2,2,3,3,4,4,5,5,6,6,1,7]", {{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}, {6, 60}}},
      {"[1,\"2\",2,2]", {{2, 20}}},
      {"[4,2000000000]", {{4, kMaxColorWeight * 10}}},
      {"[]", {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.json);
    LevelDraft l;
    l.colors = r.json;
    LevelInfo info;
    load(info, levelJson(l));
    ASSERT_EQ(info._colorCount, static_cast<int>(r.expected.size()));
    for (int i = 0; i < info._colorCount; ++i) {
      EXPECT_EQ(static_cast<int>(info._colors[i]), r.expected[i].first);
      EXPECT_EQ(info._weights[i], r.expected[i].second);
    }
  }
}

TEST(LevelInfoRead, ScalarsAndDefaults) {
  LevelDraft l;
  l.moves = "33";
  l.scores = "[10,20,30]";
  LevelInfo info;
  load(info, levelJson(l));
  EXPECT_EQ(info._moveCount, 33);
  EXPECT_EQ(info._scores[0], 10);
  EXPECT_EQ(info._scores[2], 30);
  EXPECT_EQ(info._tutorials.size(), 0);

  // Optional members absent or of the wrong type fall back to their defaults.
  LevelInfo bare;
  // Targets and scores are the members a level cannot do without, so they are given. A move count
  // written as text is not converted: it reads as 0, not as 12. A missing board list still loads,
  // with no boards.
  load(bare, R"({"targets":[],"scores":[1,2,3],"movecount":"12","colors":5})");
  EXPECT_EQ(bare._moveCount, 0);
  EXPECT_EQ(bare._colorCount, 0);
  EXPECT_EQ(bare._boardCount, 0);
}

TEST(TutorialInfoRead, CellsKeysAndHands) {
  LevelDraft l;
  // num holds the kind, the text position and then row and column pairs, so the first step is a
  // forced move with (4,5) and (4,6), and its odd 9 is ignored. In this raw string \\n reaches the
  // parser as an escaped backslash and an n, which leaves two characters in the key and not a line
  // break.
  l.extra = R"(,"tutorials":[
      {"num":[1,1,4,5,4,6,9],"key":"Swap\\nthese","hand_cell":1,"hand_dir":3},
      {"num":[0,2],"key":"a\\b n \\"},
      {"num":[0,1,2,"x",3,3],"key":"x","hand_cell":"1"}])";
  LevelInfo info;
  load(info, levelJson(l));
  ASSERT_EQ(info._tutorials.size(), 3);
  const TutorialInfo* move = info.getTutorialInfo(0);
  // Fatal, since the checks that follow read through the pointer.
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->kind, TutorialInfo::ForcedMove);
  EXPECT_EQ(move->textPos, 1);
  ASSERT_EQ(move->cells.size(), 2);
  EXPECT_EQ(move->cells[0], pro::IntVec2(4, 5));
  EXPECT_EQ(move->cells[1], pro::IntVec2(4, 6));
  // The backslash and n pair is turned into a carriage return and a line feed, so the text grows
  // no longer than two characters for two.
  EXPECT_STREQ(move->getText(), "Swap\r\nthese");
  EXPECT_EQ(move->handCell, 1);
  EXPECT_EQ(move->handDir, 3);

  const TutorialInfo* message = info.getTutorialInfo(1);
  EXPECT_EQ(message->kind, TutorialInfo::Message);
  EXPECT_EQ(message->textPos, 2);
  EXPECT_EQ(message->cells.size(), 0);
  EXPECT_STREQ(message->getText(), "a\\b n \\");  // lone backslashes and n's stay
  // A step without hand members gets 0 for both, the same as one whose hand_cell is text.
  EXPECT_EQ(message->handCell, 0);
  EXPECT_EQ(message->handDir, 0);

  EXPECT_EQ(info.getTutorialInfo(2)->cells.size(), 1);  // the pair with a text is skipped
  EXPECT_EQ(info.getTutorialInfo(2)->handCell, 0);

  // Indexes outside the list give a null pointer at both ends, so callers can ask for the next
  // step without knowing how many there are.
  EXPECT_EQ(info.getTutorialInfo(-1), nullptr);
  EXPECT_EQ(info.getTutorialInfo(3), nullptr);
  EXPECT_TRUE(info.hasTutorial(2));
  // The last valid index, 2, is not the end; the tutorial is over once the index reaches the
  // number of steps.
  EXPECT_FALSE(info.isTutorialEnded(2));
  EXPECT_TRUE(info.isTutorialEnded(3));
}

TEST(TutorialInfoRead, CellsOffTheBoard) {
  // A forced move over a square that is not on the board could never be made: the step is
  // refused. A message step only drops the highlight.
  const struct { const char* num; bool ok; std::vector<pro::IntVec2> cells; } rows[] = {
      {"[1,1,0,0,8,11]", true, {{0, 0}, {8, 11}}},
      {"[1,1,4,5,9,5]", false, {}},
      {"[1,1,4,5,4,12]", false, {}},
      {"[1,1,-1,0,4,5]", false, {}},
      {"[1,1,4,\"5\",4,6]", false, {}},
      {"[0,1,9,0,4,5,4,-1]", true, {{4, 5}}},
      {"[0,1,2147483647,0]", true, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.num);
    rapidjson::Document doc;
    doc.Parse((std::string("{\"num\":") + r.num + ",\"key\":\"k\"}").c_str());
    // Makes sure that a refusal below comes from the squares and not from a mistake in the JSON
    // put together here.
    ASSERT_FALSE(doc.HasParseError());
    TutorialInfo step;
    EXPECT_EQ(step.init(0, doc), r.ok);
    std::vector<pro::IntVec2> got(step.cells.begin(), step.cells.end());
    // A refused step keeps no squares at all, not even a valid one read before the bad one:
    // "[1,1,4,5,9,5]" ends up empty. A message step keeps the good pairs around the bad ones.
    EXPECT_EQ(got, r.cells);
  }
  // In a level file the refused step makes the level data invalid.
  LevelDraft l;
  // The first step is fine and the second names column 12, one past the last. A single bad step is
  // enough to refuse the whole file.
  l.extra = R"(,"tutorials":[{"num":[0,1],"key":"a"},{"num":[1,1,3,3,3,12],"key":"b"}])";
  const std::string text = levelJson(l);
  engine::LogCapture log;
  LevelInfo info;
  EXPECT_FALSE(info.initWithText(text.data(), text.size()));
  EXPECT_TRUE(log.contains("not a square of the board"));
}

// Twenty steps force the list to grow while it is being filled. Each step holds text and a list of
// squares, and these must still belong to the right step after the elements have been moved.
TEST(TutorialInfoRead, StepsSurviveTheListGrowing) {
  std::string steps;
  // i % 9 keeps the row on the board. A forced move on row 9 or beyond would be refused, and the
  // level with it.
  for (int i = 0; i < 20; ++i)
    steps += std::string(i ? "," : "") + "{\"num\":[1,1," + std::to_string(i % 9) + ",0,0,1],"
             "\"key\":\"step " + std::to_string(i) + "\"}";
  LevelDraft l;
  l.extra = ",\"tutorials\":[" + steps + "]";
  LevelInfo info;
  load(info, levelJson(l));
  ASSERT_EQ(info._tutorials.size(), 20);
  EXPECT_STREQ(info.getTutorialInfo(19)->getText(), "step 19");
  // An early or middle step is the one that has been moved by growth; 17 % 9 = 8 gives the last
  // row.
  EXPECT_EQ(info.getTutorialInfo(17)->cells[0], pro::IntVec2(17 % 9, 0));
}

TEST(LevelInfoRead, MalformedDataIsRefused) {
  BoardDraft good;
  std::string row12 = "[1,1,1,1,1,1,1,1,1,1,1,1]";
  std::string rows8 = "[" + row12;
  for (int i = 1; i < 8; ++i) rows8 += "," + row12;
  rows8 += "]";
  // Layout and map are kept apart as valid pieces, so a row below can leave out or damage one of
  // them while the other stays correct.
  std::string layout = "\"layout\":" + gridJson(good.layout);
  std::string map = "\"map\":" + gridJson(good.map);
  std::string shortRow = gridJson(good.map);
  // Only the first match is replaced, so one row has eleven entries and the other eight keep their
  // twelve.
  shortRow.replace(shortRow.find(row12), row12.size(), "[1,1,1,1,1,1,1,1,1,1,1]");
  std::string textCell = gridJson(good.map);
  // The grid text starts with "[[1,". Two characters from position 1 are the inner bracket and the
  // first number, which becomes the text "1".
  textCell.replace(1, 2, "[\"1\"");
  std::string hugeCell = gridJson(good.map);
  // 4294967296 is 2 to the power of 32, one more than fits in an unsigned 32-bit code. It has to
  // be refused, as cutting it down would give 0, a hole.
  hugeCell.replace(1, 2, "[4294967296");

  // Puts the bad part into a level that is valid otherwise, so a refusal can have no other cause.
  auto withTutorial = [](const std::string& steps) {
    LevelDraft l;
    l.extra = ",\"tutorials\":" + steps;
    return levelJson(l);
  };
  auto withBoards = [&](const std::string& boards) {
    LevelDraft l;
    l.boards = boards;
    return levelJson(l);
  };
  const struct { const char* what; std::string text; } rows[] = {
      {"empty", ""},
      {"not json", "{\"movecount\": 3,"},
      {"array at the top", "[1,2,3]"},
      {"no targets", R"({"scores":[1,2,3],"boards":[]})"},
      {"targets not an array", R"({"targets":{},"scores":[1,2,3]})"},
      {"two scores", R"({"targets":[],"scores":[1,2]})"},
      {"scores not ints", R"({"targets":[],"scores":[1,"2",3]})"},
      {"boards not an array", R"({"targets":[],"scores":[1,2,3],"boards":{}})"},
      {"board not an object", withBoards("[7]")},
      {"no map", withBoards("[{" + layout + "}]")},
      {"no layout", withBoards("[{" + map + "}]")},
      {"eight rows", withBoards("[{\"map\":" + rows8 + "," + layout + "}]")},
      {"short row", withBoards("[{\"map\":" + shortRow + "," + layout + "}]")},
      {"text cell", withBoards("[{\"map\":" + textCell + "," + layout + "}]")},
      {"code beyond 32 bits", withBoards("[{\"map\":" + hugeCell + "," + layout + "}]")},
      {"tutorial without key", withTutorial(R"([{"num":[0,1]}])")},
      {"tutorial num too short", withTutorial(R"([{"num":[0],"key":"k"}])")},
  };
  engine::LogCapture log;
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    LevelInfo info;
    EXPECT_FALSE(info.initWithText(r.text.data(), r.text.size()));
  }
  // There are 17 rows, so this asks for at least one log line for each refused text on average.
  // More are allowed, since one failure may be logged at several levels.
  EXPECT_GE(log.count("level"), 17);
}

TEST(LevelInfoRead, ReloadReplacesBoards) {
  LevelDraft two;
  two.boards = "[" + boardJson(BoardDraft()) + "," + boardJson(BoardDraft()) + "]";
  LevelInfo info;
  load(info, levelJson(two));
  EXPECT_EQ(info._boardCount, 2);
  // Loading into the same object has to drop the two old boards first, or there would be three.
  load(info, levelJson(LevelDraft()));
  EXPECT_EQ(info._boardCount, 1);
  // The count and the list are separate values and have to agree after the reload.
  EXPECT_EQ(info._boards.size(), 1);
}

}  // namespace
