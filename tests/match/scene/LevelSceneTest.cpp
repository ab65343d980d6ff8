// The level scene: backgrounds, the eased top level, the way in from the island (one
// level-start dialog, nothing for a missing or unreadable level), the return with the picks.
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Clock.h"
#include "match/scene/LevelSceneFixture.h"
#include "match/scene/GamePauseDialog.h"
#include "match/scene/GameWinDialog2.h"
#include "match/scene/OpenLevelDialog.h"
#include "Static/Spine.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/scene/MergeGameScene.h"
#include "engine/testing/TempDir.h"

namespace levelscene {
namespace {

TEST(LevelSceneBackgrounds, ANewPictureEveryTwentyLevelsInCyclesOfAHundred) {
  struct Case {
    int level;
    const char* file;
  };
  const Case cases[] = {{1, "images/background/bg_1.jpg"},   {19, "images/background/bg_1.jpg"},
                        {20, "images/background/bg_2.jpg"},  {99, "images/background/bg_5.jpg"},
                        {100, "images/background/bg_1.jpg"}, {119, "images/background/bg_1.jpg"},
                        {120, "images/background/bg_2.jpg"}};
  for (const Case& c : cases) EXPECT_EQ(GamePlayScene::backgroundFor(c.level), c.file) << "level " << c.level;
}

// Each start of the top level counts a try; from the eighth on the level is eased with the
// count. A level below the top counts nothing and is never eased.
TEST_F(LevelSceneTest, OnlyTheTopLevelsEighthTryEasesIt) {
  GameData* data = GameData::getInstance();
  data->topLevel.store(3);
  data->clearTopLevelRetryCount();
  std::vector<int> eased;
  for (int attempt = 1; attempt <= 8; ++attempt) {
    ASSERT_NE(MatchLink::prepareLevel(3), nullptr);
    engine::RefPtr<GamePlayScene> scene(GamePlayScene::create());
    ASSERT_TRUE(scene);
    eased.push_back(scene->_easedWith);
    EXPECT_EQ(data->topLevelRetryCount, attempt);
  }
  EXPECT_EQ(eased, (std::vector<int>{0, 0, 0, 0, 0, 0, 0, 8}));
  for (int attempt = 1; attempt <= 9; ++attempt) {
    ASSERT_NE(MatchLink::prepareLevel(2), nullptr);
    engine::RefPtr<GamePlayScene> scene(GamePlayScene::create());
    EXPECT_EQ(scene->_easedWith, 0) << "try " << attempt;
  }
  EXPECT_EQ(data->topLevelRetryCount, 8);
}

TEST_F(LevelSceneTest, PastTheLastLevelOrOnAnUnreadableFileNothingOpens) {
  engine::TempDir dir;
  std::filesystem::create_directories(dir.path() + "/level");
  std::ofstream(dir.path() + "/level/2.txt") << "{\"movecount\": ";
  engine::Files::instance().addSearchPath(dir.path(), true);
  engine::RefPtr<engine::Node> island(engine::Node::create());
  h->show(island.get());
  struct Case {
    int level;
    const char* logged;
  };
  const Case cases[] = {{101, "level 101: no such level"}, {2, "level 2: its file did not read"}};
  for (const Case& c : cases) {
    h->log().clear();
    EXPECT_FALSE(MatchLink::openLevelStart(island.get(), c.level, [] {})) << c.level;
    EXPECT_FALSE(MatchLink::startMatchLevel(c.level, nullptr)) << c.level;
    h->step(2);
    EXPECT_EQ(island->child(MatchLink::kLevelStartName), nullptr) << c.level;
    EXPECT_EQ(countOf<GamePlayScene>(engine::Director::instance().runningScene()), 0) << c.level;
    EXPECT_TRUE(h->log().contains(c.logged)) << c.level;
  }
}

// The island's play button opens one level-start dialog; Play closes it and the curtain,
// and while the curtain closes the island's button below takes no tap.
TEST_F(LevelSceneTest, PlayOpensOneDialogAndTheClosingCurtainTakesTheNextTap) {
  engine::RefPtr<engine::Node> island(engine::Node::create());
  LoadingScreen curtain;
  int opened = 0, started = 0;
  auto* button = engine::ui::Widget::create();
  button->setContentSize(engine::Size(200, 100));
  button->setPosition(engine::Vec2(540, 50));
  button->setTouchEnabled(true);
  button->onClick([&](engine::Ref*) {
    if (MatchLink::openLevelStart(island.get(), 1, [&] {
          ++started;
          MatchLink::startMatchLevel(1, &curtain);
        }))
      ++opened;
  });
  island->addChild(button);
  h->show(island.get());
  ASSERT_TRUE(curtain.init(island.get(), GamePlayScene::kCurtainZ));
  h->tap(engine::Vec2(640, 100));
  h->step(20);
  ASSERT_EQ(opened, 1);
  EXPECT_FALSE(MatchLink::openLevelStart(island.get(), 1, [] {}));
  h->tap(engine::Vec2(640, 100));  // the dialog covers the button
  auto* dialog = dynamic_cast<OpenLevelDialog*>(island->child(MatchLink::kLevelStartName));
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->_playButton, nullptr);
  h->tap(centreOf(dialog->_playButton));
  h->step(20);
  EXPECT_EQ(started, 1);
  // The dialog is gone and the level not yet pushed: only the curtain stands in the way.
  ASSERT_EQ(island->child(MatchLink::kLevelStartName), nullptr);
  ASSERT_EQ(countOf<GamePlayScene>(engine::Director::instance().runningScene()), 0);
  h->tap(engine::Vec2(640, 100));
  ASSERT_TRUE(h->runUntil([] { return countOf<GamePlayScene>(engine::Director::instance().runningScene()) == 1; }));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(started, 1);
}

// The island's own play button: one level-start dialog for the top level, however often it
// is tapped; its Play closes the island's curtain, and a tap on the play button under the
// closing curtain opens nothing before the level is pushed.
TEST_F(LevelSceneTest, TheIslandsPlayButtonOpensOneDialogAndNoneUnderTheClosingCurtain) {
  MergeGameData::getInstance()->tutorialStep = TutorialStep::Done;
  MergeGameData::getInstance()->firstTutorialEnded = true;  // as a later start finds it
  GameData::getInstance()->topLevel.store(2);
  engine::Director::instance().runScene(MergeGameScene::createScene());
  MergeGameScene* island = MergeGameScene::_instance;
  ASSERT_NE(island, nullptr);
  auto curtainShows = [island] {
    const skel::Spine* c = island->getCurtain().curtain();
    return c && c->opacity() > 0;
  };
  ASSERT_TRUE(h->runUntil([&] { return h->log().contains("merge scene: curtain open"); }, 900));
  ASSERT_FALSE(curtainShows());
  engine::Node* play = island->getPlayButton();
  ASSERT_NE(play, nullptr);
  ASSERT_TRUE(play->isVisible());
  const engine::Vec2 at = centreOf(play);
  h->tap(at);
  h->step(20);
  ASSERT_EQ(countOf<OpenLevelDialog>(island), 1);
  auto* dialog = dynamic_cast<OpenLevelDialog*>(island->child(MatchLink::kLevelStartName));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->_level->getIndex(), 2);
  island->onPlayMatch();
  h->tap(at);
  h->step(20);
  EXPECT_EQ(countOf<OpenLevelDialog>(island), 1);
  ASSERT_NE(dialog->_playButton, nullptr);
  h->tap(centreOf(dialog->_playButton));
  ASSERT_TRUE(h->runUntil([&] { return countOf<OpenLevelDialog>(island) == 0; }, 120));
  ASSERT_TRUE(curtainShows());
  ASSERT_EQ(countOf<GamePlayScene>(engine::Director::instance().runningScene()), 0);
  h->tap(at);
  h->step(2);
  EXPECT_EQ(countOf<OpenLevelDialog>(island), 0);
  ASSERT_TRUE(h->runUntil([] { return countOf<GamePlayScene>(engine::Director::instance().runningScene()) == 1; }, 900));
  EXPECT_EQ(countOf<OpenLevelDialog>(island), 0);
  EXPECT_NE(MergeGameScene::getLeaveTime(), 0);
}

// A won level hands its two picks to the island in pick order and pops back to it; the
// island replays the time spent away.
TEST_F(LevelSceneTest, AWinHandsTheTwoPicksBackInPickOrder) {
  engine::Scene* islandScene = MergeGameScene::createScene();
  engine::Director::instance().runScene(islandScene);
  h->step(2);
  ASSERT_NE(MergeGameScene::_instance, nullptr);
  ASSERT_NE(MergeGameScene::_instance->getBoard(), nullptr);
  const int bubblesBefore = MergeGameScene::_instance->getBoard()->bubbles.size();
  ASSERT_TRUE(MatchLink::startMatchLevel(1, nullptr));
  EXPECT_NE(MergeGameScene::_instance->getLeaveTime(), 0);
  ASSERT_TRUE(h->runUntil([] { return !GameState::_isPaused; }, 900));
  auto* scene = findOf<GamePlayScene>(engine::Director::instance().runningScene());
  ASSERT_NE(scene, nullptr);
  // The play layer's end: targets met, bonus time over.
  for (LevelTarget& t : scene->_level->_levelTargets) t.remaining = 0;
  GameState::_isEnded = true;
  ASSERT_TRUE(h->runUntil([&] { return findOf<GameWinDialog2>(scene) != nullptr; }, 600));
  GameWinDialog2* win = findOf<GameWinDialog2>(scene);
  h->step(20);
  win->pick(4);
  win->pick(1);
  const std::vector<MergeKind> expected = {win->_kinds[4], win->_kinds[1]};
  ASSERT_TRUE(h->runUntil([] { return engine::Director::instance().runningScene() != nullptr &&
                                      MergeGameScene::_instance &&
                                      MergeGameScene::_instance->scene() == engine::Director::instance().runningScene(); },
                          600));
  const pro::List<MergeKind>& picks = MatchLink::instance().pendingRewards();
  ASSERT_EQ(picks.size(), 2);
  EXPECT_TRUE(picks[0] == expected[0]);
  EXPECT_TRUE(picks[1] == expected[1]);
  EXPECT_EQ(MergeGameScene::_instance->getLeaveTime(), 0);  // replayed on the return
  EXPECT_EQ(levelEvents(1), 1);
  // Once the island's curtain is open both are in one new bubble, in pick order.
  MergeBoard* board = MergeGameScene::_instance->getBoard();
  ASSERT_NE(board, nullptr);
  ASSERT_TRUE(h->runUntil([] { return MatchLink::instance().pendingRewards().empty(); }, 600));
  ASSERT_EQ(board->bubbles.size(), bubblesBefore + 1);
  const BubbleMergeItem* bubble = board->bubbles[bubblesBefore];
  ASSERT_EQ(bubble->contents.size(), 2);
  EXPECT_TRUE(bubble->contents[0] == expected[0]);
  EXPECT_TRUE(bubble->contents[1] == expected[1]);
}

TEST_F(LevelSceneTest, ALostLevelStillReplaysItsTime) {
  engine::Director::instance().runScene(MergeGameScene::createScene());
  h->step(2);
  ASSERT_TRUE(MatchLink::startMatchLevel(1, nullptr));
  ASSERT_TRUE(h->runUntil([] { return !GameState::_isPaused; }, 900));
  h->clock().advance(90);
  auto* scene = findOf<GamePlayScene>(engine::Director::instance().runningScene());
  ASSERT_NE(scene, nullptr);
  scene->endGame(false);
  ASSERT_TRUE(h->runUntil([] { return MergeGameScene::_instance &&
                                      MergeGameScene::_instance->scene() == engine::Director::instance().runningScene(); },
                          600));
  EXPECT_EQ(MergeGameScene::_instance->getLeaveTime(), 0);
  EXPECT_TRUE(MatchLink::instance().pendingRewards().empty());
}

// The back key pauses into the pause dialog; with the dialog open the dialog hears it first
// and closes, and play resumes; the start was reported once.
TEST_F(LevelSceneTest, TheBackKeyReachesAnOpenDialogBeforeTheScene) {
  GamePlayScene* scene = play(6);
  ASSERT_NE(scene, nullptr);
  EXPECT_EQ(levelEvents(0), 1);
  h->key(engine::KeyCode::Back);
  h->step(20);
  EXPECT_TRUE(GameState::_isPaused);
  EXPECT_EQ(countOf<GamePauseDialog>(scene), 1);
  h->key(engine::KeyCode::Back);
  h->step(20);
  EXPECT_EQ(countOf<GamePauseDialog>(scene), 0);
  EXPECT_FALSE(GameState::_isPaused);
  EXPECT_FALSE(scene->isLeaving());
}

}  // namespace
}  // namespace levelscene
