/*
 * Ties each gift row, its video and its payout together by one index from 0 to 2. initWithDialog
 * draws row i from the reward tables and makes its Claim button ask for the video with code
 * ExtraRewardBase + i. When a video has been watched, onVideoRewarded takes the base off again and
 * hands the index to onRewardVideoFinish, which counts the ad, pays the gift and closes.
 */
#include "merge/dialogs/ExtraRewardsDialog.h"

#include "app/TaskManager.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardVideoCode.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"

using engine::ui::Text;
using engine::ui::Widget;

// Row i takes its picture, count and name from the same index, so this order must stay that of
// gExtraRewardKinds and gExtraRewardCounts.
const char* const gExtraRewardNames[gExtraRewardCount] = {"Gold Pile", "Shine Diamond",
                                                          "Big Chest"};

ExtraRewardsDialog* ExtraRewardsDialog::_instance = nullptr;

ExtraRewardsDialog* ExtraRewardsDialog::create() {
  ExtraRewardsDialog* dialog = createDialog<ExtraRewardsDialog>();
  if (dialog) dialog->holdInstance(_instance);
  return dialog;
}

ExtraRewardsDialog* ExtraRewardsDialog::show(MergeGameScene* scene) {
  ExtraRewardsDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene)) return nullptr;
  return static_cast<ExtraRewardsDialog*>(present(dialog, false));
}

bool ExtraRewardsDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/ExtraRewardsDlg.csb", Frame{})) return false;
  _parts.need("bubble_pos");
  _parts.label(_parts.need<Text>("title"), "Extra Rewards");
  _parts.label(_parts.need<Text>("label"), "Watch ad to get gift");
  bindClose(_parts.need<Widget>("btn_close"));
  for (int i = 0; i < gExtraRewardCount; ++i) {
    // The scene's rows are named from 1 while the tables count from 0: i = 2 fills node "3" with
    // the last gift.
    engine::Node* gift = _parts.need(pro::Util::getString(i + 1).c_str());
    if (!gift) continue;
    dialogs::setPicture(_parts.need("icon", gift), getItemUISpriteFrameName(gExtraRewardKinds[i]));
    _parts.value(_parts.need<Text>("count", gift), "x" + pro::Util::getString(gExtraRewardCounts[i]));
    _parts.label(_parts.need<Text>("label", gift), gExtraRewardNames[i]);
    Widget* btn = _parts.need<Widget>("btn", gift);
    _parts.label(_parts.need<Text>("label", btn), "Claim");
    // Asked at once: no readiness test, no toast.
    const int code = RewardVideoCode::ExtraRewardBase + i;
    // The handler keeps its own copy of code, because the click comes after this loop's variables
    // are gone.
    dialogs::bindButton(btn, [code] { NuboBridge::showRewardVideoAds(code); });
  }
  // The three codes share one slot; the handler gets the code watched.
  receiveVideo(RewardVideoCode::ExtraRewardBase);
  return endDialog();
}

void ExtraRewardsDialog::onVideoRewarded(int code) {
  onRewardVideoFinish(code - RewardVideoCode::ExtraRewardBase);
}

void ExtraRewardsDialog::onRewardVideoFinish(int index) {
  // A code outside the three gifts pays nothing and leaves the dialog open.
  if (index < 0 || index >= gExtraRewardCount) return;
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onWatchAds();
  // Paid before close, since it is the closing that sends the bubble's content to the board.
  payReward(extraRewardPayout(index), nullptr);
  close();
}
