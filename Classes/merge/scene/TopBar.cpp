/*
 * Shows the merge store's crown, experience, energy, gold and diamond values and opens the shop
 * from the plus buttons. initWithScene finds the widgets, draws each value once and then registers
 * a listener per value, so later changes redraw just the label concerned. refresh handles what
 * depends on tutorial, crown level and time, and a crown change calls it too. The refill countdown
 * is driven from outside through updatePowerBonus and setPowerBonusShown. detach must run before
 * the bar goes, as the listeners capture it.
 */
#include "merge/scene/TopBar.h"

#include <algorithm>
#include <initializer_list>

#include "app/MergeGameData.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/scene/BottomBar.h"
#include "merge/scene/MergeGameScene.h"
#include "merge/scene/ShopButtonItem.h"

// Crown level 1 reads step 0; levels below 1 share that entry and levels above 41 share entry 40.
// With a step of 120, 30 experience gives 25. A step of zero or less counts as full, which also
// avoids the division by zero. Experience beyond the step gives more than 100, as the result is
// not clamped.
float expPercent(int crownLevel, int exp) {
  const int i = std::clamp(crownLevel - 1, 0, 40);
  const int step = gExpLevelSteps[i];
  return step > 0 ? 100.0f * static_cast<float>(exp) / static_cast<float>(step) : 100.0f;
}

bool TopBar::initWithScene(engine::Node* bar, MergeGameScene* scene) {
  if (!attach(bar, scene)) return false;
  engine::Node* crown = childOf(bar, "crown");
  engine::Node* power = childOf(bar, "power");
  _crownLabel = textOf(crown, "lbl_cnt");
  _expBar = dynamic_cast<engine::ui::LoadingBar*>(childOf(crown, "pro_bar"));
  _power = counterOf(power, scene, SHOP_BUTTON_ITEM::ENERGY);
  _powerTime = textOf(power, "lbl_upgrade_time");
  _gold = counterOf(childOf(bar, "gold"), scene, SHOP_BUTTON_ITEM::GOLD);
  _diamond = counterOf(childOf(bar, "diamond"), scene, SHOP_BUTTON_ITEM::DIAMOND);
  showCrown();
  showExp();
  showPower();
  showGold();
  showDiamonds();

  // The new level can unlock things, such as the plus buttons at crown 4, so both bars are
  // refreshed before the level-up dialog is requested.
  _data->crownListener = [this] {
    showCrown();
    _scene->getBottomBar().refresh();
    refresh();
    _scene->showLevelUpDlg();
  };
  _data->expListener = [this] { showExp(); };
  _data->energyListener = [this] { showPower(); };
  _data->goldListener = [this] { showGold(); };
  _data->diamondListener = [this] { showDiamonds(); };
  setShown(_powerTime, false);
  refresh();
  return true;
}

// Badges start hidden, and refresh later turns on just the energy one, for a free offer.
TopBar::Counter TopBar::counterOf(engine::Node* node, MergeGameScene* scene,
                                  SHOP_BUTTON_ITEM tab) {
  Counter c;
  c.label = textOf(node, "lbl_cnt");
  c.tip = childOf(node, "img_tip");
  c.plus = childOf(node, "btn");
  onClickOpensShop(c.plus, scene, tab);
  setShown(c.tip, false);
  return c;
}

void TopBar::detach() {
  // Without a store no listener was registered, so detaching a bar that failed to attach does
  // nothing.
  if (!_data) return;
  _data->crownListener = nullptr;
  _data->expListener = nullptr;
  _data->energyListener = nullptr;
  _data->goldListener = nullptr;
  _data->diamondListener = nullptr;
}

void TopBar::refresh() {
  if (!showPastTutorial()) return;
  // Cleared before the crown check, so the early return below crown 4 leaves no badge behind.
  setShown(_power.tip, false);
  if (_data->crownLevel < 4) return;  // the shop stays shut below crown 4
  for (const Counter* c : {&_power, &_gold, &_diamond}) setShown(c->plus, true);
  setShown(_power.tip, _data->lastShopEnergyFreeTime < engine::unixTime());
}

void TopBar::updatePowerBonus(int seconds) {
  setText(_powerTime, pro::Util::getTimeString(seconds, true));
}

void TopBar::setPowerBonusShown(bool shown) { setShown(_powerTime, shown); }

void TopBar::showCrown() { setText(_crownLabel, std::to_string(_data->crownLevel)); }

void TopBar::showExp() {
  // The bar is null when the node is missing or is not a LoadingBar; the experience is then not
  // drawn.
  if (_expBar) _expBar->setPercent(expPercent(_data->crownLevel, _data->expCount));
}

void TopBar::showPower() {
  // The count is not cut to the cap: 95 energy reads 95/80.
  setText(_power.label, std::to_string(_data->powerCount) + "/" + std::to_string(kEnergyCap));
}

void TopBar::showGold() { setText(_gold.label, std::to_string(_data->goldCount)); }

void TopBar::showDiamonds() { setText(_diamond.label, std::to_string(_data->diamondCount)); }

engine::Vec2 TopBar::getExpPosition() const { return worldOf(_expBar); }
engine::Vec2 TopBar::getGoldPosition() const { return worldOf(_gold.label); }
engine::Vec2 TopBar::getDiamondPosition() const { return worldOf(_diamond.label); }
engine::Vec2 TopBar::getPowerPosition() const { return worldOf(_power.label); }
