// A fixture level played to its end offscreen with dragged swaps, in a bare scene bound to
// the level screen's bars: the target bar counts down and marks the target done, the
// celebration plays, and bonus time turns the moves left into striped candies that go
// off. Frames go to PW_SHOT_DIR.
#include "app/GameData.h"
#include "engine/ui/Text.h"
#include "framework/ProMath.h"
#include "match/LevelJson.h"
#include "match/MatchBoardFixture.h"
#include "match/MatchShotFixture.h"

using namespace shottest;

namespace {

class LevelEndShot : public MatchBarsShot {
 protected:
  LevelEndShot() : MatchBarsShot("match_level_end_") {}
};

TEST_F(LevelEndShot, AWonLevelCelebratesAndTurnsItsMovesIntoSpecials) {
  pro::Math::seed(11);
  LevelDraft draft;
  draft.boards = boardsJson({matchtest::drawBoard({"", "", "", "..1", "11.11"})});
  draft.colors = "[4,1,5,1,6,1]";  // refills never make green
  draft.targets = R"([{"target":1,"count":5}])";
  draft.moves = "6";
  level = std::make_unique<Level>();
  const std::string text = levelJson(draft);
  ASSERT_TRUE(level->initFromText(1, text.data(), text.size()));
  scene->_onSkip = [this] { layer->endBonusTime(true); };
  begin(true);
  ASSERT_FALSE(HasFatalFailure());
  untilPlaying();
  ASSERT_FALSE(HasFatalFailure());
  engine::Node* top = scene->_bars->child("top_bar");
  engine::Node* done = top->childAt("TargetNodeBox/Target1/mark_done");
  ASSERT_NE(done, nullptr);
  EXPECT_FALSE(done->isVisible());
  shot("0_before");

  Board* board = layer->_boards[0];
  h->drag(layer->getCellWorldPos(board, {3, 2}), layer->getCellWorldPos(board, {4, 2}), 6);
  // The five greens reach the bar; the move is used up before the celebration.
  ASSERT_TRUE(h->runUntil([&] { return GameState::_isEnded; }, 60 * 10));
  EXPECT_EQ(level->_levelTargets[0].remaining, 0);
  EXPECT_EQ(level->_remainMoves, 5);
  auto* moves = dynamic_cast<engine::ui::Text*>(top->child("lbl_move"));
  ASSERT_NE(moves, nullptr);
  EXPECT_EQ(moves->string(), "5");
  h->advance(0.5);
  shot("1_celebration");
  EXPECT_TRUE(done->isVisible()) << "the target is marked done";
  EXPECT_FALSE(scene->_bars->child("bottom_bar")->isVisible());

  ASSERT_TRUE(h->runUntil([&] { return GameState::_isBonusTime; }, 60 * 10));
  EXPECT_TRUE(scene->_bars->child("btn_skip")->isVisible());
  const int scoreAtStart = level->_score;
  // Flights under way, then the striped candies they made.
  h->advance(0.5);
  shot("2_bonus_flights");
  bool sawStriped = false;
  ASSERT_TRUE(h->runUntil(
      [&] {
        for (int r = 0; r < kBoardRows; ++r)
          for (int c = 0; c < kBoardCols; ++c)
            if (CandySprite* p = board->getCandy(r, c);
                p && (p->getType() == CandyType::Horizontal || p->getType() == CandyType::Vertical))
              sawStriped = true;
        return sawStriped;
      },
      // The winning five made a rainbow: its beams and what they set off come first.
      60 * 20));
  shot("3_bonus_specials");
  ASSERT_TRUE(h->runUntil([&] { return !GameState::_isBonusTime; }, 60 * 30));
  EXPECT_EQ(level->_remainMoves, 0);
  EXPECT_GE(level->_score - scoreAtStart, 5 * (1200 + 1500)) << "five moves converted, and their lines";
  EXPECT_GE(level->getStar(), 3);
  h->advance(2.5);  // the stars settle
  shot("4_end");
  for (int i = 1; i <= 3; ++i)
    EXPECT_TRUE(top->child("star_done" + std::to_string(i))->isVisible()) << "star " << i;
}

}  // namespace
