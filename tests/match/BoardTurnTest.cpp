// The board's turn hooks: lava spreading and its conditions, belts carrying pieces, bottom
// layers and covers round their loops, and collection at drop-out cells and of lamps.
#include <gtest/gtest.h>

#include "framework/ProMath.h"
#include "match/MatchBoardFixture.h"
#include "match/board/Cell.h"
#include "match/board/LevelTarget.h"
#include "match/pieces/BigCandySprite.h"
#include "match/pieces/CandyPieces.h"
#include "match/pieces/DevicePieces.h"
#include "match/pieces/SpawnManager.h"

using namespace matchtest;

namespace {

// The count of exploded lava is a static of the piece class, so it outlives the board. A test that
// left it above zero would keep the lava from spreading in the next one, which is why teardown
// clears it.
class BoardTurn : public MatchBoardTest {
 protected:
  void TearDown() override {
    LavaCandySprite::_explodedCount = 0;
    MatchBoardTest::TearDown();
  }
  // An empty square reads as None, so the tests can compare types without checking for null first.
  CandyType typeAt(int r, int c) const { return at(r, c) ? at(r, c)->getType() : CandyType::None; }
};

TEST_F(BoardTurn, LavaSpreadsOnlyOnAPlayedTurnWithoutALavaExplosion) {
  struct Case {
    const char* name;
    int exploded;
    bool fresh;
    bool spreads;
  };
  const Case cases[] = {{"a plain turn", 0, false, true},
                        {"a lava piece exploded", 1, false, false},
                        {"the first turn on the board", 0, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    pro::Math::seed(5);
    draw({"", "", "", ".."});
    // The target starts at 2, so a turn that spreads must leave 3 and a turn that does not must
    // leave 2.
    level->_levelTargets[0] = LevelTarget(TargetId::Lava, 2);
    put({CandyType::Lava, CandyColor::None}, 0, 0);
    LavaCandySprite::_explodedCount = k.exploded;
    layer->_freshBoard = k.fresh;
    board()->onNewTurnStart();
    // In the corner the lava has just two side neighbours, right and below. Each comparison adds 0
    // or 1, so a sum of 1 means one new piece for the turn, not one for each open side.
    const int lava = (typeAt(0, 1) == CandyType::Lava) + (typeAt(1, 0) == CandyType::Lava);
    EXPECT_EQ(lava, k.spreads ? 1 : 0);
    EXPECT_EQ(level->_levelTargets[0].remaining, k.spreads ? 3 : 2) << "the new lava is one more to clear";
    EXPECT_EQ(LavaCandySprite::_explodedCount, 0) << "cleared for the next turn either way";
  }
}

TEST_F(BoardTurn, WithOnlySpecialsAroundTheLavaTakesOneOfThem) {
  // Which neighbour is taken depends on the random draw, so the loop tries several seeds and the
  // checks accept either side.
  for (int seed = 1; seed <= 6; ++seed) {
    pro::Math::seed(seed);
    draw({".", ""});
    put({CandyType::Lava, CandyColor::None}, 0, 0);
    put({CandyType::Horizontal, CandyColor::Red}, 0, 1);
    put({CandyType::Vertical, CandyColor::Red}, 1, 0);
    board()->onNewTurnStart();
    const bool right = typeAt(0, 1) == CandyType::Lava, below = typeAt(1, 0) == CandyType::Lava;
    // Unequal flags mean that exactly one of the two squares turned to lava; both or neither would
    // make them equal.
    EXPECT_NE(right, below) << "seed " << seed;
    EXPECT_EQ(typeAt(0, 1), right ? CandyType::Lava : CandyType::Horizontal);
    EXPECT_EQ(typeAt(1, 0), below ? CandyType::Lava : CandyType::Vertical);
  }
}

TEST_F(BoardTurn, LavaTakesAPlainCandyFirstAndNeverACoveredPiece) {
  struct Case {
    const char* name;
    std::vector<std::string> rows, covers;
    CandyType right, below;  // after the spread
  };
  // In the first case the plain candy below is taken and the striped piece stays. In the second
  // neither neighbour can be taken, so the turn ends with no new lava at all.
  const Case cases[] = {
      {"a plain candy wins over a special", {".H", "1"}, {}, CandyType::Horizontal, CandyType::Lava},
      {"a covered candy and a stone are left", {".1", "S"}, {".i"}, CandyType::Color, CandyType::Stone},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Whatever the draw: a loop of seeds.
    for (int seed = 1; seed <= 6; ++seed) {
      pro::Math::seed(seed);
      draw(k.rows, k.covers);
      put({CandyType::Lava, CandyColor::None}, 0, 0);
      // The letter marks where a striped piece must lie, and it is put there after the draw.
      // Reading index 1 needs a first row that is not empty.
      if (k.rows[0][1] == 'H') put({CandyType::Horizontal, CandyColor::Red}, 0, 1);
      if (k.rows[1][0] == 'V') put({CandyType::Vertical, CandyColor::Red}, 1, 0);
      board()->onNewTurnStart();
      EXPECT_EQ(typeAt(0, 1), k.right) << "seed " << seed;
      EXPECT_EQ(typeAt(1, 0), k.below) << "seed " << seed;
    }
  }
}

TEST_F(BoardTurn, ANoteHopsToANewColourOnTheSameSquare) {
  for (int seed = 1; seed <= 4; ++seed) {
    pro::Math::seed(seed);
    draw({"", "", "..1"});
    auto* holder = dynamic_cast<ColorCandySprite*>(at(2, 2));
    ASSERT_NE(holder, nullptr);
    auto* note = static_cast<NoteCandySprite*>(
        SpawnManager::getInstance()->spawnCandySprite(CandyKind(CandyType::Note, CandyColor::None), board()));
    holder->attachNote(note);
    layer->_freshBoard = true;  // notes hop on the first turn too
    board()->onNewTurnStart();
    // The square is read again because the hop may put another piece there; the old holder pointer
    // must not stand in for the new one.
    auto* now = dynamic_cast<ColorCandySprite*>(at(2, 2));
    ASSERT_NE(now, nullptr);
    EXPECT_NE(now->getCandyColor(), CandyColor::Green) << "seed " << seed;
    // The same note object must survive the hop. Comparing pointers catches a note that was
    // destroyed and made anew, and the parent check catches one that is still attached to the old
    // piece.
    EXPECT_EQ(now->getNote(), note);
    EXPECT_EQ(note->parent(), now);
    EXPECT_FALSE(note->isDead());
  }
}

// A belt of cells from (row, first) rightwards, looping from its last cell to its first.
BoardDraft beltBoard(int row, int first, int length) {
  BoardDraft draft = drawBoard({});
  for (int c = first; c < first + length; ++c) draft.map[row][c] |= 1u << 28;  // left to right
  return draft;
}

TEST_F(BoardTurn, ABeltShiftsItsPiecesBottomAndCoversOneCellRoundTheLoop) {
  // Two lengths, because on a belt of two the wrapping piece only steps to its neighbour, while on
  // a belt of five it has to leave at one end and enter at the other.
  for (int length : {2, 5}) {
    SCOPED_TRACE(length);
    BoardDraft draft = beltBoard(3, 2, length);
    draft.layout[3][2] |= 2u << 12;  // jelly under the first cell
    draft.layout[3][3] |= 1u << 16;  // ice on the second
    drawDraft(draft);
    // Kept in column order before the move, so index i is the piece that started in column 2 + i.
    std::vector<CandySprite*> before;
    for (int c = 2; c < 2 + length; ++c) before.push_back(at(3, c));
    CandySprite* jelly = board()->getBottomCandy(3, 2);
    ASSERT_NE(jelly, nullptr);
    ASSERT_EQ(board()->getCoverList(3, 3)->size(), 1);
    CandySprite* ice = (*board()->getCoverList(3, 3))[0];
    const float lastX = board()->getCellPos(3, 1 + length).x, firstX = board()->getCellPos(3, 2).x;

    board()->onBeforeNewTurn();
    // The jelly and the ice are carried too, hence the 2: a belt of five holds the board 7 times,
    // a belt of two 4 times.
    EXPECT_EQ(board()->getBusyCount(), length + 2) << "every carried piece holds the board";
    CandySprite* wrapping = before.back();
    h->advance(0.1);
    // Two cells are neighbours: the last moves straight back onto the first.
    if (length == 2) {
      EXPECT_LT(wrapping->position().x, lastX);
    }
    if (length > 2) {
      EXPECT_GT(wrapping->position().x, lastX) << "leaves past the last cell";
    }
    // Now 0.3 s into the move: the wrapping piece has jumped to the entry side and is sliding
    // towards the first cell.
    h->advance(0.2);
    if (length > 2) {
      EXPECT_LT(wrapping->position().x, firstX) << "comes in from before the first";
    }
    h->advance(0.5);
    EXPECT_EQ(board()->getBusyCount(), 0);
    for (int i = 0; i < length; ++i) {
      // One step right, modulo the length. With five cells piece 0 goes to column 3, and piece 4
      // gives (4 + 1) % 5 = 0 and lands in column 2.
      const int c = 2 + (i + 1) % length;
      EXPECT_EQ(at(3, c), before[i]) << "piece " << i;
      // The board's slot, the piece's own row and column, and its drawn position are separate
      // records; the shift has to bring all three to the same cell.
      EXPECT_EQ(before[i]->getPos(), (pro::IntVec2{3, c}));
      EXPECT_FLOAT_EQ(before[i]->position().x, board()->getCellPos(3, c).x);
    }
    EXPECT_EQ(board()->getBottomCandy(3, 3), jelly);
    // The first cell receives what lay under the last one, which was nothing, so its old jelly
    // must not remain there as well.
    if (length > 2) {
      EXPECT_EQ(board()->getBottomCandy(3, 2), nullptr);
    }
    // The ice starts in column 3. On five cells it moves on to column 4; on two cells column 3 is
    // the last, so it wraps to column 2.
    const int iceTo = length == 2 ? 2 : 4;
    ASSERT_EQ(board()->getCoverList(3, iceTo)->size(), 1);
    EXPECT_EQ((*board()->getCoverList(3, iceTo))[0], ice);
    EXPECT_TRUE(board()->getCoverList(3, 3)->empty());
  }
}

TEST_F(BoardTurn, ATimeBombCountsDownBeforeTheTurn) {
  draw({""});
  // The kind's third value is the bomb's starting count, so one turn takes it from 3 to 2.
  auto* bomb = static_cast<TimebombCandySprite*>(put({CandyType::Timebomb, CandyColor::Red, 3}, 4, 4));
  board()->onBeforeNewTurn();
  EXPECT_EQ(bomb->getCount(), 2);
}

// A big cup that records its hits: its own collection lands with its class.
class RecordingCup : public BigcupCandySprite {
 public:
  // The base version is not called, so a hit leaves the cup alive and on the board, and the test
  // can count hits after the update.
  void destroy(int, ExplosionReason reason, int, bool, pro::TDirection, CandyColor, pro::TDirection) override {
    reasons.push_back(reason);
  }
  std::vector<ExplosionReason> reasons;
};

TEST_F(BoardTurn, DropOutCellsCollectDropsAndBigCupsThroughTheirMaster) {
  BoardDraft draft = drawBoard({"", "", "", "", "", "", "", "..", ""});
  draft.map[8][1] |= 8u;  // drop-out under the cup's right half
  draft.map[8][5] |= 8u;
  drawDraft(draft);
  // A 2 x 2 cup on rows 7 and 8, columns 0 and 1.
  engine::RefPtr<RecordingCup> parts[4];
  for (int i = 0; i < 4; ++i) {
    parts[i] = engine::create<RecordingCup>();
    parts[i]->initWithKind({CandyType::Bigcup, CandyColor::None, i ? 1 : 0}, board());
    // Part 0 is its own master and the master of the other three, so a hit on any part can be
    // traced to one object.
    parts[i]->setMaster(parts[0].get());
    // Parts 0 and 1 take row 7, parts 2 and 3 row 8. Part 3 therefore stands at (8, 1), on the
    // drop-out cell.
    const int r = 7 + i / 2, c = i % 2;
    board()->replaceCandy(r, c, nullptr);
    // The parts are built by hand, not spawned, so their row and column are set here to agree with
    // the board slot filled below.
    parts[i]->_row = r, parts[i]->_column = c;
    layer->addChildCandy(r, c, parts[i].get(), board());
    board()->setCandy(r, c, parts[i].get());
  }
  CandySprite* drop = put({CandyType::Drop, CandyColor::None}, 8, 5);
  // While the drop is moving it may not be collected, so the true result of the first update comes
  // from the cup alone.
  drop->_state = CandyState::Moving;
  EXPECT_TRUE(board()->onUpdate(0)) << "the cup";
  ASSERT_EQ(parts[0]->reasons.size(), 1u) << "hit once, through its master";
  EXPECT_EQ(parts[0]->reasons[0], ExplosionReason::Collected);
  EXPECT_TRUE(parts[3]->reasons.empty());
  EXPECT_EQ(at(8, 5), drop) << "a moving drop waits";
  drop->_state = CandyState::Idle;
  EXPECT_TRUE(board()->onUpdate(0));
  EXPECT_NE(at(8, 5), drop) << "a settled drop is taken at once";
  // The recording cup never goes by itself, so the test empties its slots and takes the parts off
  // the layer before its references end.
  for (int i = 0; i < 4; ++i) board()->setCandy(7 + i / 2, i % 2, nullptr);
  for (auto& p : parts) p->removeFromParent();
}

TEST_F(BoardTurn, LampsGoOnlyAllTogether) {
  draw({""});
  CandySprite* a = put({CandyType::Lamp, CandyColor::None}, 2, 2);
  CandySprite* b = put({CandyType::Lamp, CandyColor::None}, 5, 7);
  a->_kind.variant = 1;  // on
  const int score = level->_score;
  EXPECT_FALSE(board()->onUpdate(0));
  EXPECT_FALSE(a->isDead() || b->isDead()) << "one lamp still off";
  b->_kind.variant = 1;
  EXPECT_FALSE(board()->onUpdate(0)) << "lamps do not count as collected";
  EXPECT_TRUE(a->isDead() && b->isDead()) << "both in the same frame";
  // The 1200 points are for the two lamps together, measured as a difference so that the level's
  // starting score does not matter.
  EXPECT_EQ(level->_score - score, 1200);
  board()->onUpdate(0);
  EXPECT_EQ(level->_score - score, 1200) << "a lamp going is not hit again";
}

}  // namespace
