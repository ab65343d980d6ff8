// The play layer: its scale table, piece z orders and placing, swipes and taps, and the
// order of the board's steps within a frame, against a recording stand-in for the board.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameData.h"
#include "engine/render/ClippingNode.h"
#include "engine/ui/Text.h"
#include "framework/GameState.h"
#include "match/MatchLayerFixture.h"
#include "match/board/Cell.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"

using namespace layertest;

namespace {

// A row table and a column table are both consulted and the smaller scale wins: 4 x 9 gives the
// same 1.03 as 9 x 9, so the nine columns decide there. A board without rows gets scale 0.
TEST(MatchLayerScale, TableByRowsAndColumnsTakesTheSmaller) {
  struct Case {
    int rows, cols;
    float scale;
  };
  const Case cases[] = {{3, 3, 1.5f}, {9, 12, 1.01f}, {9, 9, 1.03f}, {4, 9, 1.03f},
                        {6, 3, 1.25f}, {8, 7, 1.05f}, {1, 1, 1.5f},  {0, 5, 0}};
  for (const Case& c : cases)
    EXPECT_FLOAT_EQ(MatchGameLayer::scaleFor(c.rows, c.cols), c.scale) << c.rows << " x " << c.cols;
}

using MatchLayer = LayerTest;

TEST_F(MatchLayer, CellAndPieceSizesFollowTheLevelsScale) {
  ASSERT_TRUE(build({asciiBoard({"###", "###", "###"})}));
  EXPECT_FLOAT_EQ(layer->_scale, 1.5f);
  EXPECT_FLOAT_EQ(layer->getCellSize().width, 112.5f);
  // Pieces are drawn 4 % larger than the cell's scale, 1.56 on this board, while the cell itself
  // measures 75 x 1.5 = 112.5.
  EXPECT_FLOAT_EQ(layer->getCandyScale(), 1.5f * 1.04f);
  EXPECT_FLOAT_EQ(board()->getCandy(0, 0)->scale(), 1.5f * 1.04f);
}

TEST_F(MatchLayer, PiecesTakeTheirRowOrderAndABombNineMore) {
  ASSERT_TRUE(build({asciiBoard(std::vector<std::string>(9, "############"), std::vector<std::string>(9, ""))}));
  struct Case {
    int row;
    CandyType type;
    int z;
  };
  // On nine rows the order is 8 minus the row, so upper pieces draw over lower ones. The extra 9
  // lifts a bomb clear of that whole range: in the bottom row it has 9, still above an ordinary
  // piece in row 0 with 8.
  const Case cases[] = {{8, CandyType::Bomb, 9}, {8, CandyType::Color, 0}, {0, CandyType::Color, 8},
                        {0, CandyType::Bomb, 17}, {4, CandyType::Color, 4}};
  for (const Case& c : cases) {
    CandySprite* p = layer->addNewCandy(c.row, 3, CandyKind(c.type, static_cast<CandyColor>(1)), board());
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->localZOrder(), c.z) << "row " << c.row << " type " << static_cast<int>(c.type);
    EXPECT_EQ(p->parent(), static_cast<engine::Node*>(layer->_pieceClip));
    // Two cases use row 8 and two use row 0, all in column 3, so the cell is emptied before the
    // next piece is put there.
    board()->replaceCandy(c.row, 3, nullptr);
  }
}

TEST_F(MatchLayer, ANewPieceOutsideTheGridIsPlacedButNotRegistered) {
  ASSERT_TRUE(build({asciiBoard({"###"}, {"..."})}));
  // Each position lies just beyond one edge of the 9 x 12 grid: above, left, below and right.
  for (pro::IntVec2 p : {pro::IntVec2{-1, 0}, pro::IntVec2{0, -1}, pro::IntVec2{9, 2}, pro::IntVec2{0, 12}}) {
    CandySprite* piece = layer->addNewCandy(p.x, p.y, CandyKind(CandyType::Color, static_cast<CandyColor>(1)), board());
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->getPos(), p);
    EXPECT_EQ(piece->parent(), static_cast<engine::Node*>(layer->_pieceClip));
    EXPECT_EQ(piece->_state, CandyState::Idle) << "entered";
    // No cell holds this piece, so the test itself takes it off the layer and hands it back.
    piece->removeFromParent();
    SpawnManager::getInstance()->returnCandySprite(piece);
  }
  // The row drawn as "..." starts without pieces, so anything found here would have come from the
  // calls above, for example row -1 being clamped to row 0.
  for (int c = 0; c < 3; ++c) EXPECT_EQ(board()->getCandy(0, c), nullptr);
}

TEST_F(MatchLayer, AScoreBelowOneShowsNothing) {
  ASSERT_TRUE(build({asciiBoard({"###"})}));
  layer->showScoreLabel(0, {0, 0}, CandyColor::None);
  layer->showScoreLabel(-5, {0, 0}, CandyColor::None);
  EXPECT_EQ(level->_score, 0);
  EXPECT_EQ(layer->_scoreLayer->childCount(), 0u);
  // The same call with a positive value both adds to the level's score and shows a label, so the
  // two refusals above come from the value alone.
  layer->showScoreLabel(60, {0, 0}, static_cast<CandyColor>(1));
  EXPECT_EQ(level->_score, 60);
  EXPECT_EQ(layer->_scoreLayer->childCount(), 1u);
}

TEST_F(MatchLayer, AnEffectFileOfAnotherKindShowsNothing) {
  ASSERT_TRUE(build({asciiBoard({"###"})}));
  bool ended = false;
  // On refusal the end callback is not run either, so a caller that waits for it has to look at
  // the returned node first.
  EXPECT_EQ(layer->showEffect("effect/whatever.plist", "a", {0, 0}, 1, [&](engine::Node*) { ended = true; }, 0),
            nullptr);
  EXPECT_EQ(layer->_effectLayer->childCount(), 0u);
  EXPECT_FALSE(ended);
}

// A playing layer whose steps are recorded; the real board gives the cells and pieces.
class LayerSteps : public LayerTest {
 protected:
  // Puts the layer straight into play without the opening sequence. It is not on screen, so a
  // frame passes only when a test calls update(). The test keeps ownership of the recorder, which
  // outlives the layer because TearDown lets go of the layer before the fixture's members are
  // destroyed.
  void start(const BoardDraft& draft) {
    ASSERT_TRUE(build({draft}));
    layer->setCurBoard(board(), 0);
    steps = std::make_unique<RecordingSteps>(board());
    layer->_steps = steps.get();
    layer->_playState = MatchGameLayer::Playing;
    layer->_startItemsApplied = true;
  }
  engine::Vec2 centreOf(int r, int c) { return board()->getCellPos(r, c); }
  std::unique_ptr<RecordingSteps> steps;
};

TEST_F(LayerSteps, HalfACellIsASwipeAndJustBelowItATap) {
  start(asciiBoard({"###", "###"}, {"123", "123"}));
  const float half = 0.5f * layer->getCellSize().width;
  struct Case {
    float dx;
    bool swipe;
  };
  // The limit belongs to the swipe: exactly half a cell counts, 0.01 less does not. The touch
  // starts in the middle column, so both directions have a neighbour to swap with.
  for (const Case& c : {Case{half, true}, Case{half - 0.01f, false}, Case{-half, true}}) {
    steps->calls.clear();
    const engine::Vec2 from = centreOf(1, 1);
    ASSERT_TRUE(layer->touchBegan(from)) << c.dx;
    layer->touchEnded({from.x + c.dx, from.y});
    EXPECT_EQ(steps->called("canSwap"), c.swipe) << c.dx << ": " << steps->joined();
    EXPECT_EQ(layer->_newTurnPending, c.swipe) << c.dx;
    EXPECT_EQ(layer->_selectedCandy, nullptr);
    // A swap that succeeds leaves this set, because the recorder ends the swap animation at once.
    // Without clearing it, the tap case would see the flag of the swipe before it.
    layer->_newTurnPending = false;
  }
  // A drag reaching half a cell swaps at once, before the finger lifts.
  steps->calls.clear();
  const engine::Vec2 from = centreOf(0, 1);
  ASSERT_TRUE(layer->touchBegan(from));
  // A smaller y is the cell below, so this swaps rows 0 and 1. afterAction comes within the same
  // call, as the recorder runs the animation's end callback immediately.
  layer->touchMoved({from.x, from.y - half});
  EXPECT_EQ(steps->joined(), "quiet canSwap swap afterAction");
}

TEST_F(LayerSteps, TouchesOnCoveredCellsHolesOrABusyBoardClaimNothing) {
  BoardDraft draft = asciiBoard({"#.#"}, {"1.2"});
  draft.layout[0][2] |= 1u << 18;  // tied
  start(draft);
  EXPECT_FALSE(layer->touchBegan(centreOf(0, 2))) << "covered";
  EXPECT_FALSE(layer->touchBegan(centreOf(0, 1))) << "hole";
  EXPECT_FALSE(layer->touchBegan(centreOf(0, 5))) << "no cell";
  // Cell (0, 0) holds a free piece, so from here on only the state can refuse the touch. Each
  // condition is raised alone and dropped again, and the last line shows that the touch is claimed
  // once none is left.
  steps->busy = 1;
  EXPECT_FALSE(layer->touchBegan(centreOf(0, 0))) << "busy";
  steps->busy = 0;
  layer->_animationCount = 1;
  EXPECT_FALSE(layer->touchBegan(centreOf(0, 0))) << "animating";
  layer->_animationCount = 0;
  GameState::_isPaused = true;
  EXPECT_FALSE(layer->touchBegan(centreOf(0, 0))) << "paused";
  GameState::_isPaused = false;
  EXPECT_TRUE(layer->touchBegan(centreOf(0, 0)));
}

TEST_F(LayerSteps, TheFirstStepThatReportsWorkEndsTheFrame) {
  start(asciiBoard({"###"}));
  struct Case {
    bool explode, drop, update;
    const char* calls;
  };
  // A true answer means the step did something, and the steps after it wait for a later frame. In
  // the second row update would also report work, but it is not asked because drop answered first.
  const Case cases[] = {
      {true, true, true, "explode"},
      {false, true, true, "explode drop"},
      {false, false, true, "explode drop update"},
      // The end check asks for a quiet board on its own.
      {false, false, false, "explode drop update quiet onQuiet quiet hasNoTarget hints"},
  };
  for (const Case& c : cases) {
    steps->calls.clear();
    steps->explode = c.explode, steps->drop = c.drop, steps->update = c.update;
    // Starting from 1 makes the reset visible. The idle row is left out of the check below, since
    // there the timer may go on counting.
    layer->_hintTimer = 1;
    layer->update(1.0f / 60);
    EXPECT_EQ(steps->joined(), c.calls);
    if (c.explode || c.drop || c.update) {
      EXPECT_EQ(layer->_hintTimer, 0) << "busy restarts the hint timer";
    }
  }
  steps->calls.clear();
  steps->busy = 1;
  layer->update(1.0f / 60);
  EXPECT_EQ(steps->joined(), "") << "a busy board is not stepped";
}

// A pending turn takes two updates: the first calls beforeNewTurn and leaves the moves alone, the
// second calls newTurnStart, spends one move, counts the turn and clears the flag. The recorder
// reports no work in either frame, so nothing but the split itself keeps newTurnStart out of the
// first.
TEST_F(LayerSteps, TheTwoHalvesOfATurnRunInDifferentFrames) {
  start(asciiBoard({"###"}));
  layer->_newTurnPending = true;
  const int moves = level->_remainMoves;
  layer->update(1.0f / 60);
  EXPECT_TRUE(steps->called("beforeNewTurn"));
  EXPECT_FALSE(steps->called("newTurnStart"));
  EXPECT_EQ(level->_remainMoves, moves);
  steps->calls.clear();
  layer->update(1.0f / 60);
  EXPECT_FALSE(steps->called("beforeNewTurn"));
  EXPECT_TRUE(steps->called("newTurnStart"));
  EXPECT_EQ(level->_remainMoves, moves - 1);
  EXPECT_EQ(layer->_turnCount, 1);
  EXPECT_FALSE(layer->_newTurnPending);
}

TEST_F(LayerSteps, AFlyingPlaneHoldsBackTheEndCheckAndTheTurn) {
  start(asciiBoard({"###"}));
  layer->_newTurnPending = true;
  layer->_animationCount = 1;
  // Three frames pass, so a turn that was merely late by a frame would show up. The pending flag
  // survives the wait, and the first update with the count back at 0 begins the turn.
  for (int i = 0; i < 3; ++i) layer->update(1.0f / 60);
  EXPECT_FALSE(steps->called("quiet"));
  EXPECT_FALSE(steps->called("beforeNewTurn"));
  layer->_animationCount = 0;
  layer->update(1.0f / 60);
  EXPECT_TRUE(steps->called("beforeNewTurn"));
}

TEST_F(LayerSteps, IdleTimersShowHintsGravityAndReflect) {
  start(asciiBoard({"###"}));
  // 482 frames make a little over 8 s. The two spare frames absorb the rounding in adding up 1/60,
  // and the end stays short of 9 s, where a third hint would be due.
  for (int i = 0; i < 8 * 60 + 2; ++i) layer->update(1.0f / 60);
  const std::string all = steps->joined();
  auto count = [&](const std::string& word) {
    int n = 0;
    // Whole names are compared, so the "hints" search does not count as "showHints".
    for (const std::string& c : steps->calls) n += c == word;
    return n;
  };
  EXPECT_EQ(count("showHints"), 2) << "at 3 s and 6 s";
  EXPECT_EQ(count("gravityMap"), 1) << "at 5 s";
  EXPECT_EQ(count("reflect"), 1) << "at 8 s";
}

TEST_F(LayerSteps, StartItemsComeOnTheFirstIdleFrameAfterTheTutorial) {
  start(asciiBoard({"###"}));
  // start() marks the items as given, so the mark is taken back here. The frame that gives them
  // does not go on to look for hints.
  layer->_startItemsApplied = false;
  layer->update(1.0f / 60);
  EXPECT_TRUE(steps->called("startItems"));
  EXPECT_FALSE(steps->called("hints"));
  EXPECT_TRUE(layer->_startItemsApplied);
}

TEST_F(LayerSteps, BoostersWaitForSelectionAndForTheLastOneToEnd) {
  start(asciiBoard({"###"}));
  EXPECT_TRUE(layer->canUseBooster(1));
  EXPECT_FALSE(layer->useBooster(1, nullptr, nullptr, nullptr)) << "not selecting";
  layer->_boosterSelecting = true;
  // The recorder accepts the booster but never runs its end callback, so the booster stays in use
  // and the next one is refused even though selecting was switched on.
  EXPECT_TRUE(layer->useBooster(1, nullptr, nullptr, nullptr));
  EXPECT_TRUE(layer->_boosterInUse);
  EXPECT_FALSE(layer->canUseBooster(1));
  EXPECT_FALSE(layer->useBooster(1, nullptr, nullptr, nullptr)) << "one still running";
}

// Stands in for the specials a tap sets off, which land with their own classes.
class TapPiece : public CandySprite {
 public:
  bool isMovable() const override { return true; }
  // The pieces below are of the plain Color type, and this answer is what presents them as able to
  // go off alone.
  bool isSinglyExplodable() const override { return true; }
};

TEST_F(LayerSteps, ASecondTapOnTheSamePieceSetsItOffAndAnotherPieceStartsOver) {
  start(asciiBoard({"###"}, {"..."}));
  auto place = [&](int column) {
    TapPiece* p = engine::create<TapPiece>();
    p->retain();
    p->initWithKind(CandyKind(CandyType::Color, static_cast<CandyColor>(1)), board());
    // The layer and the board are told separately: one call makes the piece a child of the layer,
    // the other puts it in the board's cell.
    layer->addChildCandy(0, column, p, board());
    board()->setCandy(0, column, p);
    return p;
  };
  TapPiece* a = place(0);
  TapPiece* b = place(2);
  auto tap = [&](int column) {
    ASSERT_TRUE(layer->touchBegan(centreOf(0, column)));
    layer->touchEnded(centreOf(0, column));
  };
  tap(0);
  EXPECT_EQ(layer->_tappedCandy, a);
  EXPECT_FALSE(steps->called("single"));
  tap(2);
  EXPECT_EQ(layer->_tappedCandy, b) << "another piece starts over";
  // The taps go to columns 0, 2, 0, 0. This third one is the second on a, but b came between and
  // took over as the tapped piece, so it only starts over. The fourth follows directly on the same
  // piece and sets it off.
  tap(0);
  EXPECT_FALSE(steps->called("single"));
  tap(0);
  EXPECT_TRUE(steps->called("single"));
  EXPECT_TRUE(steps->called("afterAction"));
  // The recorder drops the callback passed to registerSingleSelection, so the turn is marked
  // pending without waiting for it.
  EXPECT_TRUE(layer->_newTurnPending);
}

TEST_F(MatchLayer, ACsbEffectPlaysItsWholeTimelineOnceAndGoes) {
  ASSERT_TRUE(build({asciiBoard({"###"})}));
  h->show(layer.get());
  int ended = 0;
  engine::Node* created = nullptr;
  engine::Node* node = layer->showEffect(
      "effect/drop_out.csb", [&](engine::Node* n) { created = n; }, nullptr, {10, 20}, 90, 2,
      [&](engine::Node*) { ++ended; }, 3);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(created, node);
  EXPECT_EQ(node->parent(), layer->_effectLayer);
  EXPECT_EQ(node->localZOrder(), 3);
  // The scale argument multiplies the piece scale, so an effect keeps its proportion to the pieces
  // on boards of different sizes.
  EXPECT_FLOAT_EQ(node->scale(), layer->getCandyScale() * 2);
  EXPECT_FLOAT_EQ(node->rotation(), 90);
  // The timeline is still running at 0.5 s and has ended by 1.5 s. The count of exactly 1 also
  // rules out a loop.
  h->advance(0.5);
  EXPECT_EQ(ended, 0);
  h->advance(1.0);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(layer->_effectLayer->childCount(), 0u);
}

TEST_F(MatchLayer, OneBoardOpensAfterHalfASecondAndTheGoalComesAfterTheLongestFade) {
  ASSERT_TRUE(build({asciiBoard({"###", "###", "###"})}));
  h->show(layer.get());
  bool started = false;
  layer->startLevel([&] { started = true; });
  CandySprite* corner = board()->getCandy(0, 0);
  h->advance(0.45);
  EXPECT_FALSE(corner->isVisible()) << "still waiting";
  // The corner is two rings out: 0.5 s wait, 2 x 0.15 s ring delay, 0.5 s fade.
  h->advance(0.5 + 2 * Cell::kFadeInStep - 0.45 + 0.1);
  // The clock stands at 0.9 s. The corner's fade began at 0.8 s and ends at 1.3 s, so the piece is
  // visible while the goal still has to wait; the next advance reaches 1.4 s.
  EXPECT_TRUE(corner->isVisible());
  EXPECT_EQ(scene->_goalsShown, 0);
  h->advance(0.5);
  EXPECT_EQ(scene->_goalsShown, 1);
  EXPECT_TRUE(started);
  EXPECT_TRUE(layer->_freshBoard);
  h->step();
  EXPECT_EQ(layer->_playState, MatchGameLayer::Playing) << "an update after the goal gives the start items";
  EXPECT_TRUE(layer->_startItemsApplied);
}

TEST_F(MatchLayer, SeveralBoardsOpenWithAPanFromTheLastBackToTheFirst) {
  BoardDraft first = asciiBoard({"###"});
  first.link = 1;
  ASSERT_TRUE(build({first, asciiBoard({"###"})}));
  h->show(layer.get());
  layer->startLevel(nullptr);
  Board* a = layer->_boards[0];
  Board* b = layer->_boards[1];
  h->step();
  // The node holding the boards moves, so minus a board's centre is the position that brings this
  // centre to the origin.
  EXPECT_EQ(layer->_boardNode->position(), -layer->getBoardCenterPos(b)) << "starts on the last board";
  EXPECT_TRUE(b->getCell(0, 0)->_nodes[0]->isVisible()) << "shown for the pan";
  // Boards are 12 cells apart, so the pan covers that distance although each board here has a
  // single row.
  const float pan = 12 * layer->getCellSize().height / MatchGameLayer::kOpeningPanSpeed;
  h->advance(0.95);
  EXPECT_EQ(layer->_boardNode->position(), -layer->getBoardCenterPos(b)) << "waits 1 s";
  h->advance(0.05 + pan + 0.05);
  EXPECT_EQ(layer->_boardNode->position(), -layer->getBoardCenterPos(a));
  EXPECT_TRUE(b->getCell(0, 0)->_nodes[0]->isVisible()) << "0.5 s after the pan";
  h->advance(0.5);
  // About 1.57 s plus the pan have passed, just beyond the 1 s wait, the pan and the 0.5 s pause
  // after it.
  EXPECT_FALSE(b->getCell(0, 0)->_nodes[0]->isVisible()) << "hidden once the first board fades in";
  EXPECT_EQ(scene->_goalsShown, 0);
  h->advance(2.0);
  EXPECT_EQ(scene->_goalsShown, 1);
}

TEST_F(MatchLayer, ChangeBoardPansToTheNextAndSwitchesItsCellsAndSources) {
  BoardDraft first = asciiBoard({"###", "###"});
  first.link = 1;
  ASSERT_TRUE(build({first, asciiBoard({"####", "####"})}));
  ASSERT_EQ(layer->_boards[0]->_nextBoard, layer->_boards[1]);
  h->show(layer.get());
  // Frames still run the pan, but the layer's own update no longer steps the boards.
  layer->unscheduleUpdate();
  Board* a = layer->_boards[0];
  Board* b = layer->_boards[1];
  layer->setCurBoard(a, 0);
  layer->enableBoard(a, true);
  EXPECT_EQ(layer->_candySources.size(), 3) << "one source per entry of the top row";
  ASSERT_TRUE(layer->changeBoard());
  // The board being left counts as busy during the pan, and a busy board is not stepped.
  EXPECT_EQ(a->_busyCount, 1);
  h->advance(1.0);
  EXPECT_EQ(layer->_curBoard, a);
  const engine::Vec2 to = -layer->getBoardCenterPos(b);
  h->advance(2.5);
  EXPECT_EQ(layer->_curBoard, b);
  EXPECT_EQ(layer->_curBoardIndex, 1);
  EXPECT_EQ(layer->_boardNode->position(), to);
  EXPECT_FALSE(a->_enabled);
  EXPECT_TRUE(b->_enabled);
  EXPECT_EQ(b->_busyCount, 0);
  EXPECT_EQ(layer->_candySources.size(), 4);
  EXPECT_TRUE(layer->_freshBoard);
  // Board 1 sits 12 rows below board 0, whatever their row counts.
  EXPECT_FLOAT_EQ(b->getCellPos(0, 0).y - a->getCellPos(0, 0).y, -12 * layer->getCellSize().height);
  EXPECT_FALSE(layer->changeBoard()) << "the last board stays";
}

}  // namespace

namespace layertest {

// With the level screen's bars bound, a collected piece flies through the play layer to the
// bar's target icon (not the stand-in point) and the bar counts it down on arrival.
TEST_F(LayerTest, ACollectedPieceFliesToTheBoundBarsIconAndTheBarCountsIt) {
  buildPlaying({asciiBoard({"#####", "#####", "#####"})});
  ASSERT_TRUE(scene->bindHud(level.get()));
  engine::Node* screen = layer->parent();
  ASSERT_NE(screen, nullptr);
  // The HUD goes above the bars, 5 over 3, so a piece flying on it is drawn over them.
  screen->addChild(scene->_bars.get(), 3);
  screen->addChild(scene->_hud.get(), 5);
  CandySprite* green = nullptr;
  for (int r = 0; r < 3 && !green; ++r)
    for (int c = 0; c < 5 && !green; ++c) {
      CandySprite* p = board()->getCandy(r, c);
      if (p && p->_kind.type == CandyType::Color && p->_kind.color == CandyColor::Green) green = p;
    }
  ASSERT_NE(green, nullptr) << "the fixture's colours are mostly green";
  engine::Vec2 icon;
  engine::Size size;
  ASSERT_TRUE(scene->getTargetIcon(0, icon, size));
  engine::Vec2 standIn;
  {
    BareMatchScene unbound;
    ASSERT_TRUE(unbound.getTargetIcon(0, standIn, size));
  }
  // Were the two points close together, the landing check at the end would pass for a flight to
  // the wrong one.
  ASSERT_GT(icon.distance(standIn), 50) << "the bar's icon is not the stand-in point";

  green->destroyImmediately(false, false);
  EXPECT_EQ(green->parent(), scene->_hud.get()) << "flying on the HUD layer";
  h->advance(1.5);
  EXPECT_EQ(level->_levelTargets[0].remaining, 9);
  auto* count = dynamic_cast<engine::ui::Text*>(scene->_bars->childAt("top_bar/TargetNodeBox/Target1/lbl_count"));
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->string(), "9");
  // The piece's position is relative to the HUD and the icon's is in world coordinates, so it is
  // converted before comparing.
  const engine::Vec2 landed = scene->_hud->toWorld(green->position());
  EXPECT_NEAR(landed.x, icon.x, 1);
  EXPECT_NEAR(landed.y, icon.y, 1);
  // The fixture's TearDown leaves GameData alone, so it is deleted here to keep it from reaching
  // the next test.
  delete GameData::peekInstance();
}

}  // namespace layertest
