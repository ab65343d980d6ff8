/*
 * Builds a play layer from ASCII boards turned into level text, and takes it down again. SetUp
 * creates the engine before the scene; build() creates the level before the layer, which is given
 * a plain pointer to it; buildPlaying() also shows the layer and enables board 0.
 */
#include "match/MatchLayerFixture.h"

#include "engine/platform/Files.h"
#include "framework/GameState.h"
#include "match/pieces/SpawnManager.h"

namespace layertest {

void LayerTest::SetUp() {
  GameState::reset();
  h = std::make_unique<engine::Harness>();
  scene = std::make_unique<BareMatchScene>();
  engine::Files::instance().addSearchPath(PW_RESOURCES_DIR);
}

bool LayerTest::build(const std::vector<BoardDraft>& boards, const std::string& extra) {
  LevelDraft draft;
  draft.boards = boardsJson(boards);
  draft.extra = extra;
  level = std::make_unique<Level>();
  const std::string text = levelJson(draft);
  level->initFromText(1, text.data(), text.size());
  layer = MatchGameLayer::create(level.get(), scene.get());
  return layer != nullptr;
}

void LayerTest::buildPlaying(const std::vector<BoardDraft>& boards) {
  ASSERT_TRUE(build(boards));
  h->show(layer.get());
  layer->unscheduleUpdate();  // the tests drive the board themselves
  layer->setCurBoard(board(), 0);
  layer->enableBoard(board(), true);
}

void LayerTest::TearDown() {
  // The layer goes first, while the level, scene and engine it was built on still exist.
  if (layer) layer->removeFromParent();
  layer = nullptr;
  h->step();
  delete SpawnManager::peekInstance();
  level.reset();
  scene.reset();
  h.reset();
  GameState::reset();
}

}  // namespace layertest
