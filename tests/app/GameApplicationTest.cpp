// The application object on a test engine: launch, the stores it creates, background and
// foreground in every phase of a run, and teardown.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "SplashFixture.h"
#include "app/BoosterManager.h"
#include "app/DailyAchievementManager.h"
#include "app/GameData.h"
#include "app/RewardManager.h"
#include "app/TaskManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/testing/LogCapture.h"
#include "framework/Debugger.h"
#include "framework/LevelManager.h"
#include "framework/Localization.h"
#include "framework/ThemeManager.h"
#include "match/board/Level.h"
#include "match/pieces/SpawnManager.h"

namespace {

// Takes a GameApplication through launch, splash, play, background and teardown, and checks the
// global s_ pointers against the instance pointers of the singletons. Most tests begin with
// start(), whose loader mode sets how far things may go: with the loader held, the state right
// after launch can be inspected, and with it free, the test can play on to later scenes. Frames
// pass through h->step() and wall time through the test clock, so play times and leave times can
// be compared exactly. A file that cannot be opened reads as empty text here.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

bool fileExists(const std::string& path) { return std::ifstream(path).good(); }

}  // namespace

class GameApplicationTest : public GameStartTest {
 protected:
  engine::Director& director() { return engine::Director::instance(); }

  // The merge scene reached through the start screen's play button.
  void playToMergeScene() {
    // A failed ASSERT leaves this helper only; the test that called it carries on with its next
    // line.
    ASSERT_TRUE(playToStartScreen());
    h->step(60);
    h->tap(playButtonPoint());
    ASSERT_TRUE(h->runUntil([&] { return mergeSceneRunning(); }, 300));
  }

  // Gives null when the level manager is not made yet, when no level is current, or when the
  // current one is not a Level, because dynamic_cast passes a null pointer through. Callers assert
  // on the result before using it.
  Level* currentLevel() {
    pro::LevelManager* levels = s_NormalLevelManager.load();
    return levels ? dynamic_cast<Level*>(levels->_currentLevel) : nullptr;
  }
};

TEST_F(GameApplicationTest, ContextAttributesAskForAFullColourDepthAndStencilSurface) {
  GameApplication app;
  engine::ContextAttributes a = app.contextAttributes();
  EXPECT_EQ(std::vector<int>({a.red, a.green, a.blue, a.alpha, a.depth, a.stencil, a.samples}),
            std::vector<int>({8, 8, 8, 8, 24, 8, 0}));
}

TEST_F(GameApplicationTest, LaunchSetsTheViewAndLoadsTheStoresButLeavesTheSplashItsShare) {
  // The callback plants a language, a theme and an old debug log. It has to run before the stores
  // are created, since the checks below expect launch to have taken these values up.
  start(Loader::HeldBeforeWork, {}, [] {
    engine::Settings& s = engine::Settings::instance();
    s.setInt("cur_lang_index", 3);
    s.setInt("cur_theme", 2);  // there are no themes: back to 0
    std::FILE* f = std::fopen((engine::Files::instance().writablePath() + "debugger.log").c_str(), "w");
    std::fputs("left over from the last run\n", f);
    std::fclose(f);
  });

  EXPECT_EQ(director().winSize(), engine::Size(1280, 720));
  // The expected value is a float widened to double. Writing 1.0 / 60 here would give a slightly
  // different double, and the exact comparison would fail.
  EXPECT_EQ(director().frameInterval(), static_cast<double>(0.016666668f));

  EXPECT_EQ(s_MergeGameData, MergeGameData::peekInstance());
  EXPECT_NE(s_MergeGameData, nullptr);
  ASSERT_NE(s_Localization, nullptr);
  EXPECT_EQ(s_Localization, pro::Localization::_instance);
  EXPECT_EQ(s_Localization->getLanguageCount(), 7);
  EXPECT_EQ(s_Localization->getKey(), "cur_lang_index");
  EXPECT_EQ(s_Localization->getCurrentIndex(), 3) << "the stored language";
  ASSERT_NE(s_ThemeManager, nullptr);
  EXPECT_EQ(s_ThemeManager, pro::ThemeManager::_instance);
  EXPECT_EQ(s_ThemeManager->getThemeCount(), 0);
  EXPECT_EQ(s_ThemeManager->getKey(), "cur_theme");
  EXPECT_EQ(s_ThemeManager->getCurrentTheme(), 0);
  EXPECT_EQ(s_TaskManager, TaskManager::peekInstance());
  EXPECT_EQ(s_DailyAchieveManager, DailyAchievementManager::peekInstance());
  EXPECT_EQ(s_RewardManager, RewardManager::peekInstance());
  EXPECT_EQ(s_BoosterManager, BoosterManager::peekInstance());
  // The four comparisons above would also hold if both sides were null, so this loop rules that
  // out.
  for (const void* p : {static_cast<const void*>(s_TaskManager), static_cast<const void*>(s_DailyAchieveManager),
                        static_cast<const void*>(s_RewardManager), static_cast<const void*>(s_BoosterManager)})
    EXPECT_NE(p, nullptr);
  ASSERT_NE(s_Debugger, nullptr);
  EXPECT_EQ(s_Debugger, pro::Debugger::_instance);
  EXPECT_TRUE(s_Debugger->isOpen());
  EXPECT_EQ(readFile(s_Debugger->getLogPath()), "") << "the debug log starts empty";

  // The splash makes these; the loader is held, so none of them exists yet.
  EXPECT_EQ(GameData::peekInstance(), nullptr);
  EXPECT_EQ(s_NormalLevelManager.load(), nullptr);
  EXPECT_EQ(SpawnManager::peekInstance(), nullptr);
  EXPECT_FALSE(CacheManager::getInstance()->isExistSkeletonDataInCache("hengxiao"));

  h->step();
  EXPECT_NE(splash(), nullptr) << "the splash is the first scene";
}

// Each load reads the stores made before it, so the order is part of the contract: at every
// step the earlier singletons must already be in their pointers and the later ones not yet made.
TEST_F(GameApplicationTest, InitializeMakesTheSingletonsInTheirOrder) {
  // One snapshot of the eight global pointers, taken at the moment the observer is called with the
  // name of a step.
  struct Seen {
    std::string name;
    bool mergeData, localization, theme, tasks, daily, rewards, boosters, debugger;
  };
  std::vector<Seen> seen;
  GameApplication::s_initObserver = [&](const char* name) {
    seen.push_back({name, s_MergeGameData != nullptr, s_Localization != nullptr,
                    s_ThemeManager != nullptr, s_TaskManager != nullptr,
                    s_DailyAchieveManager != nullptr, s_RewardManager != nullptr,
                    s_BoosterManager != nullptr, s_Debugger != nullptr});
  };
  start(Loader::HeldBeforeWork);
  // The observer is static and would outlive this test, while the lambda refers to the local
  // vector, so it is dropped before that vector goes away.
  GameApplication::s_initObserver = nullptr;

  const std::vector<std::string> order = {"ProLib",       "MergeGameData",           "Localization",
                                          "ThemeManager", "TaskManager",             "DailyAchievementManager",
                                          "RewardManager", "BoosterManager",         "Debugger"};
  // Stops on a wrong number of steps, because the loop below indexes seen by the length of order.
  ASSERT_EQ(seen.size(), order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(order[i]);
    EXPECT_EQ(seen[i].name, order[i]);
    // Made so far: exactly the pointers of steps 1..i.
    const bool made[] = {seen[i].mergeData, seen[i].localization, seen[i].theme, seen[i].tasks,
                         seen[i].daily,     seen[i].rewards,      seen[i].boosters, seen[i].debugger};
    // The first step, ProLib, has no pointer, so made[k] belongs to order[k + 1]. The observer is
    // expected after its step has set the pointer: at i = 3, ThemeManager, entries 0 to 2 must be
    // set and 3 to 7 still null.
    for (size_t k = 0; k < 8; ++k) EXPECT_EQ(made[k], k + 1 <= i) << "singleton " << order[k + 1];
  }
  // The splash makes GameData and the level manager later, on its loader thread.
  EXPECT_EQ(GameData::peekInstance(), nullptr);
}

TEST_F(GameApplicationTest, NativeEntryKeepsOneApplicationAndLogsItsLine) {
  engine::LogCapture log;
  GameApplication* first = appNativeInit(nullptr);
  GameApplication* second = appNativeInit(nullptr);
  EXPECT_NE(second, nullptr);
  EXPECT_EQ(engine::Application::current(), second);
  EXPECT_EQ(log.count("main: appNativeInit"), 2);
  (void)first;  // deleted by the second entry; AddressSanitizer would see a leak otherwise
  // Ownership passes to the test here, so the second application is deleted when this pointer goes
  // out of scope. Taking it again must give null, or two owners would delete the same object.
  std::unique_ptr<GameApplication> taken = takeNativeApplication();
  EXPECT_EQ(taken.get(), second);
  EXPECT_EQ(takeNativeApplication(), nullptr);
}

TEST_F(GameApplicationTest, BackgroundDuringTheSplashPausesOnlyTheEngine) {
  start(Loader::HeldBeforeWork);
  h->step(3 * 18);
  const float progress = splash()->getProgress();

  // The first round sends one background call and the second sends two, each followed by a single
  // foreground. The pause must therefore not be counted: with a counter, one foreground after two
  // backgrounds would leave the director paused.
  for (int times : {1, 2}) {
    SCOPED_TRACE(times);
    // Some devices send the background twice in a row.
    for (int i = 0; i < times; ++i) app->enterBackground();
    EXPECT_TRUE(director().isPaused());
    h->step(60);
    EXPECT_EQ(splash()->getProgress(), progress) << "nothing runs in the background";
    EXPECT_EQ(s_NormalLevelManager.load(), nullptr) << "no level touched";
    EXPECT_FALSE(fileExists(h->writablePath() + "/state.json")) << "nothing to save yet";
    app->enterForeground();
    EXPECT_FALSE(director().isPaused());
  }
  h->step(3 * 18);
  EXPECT_GT(splash()->getProgress(), progress) << "the bar moves again";
}

TEST_F(GameApplicationTest, BackgroundPausesTheMusicAndForegroundResumesIt) {
  start(Loader::Free);
  ASSERT_TRUE(playToStartScreen());
  pro::SoundManager::playBgMusic(pro::MusicId::Merge);
  const int music = h->audio().musicId();
  // Without a valid id the pause checks below would say nothing about real music.
  ASSERT_NE(music, engine::Audio::kInvalidId);

  h->background();
  EXPECT_TRUE(h->audio().isPaused(music));
  EXPECT_TRUE(director().isPaused());
  h->clock().advanceWall(250);
  h->foreground();
  EXPECT_FALSE(h->audio().isPaused(music));
  EXPECT_FALSE(director().isPaused());
}

TEST_F(GameApplicationTest, BackgroundWhileALevelRunsOverTheMergeScene) {
  start(Loader::Free);
  playToMergeScene();
  MergeGameScene* merge = MergeGameScene::_instance;
  ASSERT_TRUE(s_NormalLevelManager.load()->setCurrentLevel(1));
  Level* level = currentLevel();
  ASSERT_NE(level, nullptr);
  // A stand-in for the level scene pushed over the merge scene, started now.
  director().pushScene(engine::Scene::create());
  h->step();
  // The level's time is set to the present moment, so the ten seconds that pass next must be
  // exactly what getPlayTime() returns.
  level->set_time(static_cast<long>(engine::unixTime()), false);
  // Worked out before the clock moves: the background comes ten seconds from now, and that is the
  // leave time the merge scene should hold.
  const int64_t left = engine::unixTime() + 10;

  h->clock().advanceWall(10);
  app->enterBackground();
  EXPECT_EQ(level->getPlayTime(), 10);
  EXPECT_EQ(merge->getLeaveTime(), left);

  // A second background without a foreground counts only the time since the first.
  h->clock().advanceWall(5);
  app->enterBackground();
  EXPECT_EQ(level->getPlayTime(), 15);
  EXPECT_EQ(merge->getLeaveTime(), left) << "the first leave time is kept";

  // Back: the time away is not play time, and the covered merge scene does not catch up.
  h->clock().advanceWall(7);
  app->enterForeground();
  EXPECT_EQ(level->getPlayTime(), 15);
  EXPECT_EQ(merge->getLeaveTime(), left);
  // Three more seconds of play bring 15 to 18. If the return had not restarted the measuring, the
  // seven seconds away would be counted too and the result would be 25.
  h->clock().advanceWall(3);
  app->enterBackground();
  EXPECT_EQ(level->getPlayTime(), 18);
  app->enterForeground();

  // Once the level is left, the merge scene catches up on the next return.
  director().popScene();
  h->step();
  app->enterBackground();
  app->enterForeground();
  // A leave time of 0 shows that the catch-up has run. While the level covered the scene, the same
  // return left the value as it was.
  EXPECT_EQ(merge->getLeaveTime(), 0);
}

TEST_F(GameApplicationTest, TeardownDeletesEverySingleton) {
  start(Loader::Free);
  ASSERT_TRUE(playToStartScreen());
  // Asserted before close(), so that the nulls found afterwards come from the teardown and not
  // from objects that were never made.
  ASSERT_NE(GameData::peekInstance(), nullptr);
  ASSERT_NE(SpawnManager::peekInstance(), nullptr);

  close();

  EXPECT_EQ(pro::LevelManagerFactory::get("normal"), nullptr);
  EXPECT_EQ(s_NormalLevelManager.load(), nullptr);
  const void* instances[] = {GameData::peekInstance(), MergeGameData::peekInstance(),
                             pro::Localization::_instance, pro::ThemeManager::_instance,
                             SpawnManager::peekInstance(), BoosterManager::peekInstance(),
                             pro::Debugger::_instance, TaskManager::peekInstance(),
                             RewardManager::peekInstance(), DailyAchievementManager::peekInstance()};
  for (const void* p : instances) EXPECT_EQ(p, nullptr);
  // These globals are separate copies of the instance pointers above. Both sets have to be
  // cleared, since a global left behind would point to a deleted object.
  const void* pointers[] = {s_GameData, s_MergeGameData, s_Localization, s_ThemeManager,
                            s_SpawnManager, s_BoosterManager, s_Debugger, s_TaskManager,
                            s_RewardManager, s_DailyAchieveManager};
  for (const void* p : pointers) EXPECT_EQ(p, nullptr);
}
