// The splash scene driven frame by frame: the loading bar's rule, the loader thread's work,
// the start screen, the play button, and closing the game while it loads.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <thread>

#include "SplashFixture.h"
#include "app/GameData.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/TempDir.h"
#include "engine/ui/LoadingBar.h"
#include "Static/Spine.h"
#include "framework/LevelManager.h"
#include "framework/ProMath.h"
#include "match/pieces/SpawnManager.h"

namespace {

constexpr int kCheckFrames = 18;  // 0.3 s at 60 frames a second
constexpr float kStepPercent = 7.5f;

}  // namespace

class SplashSceneTest : public GameStartTest {
 protected:
  // Steps until the progress differs from what it was; the difference.
  float nextIncrement() {
    float before = splash()->getProgress();
    EXPECT_TRUE(h->runUntil([&] { return splash()->getProgress() != before; }, kCheckFrames + 1));
    return splash()->getProgress() - before;
  }

  // Plays a run in which the loader finishes while the bar is at about 22 percent; returns
  // the jump the first check after it made, and in gameDraw the game generator's next draw
  // after the loader reseeded it.
  float jumpWithSeed(uint32_t seed, int64_t startTime = engine::HarnessOptions().startUnixTime,
                     int* gameDraw = nullptr) {
    gate.reset();
    engine::HarnessOptions o;
    o.seed = seed;
    o.startUnixTime = startTime;
    start(Loader::HeldBeforeFlag, o);
    EXPECT_TRUE(h->runUntil([&] { return splash() && splash()->getProgress() >= 20; }, 200));
    gate.open();
    EXPECT_TRUE(waitForLoader());
    float jump = nextIncrement();
    if (gameDraw) *gameDraw = pro::Math::rand();
    // From then on the ordinary 25 percent a second, until the start screen.
    while (splash()->getProgress() < 100) EXPECT_NEAR(nextIncrement(), kStepPercent, 1e-3);
    EXPECT_TRUE(h->runUntil([&] { return splash()->isStartScreenShown(); }, kCheckFrames + 1));
    close();
    resetProcessState();
    return jump;
  }
};

TEST_F(SplashSceneTest, BarRisesTwentyFivePercentASecondWhileLoading) {
  start(Loader::HeldBeforeWork);
  h->step();
  ASSERT_NE(splash(), nullptr);
  EXPECT_FLOAT_EQ(splash()->getProgress(), 0);
  for (int i = 1; i <= 4; ++i) {
    h->step(kCheckFrames);
    EXPECT_NEAR(splash()->getProgress(), i * kStepPercent, 1e-3) << "check " << i;
    // The bar is animated towards the progress and never runs ahead of it.
    EXPECT_LE(splash()->getLoadingBar()->percent(), splash()->getProgress());
  }
}

// While loading, "_bg" hides the start screen behind it; the trail and the curtain lie on top.
TEST_F(SplashSceneTest, LoadingScreenLayersDrawInTheirOrder) {
  start(Loader::HeldBeforeWork);
  h->step();
  SplashScene* s = splash();
  ASSERT_NE(s, nullptr);
  struct Layer {
    engine::Node* node;
    int z;
  };
  const Layer layers[] = {
      {s->child("root"), 0},          {s->getCoverLayer(), 0},
      {s->child("_bg"), 1},           {s->getLoadingBar(), 2},
      {s->child("touchscreen"), 9999}, {s->getCurtain().curtain(), 10000},
  };
  const engine::Node* previous = nullptr;
  for (const Layer& l : layers) {
    ASSERT_NE(l.node, nullptr) << "z " << l.z;
    EXPECT_EQ(l.node->parent(), s);
    EXPECT_EQ(l.node->localZOrder(), l.z);
    if (previous) {
      const auto& kids = s->children();
      auto at = [&](const engine::Node* n) {
        for (size_t i = 0; i < kids.size(); ++i)
          if (kids[i].get() == n) return i;
        return kids.size();
      };
      EXPECT_LT(at(previous), at(l.node)) << "drawn after the one before";
    }
    previous = l.node;
  }
  EXPECT_TRUE(s->child("_bg")->isVisible());
  EXPECT_EQ(s->getLoadingBar()->percent(), 0);
}

TEST_F(SplashSceneTest, LoaderDoneBeforeTheBarIsFullJumpsOnceFromTheSeededGenerator) {
  std::set<float> seen;
  for (uint32_t seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
    SCOPED_TRACE(seed);
    float jump = jumpWithSeed(seed);
    const float whole = std::round(jump);
    EXPECT_NEAR(jump, whole, 1e-3) << "a whole number of points";
    EXPECT_GE(whole, 15);
    EXPECT_LE(whole, 25);
    EXPECT_EQ(jumpWithSeed(seed), jump) << "the same seed gives the same jump";
    seen.insert(whole);
  }
  EXPECT_GE(seen.size(), 2u) << "the jump comes from the generator, not a constant";
}

// The loader reseeds the game's generator "from the clock"; a run's seed stands in for the
// clock there, so another start time draws the same and only another seed draws otherwise.
TEST_F(SplashSceneTest, TheRunSeedDecidesTheJumpAndTheLoadersReseedWhateverTheClockSays) {
  int early = 0, late = 0, other = 0;
  const float jumpEarly = jumpWithSeed(1, 1700000000, &early);
  const float jumpLate = jumpWithSeed(1, 1800000000, &late);
  jumpWithSeed(2, 1700000000, &other);
  EXPECT_EQ(jumpLate, jumpEarly);
  EXPECT_EQ(late, early) << "the loader's reseed took the clock, not the run's seed";
  EXPECT_NE(other, early);
}

TEST_F(SplashSceneTest, LoaderDoneAfterTheBarIsFullShowsTheStartScreenWithoutAJump) {
  start(Loader::HeldBeforeWork);
  ASSERT_TRUE(h->runUntil([&] { return splash() && splash()->getProgress() >= 100; }, 400));
  const float full = splash()->getProgress();
  h->step(kCheckFrames);  // a bar animation started by the last check ends
  const float shown = splash()->getLoadingBar()->percent();

  // The bar waits at its value for the loader.
  h->step(5 * kCheckFrames);
  EXPECT_EQ(splash()->getProgress(), full);
  EXPECT_EQ(splash()->getLoadingBar()->percent(), shown);
  EXPECT_FALSE(splash()->isStartScreenShown());
  EXPECT_TRUE(splash()->getLoadingBar()->isVisible());

  gate.open();
  ASSERT_TRUE(waitForLoader());
  EXPECT_TRUE(h->runUntil([&] { return splash()->isStartScreenShown(); }, kCheckFrames))
      << "the very next check";
  EXPECT_EQ(splash()->getProgress(), full) << "no jump once the bar is full";

  SplashScene* s = splash();
  EXPECT_TRUE(s->getCoverLayer()->isVisible());
  EXPECT_FALSE(s->getLoadingBar()->isVisible());
  ASSERT_NE(s->child("_bg"), nullptr);
  EXPECT_FALSE(s->child("_bg")->isVisible());
  EXPECT_EQ(s->child("root"), nullptr) << "the splash file's root is removed";
  EXPECT_FALSE(s->isScheduled("updateLoad"));

  ASSERT_NE(s->getLogo(), nullptr);
  engine::RefPtr<engine::TrackEntry> logo = s->getLogo()->getState()->current(0);
  ASSERT_TRUE(logo);
  EXPECT_EQ(logo->animationName(), "start");
  EXPECT_TRUE(logo->loop());

  // "active" once, then "last" looping.
  engine::Timeline* panel = s->getStartPanelTimeline();
  ASSERT_NE(panel, nullptr);
  const engine::AnimationInfo active = panel->animation("active");
  const engine::AnimationInfo last = panel->animation("last");
  h->step(5);
  EXPECT_GE(panel->currentFrame(), active.start);
  EXPECT_LE(panel->currentFrame(), active.end);
  h->step(active.end - active.start + 5);
  EXPECT_GE(panel->currentFrame(), last.start);
  h->step(2 * (last.end - last.start));
  EXPECT_TRUE(panel->isPlaying()) << "\"last\" loops";
  EXPECT_GE(panel->currentFrame(), last.start);
}

TEST_F(SplashSceneTest, FirstFrameLoadsOnTheMainThreadAndTheLoaderBuildsTheStores) {
  // A player who passed level 3 without the top level moving on (the fix raises it).
  start(Loader::Free, {}, [] {
    engine::Settings::instance().setInt("toplevel", 3);
    engine::Settings::instance().setInt(GameData::getLevelStarKey(3), 2);
  });
  ASSERT_TRUE(playToStartScreen());

  ASSERT_NE(s_SpawnManager, nullptr);
  EXPECT_EQ(s_SpawnManager, SpawnManager::peekInstance());
  EXPECT_EQ(s_SpawnManager->_preloadRuns, 1) << "once, on the main thread";
  for (CandyType t : {CandyType::Horizontal, CandyType::Vertical, CandyType::Bomb, CandyType::Plane})
    EXPECT_EQ(s_SpawnManager->getPoolSize(t), 20) << "pool " << static_cast<int>(t);
  EXPECT_EQ(s_SpawnManager->getEffectPoolSize(EffectType::DieParticle), 90);
  EXPECT_EQ(s_SpawnManager->getEffectPoolSize(EffectType::PlaneFlying), 30);
  EXPECT_EQ(s_SpawnManager->getEffectPoolSize(EffectType::BombExplode), 1);
  ASSERT_NE(CacheManager::_instance, nullptr);
  EXPECT_TRUE(CacheManager::_instance->isExistSkeletonDataInCache("hengxiao"));
  EXPECT_NE(engine::FrameCache::instance().frame("images/new/StartItem_1.png"), nullptr)
      << "the last of the nine sheets is loaded";

  pro::LevelManager* levels = s_NormalLevelManager.load();
  ASSERT_NE(levels, nullptr);
  EXPECT_EQ(levels, pro::LevelManagerFactory::get("normal"));
  EXPECT_EQ(levels->_levelCount, 100);
  ASSERT_NE(s_GameData, nullptr);
  EXPECT_EQ(s_GameData, GameData::peekInstance());
  EXPECT_EQ(s_GameData->topLevel.load(), 4);

  EXPECT_EQ(pro::SoundManager::getMusicCount(), 2);
  EXPECT_EQ(pro::SoundManager::getSoundCount(), 78);
  int preloads = 0;
  for (const engine::AudioCall& c : h->audio().calls()) preloads += c.operation == "preload";
  EXPECT_EQ(preloads, 2 + 78);
}

TEST_F(SplashSceneTest, TapsBeforeTheLoaderIsDoneOnlyPlayTheClick) {
  // Held after the sound set-up, so the click has a file to play.
  start(Loader::HeldBeforeFlag);
  h->step(3);
  ASSERT_TRUE(gate.waitEntered());
  for (int i = 0; i < 3; ++i) h->tap(playButtonPoint());
  EXPECT_EQ(clickSounds(), 3);
  EXPECT_TRUE(splash()->isPlayEnabled());
  h->step(60);
  EXPECT_NE(splash(), nullptr) << "still the splash";
  EXPECT_EQ(MergeGameScene::_instance, nullptr);
}

TEST_F(SplashSceneTest, PlayClosesTheCurtainAndChangesTheSceneOnce) {
  start(Loader::Free);
  ASSERT_TRUE(playToStartScreen());
  h->step(60);  // the panel has popped in
  const engine::Vec2 play = playButtonPoint();
  const int before = clickSounds();

  h->tap(play);
  EXPECT_EQ(clickSounds(), before + 1);
  EXPECT_FALSE(splash()->isPlayEnabled());
  // More taps while the button bounces and the curtain closes.
  h->tap(play);
  h->step(10);
  h->tap(play);

  ASSERT_TRUE(h->runUntil([&] { return mergeSceneRunning(); }, 300));
  engine::WeakPtr<engine::Scene> merge(engine::Director::instance().runningScene());
  h->step(120);
  EXPECT_EQ(engine::Director::instance().runningScene(), merge.lock().get())
      << "no second scene change";
  EXPECT_EQ(engine::Director::instance().sceneCount(), 1u) << "replaced, not pushed";
}

// Closing the window at any moment of the loading: the loader is joined before the layer and
// the stores it fills go, and nothing of the run is left behind (ASan and TSan builds).
TEST_F(SplashSceneTest, ClosingWhileLoadingIsClean) {
  enum class When { BeforeTheFirstFrame, LoaderHeldThenReleasedDuringShutdown, LoaderRunning };
  for (When when : {When::BeforeTheFirstFrame, When::LoaderHeldThenReleasedDuringShutdown,
                    When::LoaderRunning}) {
    SCOPED_TRACE(static_cast<int>(when));
    gate.reset();
    std::thread opener;
    switch (when) {
      case When::BeforeTheFirstFrame:
        start(Loader::Free);
        break;
      case When::LoaderHeldThenReleasedDuringShutdown:
        start(Loader::HeldBeforeWork);
        h->step(3);
        ASSERT_TRUE(gate.waitEntered());
        // Opened only once the main thread is already tearing down.
        opener = std::thread([this] {
          std::this_thread::sleep_for(std::chrono::milliseconds(50));
          gate.open();
        });
        break;
      case When::LoaderRunning:
        start(Loader::Free);
        h->step(2);
        break;
    }
    close(/*openGate=*/false);
    if (opener.joinable()) opener.join();

    EXPECT_EQ(s_NormalLevelManager.load(), nullptr);
    EXPECT_EQ(pro::LevelManagerFactory::get("normal"), nullptr);
    EXPECT_EQ(GameData::peekInstance(), nullptr);
    EXPECT_EQ(s_GameData, nullptr);
    EXPECT_EQ(SpawnManager::peekInstance(), nullptr);
    EXPECT_EQ(MergeGameData::peekInstance(), nullptr);
    resetProcessState();
  }
}

// Without any content the game still starts and reaches its (empty) start screen: every
// missing file is logged, nothing crashes, and the stores start from their defaults.
TEST_F(SplashSceneTest, MissingContentIsLoggedAndNothingCrashes) {
  engine::TempDir empty;
  engine::HarnessOptions o;
  o.contentRoot = empty.path();
  start(Loader::Free, o);
  ASSERT_TRUE(playToStartScreen());
  EXPECT_TRUE(h->log().contains("dialog/SplashScene.csb"));
  EXPECT_TRUE(h->log().contains("dialog/FirstScene_0.csb"));
  EXPECT_EQ(splash()->getPlayButton(), nullptr);
  EXPECT_EQ(s_NormalLevelManager.load()->_levelCount, 0);
  EXPECT_EQ(s_GameData->topLevel.load(), 1);
  h->tap(engine::Vec2(640, 150));
  h->step(120);
  EXPECT_NE(splash(), nullptr) << "no play button, so the start screen stays";
}

// Starting the loader a second time (the uncalled loadPlistFiles) would replace a running
// thread object and end the process; it is refused instead.
TEST_F(SplashSceneTest, SecondLoaderStartIsRefused) {
  start(Loader::HeldBeforeWork);
  h->step(3);
  ASSERT_TRUE(gate.waitEntered());
  splash()->loadPlistFiles();
  EXPECT_TRUE(h->log().contains("the loader has already been started"));
  gate.open();
  EXPECT_TRUE(playToStartScreen());
  splash()->loadPlistFiles();
  EXPECT_EQ(h->log().count("the loader has already been started"), 2);
}
