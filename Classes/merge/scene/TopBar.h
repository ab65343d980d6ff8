#pragma once
// The HUD's top bar: crown level with its experience bar, energy against the refill cap with
// its countdown, gold and diamonds with their shop shortcuts, and the fly-ins' targets. Shows
// what the merge store's listeners report; hidden during the tutorial.
#include "merge/scene/HudBar.h"

namespace engine {
namespace ui {
class LoadingBar;
}
}  // namespace engine

class TopBar : public HudBar {
 public:
  static constexpr int kEnergyCap = 80;

  bool initWithScene(engine::Node* bar, MergeGameScene* scene);
  void refresh();
  // The refill countdown label: mm:ss below an hour.
  void updatePowerBonus(int seconds);
  // Shows or hides the refill countdown.
  void setPowerBonusShown(bool shown);
  // Drops the listeners this bar put on the store.
  void detach();

  engine::Vec2 getExpPosition() const;
  engine::Vec2 getGoldPosition() const;
  engine::Vec2 getDiamondPosition() const;
  engine::Vec2 getPowerPosition() const;
  engine::Vec2 getPowerPlusPosition() const { return worldOf(_powerPlus); }

  engine::ui::Text* _crownLabel = nullptr;
  engine::ui::LoadingBar* _expBar = nullptr;
  engine::ui::Text* _powerLabel = nullptr;
  engine::Node* _powerTip = nullptr;
  engine::ui::Text* _powerTime = nullptr;
  engine::ui::Text* _goldLabel = nullptr;
  engine::Node* _goldTip = nullptr;
  engine::ui::Text* _diamondLabel = nullptr;
  engine::Node* _diamondTip = nullptr;
  engine::Node* _powerPlus = nullptr;
  engine::Node* _goldPlus = nullptr;
  engine::Node* _diamondPlus = nullptr;

 private:
  void showCrown();
  void showExp();
  void showPower();
  void showGold();
  void showDiamonds();
};

// Per cent of the experience needed to leave the crown level (crown levels 1 to 40).
float expPercent(int crownLevel, int exp);
