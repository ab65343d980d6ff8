/*
 * Builds a complete game environment for each test and takes it down again, so that no global
 * store, manager or dialog pointer reaches the next one. SetUp() gathers the engine options, lets
 * a subclass change them, and only then creates the harness that the bridge, sound and level
 * manager are set up on. play() starts a level on it, and the static helpers search the node tree
 * for what the level shows. TearDown() removes the scenes first and the engine near the end.
 */
#pragma once
// The level scene on a null-backend engine over the packaged levels: fresh player stores, a
// recording host in the bridge, the level manager "normal", and helpers that start a level
// and find the dialogs it shows.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApplication.h"
#include "app/GameData.h"
#include "app/MergeGameData.h"
#include "app/SplashScene.h"
#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "engine/platform/Files.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Widget.h"
#include "framework/GameState.h"
#include "framework/LevelManager.h"
#include "framework/SoundManager.h"
#include "host/RecordingHost.h"
#include "match/board/Level.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/GamePlayScene.h"
#include "match/scene/MatchLink.h"
#include "match/scene/TutorialManager.h"

namespace levelscene {

class LevelSceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameState::reset();
    engine::HarnessOptions o;
    o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
    o.startUnixTime = startTime();
    // Called after the defaults are filled in and before the harness is made, so an override can
    // replace any of them; later changes would have no effect.
    configure(o);
    h = std::make_unique<engine::Harness>(o);
    // Keeps the packaged resources within reach even when configure() has pointed the content root
    // elsewhere.
    engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
    RewardSeam::reset();
    NuboBridge::setHost(&host);
    NuboBridge::init();
    host.provideStandard(videoReady());
    pro::SoundManager::reset();
    pro::SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount, pro::gszSoundFilenames);
    s_NormalLevelManager.store(pro::LevelManagerFactory::create("normal", new LevelFactory(), "level/levels.txt"));
    MatchLink::instance().clear();
  }
  void TearDown() override {
    engine::Director::instance().popAllScenes();
    // The popped scenes are let go while the engine, bridge and player stores still exist.
    h->step(2);
    MatchLink::instance().clear();
    NuboBridge::shutdown();
    RewardSeam::reset();
    TutorialManager::_curDlg = nullptr;
    // The global is cleared before the factory releases its managers, so it never refers to one
    // that is gone.
    s_NormalLevelManager.store(nullptr);
    pro::LevelManagerFactory::release();
    // Deleting null does nothing, so a store that the test never created needs no check.
    delete SpawnManager::peekInstance();
    delete GameData::peekInstance();
    delete TaskManager::peekInstance();
    delete MergeGameData::peekInstance();
    pro::SoundManager::reset();
    h.reset();
    GameState::reset();
  }
  virtual int64_t startTime() const { return 1700000000; }  // a Tuesday
  virtual bool videoReady() const { return false; }
  virtual void configure(engine::HarnessOptions&) {}

  // Runs the level scene of level n as the first scene and waits until play starts.
  GamePlayScene* play(int n) {
    if (!MatchLink::prepareLevel(n)) return nullptr;
    engine::Scene* scene = GamePlayScene::createScene();
    if (!scene) return nullptr;
    engine::Director::instance().runScene(scene);
    auto* layer = dynamic_cast<GamePlayScene*>(scene->children()[0].get());
    // This failure is not fatal: the layer is returned even if the level never started, and null
    // only if the level or its scene could not be made or the first child is of another type.
    EXPECT_TRUE(h->runUntil([] { return !GameState::_isPaused; }, 900)) << "level " << n << " never started";
    return layer;
  }

  // A child of node of type T, anywhere below it.
  template <class T>
  static int countOf(engine::Node* node) {
    if (!node) return 0;
    int n = dynamic_cast<T*>(node) ? 1 : 0;
    for (const auto& child : node->children()) n += countOf<T>(child.get());
    return n;
  }
  // Searches depth first and starts with the node itself, so the first match in child order wins
  // when there are several.
  template <class T>
  static T* findOf(engine::Node* node) {
    if (!node) return nullptr;
    if (auto* t = dynamic_cast<T*>(node)) return t;
    for (const auto& child : node->children())
      if (T* t = findOf<T>(child.get())) return t;
    return nullptr;
  }
  static engine::Vec2 centreOf(engine::Node* node) {
    const engine::Size s = node->contentSize();
    return node->toWorld(engine::Vec2(s.width / 2, s.height / 2));
  }
  // Counts only calls with exactly two arguments whose second holds an int; one of another type
  // gives a null get_if and is passed over.
  int levelEvents(int event) const {
    int n = 0;
    for (const RecordingHost::Call& c : host.calls())
      if (c.method == "sendLevelLog" && c.args.size() == 2 && std::get_if<int>(&c.args[1]) &&
          *std::get_if<int>(&c.args[1]) == event) ++n;
    return n;
  }

  std::unique_ptr<engine::Harness> h;
  // The bridge is given this object's address, so it must stay in place until TearDown() shuts the
  // bridge down.
  RecordingHost host;
};

}  // namespace levelscene
