#pragma once
// The game's single application object: sets up the view, creates the long-lived singletons
// in their fixed order, starts the host bridge and the splash scene, forwards background and
// foreground, and deletes every singleton at the end.
#include <atomic>
#include <functional>
#include <memory>

#include "engine/app/Application.h"

class BoosterManager;
class DailyAchievementManager;
class GameData;
class MergeGameData;
class RewardManager;
class SpawnManager;
class TaskManager;
namespace pro {
class Debugger;
class LevelManager;
class Localization;
class ThemeManager;
}  // namespace pro

// Owned by the application object; null until set.
extern MergeGameData* s_MergeGameData;
extern pro::Localization* s_Localization;
extern pro::ThemeManager* s_ThemeManager;
extern TaskManager* s_TaskManager;
extern DailyAchievementManager* s_DailyAchieveManager;
extern RewardManager* s_RewardManager;
extern BoosterManager* s_BoosterManager;
extern pro::Debugger* s_Debugger;
// Set by the splash loader thread before it publishes its flag; read after the flag.
extern GameData* s_GameData;
// Set by the splash scene's first frame.
extern SpawnManager* s_SpawnManager;
// The level manager "normal", owned by pro::LevelManagerFactory. Written once by the loader
// thread; the background and foreground steps may run before that, so it is atomic.
extern std::atomic<pro::LevelManager*> s_NormalLevelManager;
class Level;
// The current level of the normal level manager, once the loader thread has published it;
// null before, or when none is current.
Level* currentLevel();

class GameApplication : public engine::Application {
 public:
  GameApplication() = default;
  ~GameApplication() override;

  bool launch() override;
  void enterBackground() override;
  void enterForeground() override;
  engine::ContextAttributes contextAttributes() const override;

  // The singleton step of launch.
  void initialize();

  // Told the name of each singleton as initialize() finishes making (and loading) it; the
  // order matters, as later loads read the stores made before them. Unset in the game.
  static std::function<void(const char* singleton)> s_initObserver;
};

// The native entry: one debug line, then a new application object in the static owner (an
// object already there is deleted after the new one is stored). The owner deletes the
// object at process exit unless it was taken.
GameApplication* appNativeInit(void* env);
// Hands the owner's object to the caller (the desktop entry gives it to the engine, which
// destroys it at its place in the shutdown order, before the settings store closes).
std::unique_ptr<GameApplication> takeNativeApplication();
