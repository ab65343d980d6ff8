// The match tutorial overlay: its border by the neighbour rule, the touches a move step lets
// through to the board, and skip.
#include <vector>

#include "match/scene/LevelSceneFixture.h"
#include "match/scene/MatchGameLayer.h"
#include "match/scene/TutorialDialog.h"

namespace levelscene {
namespace {

struct LineCase {
  const char* name;
  std::vector<pro::IntVec2> cells;
  // Each expected line as (row, column, angle, corner).
  std::vector<std::vector<int>> lines;
};

TEST(TutorialBorder, LinesFollowTheNeighbourAndCornerRule) {
  const LineCase cases[] = {
      {"one cell", {{4, 6}}, {{4, 6, 0, -1}, {4, 6, 90, -1}, {4, 6, 180, -1}, {4, 6, 270, -1}}},
      {"side by side",
       {{4, 6}, {4, 7}},
       {{4, 6, 0, 0}, {4, 6, 180, -1}, {4, 6, 270, -1}, {4, 7, 0, -1}, {4, 7, 90, -1}, {4, 7, 180, 0}}},
      {"one above the other",
       {{4, 6}, {5, 6}},
       {{4, 6, 0, -1}, {4, 6, 90, 0}, {4, 6, 270, -1}, {5, 6, 90, -1}, {5, 6, 180, -1}, {5, 6, 270, 0}}},
      // The inner corner of an L turns inward.
      {"an L",
       {{4, 6}, {4, 7}, {3, 7}},
       {{4, 6, 0, 1}, {4, 6, 180, -1}, {4, 6, 270, -1}, {4, 7, 90, -1}, {4, 7, 180, 0}, {3, 7, 0, -1},
        {3, 7, 90, 0}, {3, 7, 270, -1}}},
  };
  for (const LineCase& c : cases) {
    pro::List<pro::IntVec2> cells;
    for (const pro::IntVec2& p : c.cells) cells.add(p);
    std::vector<std::vector<int>> got;
    for (const TutorialDialog::Line& l : TutorialDialog::borderLines(cells))
      got.push_back({l.cell.x, l.cell.y, l.angle, l.corner});
    EXPECT_EQ(got, c.lines) << c.name;
  }
}

// Level 1 opens with a move step on cells (4, 6) and (5, 6).
class OverlayTest : public LevelSceneTest {
 protected:
  void SetUp() override {
    LevelSceneTest::SetUp();
    scene = play(1);
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(h->runUntil([] { return TutorialManager::_curDlg != nullptr; }, 300));
    overlay = dynamic_cast<TutorialDialog*>(TutorialManager::_curDlg);
    ASSERT_NE(overlay, nullptr);
    layer = scene->_playLayer;
  }
  // Down and up at the cell's centre; the cell the board saw, or (-1, -1).
  pro::IntVec2 touchCell(pro::IntVec2 cell) {
    layer->_touchCell = pro::IntVec2{-1, -1};
    const engine::Vec2 at = layer->getCellWorldPos(layer->_curBoard, cell);
    h->touchDown(1, at);
    h->step();
    h->touchUp(1, at);
    h->step();
    return layer->_touchCell;
  }

  GamePlayScene* scene = nullptr;
  TutorialDialog* overlay = nullptr;
  MatchGameLayer* layer = nullptr;
};

TEST_F(OverlayTest, AMoveStepPassesOnlyTouchesOnItsCells) {
  EXPECT_EQ(overlay->_hotRects.size(), 2u);
  const pro::IntVec2 outside = touchCell({2, 3});
  EXPECT_EQ(outside.x, -1);
  EXPECT_EQ(TutorialManager::_curDlg, overlay);
  const pro::IntVec2 inside = touchCell({4, 6});
  EXPECT_EQ(inside.x, 4);
  EXPECT_EQ(inside.y, 6);
}

TEST_F(OverlayTest, SkipOnTheFirstStepRemovesTheLaterOnes) {
  Level* level = scene->_level;
  ASSERT_TRUE(level->hasTutorial(1));
  overlay->skip();
  h->step(2);
  EXPECT_EQ(TutorialManager::_curDlg, nullptr);
  EXPECT_FALSE(level->hasTutorial(1));
  EXPECT_TRUE(level->isTutorialEnded(0));
}

}  // namespace
}  // namespace levelscene
