#include "GameDriver.h"

#include <optional>

#include "app/SplashScene.h"
#include "engine/app/Engine.h"
#include "engine/app/ScriptDriver.h"
#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "merge/scene/MergeGameScene.h"

namespace driver {
namespace {

enum class Milestone { None, Splash, StartScreen, MergeScene };
Milestone gReached = Milestone::None;

Milestone current() {
  engine::Scene* scene = engine::Director::instance().runningScene();
  if (!scene) return Milestone::None;
  if (MergeGameScene::_instance && MergeGameScene::_instance->parent() == scene)
    return Milestone::MergeScene;
  auto* splash = dynamic_cast<SplashScene*>(scene->child("SplashScene"));
  if (!splash) return Milestone::None;
  return splash->isStartScreenShown() ? Milestone::StartScreen : Milestone::Splash;
}

}  // namespace

void reportMilestones() {
  Milestone now = current();
  if (now == gReached || now == Milestone::None) return;
  gReached = now;
  switch (now) {
    case Milestone::Splash: engine::log::info("pellowick: splash loading"); break;
    case Milestone::StartScreen: engine::log::info("pellowick: start screen shown"); break;
    case Milestone::MergeScene: engine::log::info("pellowick: merge scene running"); break;
    case Milestone::None: break;
  }
}

int playScript(engine::Engine& engine, const std::string& path) {
  std::optional<std::string> text = engine::Files::instance().read(path);
  if (!text) {
    engine::log::error("script: cannot read %s", path.c_str());
    return 2;
  }
  engine::ScriptParseResult parsed = engine::ScriptDriver::parse(*text);
  for (const std::string& e : parsed.errors) engine::log::error("script: %s", e.c_str());
  if (!parsed.ok) return 1;
  reportMilestones();
  for (const engine::ScriptCommand& command : parsed.commands) {
    int status = engine::ScriptDriver::play(engine, {command});
    if (status != 0) return status;
    if (!engine.isStarted()) break;  // quit
    reportMilestones();
  }
  return 0;
}

}  // namespace driver
