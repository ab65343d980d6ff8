// Piece movement: path durations and merging, warp steps, the debounced landing bounce,
// candy sources spacing their pieces, and explosion ids.
#include <gtest/gtest.h>

#include <cmath>

#include "match/PieceFixture.h"
#include "match/board/CandyList.h"
#include "match/board/CandySource.h"
#include "match/pieces/CoverPieces.h"

using namespace piecetest;

namespace {

// Drives pieces along paths in one-millisecond frames and checks when and where they arrive. A
// move is first booked on the grid and queued as path steps, then startMoving plays the queue, and
// a landing bounce follows once the piece is idle. Sources feed that same queue with start delays,
// and the layer tests follow pieces on and off the board. Pieces come from a shared spawner, so
// tests that reuse a square clear the grid and return the piece themselves.
const CandyKind kRed(CandyType::Color, CandyColor::Red);
// Fine enough that counted frames can be compared with a duration to within 0.003 s.
constexpr double kDt = 0.001;

class PieceMoveTest : public PieceTest {
 protected:
  // Seconds from startMoving until the piece is idle again.
  double runPath(CandySprite* piece) {
    // Counts frames while the piece is Moving, so the result is a multiple of kDt and leaves out
    // the landing bounce, which comes later. The cap of 5000 frames, 5 s, makes a piece that never
    // lands fail its duration check instead of hanging the run.
    piece->startMoving();
    int frames = 0;
    while (piece->_state == CandyState::Moving && frames < 5000) {
      h->step(1, kDt);
      ++frames;
    }
    return frames * kDt;
  }
};

// A straight fall takes 0.12 s times the root of its cell count: three cells need about 0.208 s. A
// diagonal cell takes 1.3 times as long, 0.156 s. Merging shows in the time: two cells as one step
// take about 0.170 s, against 0.24 s if run apart. A change of direction prevents merging, so the
// last case adds up to 0.276 s.
TEST_F(PieceMoveTest, PathsLastByTheirMergedSteps) {
  struct Move {
    // An absolute destination square, not an offset; all cases start from (1, 5).
    int row, column;
  };
  struct Case {
    const char* what;
    std::vector<Move> moves;
    double seconds;
    int steps;
  } cases[] = {
      {"three cells down", {{4, 5}}, 0.12 * std::sqrt(3.0), 1},
      {"one cell down-left", {{2, 4}}, 0.12 * 1.3, 1},
      {"two one-cell moves down, merged", {{2, 5}, {3, 5}}, 0.12 * std::sqrt(2.0), 1},
      {"down then down-left, not merged", {{2, 5}, {3, 4}}, 0.12 + 0.156, 2},
  };
  for (const Case& c : cases) {
    CandySprite* piece = board->place(kRed, 1, 5);
    const engine::Vec2 start = piece->position();
    for (const Move& m : c.moves) EXPECT_TRUE(piece->addNextMovePos(m.row, m.column, false, 0)) << c.what;
    EXPECT_EQ(piece->_path.size(), c.steps) << c.what;
    const Move last = c.moves.back();
    EXPECT_EQ(board->main[last.row][last.column], piece) << c.what << ": the grid moves ahead of the picture";
    EXPECT_EQ(board->main[1][5], nullptr) << c.what;
    EXPECT_NEAR(runPath(piece), c.seconds, 0.003) << c.what;
    EXPECT_TRUE(piece->_path.empty());
    const engine::Vec2 end = piece->position();
    // Cells are 75 points apart and y points up, so going from row 1 to row 4 must change y by
    // -225.
    EXPECT_NEAR(end.x - start.x, 75.0 * (last.column - 5), 0.01) << c.what;
    EXPECT_NEAR(end.y - start.y, -75.0 * (last.row - 1), 0.01) << c.what;
    // Lets the delayed bounce play out before the piece is detached and returned for the next
    // case.
    h->advance(0.3);
    board->main[last.row][last.column] = nullptr;
    piece->removeFromParent();
    spawn->returnCandySprite(piece);
  }
}

// Neighbouring steps of one kind fold together: pauses add up, move counts 1 and 2 become 3, and
// two leaves become one. Seven added steps thus shrink to four. The enter step stays apart from
// the leave before it, since their kinds differ.
TEST_F(PieceMoveTest, StepsMergeOnlyWithTheirOwnKind) {
  CandyPath path;
  path.addStep(CandyPath::STEP::makePause(0.12f));
  path.addStep(CandyPath::STEP::makePause(0.12f));
  path.addStep(CandyPath::STEP::makeMoveBy(1, 0, 7));
  path.addStep(CandyPath::STEP::makeMoveBy(2, 0, 9));
  path.addStep(CandyPath::STEP::makeLeave(1));
  path.addStep(CandyPath::STEP::makeLeave(1));
  path.addStep(CandyPath::STEP::makeEnter(1, 6, 3));
  // Stops before the indexing below if merging left a different number of steps.
  ASSERT_EQ(path.size(), 4);
  EXPECT_FLOAT_EQ(path[0].pause, 0.24f);
  EXPECT_EQ(path[1].move.count, 3);
  EXPECT_EQ(path[1].value, 7) << "the first step's value stays";
  EXPECT_EQ(path[2].kind, CandyPath::WarpLeave);
  EXPECT_EQ(path[3].move.count, 6);
  EXPECT_EQ(path[3].value, 3);
}

TEST_F(PieceMoveTest, AWarpJumpFadesOutAndInOneCellAway) {
  CandySprite* piece = board->place(kRed, 3, 2);
  // Here exit is the cell the piece disappears from and entry the one where it comes out.
  Cell* exit = board->getCell(3, 2);
  Cell* entry = board->getCell(0, 8);
  EXPECT_TRUE(piece->addNextMovePos(0, 8, exit, entry));
  EXPECT_EQ(board->main[0][8], piece);
  // The whole jump lasts as long as a one-cell fall, however far apart the two cells are.
  EXPECT_NEAR(runPath(piece), 0.12, 0.003);
  EXPECT_EQ(piece->position(), board->getCellPos(0, 8));
  EXPECT_EQ(piece->opacity(), 255);
}

TEST_F(PieceMoveTest, ALandingWithinTheWaitReplacesThePendingBounce) {
  CandySprite* piece = board->place(kRed, 1, 1);
  piece->addNextMovePos(2, 1, false, 0);
  runPath(piece);  // first landing
  // Times below are measured from the first landing, so the second falls at about 0.02 s.
  const double firstLanding = 0;
  // A short second path lands 0.02 s later, while the first bounce still waits.
  piece->_path.addStep(CandyPath::STEP::makePause(0.02f));
  // The extra pause was queued directly on the path, so the piece lands again without changing
  // square.
  const double secondLanding = firstLanding + runPath(piece);
  const float restY = board->getCellPos(2, 1).y;
  int dips = 0;
  double firstDip = -1;
  bool down = false;
  for (int i = 0; i < 300; ++i) {
    h->step(1, kDt);
    // Half a point of slack ignores rounding, and counting just the change from above to below
    // makes one bounce one dip, however many frames it lasts.
    const bool below = piece->position().y < restY - 0.5f;
    if (below && !down) {
      ++dips;
      if (firstDip < 0) firstDip = secondLanding + (i + 1) * kDt;
    }
    down = below;
  }
  EXPECT_EQ(dips, 1);
  // 0.05 s after the last landing, plus the frames the bounce takes to go half a point down;
  // a bounce of the first landing would have started 0.02 s earlier.
  EXPECT_GE(firstDip, secondLanding + 0.05);
  EXPECT_LT(firstDip, secondLanding + 0.05 + 0.01);
  EXPECT_NEAR(piece->position().y, restY, 0.01);
  EXPECT_EQ(piece->rotation(), 0);
}

// The delay handed out is the cooldown so far, and each release adds 0.12 s: 0, 0.12, 0.24,
// leaving 0.36. After 0.3 s, 0.06 remains, and a longer update stops at 0 instead of going
// negative.
TEST_F(PieceMoveTest, ASourceSpacesItsPiecesByItsCooldown) {
  CandySource source;
  source.initWithCell(board->getCell(0, 4), board.get(), level.get());
  EXPECT_EQ(source._spawnPos, pro::IntVec2(-1, 4)) << "just above the entry cell";
  float delays[3];
  CandySprite* pieces[3];
  for (int i = 0; i < 3; ++i) {
    pieces[i] = source.spawnNewCandy(delays[i]);
    ASSERT_NE(pieces[i], nullptr);
    EXPECT_EQ(pieces[i]->getPos(), pro::IntVec2(-1, 4));
    EXPECT_EQ(pieces[i]->parent(), layer->pieceLayer.get());
  }
  EXPECT_FLOAT_EQ(delays[0], 0);
  EXPECT_FLOAT_EQ(delays[1], 0.12f);
  EXPECT_FLOAT_EQ(delays[2], 0.24f);
  source.update(0.3f);
  EXPECT_NEAR(source._cooldown, 0.06f, 1e-6);
  source.update(1);
  EXPECT_EQ(source._cooldown, 0);

  // The first two fall into the column 0.12 s apart.
  pieces[0]->addNextMovePos(1, 4, delays[0]);
  // The first piece already holds the lower square, so the second can take the one above it.
  pieces[1]->addNextMovePos(0, 4, delays[1]);
  EXPECT_EQ(board->main[1][4], pieces[0]);
  EXPECT_EQ(board->main[0][4], pieces[1]);
  pieces[0]->startMoving();
  pieces[1]->startMoving();
  // One step of 0.1 s is long enough for the first piece to move but shorter than the second's
  // 0.12 s delay.
  h->step(1, 0.1);
  EXPECT_LT(pieces[0]->position().y, board->getCellPos(-1, 4).y);
  EXPECT_EQ(pieces[1]->position().y, board->getCellPos(-1, 4).y) << "still waiting its 0.12 s";
  for (CandySprite* p : pieces) p->removeFromParent();
  // The third piece never entered the grid, so two slots are enough to clear.
  board->main[1][4] = board->main[0][4] = nullptr;
  for (CandySprite* p : pieces) spawn->returnCandySprite(p);
}

TEST_F(PieceMoveTest, ASourceWithoutColoursReleasesNothing) {
  useLevel(R"([{"target":1,"count":5}])");
  level->_colorCount = 0;
  CandySource source;
  source.initWithCell(board->getCell(0, 0), board.get(), level.get());
  source._cooldown = 0.05f;
  // A value no source would give, so the check below proves the delay is written even when no
  // piece comes back. The cooldown itself must stay untouched by the failed release.
  float delay = -1;
  EXPECT_EQ(source.spawnNewCandy(delay), nullptr);
  EXPECT_FLOAT_EQ(delay, 0.05f);
  EXPECT_FLOAT_EQ(source._cooldown, 0.05f);
}

TEST_F(PieceMoveTest, ExplosionIdsKeepGrowing) {
  const int before = CandyList::getLastUid();
  // Initialised left to right, which is why b's id follows a's. The 0 passed to b affects neither
  // its id nor its capacity, which is still 8.
  CandyList a, b(0);
  EXPECT_GE(a.uid, 1);
  EXPECT_EQ(a.uid, before + 1);
  EXPECT_EQ(b.uid, a.uid + 1);
  EXPECT_EQ(b.pieces.getCapacity(), 8);
  EXPECT_EQ(CandyList::getLastUid(), b.uid);
}

// A wire cover that counts its attach and detach calls, as the cover classes will use them.
class CountingWire : public TiedCandySprite {
 public:
  // The base version is not called, so just the calls are counted.
  void onAttach() override { ++attached; }
  void onDetach() override { ++detached; }
  int attached = 0, detached = 0;
};

// Three pieces share one square because each lives in a layer of its own: the wire in covers, the
// jelly in bottom, the candy in main. Taking one off must clear its own layer alone, and putting
// it back must refill the same one elsewhere.
TEST_F(PieceMoveTest, PiecesLeaveAndTakeTheirOwnLayer) {
  CountingWire* wire = standIn<CountingWire>({CandyType::Tied, CandyColor::None, 1});
  CandySprite* jelly = board->place({CandyType::Jelly, CandyColor::None, 1}, 2, 2);
  CandySprite* candy = board->place(kRed, 2, 2);
  layer->addChildCandy(2, 2, wire, board.get());
  wire->putOnBoard(2, 2);
  EXPECT_EQ(wire->attached, 1);
  ASSERT_EQ(board->covers[2][2].size(), 1);

  // The cast gives the list a single element type, without which it would not compile.
  for (CandySprite* p : {static_cast<CandySprite*>(wire), jelly, candy}) p->putOffBoard();
  EXPECT_EQ(wire->detached, 1);
  EXPECT_TRUE(board->covers[2][2].empty());
  EXPECT_EQ(board->bottom[2][2], nullptr);
  EXPECT_EQ(board->main[2][2], nullptr);
  EXPECT_EQ(candy->_state, CandyState::Moving);

  for (CandySprite* p : {static_cast<CandySprite*>(wire), jelly, candy}) p->putOnBoard(3, 4);
  EXPECT_EQ(board->covers[3][4].size(), 1);
  EXPECT_EQ(board->bottom[3][4], jelly);
  EXPECT_EQ(board->main[3][4], candy);
  EXPECT_EQ(wire->attached, 2);
  EXPECT_EQ(candy->_state, CandyState::Idle);
}

// The order rises by one per row upwards, so row 4 gives 0 and row 2 gives 2. The bomb in row 4
// gets 9 instead, above both candies.
TEST_F(PieceMoveTest, DrawOrderPutsUpperRowsAndBombsAbove) {
  useLevel(R"([{"target":1,"count":5}])",
           {"............", "............", "....####....", "....####....", "....####...."});
  CandySprite* top = board->place(kRed, 2, 4);
  CandySprite* bomb = board->place({CandyType::Bomb, CandyColor::Red}, 4, 5);
  CandySprite* low = board->place(kRed, 4, 6);
  top->putOnBoard(2, 4);
  bomb->putOnBoard(4, 5);
  low->putOnBoard(4, 6);
  EXPECT_EQ(top->localZOrder(), 2);
  EXPECT_EQ(low->localZOrder(), 0);
  EXPECT_EQ(bomb->localZOrder(), 9);
}

}  // namespace
