// The board's side of the tutorial, dry run on the packaged island: a scene that records
// each step and runs the board's part walks steps 0 to 17, checking the hand, the arrow,
// the tutorial cells and item, which touches pick, and steps 9 and 10 moving on by
// themselves with no food on the island.
#include <string>
#include <vector>

#include "MergeBoardFixture.h"
#include "engine/events/Touch.h"
#include "engine/sprites/Sprite.h"
#include "merge/scene/MergeGameScene.h"

namespace mergetest {
namespace {

// The board's side alone: the scene's script (story, pages, speeches) is left out, but its
// turn is recorded with what the board showed at that moment.
struct TutorialScene : MergeGameScene {
  void showTutorial() override {
    steps.push_back(MergeGameData::getInstance()->tutorialStep);
    MergeGameScene::showTutorial();
  }
  void runTutorialStep(int step) override {
    const MergeBoard* b = getBoard();
    handAtScript.push_back(b && b->tutorialHand && b->tutorialHand->isVisible());
    scriptSteps.push_back(step);
  }
  std::vector<int> steps;
  std::vector<int> scriptSteps;
  std::vector<bool> handAtScript;  // the board's hand showing when the script's turn came
};

class BoardTutorialTest : public BoardTest {
 protected:
  BoardTutorialTest() {
    MergeBoard::_itemMaker = nullptr;  // the real classes
    data = MergeGameData::getInstance();
    scene = engine::create<TutorialScene>();
    h.show(scene);
    h.advance(2);  // the scene's curtain opens
    board = scene->getBoard();
  }
  ~BoardTutorialTest() override {
    board.reset();
    h.show(nullptr);
    h.step();
  }

  // Raises the step and runs it, as the scene's script does.
  void run(int step) {
    data->tutorialStep = step;
    scene->showTutorial();
  }
  bool handShown() const { return board->tutorialHand && board->tutorialHand->isVisible(); }
  bool arrowShown() const { return board->tutorialArrow && board->tutorialArrow->isVisible(); }
  std::vector<pro::IntVec2> cellsList() const {
    std::vector<pro::IntVec2> out;
    for (const pro::IntVec2& p : board->tutorialCells) out.push_back(p);
    return out;
  }
  // The region-1 cells holding that kind, in scan order.
  std::vector<pro::IntVec2> region1Cells(const MergeKind& k) const {
    std::vector<pro::IntVec2> out;
    board->getUnlockedCellsAndItems(
        [&](MergeCell* c, MergeItem* it) {
          if (it && c->region == 1 && it->kind.isSameKind(k)) out.push_back({c->row, c->col});
          return false;
        },
        nullptr, nullptr);
    return out;
  }
  MergeItem* firstOf(MergeItemType t) const {
    MergeItem* found = nullptr;
    board->getUnlockedCellsAndItems(
        [&](MergeCell*, MergeItem* it) {
          if (!found && it && it->kind.type == t) found = it;
          return false;
        },
        nullptr, nullptr);
    return found;
  }
  // Whether a finger on the item picks it, at a point of its picture clear of the pictures
  // of the rows in front.
  bool picks(int r, int c) {
    engine::Vec2 at = board->getCellWorldPos(r, c);
    bool found = false;
    for (float dy : {0.0f, 20.0f, 35.0f, 50.0f, -10.0f})
      for (float dx : {0.0f, -20.0f, 20.0f}) {
        const engine::Vec2 p = board->getCellWorldPos(r, c) + engine::Vec2(dx, dy);
        if (!found && board->getSelectedItem(engine::Touch::at(p), false, false) == board->getItem(r, c)) {
          at = p;
          found = true;
        }
      }
    if (!found) return false;  // hidden, or covered by the rows in front
    h.touchDown(1, at);
    h.step();
    const bool picked = board->touchTarget != nullptr && board->touchTarget == board->getItem(r, c);
    h.touchCancel(1);
    h.step();
    return picked;
  }
  void expectHandFrom(const pro::IntVec2& from) {
    ASSERT_TRUE(handShown());
    EXPECT_EQ(board->tutorialHand->position(), board->getCellPos(from.x, from.y));
  }

  MergeGameData* data = nullptr;
  TutorialScene* scene = nullptr;
};

TEST_F(BoardTutorialTest, TheDryRunOfAllSteps) {
  ASSERT_NE(board, nullptr);
  // Step 0 ran when the scene built its board: only keys and cages show.
  EXPECT_EQ(scene->steps, std::vector<int>{TutorialStep::Story});
  int hidden = 0;
  board->getUnlockedCellsAndItems(
      [&](MergeCell*, MergeItem* it) {
        if (!it) return false;
        const bool keyOrCage = it->kind.type == MergeItemType::Unlock || it->kind.type == MergeItemType::Cage;
        EXPECT_EQ(it->isVisible(), keyOrCage) << it->row << "," << it->col;
        hidden += !it->isVisible();
        return false;
      },
      nullptr, nullptr);
  EXPECT_GT(hidden, 3);
  EXPECT_FALSE(handShown());
  EXPECT_FALSE(picks(38, 7));  // no tutorial cells: nothing picks

  run(TutorialStep::MergeHelp);
  expectHandFrom({38, 7});
  // The scene's side of step 1 ran first, before the board showed its hand.
  ASSERT_EQ(scene->scriptSteps.back(), TutorialStep::MergeHelp);
  EXPECT_FALSE(scene->handAtScript.back());
  EXPECT_EQ(board->tutorialItem, nullptr);
  const MergeKind key1 = board->getItem(38, 7)->kind;
  EXPECT_EQ(cellsList(), region1Cells(key1));
  EXPECT_TRUE(picks(39, 7));
  EXPECT_FALSE(picks(38, 6));  // a tree, not in the cells
  h.advance(0.85);  // the hand is on its way back
  EXPECT_LT((board->tutorialHand->position() - board->getCellPos(39, 7)).length(), 20);

  run(TutorialStep::AdventureHelp);
  EXPECT_FALSE(handShown());
  EXPECT_TRUE(board->tutorialCells.count == 0);

  run(TutorialStep::UnlockHelp);
  EXPECT_FALSE(handShown());
  std::vector<pro::IntVec2> keys;
  board->getUnlockedCellsAndItems(
      [&](MergeCell* c, MergeItem* it) {
        if (it && it->kind.type == MergeItemType::Unlock) keys.push_back({c->row, c->col});
        return false;
      },
      nullptr, nullptr);
  EXPECT_FALSE(keys.empty());
  EXPECT_EQ(cellsList(), keys);

  run(TutorialStep::AnimalThanks);
  EXPECT_EQ(board->tutorialCells.count, 0);

  run(TutorialStep::MergeHint1);
  EXPECT_TRUE(board->getItem(38, 6)->isVisible());  // the trees are back
  EXPECT_TRUE(firstOf(MergeItemType::Tree)->isVisible());
  expectHandFrom({38, 6});
  const std::vector<pro::IntVec2> step5 = cellsList();
  EXPECT_EQ(step5, region1Cells(board->getItem(38, 6)->kind));

  run(TutorialStep::MergeHint2);
  // The hand starts on the first step-5 cell still holding an item, and only it may move.
  const pro::IntVec2 remembered = step5.front();

  expectHandFrom(remembered);
  EXPECT_EQ(board->tutorialItem, board->getItem(remembered.x, remembered.y));
  EXPECT_TRUE(picks(remembered.x, remembered.y));
  ASSERT_GE(step5.size(), 2u);
  EXPECT_FALSE(picks(step5[1].x, step5[1].y));
  run(TutorialStep::Done);  // the same finger with no tutorial picks it
  EXPECT_TRUE(picks(step5[1].x, step5[1].y));
  run(TutorialStep::MergeHint1);
  run(TutorialStep::MergeHint2);
  EXPECT_EQ(board->tutorialItem, board->getItem(remembered.x, remembered.y));

  run(TutorialStep::MergeHint3);
  expectHandFrom({37, 9});
  EXPECT_EQ(board->tutorialItem, nullptr);
  EXPECT_EQ(cellsList(), region1Cells(board->getItem(37, 9)->kind));

  run(TutorialStep::TreeHint);
  EXPECT_FALSE(handShown());
  MergeItem* tree = firstOf(MergeItemType::Tree);
  ASSERT_TRUE(arrowShown());
  EXPECT_EQ(board->tutorialArrow->position(), board->getCellPos(tree->row, tree->col) + engine::Vec2(0, 40));
  EXPECT_EQ(cellsList(), region1Cells(tree->kind));

  // No food on the island: 9 moves on to 10 and 10 to 11 at once.
  ASSERT_EQ(firstOf(MergeItemType::Food), nullptr);
  scene->steps.clear();
  run(TutorialStep::CollectFood);
  EXPECT_EQ(scene->steps, (std::vector<int>{TutorialStep::CollectFood, TutorialStep::CollectAllFood,
                                           TutorialStep::FeedTask}));
  EXPECT_EQ(data->tutorialStep, TutorialStep::FeedTask);
  EXPECT_EQ(arrowShown(), firstOf(MergeItemType::Animal) != nullptr);

  run(TutorialStep::Feeding);
  EXPECT_FALSE(arrowShown());

  run(TutorialStep::AttackWitch);
  EXPECT_EQ(arrowShown(), firstOf(MergeItemType::Magicball) != nullptr);

  run(TutorialStep::WitchRetreat);
  EXPECT_FALSE(arrowShown());

  // The witch's defeat in step 13 opened region 2, where the grass is.
  board->unlockRegion(2, false);
  h.advance(1);  // its wand flies to the counter, holding the board
  ASSERT_EQ(board->busyCount, 0);
  run(TutorialStep::CleanGrass);
  ASSERT_TRUE(arrowShown());
  MergeItem* grass = board->getItem(33, 9);
  ASSERT_NE(grass, nullptr);
  ASSERT_EQ(grass->kind.type, MergeItemType::Resource);
  EXPECT_EQ(board->tutorialArrow->position(), board->getCellPos(33, 9) + engine::Vec2(0, 15));
  // An arrow on a resource admits only its own cell, though others are alike.
  EXPECT_EQ(cellsList(), (std::vector<pro::IntVec2>{{33, 9}}));
  EXPECT_TRUE(picks(33, 9));

  run(TutorialStep::CleanHelp);
  EXPECT_FALSE(arrowShown());
  EXPECT_FALSE(picks(33, 9));

  run(TutorialStep::Done);
  EXPECT_FALSE(arrowShown());
  EXPECT_FALSE(handShown());
  EXPECT_TRUE(picks(38, 6));  // the tutorial no longer limits touches
}

TEST_F(BoardTutorialTest, FoodDuringTheFoodStepsIsPointedAt) {
  ASSERT_NE(board, nullptr);
  MergeItem* food = board->addNewItem(38, 8, MergeKind(MergeItemType::Food, 1, 0));
  ASSERT_NE(food, nullptr);
  for (int step : {TutorialStep::CollectFood, TutorialStep::CollectAllFood}) {
    scene->steps.clear();
    run(step);
    EXPECT_EQ(scene->steps, std::vector<int>{step});
    ASSERT_TRUE(arrowShown());
    EXPECT_EQ(board->tutorialArrow->position(), board->getCellPos(38, 8));
  }
}

TEST_F(BoardTutorialTest, ClearingHidesBothAndAllowsNothing) {
  run(TutorialStep::MergeHelp);
  ASSERT_TRUE(handShown());
  board->clearTutorial();
  EXPECT_FALSE(handShown());
  EXPECT_EQ(board->tutorialCells.count, 0);
  EXPECT_FALSE(picks(38, 7));
}

}  // namespace
}  // namespace mergetest
