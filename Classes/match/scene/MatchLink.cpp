/*
 * Gates the ways into a match level and carries results back out. Both openLevelStart and
 * startMatchLevel go through prepareLevel, which selects the level in the level manager and
 * refuses one that cannot be played; the scene is then created without a level argument. The other
 * half is a small mailbox in the single instance: reward picks and two flags wait there until a
 * take method reads and clears them.
 */
#include "match/scene/MatchLink.h"

#include "app/GameApplication.h"
#include "engine/scene/Director.h"
#include "engine/base/Log.h"
#include "engine/scene/Scene.h"
#include "framework/LevelManager.h"
#include "framework/LoadingScreen.h"
#include "framework/SoundManager.h"
#include "match/board/Level.h"
#include "match/scene/GamePlayScene.h"
#include "match/scene/OpenLevelDialog.h"
#include "merge/scene/MergeGameScene.h"

MatchLink& MatchLink::instance() {
  static MatchLink link;
  return link;
}

Level* MatchLink::prepareLevel(int level) {
  // The acquire load makes what a releasing thread wrote before it published the pointer visible
  // here. A null manager is treated like an unknown level.
  pro::LevelManager* levels = s_NormalLevelManager.load(std::memory_order_acquire);
  if (!levels || !levels->setCurrentLevel(level)) {
    engine::log::warn("level %d: no such level, nothing opens", level);
    return nullptr;
  }
  // A file that failed to read still makes a current level, one that cannot be played.
  Level* current = currentLevel();
  // The selection has already happened when this test fails, so a null result can still leave a
  // different current level behind.
  if (!current || !current->isPlayable()) {
    engine::log::warn("level %d: its file did not read, nothing opens", level);
    return nullptr;
  }
  return current;
}

bool MatchLink::openLevelStart(engine::Node* parent, int level, std::function<void()> onPlay) {
  // The name doubles as the lock against a second dialog. It is tested before prepareLevel so that
  // a repeated tap does not touch the current level.
  if (!parent || parent->child(kLevelStartName)) return false;
  Level* current = prepareLevel(level);
  if (!current) return false;
  OpenLevelDialog* dialog = OpenLevelDialog::createWithLevel(current);
  if (!dialog) return false;
  dialog->setName(kLevelStartName);
  dialog->setOnPlayListener(std::move(onPlay));
  dialog->show(parent, kLevelStartZ);
  pro::SoundManager::playEffectSound(pro::SoundId::MissionPop);
  return true;
}

bool MatchLink::startMatchLevel(int level, LoadingScreen* curtain) {
  if (!prepareLevel(level)) return false;
  // Captures nothing, so the curtain may run it after this call has returned.
  auto push = [] {
    if (engine::Scene* scene = GamePlayScene::createScene()) engine::Director::instance().pushScene(scene);
  };
  if (curtain) {
    curtain->reset();
    curtain->close(push);
  } else {
    push();
  }
  // Records the leave time once: an earlier one stands.
  if (MergeGameScene::_instance) MergeGameScene::_instance->onEnterBackground();
  // True says that the level can be played, not that its scene is up: the push may still wait for
  // the curtain, and a null scene pushes nothing.
  return true;
}

void MatchLink::notifySelectedItems(const pro::List<MergeKind>& list) {
  for (const MergeKind& kind : list) _pendingRewards.add(kind);
}

void MatchLink::takePendingRewards(pro::List<MergeKind>& out) {
  // Appends, so whatever out held before stays in front of the picks.
  for (const MergeKind& kind : _pendingRewards) out.add(kind);
  _pendingRewards.clear();
}

bool MatchLink::takeSkipRatePrompt() {
  const bool skip = _skipRatePrompt;
  _skipRatePrompt = false;
  return skip;
}

bool MatchLink::takeLevelEnded() {
  const bool ended = _levelEnded;
  _levelEnded = false;
  return ended;
}

void MatchLink::clear() {
  _pendingRewards.clear();
  _skipRatePrompt = false;
  _levelEnded = false;
}
