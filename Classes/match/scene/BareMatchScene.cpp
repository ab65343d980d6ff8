/*
 * Answers a level's requests to its scene with the least that works: popups go straight to _hud,
 * most other requests are only counted, and icon positions are fixed numbers. Once bindHud
 * succeeds, _hudBound switches the position queries to the real target bar, and changes in the
 * level or in the booster counts reach the labels through listeners set there. The destructor
 * reads the same flag to decide whether there is anything to unhook.
 */
#include "match/scene/BareMatchScene.h"

#include <string>

#include "app/GameData.h"
#include "engine/scenefile/SceneFile.h"
#include "engine/ui/Widget.h"
#include "framework/GameState.h"
#include "framework/Popup.h"
#include "match/board/Level.h"

// GameData's listeners hold raw pointers into _boosterItems, so their slots are emptied before the
// array goes away.
BareMatchScene::~BareMatchScene() {
  if (!_hudBound) return;
  if (GameData* data = GameData::peekInstance())
    for (const BoosterItem& item : _boosterItems) {
      const int t = static_cast<int>(item._type);
      if (t > 0 && t < gBoosterTypeCount) data->boosterListeners[t] = nullptr;
    }
}

bool BareMatchScene::bindHud(Level* level) {
  engine::RefPtr<engine::Node> file(engine::SceneFile::load("dialog/GameScene.csb"));
  engine::Node* top = file ? file->child("top_bar") : nullptr;
  if (!top) return false;
  // The bars leave the file's root for the scene, as the level scene moves them out.
  for (const char* name : {"top_bar", "bottom_bar", "btn_skip"}) {
    // The RefPtr keeps the node alive between removeFromParent and addChild, when no parent holds
    // it.
    engine::RefPtr<engine::Node> node(file->child(name));
    if (!node) continue;
    node->removeFromParent(false);
    _bars->addChild(node.get(), 3);
  }
  // top was looked up before the move and is still good, because _bars now holds that node.
  _targetBar.initWithLevel(level, top);
  if (engine::Node* skip = _bars->child("btn_skip")) {
    skip->setVisible(false);
    if (auto* button = dynamic_cast<engine::ui::Widget*>(skip))
      button->onClick([this](engine::Ref*) {
        if (_onSkip) _onSkip();
      });
  }
  engine::Node* bottom = _bars->child("bottom_bar");
  GameData* data = GameData::getInstance();
  for (int i = 0; i < 4; ++i) {
    engine::Node* node = bottom ? bottom->child("booster" + std::to_string(i + 1)) : nullptr;
    const BoosterType type = BoosterManager::getInstance()->getInGameItemType(i);
    _boosterItems[i].initWithType(type, node);
    // The listener keeps this address, not the index; it stays valid because the items are a
    // member array that never moves.
    BoosterItem* item = &_boosterItems[i];
    data->boosterListeners[static_cast<int>(type)] = [item] { item->refresh(); };
  }
  _hudBound = true;
  TargetBar* bar = &_targetBar;
  level->_targetListener = [bar](int index, int remaining) { bar->updateTarget(index, remaining); };
  level->_scoreListener = [bar](int score) { bar->updateScore(score); };
  level->_remainListener = [bar](int) { bar->updateMoveTime(); };
  return true;
}

void BareMatchScene::showPopup(pro::Popup* popup, int) {
  if (popup) popup->show(_hud.get(), 100);
}

void BareMatchScene::showLevelGoal(Level*, std::function<void()> onClosed) {
  ++_goalsShown;
  // Runs before showLevelGoal returns, so the caller must be ready for the callback at once.
  if (onClosed) onClosed();
}

bool BareMatchScene::getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const {
  if (_hudBound) return _targetBar.getTargetIcon(index, worldPosition, size);
  if (index < 0 || index >= 4) return false;
  // A column with 90 between icons: index 0 sits at y 620, index 3 at 350.
  worldPosition = engine::Vec2(1180, 620 - 90.0f * index);
  size = engine::Size(60, 60);
  return true;
}

engine::Vec2 BareMatchScene::getMovesWorldPos() const {
  if (_hudBound && _targetBar._moveLabel) {
    const engine::Size s = _targetBar._moveLabel->contentSize();
    return _targetBar._moveLabel->toWorld(engine::Vec2(s.width / 2, s.height / 2));
  }
  return engine::Vec2(100, 620);
}

void BareMatchScene::onGameFailed() {
  ++_failed;
  // As the level scene does while it offers a continue: play stops.
  GameState::_isPaused = true;
}

void BareMatchScene::hideBottomBar() {
  if (engine::Node* bottom = _bars->child("bottom_bar")) bottom->setVisible(false);
}

void BareMatchScene::onStartBonusTime() {
  ++_bonusStarts;
  if (engine::Node* skip = _bars->child("btn_skip")) skip->setVisible(true);
  hideBottomBar();
}
