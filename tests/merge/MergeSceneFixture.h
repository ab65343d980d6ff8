#pragma once
// The merge scene on a small island: an engine whose content is the island map given, the
// HUD's scene file and the tutorial arrow, with recording items on the board. The leave time
// and the stores start empty for each test.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "MergeBoardFixture.h"
#include "app/DailyAchievementManager.h"
#include "app/GameData.h"
#include "app/RewardManager.h"
#include "engine/testing/TempDir.h"
#include "framework/Popup.h"
#include "merge/scene/MergeGameScene.h"

namespace mergetest {

class SceneTest : public ::testing::Test {
 protected:
  ~SceneTest() override {
    MergeBoard::_itemMaker = nullptr;
    MergeGameScene::_dialogMaker = nullptr;
    if (h) {
      h->show(nullptr);  // the merge scene goes
      h->step();
    }
    dropStores();
    h.reset();
    pro::ScaledLayer::resetValues();
    MergeGameScene::setLeaveTime(0);
  }

  static void dropStores() {
    delete TaskManager::peekInstance();
    delete MergeGameData::peekInstance();
    delete RewardManager::peekInstance();
    delete DailyAchievementManager::peekInstance();
    delete GameData::peekInstance();  // its top level decides the rate prompt on entering
  }

  // An engine whose content is this island map, the HUD and the arrow.
  void start(const std::string& mapText) {
    for (const char* dir : {"merge", "merge/scene", "merge/effects"})
      ::mkdir((content.path() + dir).c_str(), 0700);
    writeFile(content.path() + "merge/map.txt", mapText);
    for (const char* file : {"merge/scene/GameScene.csb", "merge/effects/arrow.csb"})
      writeFile(content.path() + file, readFile(std::string(PW_RESOURCES_DIR) + "/" + file));
    engine::HarnessOptions o;
    o.contentRoot = content.path();
    h = std::make_unique<engine::Harness>(o);
    dropStores();
    pro::ScaledLayer::resetValues();
    MergeGameScene::setLeaveTime(0);
    MergeBoard::_itemMaker = [this](const MergeKind& k) -> MergeItem* {
      if (isCastleKind(k)) return nullptr;  // castles keep their own class
      auto* item = engine::create<RecordingItem>();
      item->calls->kind = k;
      made.push_back(item->calls);
      return item;
    };
  }

  MergeGameScene* showScene() {
    MergeGameScene* layer = MergeGameScene::create();
    h->show(layer);
    return layer;
  }
  std::string statePath() const { return h->writablePath() + "state.json"; }
  std::shared_ptr<ItemCalls> callsOf(const MergeKind& k) const {
    for (const auto& c : made)
      if (c->kind == k) return c;
    return nullptr;
  }

  engine::TempDir content;  // before the harness, which reads from it
  std::unique_ptr<engine::Harness> h;
  std::vector<std::shared_ptr<ItemCalls>> made;
};

inline MapFixture smallIsland() {
  MapFixture map;
  for (int r = 20; r < 26; ++r)
    for (int c = 10; c < 16; ++c) map.land(r, c, 1, r != 25);
  map.item(21, 11, MergeKind(MergeItemType::Gold, 0, 1))
      .item(25, 12, MergeKind(MergeItemType::Diamond, 0, 1));
  return map;
}

}  // namespace mergetest
