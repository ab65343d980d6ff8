#include "match/scene/OutOfMoveDialog.h"

#include "bridge/RewardSeam.h"
#include "bridge/RewardVideoCode.h"

OutOfMoveDialog* OutOfMoveDialog::_instance = nullptr;

namespace {
constexpr int kVideoMoves = 5;
}

OutOfMoveDialog::OutOfMoveDialog() {
  _instance = this;
  RewardSeam::set(RewardVideoCode::Move5, this, [](int) {
    if (_instance) _instance->onVideoAdsRewardedMove5();
  });
}

OutOfMoveDialog::~OutOfMoveDialog() {
  RewardSeam::clear(RewardVideoCode::Move5, this);
  if (_instance == this) _instance = nullptr;
}

void OutOfMoveDialog::setOnContinueListener(std::function<void(int)> listener) {
  _continueListener = std::move(listener);
}

void OutOfMoveDialog::onVideoAdsRewardedMove5() {
  if (_continueListener) _continueListener(kVideoMoves);
}

void OutOfMoveDialog::keepVideoRewardPastClose() {
  // The handler holds the listener, not the dialog, which is gone when the reward arrives.
  RewardSeam::keepPastClose(RewardVideoCode::Move5, [listener = _continueListener](int) {
    if (listener) listener(kVideoMoves);
  });
}
