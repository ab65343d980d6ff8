/*
 * Implements what the merge dialogs share: building from a scene file, opening, paying, rewarding
 * and closing. A derived initWithDialog calls beginDialog, fetches its own widgets through _parts
 * and finishes with endDialog; present then shows or queues the result. Currency rewards go to the
 * scene's counters, while items gather in one bubble that the before-close callback passes to the
 * board. Video rewards come back through RewardSeam, where receiveVideo registers the dialog and
 * the destructor removes it.
 */
#include "merge/dialogs/MergeDialog.h"

#include <algorithm>

#include "app/MergeGameData.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardSeam.h"
#include "engine/base/Log.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Widgets.h"
#include "framework/PopupFrame.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/MergeDialogHost.h"
#include "merge/dialogs/RewardTables.h"
#include "merge/items/BubbleMergeItem.h"
#include "merge/scene/MergeGameScene.h"

using engine::Node;

// A cross-cast: MergeGameScene need not derive from the host, so the result may be null and
// callers must test it. A null scene gives null as well.
MergeDialogHost* MergeDialogHost::of(MergeGameScene* scene) {
  return dynamic_cast<MergeDialogHost*>(scene);
}

// Removes the pointers to this dialog held elsewhere: the video receivers, the static _instance
// and the localisation list. createDialog registers before init, so a dialog whose init failed
// needs this too. peekInstance may give null, in which case there is no list to leave.
MergeDialog::~MergeDialog() {
  for (int code : videoCodes_) RewardSeam::clear(code, this);
  if (dropInstance_) dropInstance_();
  if (pro::Localization* loc = pro::Localization::peekInstance()) loc->unregisterLocalized(this);
}

bool MergeDialog::init() { return engine::Layer::init(); }

void MergeDialog::onLanguageChanged() { _parts.relabel(); }

bool MergeDialog::beginDialog(MergeGameScene* scene, const std::string& file, const Frame& frame,
                              const char* animation) {
  if (!initWithMask(frame.mask, engine::Rgba(0, 0, 0, 180))) return false;
  _backKeyClose = frame.backKey;
  if (frame.openSound >= 0) pro::SoundManager::playEffectSound(frame.openSound);
  _scene = scene;
  _bubble = nullptr;
  Node* root = _parts.loadRoot(this, file, animation);
  if (!root) return _parts.complete();  // logs the unreadable file
  if (Node* pos = pro::Util::getChildByName(root, "bubble_pos")) _bubblePos = pos->position();
  _adsToast = pro::Util::getChildByName(root, "label_ads");
  if (_adsToast) {
    // Lets a fade of the toast node carry its label along.
    _adsToast->setCascadeOpacity(true);
    _adsToast->setOpacity(0);
    _parts.label(dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(_adsToast, "label_ad")),
                 "AdsIsNotReady");
  }
  _hintToast = pro::Util::getChildByName(root, "not_enough");
  if (_hintToast) {
    _hintToast->setCascadeOpacity(true);
    _hintToast->setLocalZOrder(2);
    _hintToast->setVisible(false);
    _hintLabel = dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(_hintToast, "label"));
  }
  // However the dialog closes, what it won reaches the board.
  _beforeCloseCallback = [this] { handBubbleToBoard(); };
  return true;
}

bool MergeDialog::endDialog() {
  if (!_parts.complete()) return false;
  // A virtual call, so a derived override runs here for the first time; the fields it uses must be
  // set before endDialog.
  onLanguageChanged();
  return true;
}

MergeDialog* MergeDialog::present(MergeDialog* dialog, bool queued) {
  if (!dialog) return nullptr;
  MergeGameScene* scene = dialog->_scene;
  if (!scene) {
    engine::log::error("dialog: no scene to open over");
    return nullptr;
  }
  MergeDialogHost* host = MergeDialogHost::of(scene);
  // Without a host or a queue, a queued dialog falls through to being shown directly.
  pro::PopupFrame* queue = host ? host->getDialogQueue() : nullptr;
  if (queued && queue) {
    queue->registerPopupToShow(dialog, -1);
  } else {
    scene->showDialog(dialog);
  }
  return dialog;
}

void MergeDialog::bindClose(engine::ui::Widget* btn) {
  dialogs::bindButton(btn, [this] { close(); });
}

// Only starts the video. The reward arrives later in onVideoRewarded, provided the code was given
// to receiveVideo.
void MergeDialog::requestVideo(int code) {
  if (NuboBridge::hasRewardVideoAds()) {
    NuboBridge::showRewardVideoAds(code);
    return;
  }
  dialogs::playAdsToast(_adsToast);
}

void MergeDialog::showNotEnough(const std::string& text) {
  dialogs::playHintToast(_hintToast, _hintLabel, text);
}

bool MergeDialog::payDiamonds(int price) {
  MergeGameData* data = MergeGameData::getInstance();
  // Having exactly the price is enough: 30 diamonds pay a price of 30, while 29 open the shop and
  // leave the balance untouched.
  if (data->diamondCount < price) {
    if (_scene) _scene->showShopDlg(kDiamondTab, true);
    return false;
  }
  data->addGameDiamondCount(-price);
  return true;
}

bool MergeDialog::payGold(int price) {
  MergeGameData* data = MergeGameData::getInstance();
  // Unlike payDiamonds, a shortage opens nothing here; telling the player is left to the caller.
  if (data->goldCount < price) return false;
  data->addGameGoldCount(-price);
  return true;
}

void MergeDialog::flyBonus(MergeBonusType type, int amount, const Node* from) {
  if (amount == 0) return;
  if (_scene) {
    // Without a source widget the flight starts from the fixed point 640, 360.
    _scene->addBonusWithEffect(type, amount, from ? pro::Util::getWorldPosition(from)
                                                  : engine::Vec2(640, 360),
                               true);
    return;
  }
  MergeGameData* data = MergeGameData::getInstance();
  switch (type) {
    case MergeBonusType::Gold: data->addGameGoldCount(amount); break;
    case MergeBonusType::Diamonds: data->addGameDiamondCount(amount); break;
    case MergeBonusType::Energy: data->addPowerCount(amount); break;
    case MergeBonusType::Experience: data->addGameExpCount(amount); break;
  }
}

void MergeDialog::payReward(const RewardPayout& pay, const Node* from) {
  // Several item rewards share one bubble, since prepareBubble returns the existing one. Without a
  // board it gives null and the item is not added.
  if (pay.currency) {
    flyBonus(pay.bonus, pay.amount, from);
  } else if (BubbleMergeItem* bubble = prepareBubble()) {
    bubble->addContent(pay.item);
  }
}

void MergeDialog::receiveVideo(int code) {
  // A code is noted once even if registered again, so the destructor clears it once.
  if (std::find(videoCodes_.begin(), videoCodes_.end(), code) == videoCodes_.end())
    videoCodes_.push_back(code);
  RewardSeam::set(code, this, [this](int c) {
    // Watched while the dialog was closing: its result is settled, nothing is paid.
    if (!isClosing()) onVideoRewarded(c);
  });
}

MergeBoard* MergeDialog::board() const { return _scene ? _scene->getBoard() : nullptr; }

BubbleMergeItem* MergeDialog::prepareBubble() {
  // One bubble per dialog: the creation sound and the placing happen only on the first call, until
  // the bubble is handed over.
  if (_bubble) return _bubble;
  MergeBoard* b = board();
  if (!b) return nullptr;
  pro::SoundManager::playEffectSound(pro::SoundId::BubbleCreate);
  _bubble = b->prepareNewBubble();
  if (!_bubble) return nullptr;
  _bubble->setPosition(_bubblePos);
  addChild(_bubble, 1);
  return _bubble;
}

void MergeDialog::handBubbleToBoard() {
  BubbleMergeItem* bubble = _bubble;
  // Forgotten before the hand-over, so a second call finds null and cannot give the same bubble to
  // the board twice.
  _bubble = nullptr;
  if (!bubble) return;
  if (MergeBoard* b = board()) b->addAndLocateBubble(bubble);
}
