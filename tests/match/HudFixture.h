#pragma once
// The level screen's bars from the committed "dialog/GameScene.csb" on a null-backend
// engine, with a fixture level and a fresh player store, for the bar and button tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameData.h"
#include "engine/platform/Files.h"
#include "engine/scene/Scene.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/sprites/FrameCache.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "framework/SoundManager.h"
#include "match/LevelJson.h"
#include "match/board/Level.h"

namespace hudtest {

inline std::string textOf(engine::Node* node) {
  auto* t = dynamic_cast<engine::ui::Text*>(node);
  return t ? t->string() : "<no text>";
}

class HudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::HarnessOptions o;
    o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
    h = std::make_unique<engine::Harness>(o);
    delete GameData::peekInstance();
    pro::SoundManager::reset();
    pro::SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount, pro::gszSoundFilenames);
    for (const char* sheet : {"images/plist/img_target.plist", "images/plist/img_atlas2.plist"})
      ASSERT_TRUE(engine::FrameCache::instance().addSheet(sheet)) << sheet;
  }
  void TearDown() override {
    root = nullptr;
    h->step();
    delete GameData::peekInstance();
    pro::SoundManager::reset();
    level.reset();
    h.reset();
  }

  // A level of the given targets (JSON) and the star scores 1000, 2000, 3000.
  void makeLevel(const std::string& targets, const std::string& scores = "[1000,2000,3000]") {
    LevelDraft draft;
    draft.targets = targets;
    draft.scores = scores;
    level = std::make_unique<Level>();
    const std::string text = levelJson(draft);
    ASSERT_TRUE(level->initFromText(7, text.data(), text.size()));
  }
  // A fresh tree of the scene file, on screen.
  engine::Node* loadScreen() {
    root = engine::SceneFile::load("dialog/GameScene.csb");
    EXPECT_NE(root.get(), nullptr);
    if (root) h->show(root.get());
    return root.get();
  }
  static std::string targets(int n) {
    const char* one[] = {R"({"target":3,"count":12})", R"({"target":16,"count":2})",
                         R"({"target":31,"count":30})", R"({"target":7,"count":5})"};
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + std::string(one[i]);
    return s + "]";
  }

  std::unique_ptr<engine::Harness> h;
  std::unique_ptr<Level> level;
  engine::RefPtr<engine::Node> root;
};

}  // namespace hudtest
