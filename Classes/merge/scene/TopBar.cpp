#include "merge/scene/TopBar.h"

#include <algorithm>

#include "app/MergeGameData.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/scene/BottomBar.h"
#include "merge/scene/MergeGameScene.h"
#include "merge/scene/ShopButtonItem.h"

float expPercent(int crownLevel, int exp) {
  const int i = std::clamp(crownLevel - 1, 0, 40);
  const int step = gExpLevelSteps[i];
  return step > 0 ? 100.0f * static_cast<float>(exp) / static_cast<float>(step) : 100.0f;
}

bool TopBar::initWithScene(engine::Node* bar, MergeGameScene* scene) {
  if (!attach(bar, scene)) return false;
  engine::Node* crown = childOf(bar, "crown");
  engine::Node* power = childOf(bar, "power");
  engine::Node* gold = childOf(bar, "gold");
  engine::Node* diamond = childOf(bar, "diamond");
  _crownLabel = textOf(crown, "lbl_cnt");
  _expBar = dynamic_cast<engine::ui::LoadingBar*>(childOf(crown, "pro_bar"));
  _powerLabel = textOf(power, "lbl_cnt");
  _powerTip = childOf(power, "img_tip");
  _powerTime = textOf(power, "lbl_upgrade_time");
  _powerPlus = childOf(power, "btn");
  _goldLabel = textOf(gold, "lbl_cnt");
  _goldTip = childOf(gold, "img_tip");
  _goldPlus = childOf(gold, "btn");
  _diamondLabel = textOf(diamond, "lbl_cnt");
  _diamondTip = childOf(diamond, "img_tip");
  _diamondPlus = childOf(diamond, "btn");
  showCrown();
  showExp();
  showPower();
  showGold();
  showDiamonds();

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
  onClickOpensShop(_powerPlus, scene, SHOP_BUTTON_ITEM::ENERGY);
  onClickOpensShop(_goldPlus, scene, SHOP_BUTTON_ITEM::GOLD);
  onClickOpensShop(_diamondPlus, scene, SHOP_BUTTON_ITEM::DIAMOND);
  setShown(_powerTip, false);
  setShown(_goldTip, false);
  setShown(_diamondTip, false);
  setShown(_powerTime, false);
  refresh();
  return true;
}

void TopBar::detach() {
  if (!_data) return;
  _data->crownListener = nullptr;
  _data->expListener = nullptr;
  _data->energyListener = nullptr;
  _data->goldListener = nullptr;
  _data->diamondListener = nullptr;
}

void TopBar::refresh() {
  if (!showPastTutorial()) return;
  setShown(_powerTip, false);
  if (_data->crownLevel < 4) return;  // the shop stays shut below crown 4
  setShown(_powerPlus, true);
  setShown(_goldPlus, true);
  setShown(_diamondPlus, true);
  setShown(_powerTip, _data->lastShopEnergyFreeTime < engine::unixTime());
}

void TopBar::updatePowerBonus(int seconds) {
  setText(_powerTime, pro::Util::getTimeString(seconds, true));
}

void TopBar::setPowerBonusShown(bool shown) { setShown(_powerTime, shown); }

void TopBar::showCrown() { setText(_crownLabel, std::to_string(_data->crownLevel)); }

void TopBar::showExp() {
  if (_expBar) _expBar->setPercent(expPercent(_data->crownLevel, _data->expCount));
}

void TopBar::showPower() {
  setText(_powerLabel, std::to_string(_data->powerCount) + "/" + std::to_string(kEnergyCap));
}

void TopBar::showGold() { setText(_goldLabel, std::to_string(_data->goldCount)); }

void TopBar::showDiamonds() { setText(_diamondLabel, std::to_string(_data->diamondCount)); }

engine::Vec2 TopBar::getExpPosition() const { return worldOf(_expBar); }
engine::Vec2 TopBar::getGoldPosition() const { return worldOf(_goldLabel); }
engine::Vec2 TopBar::getDiamondPosition() const { return worldOf(_diamondLabel); }
engine::Vec2 TopBar::getPowerPosition() const { return worldOf(_powerLabel); }
