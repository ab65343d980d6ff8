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
  engine::Vec2 getPowerPlusPosition() const { return worldOf(_power.plus); }

  // One of the bar's counters: its number, its badge and its plus button to the shop.
  struct Counter {
    engine::ui::Text* label = nullptr;
    engine::Node* tip = nullptr;
    engine::Node* plus = nullptr;
  };

  engine::ui::Text* _crownLabel = nullptr;
  engine::ui::LoadingBar* _expBar = nullptr;
  Counter _power;
  engine::ui::Text* _powerTime = nullptr;
  Counter _gold;
  Counter _diamond;

 private:
  // The counter's parts under node, its plus button opening the shop on the tab, its badge
  // hidden.
  static Counter counterOf(engine::Node* node, MergeGameScene* scene, SHOP_BUTTON_ITEM tab);
  void showCrown();
  void showExp();
  void showPower();
  void showGold();
  void showDiamonds();
};

// Per cent of the experience needed to leave the crown level (crown levels 1 to 40).
float expPercent(int crownLevel, int exp);
