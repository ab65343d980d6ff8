#include "merge/dialogs/ExtraOfferDialog.h"

#include <algorithm>

#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardVideoCode.h"
#include "engine/base/Log.h"
#include "engine/ui/Widgets.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"
#include "merge/items/GlassMergeItem.h"

using engine::ui::Text;
using engine::ui::Widget;

ExtraOfferDialog* ExtraOfferDialog::_instance = nullptr;

namespace {

// Content levels 5, 6 and 7.
constexpr int kFirstPricedLevel = 5;
constexpr int kHousePrices[] = {50, 125, 300};
constexpr int kKeyPrices[] = {100, 250, 625};

// Click sound, then the action at once (no bounce).
void bindPlain(Widget* button, std::function<void()> action) {
  if (!button) return;
  button->onClick([action](engine::Ref*) {
    pro::SoundManager::playEffectSound(pro::SoundId::Click);
    action();
  });
}

}  // namespace

int ExtraOfferDialog::priceOf(const MergeKind& content) {
  const int step = content.level - kFirstPricedLevel;
  if (step < 0 || step > 2) return 0;
  if (content.type == MergeItemType::House) return kHousePrices[step];
  if (content.type == MergeItemType::Unlock) return kKeyPrices[step];
  return 0;
}

ExtraOfferDialog* ExtraOfferDialog::create() {
  ExtraOfferDialog* dialog = createDialog<ExtraOfferDialog>();
  if (dialog) dialog->holdInstance(_instance);
  return dialog;
}

ExtraOfferDialog* ExtraOfferDialog::show(MergeGameScene* scene, GlassMergeItem* glass,
                                         TakenCallback onTaken) {
  if (_instance) _instance->close();
  ExtraOfferDialog* dialog = create();
  if (!dialog) return nullptr;
  if (!dialog->initWithDialog(glass, scene, std::move(onTaken))) {
    dialog->forgetGlass();  // it is dropped at the frame's end; the glass may go sooner
    return nullptr;
  }
  return static_cast<ExtraOfferDialog*>(present(dialog, false));
}

ExtraOfferDialog::~ExtraOfferDialog() {
  _completion = nullptr;
  forgetGlass();
}

bool ExtraOfferDialog::initWithDialog(GlassMergeItem* glass, MergeGameScene* scene,
                                      TakenCallback onTaken) {
  _completion = nullptr;
  const MergeKind content = glass ? glass->getContentKind() : MergeKind();
  _price = priceOf(content);
  if (!beginDialog(scene, "merge/scene/ExtraOfferDlg.csb", Frame{})) return false;
  // Linked only once the file has loaded: a dialog that never opens holds no glass.
  _glass = glass;
  _onTaken = std::move(onTaken);
  // However it closes, the glass learns that its dialog has gone.
  _beforeCloseCallback = [this] { forgetGlass(); };
  _parts.need("label_ads");
  _parts.label(_parts.need<Text>("title"), "Extra Rewards");
  _parts.label(_parts.need<Text>("label"), "Remaining Time:");
  _timeText = _parts.need<Text>("time");
  bindClose(_parts.need<Widget>("btn_close"));
  dialogs::setPicture(_parts.need("icon"), getItemUISpriteFrameName(content));
  engine::Node* mark = _parts.need("mark");
  Widget* diamond = _parts.need<Widget>("btn_diam");
  Widget* video = _parts.need<Widget>("btn_ad");
  const bool priced = _price >= 1;
  if (mark) mark->setVisible(priced);
  if (diamond) diamond->setVisible(priced);
  if (video) video->setVisible(!priced);
  _parts.value(_parts.need<Text>("label", diamond), pro::Util::getString(_price));
  _parts.label(_parts.need<Text>("label", video), "Claim");
  bindPlain(diamond, [this] { buyWithDiamonds(); });
  bindPlain(video, [this] { watchVideo(); });
  receiveVideo(RewardVideoCode::ExtraOffer);
  // The glass pushes its time as soon as the dialog is up.
  _parts.value(_timeText, pro::Util::getTimeString(0, true));
  return endDialog();
}

void ExtraOfferDialog::setTime(int seconds) {
  _time = seconds;
  if (_timeText) _parts.value(_timeText, pro::Util::getTimeString(std::max(seconds, 0), true));
  if (seconds <= 0) forgetGlass();
}

void ExtraOfferDialog::forgetGlass() {
  // Both sides let go, whichever goes first.
  if (_glass) _glass->notifyOfferDlgClose();
  _glass = nullptr;
  // What would hand the glass's item over points at the glass: it goes with it.
  _onTaken = nullptr;
  _completion = nullptr;
}

void ExtraOfferDialog::buyWithDiamonds() {
  if (!_glass) return close();
  if (!payDiamonds(_price)) return;  // the shop opened over the dialog
  take();
}

void ExtraOfferDialog::watchVideo() {
  if (!_glass) return close();
  if (!NuboBridge::hasRewardVideoAds()) return dialogs::playAdsToast(_adsToast);
  _completion = _onTaken;
  NuboBridge::showRewardVideoAds(RewardVideoCode::ExtraOffer);
}

void ExtraOfferDialog::take() {
  TakenCallback fn = _glass ? _onTaken : nullptr;
  finish(std::move(fn));
}

void ExtraOfferDialog::complete() {
  if (isClosing()) return;  // settled: a repeated report counts nothing
  TaskManager::getInstance()->onWatchAds();
  // The slot is empty when the glass expired while the video played.
  TakenCallback fn = _glass ? std::move(_completion) : nullptr;
  engine::log::info("extra offer: video watched, %s",
                    fn ? "the glass's item taken" : "the glass has gone");
  finish(std::move(fn));
}

void ExtraOfferDialog::finish(TakenCallback fn) {
  // Closing forgets the glass and empties the slot, so the item is handed over once.
  engine::RefPtr<ExtraOfferDialog> keep(this);
  close();
  if (fn) fn();
}

void ExtraOfferDialog::onVideoRewarded(int) { complete(); }
