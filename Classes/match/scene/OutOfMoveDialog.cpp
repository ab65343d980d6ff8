/*
 * Offers more moves and leads both ways of getting them to one continue listener. The diamond way
 * pays, closes and calls the listener at once; the video way hands a copy of the listener to
 * RewardSeam, closes, and then asks for the video. The static instance lets the first reward
 * handler find the dialog without holding a pointer to it.
 */
#include "match/scene/OutOfMoveDialog.h"

#include "app/GameData.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "bridge/RewardVideoCode.h"
#include "engine/base/Log.h"
#include "engine/ui/Widget.h"
#include "framework/SoundManager.h"
#include "framework/UITools.h"
#include "framework/Util.h"

OutOfMoveDialog* OutOfMoveDialog::_instance = nullptr;

OutOfMoveDialog* OutOfMoveDialog::create() {
  auto* dialog = new OutOfMoveDialog();
  dialog->init();
  dialog->autorelease();
  return dialog;
}

OutOfMoveDialog::OutOfMoveDialog() {
  _instance = this;
  // The handler looks the dialog up when the reward arrives, so a reward that finds no instance is
  // dropped instead of reaching a dead object.
  RewardSeam::set(RewardVideoCode::Move5, this, [](int) {
    if (_instance) _instance->onVideoAdsRewardedMove5();
  });
}

OutOfMoveDialog::~OutOfMoveDialog() {
  RewardSeam::clear(RewardVideoCode::Move5, this);
  // A newer dialog may have taken the instance over; an older one that dies later must not reset
  // it.
  if (_instance == this) _instance = nullptr;
}

bool OutOfMoveDialog::init() {
  clearInstanceOnLeave(_instance);
  if (loadRoot("dialog/OutOfMoveDlg.csb")) UITools::addSpine(find("Node_1"), "idle", true);
  setText("Text_4", "Out of moves");
  bindButton("btn_close", [this] { closeWith(0); });
  _videoButton = find("btn_playon_move");
  if (_videoButton) {
    setNodeText(_videoButton->child("Text_3"), localised("Free +5"));
    if (auto* button = dynamic_cast<engine::ui::Widget*>(_videoButton))
      button->onClick([this](engine::Ref*) {
        pro::SoundManager::playEffectSound(pro::SoundId::ClickButton);
        continueForVideo();
      });
  }
  if (engine::Node* pay = find("btn_continue")) {
    if (!pay->children().empty()) setNodeText(pay->children()[0].get(), formatKey("%d Continue!", kPrice));
  }
  bindButton("btn_continue", [this] { continueForDiamonds(); });
  // Cleared during init, so the listener has to be set after create().
  _continueListener = nullptr;
  updateGold();
  return true;
}

void OutOfMoveDialog::setOnContinueListener(std::function<void(int)> listener) {
  _continueListener = std::move(listener);
}

void OutOfMoveDialog::setVideoButtonVisible(bool visible) {
  if (_videoButton) _videoButton->setVisible(visible);
}

void OutOfMoveDialog::updateGold() {
  setText("lbl_totalGold", pro::Util::getString(GameData::getInstance()->getDiamond()), false);
}

void OutOfMoveDialog::onVideoAdsRewardedMove5() {
  if (_continueListener) _continueListener(kMoves);
}

void OutOfMoveDialog::keepVideoRewardPastClose() {
  // The handler holds the listener, not the dialog, which is gone when the reward arrives.
  RewardSeam::keepPastClose(RewardVideoCode::Move5, [listener = _continueListener](int) {
    if (listener) listener(kMoves);
  });
}

void OutOfMoveDialog::continueForDiamonds() {
  // A second tap during the close must not pay twice.
  if (isClosing()) return;
  GameData* data = GameData::getInstance();
  // Exactly the price is enough: 500 diamonds pass and leave 0.
  if (data->getDiamond() < kPrice) {
    // The shop without a scene comes with the shop's own work; the label follows on return.
    engine::log::info("out of moves: shop on its diamond tab not available yet");
    updateGold();
    return;
  }
  data->plusDiamond(-kPrice);
  closeWith(kContinue);
  if (_continueListener) _continueListener(kMoves);
}

void OutOfMoveDialog::continueForVideo() {
  if (isClosing()) return;
  // The order matters: the listener is saved while the dialog still holds it, and the video is
  // requested last.
  keepVideoRewardPastClose();
  closeWith(kContinue);
  NuboBridge::showRewardVideoAds(RewardVideoCode::Move5);
}
