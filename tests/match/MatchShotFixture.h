#pragma once
// Levels opened by the play layer in a bare scene on the offscreen engine, for the tests that
// look at frames. The frames are kept in PW_SHOT_DIR when that folder is given.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>

#include "app/GameData.h"
#include "engine/gl/GlTestKit.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/BuildPaths.h"
#include "framework/GameState.h"
#include "framework/MatchConstants.h"
#include "match/board/Board.h"
#include "match/board/Cell.h"
#include "match/board/Level.h"
#include "match/pieces/CandySprite.h"
#include "match/pieces/SpawnManager.h"
#include "match/scene/BareMatchScene.h"
#include "match/scene/MatchGameLayer.h"

namespace shottest {

inline bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

inline int brightness(engine::Rgba p) { return p.r + p.g + p.b; }

// Pixels of the square around (x, y) (image rows run top down) that differ clearly.
inline int patchDifference(const engine::Image& a, const engine::Image& b, int x, int y, int half) {
  int n = 0;
  for (int dy = -half; dy < half; ++dy)
    for (int dx = -half; dx < half; ++dx) {
      const engine::Rgba p = a.pixel(x + dx, y + dy), q = b.pixel(x + dx, y + dy);
      if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 60) ++n;
    }
  return n;
}

class MatchLayerShot : public ::testing::Test {
 protected:
  // shot() saves frames as shotPrefix + name; with freshGameData each test begins and ends
  // without game data.
  explicit MatchLayerShot(std::string shotPrefix = "match_", bool freshGameData = false)
      : shotPrefix_(std::move(shotPrefix)), freshGameData_(freshGameData) {}

  void SetUp() override {
    content = engine::builtContentDir();
    if (!isDir(content + "images")) GTEST_SKIP() << "no built content at " << content;
    REQUIRE_GL();
    engine::HarnessOptions o;
    o.backend = engine::Backend::Offscreen;
    o.contentRoot = content;
    h = std::make_unique<engine::Harness>(o);
    scene = std::make_unique<BareMatchScene>();
    engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
    for (const char* sheet : {"images/plist/img_candy.plist", "images/plist/img_effect.plist",
                              "images/plist/img_tex_map.plist"})
      ASSERT_TRUE(engine::FrameCache::instance().addSheet(sheet)) << sheet;
    GameState::reset();
    if (freshGameData_) delete GameData::peekInstance();
  }
  void TearDown() override {
    if (layer) layer->removeFromParent();
    layer = nullptr;
    if (h) h->step();
    delete SpawnManager::peekInstance();
    level.reset();
    scene.reset();
    h.reset();
    GameState::reset();
    if (freshGameData_) delete GameData::peekInstance();
  }

  // Opens the level as the level scene would and runs frames until it is being played.
  void open(int number) {
    level = std::make_unique<Level>();
    rapidjson::Value none;
    ASSERT_TRUE(level->init(number, none)) << number;
    start();
  }
  // The same for a level given as text.
  void openText(const std::string& text) {
    level = std::make_unique<Level>();
    level->initFromText(1, text.data(), text.size());
    start();
  }
  void start() {
    begin(false);
    if (!HasFatalFailure()) untilPlaying();
  }

  // As open, with the level screen's bars bound to the level, so the target bar counts.
  void openWithBars(int number) {
    level = std::make_unique<Level>();
    rapidjson::Value none;
    ASSERT_TRUE(level->init(number, none)) << number;
    addBarSheets();
    if (HasFatalFailure()) return;
    begin(true);
    if (!HasFatalFailure()) untilPlaying();
  }

  // The pictures of the level screen's bars.
  void addBarSheets() {
    for (const char* sheet : {"images/plist/img_target.plist", "images/plist/img_atlas2.plist",
                              "images/plist/img_UI.plist"})
      ASSERT_TRUE(engine::FrameCache::instance().addSheet(sheet)) << sheet;
  }
  // Shows the play layer of level under the HUD (and the bars, bound to the level, when
  // withBars) and starts the level, running frames until its start is done.
  void begin(bool withBars) {
    if (withBars) ASSERT_TRUE(scene->bindHud(level.get()));
    layer = MatchGameLayer::create(level.get(), scene.get());
    ASSERT_NE(layer.get(), nullptr);
    layer->setPosition(gMatchCenterPos);
    engine::Scene* s = h->show(layer.get());
    if (withBars) s->addChild(scene->_bars.get(), 3);
    s->addChild(scene->_hud.get(), withBars ? 5 : 1);
    bool started = false;
    layer->startLevel([&started] { started = true; });
    ASSERT_TRUE(h->runUntil([&] { return started; }, 60 * 20));
  }
  // Then runs frames until the level is being played.
  void untilPlaying() {
    // Start items take 0.3 s and their spawn effect before play begins.
    ASSERT_TRUE(h->runUntil([&] { return layer->_playState == MatchGameLayer::Playing; }, 60 * 3));
    h->advance(1.0);  // the pieces' own spawn animations
  }

  // Saves the frame on screen as shotPrefix + name.
  void shot(const std::string& name) {
    engine::Image image = h->screenshot();
    ASSERT_FALSE(image.empty());
    gltest::saveShot(image, shotPrefix_ + name);
  }

  // The screen pixel (image rows top down) of a cell's centre.
  std::pair<int, int> pixelOf(Board* b, int r, int c) {
    const engine::Vec2 p = layer->getCellWorldPos(b, {r, c});
    return {static_cast<int>(p.x), 720 - static_cast<int>(p.y)};
  }

  std::string content;
  std::unique_ptr<engine::Harness> h;
  std::unique_ptr<Level> level;
  // Made after the engine, as its HUD node needs one.
  std::unique_ptr<BareMatchScene> scene;
  engine::RefPtr<MatchGameLayer> layer;

 private:
  std::string shotPrefix_;
  bool freshGameData_;
};

// The same without game data around the tests, the bars' pictures loaded up front.
class MatchBarsShot : public MatchLayerShot {
 protected:
  explicit MatchBarsShot(std::string shotPrefix) : MatchLayerShot(std::move(shotPrefix), true) {}
  void SetUp() override {
    MatchLayerShot::SetUp();
    if (!IsSkipped() && !HasFatalFailure()) addBarSheets();
  }
};

}  // namespace shottest
