/*
 * Ties the coin reward handler to a dialog's lifetime: construction registers it, destruction
 * clears it, and the callback reaches the dialog through the static pointer.
 */
#include "match/scene/WatchVideoDialog.h"

#include "app/GameData.h"
#include "bridge/RewardSeam.h"
#include "bridge/RewardVideoCode.h"

WatchVideoDialog* WatchVideoDialog::_instance = nullptr;

WatchVideoDialog::WatchVideoDialog(int coinReward) : _coinReward(coinReward) {
  _instance = this;
  RewardSeam::set(RewardVideoCode::Coin, this, [](int) {
    if (_instance) _instance->onRewardVideoCoin();
  });
}

WatchVideoDialog::~WatchVideoDialog() {
  RewardSeam::clear(RewardVideoCode::Coin, this);
  // A newer dialog's pointer stays.
  if (_instance == this) _instance = nullptr;
}

void WatchVideoDialog::onRewardVideoCoin() {
  if (_coinReward > 0) GameData::getInstance()->plusCoin(_coinReward);
}
