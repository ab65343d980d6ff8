#pragma once
// A play layer over a level drawn as ASCII boards, on a null-backend engine with the bare
// scene, and a recording stand-in for the board's steps, for the board and layer tests.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/testing/Harness.h"
#include "match/LevelJson.h"
#include "match/board/Board.h"
#include "match/board/IBoardSteps.h"
#include "match/board/Level.h"
#include "match/scene/BareMatchScene.h"
#include "match/scene/MatchGameLayer.h"

namespace layertest {

// Answers as told and records every step called, by name, in order.
class RecordingSteps : public IBoardSteps {
 public:
  explicit RecordingSteps(IMatchBoard* board) : board(board) {}

  IMatchBoard* getMatchBoard() override { return board; }
  int getBusyCount() const override { return busy; }
  bool explodeCandies() override { return note("explode", explode); }
  bool dropCandies() override { return note("drop", drop); }
  bool onUpdate(float) override { return note("update", update); }
  bool checkQuiet() const override {
    calls.push_back("quiet");
    return quiet;
  }
  bool onQuiet() override { return note("onQuiet", false); }
  bool hasNoTarget() override { return note("hasNoTarget", false); }
  void onFirstTurnStart() override { note("firstTurn", false); }
  void onBeforeNewTurn() override { note("beforeNewTurn", false); }
  void onNewTurnStart() override { note("newTurnStart", false); }
  void applyStartItems(float, Callback onDone) override {
    note("startItems", false);
    if (onDone) onDone();
  }
  void onBeforeChange() override { note("beforeChange", false); }
  void onAfterChange() override { note("afterChange", false); }
  bool checkAndGetHints() override { return note("hints", true); }
  void showHints() override { note("showHints", false); }
  void showGravityMap() override { note("gravityMap", false); }
  void showReflect() override { note("reflect", false); }
  void shakeCandies(bool, Callback) override { note("shake", false); }
  int canSwapCandies(const pro::IntVec2&, pro::Direction, CandySprite**, bool, bool, int*) override {
    note("canSwap", false);
    return swapResult;
  }
  int checkTutorial(int result, CandySprite*, CandySprite*) override { return result; }
  void playSwapAnimation(CandySprite*, CandySprite*, Callback onEnd) override {
    note("swap", false);
    if (onEnd) onEnd();
  }
  void playNoSwapAnimation(CandySprite*, CandySprite*, Callback onEnd) override {
    note("noSwap", false);
    if (onEnd) onEnd();
  }
  void registerSingleSelection(CandySprite*, Callback) override { note("single", false); }
  void onAfterUserAction() override { note("afterAction", false); }
  bool useBooster(int, CandySprite*, CandySprite*, Callback) override { return note("booster", true); }
  int checkBoosterHint() override { return 0; }

  bool called(const std::string& name) const {
    for (const std::string& c : calls)
      if (c == name) return true;
    return false;
  }
  std::string joined() const {
    std::string s;
    for (const std::string& c : calls) s += (s.empty() ? "" : " ") + c;
    return s;
  }

  IMatchBoard* board;
  int busy = 0;
  bool explode = false, drop = false, update = false, quiet = true;
  int swapResult = 1;
  mutable std::vector<std::string> calls;

 private:
  bool note(const char* name, bool answer) {
    calls.push_back(name);
    return answer;
  }
};

class LayerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Builds the layer over the boards (not on screen, so nothing runs by itself). False when
  // the layer refused the level.
  bool build(const std::vector<BoardDraft>& boards, const std::string& extra = "");
  // Builds and enables board 0, so entries have their sources: gravity can run.
  void buildPlaying(const std::vector<BoardDraft>& boards);
  Board* board() const { return layer->_boards[0]; }

  std::unique_ptr<engine::Harness> h;
  std::unique_ptr<Level> level;
  // Made after the engine, as its HUD node needs one.
  std::unique_ptr<BareMatchScene> scene;
  engine::RefPtr<MatchGameLayer> layer;
};

}  // namespace layertest
