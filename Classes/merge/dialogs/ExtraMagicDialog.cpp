/*
 * Sells one temporary magic wand for diamonds or for a watched video. initWithDialog() wires both
 * ways: the diamond button goes to buyWithDiamonds(), and the claim button asks for a video whose
 * reward comes back through onVideoRewarded(). Both add the wand to MergeGameData and then close
 * the dialog.
 */
#include "merge/dialogs/ExtraMagicDialog.h"

#include "app/MergeGameData.h"
#include "bridge/NuboBridge.h"
#include "bridge/RewardVideoCode.h"
#include "engine/ui/Widgets.h"
#include "framework/SoundManager.h"
#include "framework/Util.h"

using engine::ui::Text;
using engine::ui::Widget;

ExtraMagicDialog* ExtraMagicDialog::_instance = nullptr;

ExtraMagicDialog* ExtraMagicDialog::create() {
  ExtraMagicDialog* dialog = createDialog<ExtraMagicDialog>();
  if (dialog) dialog->holdInstance(_instance);
  return dialog;
}

bool ExtraMagicDialog::initWithDialog(MergeGameScene* scene, bool hint) {
  if (!beginDialog(scene, "merge/scene/ExtramagicWandDlg.csb", Frame{})) return false;
  // These results are dropped; the lookups only make a missing node count as missing.
  _parts.need("label_ads");
  _parts.need("not_enough");
  bindClose(_parts.need<Widget>("btn_close"));
  dialogs::bindButton(_parts.need<Widget>("btn_diamond"), [this] { buyWithDiamonds(); });
  Widget* claim = _parts.need<Widget>("btn_claim");
  if (claim) {
    // A video ready: the bounce first; none: the toast at once.
    claim->onClick([this, claim](engine::Ref*) {
      // bindButton() would always bounce first, so this handler plays the click sound itself.
      pro::SoundManager::playEffectSound(pro::SoundId::Click);
      if (!NuboBridge::hasRewardVideoAds()) {
        requestVideo(RewardVideoCode::ExtraMagic);
        return;
      }
      pro::Util::doButtonClick(claim, [this] { requestVideo(RewardVideoCode::ExtraMagic); });
    });
  }
  _parts.label(_parts.need<Text>("title"), "Extra magic wand");
  _parts.label(_parts.need<Text>("label"), "Need more magic?");
  _parts.label(_parts.need<Text>("lbl_cn"), "Get an extra magic wand for 15 minutes");
  _parts.label(_parts.need<Text>("lbl_content1"), "+1 Magic wand");
  _parts.label(_parts.need<Text>("lbl_claim", claim), "Claim");
  _parts.label(_hintLabel, "Magic wand is not enough!");
  receiveVideo(RewardVideoCode::ExtraMagic);
  if (hint)
    _onShowCallback = [this] {
      // With a null label the toast keeps the text given to _hintLabel above.
      dialogs::playHintToast(_hintToast, nullptr, "");
    };
  return endDialog();
}

void ExtraMagicDialog::buyWithDiamonds() {
  // Nothing is granted unless the payment went through, and the dialog stays open for another try.
  if (!payDiamonds(kPrice)) return;  // the shop opened over the dialog
  MergeGameData::getInstance()->addTemporalWand();
  close();
}

// The code can be ignored, as this class registers just one.
void ExtraMagicDialog::onVideoRewarded(int) { getExtraMagic(); }

void ExtraMagicDialog::getExtraMagic() {
  MergeGameData::getInstance()->addTemporalWand();
  close();
}
