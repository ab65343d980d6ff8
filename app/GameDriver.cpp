/*
 * Plays a parsed script one command at a time and, between commands, samples which stage the
 * running scene has reached. The last stage logged is kept in gReached, so a stage that persists
 * is logged once. awaitSplashLoader and reportDraws serve repeatable runs: one waits for the
 * loader thread, the other logs a value from each random generator for comparison.
 */
#include "GameDriver.h"

#include <chrono>
#include <optional>
#include <thread>

#include "app/SplashScene.h"
#include "engine/app/Engine.h"
#include "engine/app/ScriptDriver.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "framework/ProMath.h"
#include "merge/scene/MergeGameScene.h"

namespace driver {
namespace {

enum class Milestone { None, Splash, StartScreen, MergeScene };
Milestone gReached = Milestone::None;

Milestone current() {
  engine::Scene* scene = engine::Director::instance().runningScene();
  if (!scene) return Milestone::None;
  // The instance alone is not enough: it must also sit directly in the running scene to count as
  // reached.
  if (MergeGameScene::_instance && MergeGameScene::_instance->parent() == scene)
    return Milestone::MergeScene;
  auto* splash = dynamic_cast<SplashScene*>(scene->child("SplashScene"));
  if (!splash) return Milestone::None;
  return splash->isStartScreenShown() ? Milestone::StartScreen : Milestone::Splash;
}

}  // namespace

void reportMilestones() {
  Milestone now = current();
  // None leaves gReached untouched, so a moment without a known scene does not make the same stage
  // log again.
  if (now == gReached || now == Milestone::None) return;
  gReached = now;
  switch (now) {
    case Milestone::Splash: engine::log::info("pellowick: splash loading"); break;
    case Milestone::StartScreen: engine::log::info("pellowick: start screen shown"); break;
    case Milestone::MergeScene: engine::log::info("pellowick: merge scene running"); break;
    case Milestone::None: break;
  }
}

void awaitSplashLoader() {
  engine::Scene* scene = engine::Director::instance().runningScene();
  auto* splash = scene ? dynamic_cast<SplashScene*>(scene->child("SplashScene")) : nullptr;
  if (!splash || !splash->isLoaderStarted()) return;
  // A loader that hangs must not hang the run: after the limit the frames go on as before.
  auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  // The limit is measured on the steady clock, since this loop steps no frames and a fake clock
  // would not advance here.
  while (!splash->isLoaderFinished()) {
    if (std::chrono::steady_clock::now() > until) {
      engine::log::warn("pellowick: the splash loader is still busy after 60 s; not waiting");
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void reportDraws() {
  // Each call takes a draw from both generators and so shifts what follows, which is why it
  // belongs at the end of a run.
  uint32_t engineDraw = engine::random::next();
  int gameDraw = pro::Math::rand();
  engine::log::info("pellowick: next draws %08x %08x", engineDraw, static_cast<unsigned>(gameDraw));
}

int playScript(engine::Engine& engine, const std::string& path) {
  std::optional<std::string> text = engine::Files::instance().read(path);
  // An unreadable file ends with status 2; an empty but readable one goes on to the parser.
  if (!text) {
    engine::log::error("script: cannot read %s", path.c_str());
    return 2;
  }
  engine::ScriptParseResult parsed = engine::ScriptDriver::parse(*text);
  for (const std::string& e : parsed.errors) engine::log::error("script: %s", e.c_str());
  if (!parsed.ok) return 1;
  // Logs the stage reached during launch before the first command can change it.
  reportMilestones();
  for (const engine::ScriptCommand& command : parsed.commands) {
    // Reported before the quit because the engine is stopped afterwards, and main reports draws
    // just for an engine still started.
    if (command.kind == engine::ScriptCommand::Kind::Quit) reportDraws();
    // Commands are passed singly so that milestones can be checked after each; a non-zero status
    // ends the script at once and becomes the result.
    int status = engine::ScriptDriver::play(engine, {command});
    if (status != 0) return status;
    if (!engine.isStarted()) break;  // quit
    reportMilestones();
  }
  return 0;
}

}  // namespace driver
