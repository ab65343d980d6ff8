/*
 * Brings the game up and takes it down. appNativeInit makes the application object; launch()
 * prepares the director, creates the singletons through initialize(), then starts the bridge and
 * the splash scene. The background and foreground steps touch the board and the current level only
 * if they exist. The destructor stops the bridge first and then frees the singletons, including
 * some that initialize() does not create.
 */
#include "app/GameApplication.h"

#include <utility>

#include "app/BoosterManager.h"
#include "app/DailyAchievementManager.h"
#include "app/GameData.h"
#include "app/MergeGameData.h"
#include "app/RewardManager.h"
#include "app/SplashScene.h"
#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/scene/View.h"
#include "framework/Debugger.h"
#include "framework/LevelManager.h"
#include "framework/Localization.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "framework/ThemeManager.h"
#include "match/board/Level.h"
#include "match/pieces/SpawnManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/scene/MergeGameScene.h"

MergeGameData* s_MergeGameData = nullptr;
pro::Localization* s_Localization = nullptr;
pro::ThemeManager* s_ThemeManager = nullptr;
TaskManager* s_TaskManager = nullptr;
DailyAchievementManager* s_DailyAchieveManager = nullptr;
RewardManager* s_RewardManager = nullptr;
BoosterManager* s_BoosterManager = nullptr;
pro::Debugger* s_Debugger = nullptr;
GameData* s_GameData = nullptr;
SpawnManager* s_SpawnManager = nullptr;
std::atomic<pro::LevelManager*> s_NormalLevelManager{nullptr};

namespace {

// The application object of the process, deleted at exit unless the desktop entry took it.
struct ApplicationOwner {
  std::unique_ptr<GameApplication> app;
};
ApplicationOwner gOwner;

// Takes the pointer by reference so that the global itself becomes null. Deleting null does
// nothing, so singletons that were never made need no test. T must be a complete type here, which
// is why the managers' headers are included above.
template <class T>
void deleteAndClear(T*& pointer) {
  delete pointer;
  pointer = nullptr;
}

}  // namespace

Level* currentLevel() {
  // Acquire pairs with a release store of the pointer: whoever sees it non-null also sees what was
  // written to the level manager before that store.
  pro::LevelManager* levels = s_NormalLevelManager.load(std::memory_order_acquire);
  if (!levels || !levels->_currentLevel) return nullptr;
  // The cast gives null for a current level of another class, so callers need only one null test.
  return dynamic_cast<Level*>(levels->_currentLevel);
}

GameApplication* appNativeInit(void* env) {
  (void)env;
  engine::log::info("main: appNativeInit");
  // The old object is held aside so that the owner already has the new one when the old destructor
  // runs. That destructor deletes the shared singletons; the new object has made none yet, as they
  // come with launch().
  std::unique_ptr<GameApplication> previous = std::move(gOwner.app);
  gOwner.app = std::make_unique<GameApplication>();
  previous.reset();
  return gOwner.app.get();
}

// The move leaves the owner empty: a second call returns null, and nothing is deleted at exit.
std::unique_ptr<GameApplication> takeNativeApplication() { return std::move(gOwner.app); }

engine::ContextAttributes GameApplication::contextAttributes() const {
  engine::ContextAttributes a;
  a.red = 8;
  a.green = 8;
  a.blue = 8;
  a.alpha = 8;
  a.depth = 24;
  a.stencil = 8;
  a.samples = 0;
  return a;
}

bool GameApplication::launch() {
  engine::Director& director = engine::Director::instance();
  if (!director.view()) {
    // The backends (and the phone's host) make the view first; this is the fallback.
    director.setView(engine::View::createHeadless(engine::Size(960, 450)));
  }
  director.setDesignResolution(engine::Size(1280, 720), engine::ResolutionPolicy::ExactFit);
  director.setShowStats(false);
  director.setFrameInterval(1.0f / 60);

  // Comes before the bridge and the first scene, so both find the global pointers of this step
  // set.
  initialize();
  NuboBridge::init();

  engine::Scene* splash = SplashScene::createScene();
  // A missing splash scene is only logged; launch still reports success.
  if (splash)
    director.runScene(splash);
  else
    engine::log::error("GameApplication: the splash scene could not be made");
  return true;
}

std::function<void(const char*)> GameApplication::s_initObserver;

void GameApplication::initialize() {
  auto made = [](const char* singleton) {
    // Calling an empty std::function throws, so the unset case is tested.
    if (s_initObserver) s_initObserver(singleton);
  };
  ProLib_Initialize();
  made("ProLib");
  // Must precede the daily achievements, whose load() asks this object for the new-day flag and
  // the tutorial step.
  s_MergeGameData = MergeGameData::getInstance();
  made("MergeGameData");

  s_Localization = pro::Localization::getInstance();
  s_Localization->init(pro::gLanguageCount, pro::gLanguageTypes, pro::gszLanguageFiles,
                       new pro::XmlLocalFileLoader(), "cur_lang_index");
  made("Localization");

  s_ThemeManager = pro::ThemeManager::getInstance();
  s_ThemeManager->init(0, "cur_theme");
  made("ThemeManager");

  s_TaskManager = TaskManager::getInstance();
  s_TaskManager->load();
  made("TaskManager");
  s_DailyAchieveManager = DailyAchievementManager::getInstance();
  s_DailyAchieveManager->load();
  made("DailyAchievementManager");
  s_RewardManager = RewardManager::getInstance();
  s_RewardManager->load();
  made("RewardManager");

  // Has no load step: its constructor fills the whole table.
  s_BoosterManager = BoosterManager::getInstance();
  made("BoosterManager");
  s_Debugger = pro::Debugger::getInstance();
  made("Debugger");
}

void GameApplication::enterBackground() {
  engine::Director::instance().pause();
  pro::SoundManager::pauseBgMusic();
  // A phone may end the process while it is away: this save is synced to the disk.
  if (MergeGameScene::_instance)
    if (MergeBoard* board = MergeGameScene::_instance->getBoard()) board->saveState(true);
  // Passes true where enterForeground passes false; together they keep the time away out of the
  // play time.
  if (Level* level = currentLevel()) level->set_time(static_cast<long>(engine::unixTime()), true);
  if (MergeGameScene::_instance) MergeGameScene::_instance->onEnterBackground();
}

void GameApplication::enterForeground() {
  engine::Director::instance().resume();
  pro::SoundManager::resumeBgMusic();
  // Only a new stamp: time in the background is not play time.
  if (Level* level = currentLevel()) level->set_time(static_cast<long>(engine::unixTime()), false);
  if (MergeGameScene::_instance) MergeGameScene::_instance->onEnterForeground();
}

GameApplication::~GameApplication() {
  // No reward may arrive from the host's thread while the stores go.
  NuboBridge::shutdown();

  // The factory owns the level manager, so the global is cleared below but not deleted through.
  pro::LevelManagerFactory::release();
  s_NormalLevelManager.store(nullptr, std::memory_order_release);

  // The host's top-level query may have made GameData without the loader thread.
  if (!s_GameData) s_GameData = GameData::peekInstance();
  // Goes before MergeGameData, to which its currency calls are forwarded.
  deleteAndClear(s_GameData);
  deleteAndClear(s_MergeGameData);
  deleteAndClear(s_Localization);
  deleteAndClear(s_ThemeManager);
  // The global may be unset although the object exists, so the class is asked for it, as with
  // GameData above.
  if (!s_SpawnManager) s_SpawnManager = SpawnManager::peekInstance();
  deleteAndClear(s_SpawnManager);
  deleteAndClear(s_BoosterManager);
  deleteAndClear(s_Debugger);
  deleteAndClear(s_TaskManager);
  deleteAndClear(s_RewardManager);
  deleteAndClear(s_DailyAchieveManager);
}
