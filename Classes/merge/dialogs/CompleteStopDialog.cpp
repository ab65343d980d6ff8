/*
 * Lets the player end a running countdown early, or stop the work behind it, and passes the choice
 * to the item panel held in _ui. show() returns a dialog only when its set-up succeeds, and
 * setTime() then decides between the video and the free button. The diamond and free buttons lead
 * to onComplete(), and a watched video arrives through onVideoRewarded(). Each outcome copies _ui
 * before closing, so the call to the panel does not depend on what the close does to the field.
 */
#include "merge/dialogs/CompleteStopDialog.h"

#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardVideoCode.h"
#include "engine/ui/Widgets.h"
#include "merge/items/ItemPanels.h"
#include "merge/items/MergeItem.h"

using engine::ui::Text;
using engine::ui::Widget;

CompleteStopDialog* CompleteStopDialog::_instance = nullptr;

CompleteStopDialog* CompleteStopDialog::create() {
  CompleteStopDialog* dialog = createDialog<CompleteStopDialog>();
  if (dialog) dialog->holdInstance(_instance);
  return dialog;
}

CompleteStopDialog* CompleteStopDialog::show(MergeGameScene* scene, ItemCollectingUI* ui) {
  CompleteStopDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(ui, scene)) return nullptr;
  return static_cast<CompleteStopDialog*>(present(dialog, false));
}

bool CompleteStopDialog::initWithDialog(ItemCollectingUI* ui, MergeGameScene* scene) {
  _ui = ui;
  if (!beginComplete(scene, "merge/scene/SpeedAndFinishTimeDlg.csb", "btn_diam")) return false;
  // Looked up only so that its absence is recorded as a missing part.
  _parts.need("label_ads");
  _stop = _parts.need<Widget>("btn_stop", _panel);
  _diamond = _parts.need<Widget>("btn_diam", _panel);
  _video = _parts.need<Widget>("btn_finish", _panel);
  _free = _parts.need<Widget>("btn_free", _panel);
  _parts.label(_parts.need<Text>("label", _stop), "Stop");
  _parts.label(_parts.need<Text>("label", _video), "Finish");
  _parts.label(_parts.need<Text>("label", _free), "Free");
  if (_free) _free->setVisible(false);
  dialogs::bindButton(_stop, [this] { onStop(); });
  dialogs::bindButton(_diamond, [this] { onComplete(false); });
  dialogs::bindButton(_free, [this] { onComplete(false); });
  dialogs::bindButton(_video, [this] { requestFinishVideo(); });
  // Both codes are registered because requestFinishVideo() picks one by the item's type.
  receiveVideo(RewardVideoCode::CompleteHouse);
  receiveVideo(RewardVideoCode::CompleteResource);
  return endDialog();
}

void CompleteStopDialog::setTime(int seconds) {
  // The base runs first, because the price tested next is read after its update.
  CompleteDialog::setTime(seconds);
  if (_price != 0) return;
  if (_video) _video->setVisible(false);
  if (_free) _free->setVisible(true);
}

void CompleteStopDialog::notifyUIClose() {
  CompleteDialog::notifyUIClose();
  // From here on onStop() merely closes, and onComplete() closes without charging.
  _ui = nullptr;
}

void CompleteStopDialog::onComplete(bool byVideo) {
  if (isClosing()) return;  // settled: a late press does nothing
  // Tested before paying, so no diamonds are spent when no panel is left to finish the work.
  if (!_ui) {
    close();
    return;
  }
  if (!byVideo && !payDiamonds(_price)) return;  // the shop opened; the dialog stays
  ItemCollectingUI* ui = _ui;
  close();
  ui->onFinish(byVideo ? ItemCollectingUI::FinishReason::Video
                       : ItemCollectingUI::FinishReason::Diamond);
}

void CompleteStopDialog::onStop() {
  if (isClosing()) return;  // settled: a late press does nothing
  ItemCollectingUI* ui = _ui;
  close();
  if (ui) ui->onStop();
}

void CompleteStopDialog::requestFinishVideo() {
  if (!NuboBridge::hasRewardVideoAds()) {
    requestVideo(0);  // the toast only
    return;
  }
  // An item that is neither a resource nor a house asks for no video.
  const MergeItem* item = _ui ? _ui->item : nullptr;
  if (!item) return;
  if (item->kind.type == MergeItemType::Resource)
    requestVideo(RewardVideoCode::CompleteResource);
  else if (item->kind.type == MergeItemType::House)
    requestVideo(RewardVideoCode::CompleteHouse);
}

void CompleteStopDialog::onVideoRewarded(int) { complete(); }

void CompleteStopDialog::complete() {
  // The watch counts even when the panel has gone; only the finish is skipped.
  TaskManager::getInstance()->onWatchAds();
  ItemCollectingUI* ui = _ui;
  close();
  if (ui) ui->onFinish(ItemCollectingUI::FinishReason::Video);
}
