#pragma once
// The island board on a null engine, built from a small map fixture (open sea with the few
// land cells a test names), with items that record what the board asks of them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "framework/ScaledLayer.h"
#include "merge/board/MergeBoard.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/items/MergeItem.h"

namespace mergetest {

// A map template: all open sea until cells are set.
struct MapFixture {
  std::unique_ptr<MergeBoardInfo> info = std::make_unique<MergeBoardInfo>();

  MapFixture() {
    for (auto& row : info->cells)
      for (MergeCellInfo& c : row) c = MergeCellInfo(false, 0, 0, true, 0);
  }
  MapFixture& land(int r, int c, int region, bool activated = true, int cloud = 0) {
    info->cells[r][c] = MergeCellInfo(true, region, cloud, activated, 0);
    return *this;
  }
  MapFixture& water(int r, int c, int picture) {
    info->cells[r][c] = MergeCellInfo(false, 0, 0, true, picture);
    return *this;
  }
  MapFixture& item(int r, int c, const MergeKind& k) {
    info->items[r][c] = MergeItemInfo(k);
    return *this;
  }
  // A castle master and its three parts, as the map writes them.
  MapFixture& castle(int r, int c, int chain) {
    const int level = getCastleLevel(chain);
    item(r, c, MergeKind(MergeItemType::House, chain, level));
    pro::List<pro::IntVec2> parts;
    MergeGrid<MergeCell, MergeItem>::getBigSlavePositions(pro::IntVec2(r, c), parts);
    for (int k = 0; k < parts.count; ++k)
      item(parts[k].x, parts[k].y, MergeKind(MergeItemType::House, chain, level, gCastlePartExtra + k));
    return *this;
  }

  // The JSON of "merge/map.txt".
  std::string toJson() const {
    std::ostringstream out;
    out << "{\"map\":[";
    for (int r = 0; r < gMergeRowCount; ++r) {
      out << (r ? ",[" : "[");
      for (int c = 0; c < gMergeColCount; ++c) out << (c ? "," : "") << info->cells[r][c].getNumber();
      out << "]";
    }
    out << "],\"layout\":[";
    for (int r = 0; r < gMergeRowCount; ++r) {
      out << (r ? ",[" : "[");
      for (int c = 0; c < gMergeColCount; ++c) out << (c ? "," : "") << info->items[r][c].getNumber();
      out << "]";
    }
    out << "]}";
    return out.str();
  }
};

// What the board did to one item.
struct ItemCalls {
  MergeKind kind;
  int starts = 0;
  int clicks = 0;
  std::vector<float> updates;
};

class RecordingItem : public MergeItem {
 public:
  bool onUpdate(float dt) override {
    calls->updates.push_back(dt);
    return changes;
  }
  void onStartLife() override {
    ++calls->starts;
    MergeItem::onStartLife();
  }
  bool onClick() override {
    ++calls->clicks;
    return false;
  }
  bool isMergable() const override { return mergable; }
  bool isMovable() const override { return movable; }
  std::shared_ptr<ItemCalls> calls = std::make_shared<ItemCalls>();
  bool changes = false;
  bool mergable = false;
  bool movable = false;
};

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}
inline bool fileExists(const std::string& path) { return std::ifstream(path).good(); }
inline void writeFile(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class BoardTest : public ::testing::Test {
 protected:
  BoardTest() : h(options()) {
    dropStores();
    pro::ScaledLayer::resetValues();
    MergeBoard::_itemMaker = [this](const MergeKind& k) -> MergeItem* {
      // Castles, bubbles and glasses keep their own classes.
      if (isCastleKind(k) || k.type == MergeItemType::Bubble || k.type == MergeItemType::Glass)
        return nullptr;
      auto* item = engine::create<RecordingItem>();
      if (!item) return nullptr;
      item->calls->kind = k;
      made.push_back(item->calls);
      return item;
    };
  }
  ~BoardTest() override {
    MergeBoard::_itemMaker = nullptr;
    board.reset();
    h.step();  // the release pool lets the board go
    dropStores();
  }

  static engine::HarnessOptions options() {
    engine::HarnessOptions o;
    o.contentRoot = std::string(PW_RESOURCES_DIR) + "/";
    return o;
  }
  static void dropStores() {
    delete TaskManager::peekInstance();
    delete MergeGameData::peekInstance();
  }

  // Tutorial past its start, so the saved state is read.
  void pastTutorial() {
    MergeGameData::getInstance()->tutorialStep = TutorialStep::Done;
    MergeGameData::getInstance()->firstTutorialEnded = true;
  }

  // Builds the board from the map and shows it, as the scene does.
  MergeBoard* build(const MapFixture& map) {
    MergeGameData::getInstance();
    board = engine::RefPtr<MergeBoard>(MergeBoard::create());
    board->initWithInfo(*map.info, nullptr);
    h.show(board.get());
    return board.get();
  }

  std::string statePath() const { return h.writablePath() + "state.json"; }

  // The calls of the item first made with that type, chain and level.
  std::shared_ptr<ItemCalls> callsOf(const MergeKind& k) const {
    for (const auto& c : made)
      if (c->kind.isSameKind(k) && c->kind.extra == k.extra) return c;
    return nullptr;
  }

  engine::Harness h;
  engine::RefPtr<MergeBoard> board;
  std::vector<std::shared_ptr<ItemCalls>> made;
};

}  // namespace mergetest
