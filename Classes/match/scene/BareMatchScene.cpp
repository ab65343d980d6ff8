#include "match/scene/BareMatchScene.h"

#include "framework/Popup.h"

void BareMatchScene::showPopup(pro::Popup* popup, int) {
  if (popup) popup->show(_hud.get(), 100);
}

void BareMatchScene::showLevelGoal(Level*, std::function<void()> onClosed) {
  ++_goalsShown;
  if (onClosed) onClosed();
}

bool BareMatchScene::getTargetIcon(int index, engine::Vec2& worldPosition, engine::Size& size) const {
  if (index < 0 || index >= 4) return false;
  worldPosition = engine::Vec2(1180, 620 - 90.0f * index);
  size = engine::Size(60, 60);
  return true;
}
