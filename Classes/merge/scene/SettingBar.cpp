/*
 * Fills the right-hand bar: finds its nodes by name, wires their clicks to dialogs and keeps the
 * wand counter in step with the merge store. The store is read once attach has succeeded, so
 * initWithScene comes before the other calls. From then on the wand text follows the store's
 * listener, while buttons and badges change when refresh runs. detach drops that listener, which
 * holds a bare pointer to this bar.
 */
#include "merge/scene/SettingBar.h"

#include "app/MergeGameData.h"
#include "engine/base/Log.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "merge/dialogs/SettingDialog.h"
#include "merge/dialogs/LotteryDialog.h"
#include "merge/dialogs/SignInDialog.h"
#include "merge/scene/MergeGameScene.h"

namespace {

// The sign-in runs fifteen days; the button goes after the last.
constexpr int kSignInDays = 15;
// A temporary extra wand is held while the total is above this.
constexpr int kPermanentWands = 2;

}  // namespace

bool SettingBar::initWithScene(engine::Node* bar, MergeGameScene* scene) {
  if (!attach(bar, scene)) return false;
  _wandButton = childOf(bar, "btn_magic");
  _wandAdd = childOf(_wandButton, "btn_add");
  _wandText = textOf(_wandButton, "text");
  _signIn = childOf(bar, "btn_signin");
  _signInTip = childOf(_signIn, "img_tip");
  _lottery = childOf(bar, "btn_luckdraw");
  _lotteryTip = childOf(_lottery, "img_tip");
  engine::Node* settings = childOf(bar, "btn_setting");
  onClickWithFeedback(settings, settings, [scene] { openDialog<SettingDialog>(scene); });
  auto wand = [scene] { scene->showExtraWandDlg(false); };
  onClickWithFeedback(_wandButton, _wandButton, wand);
  onClickWithFeedback(_wandAdd, _wandButton, wand);
  onClickWithFeedback(_signIn, _signIn, [scene] { SignInDialog::show(scene); });
  onClickWithFeedback(_lottery, _lottery, [scene] { LotteryDialog::show(scene); });
  showWands();
  _data->wandListener = [this] { showWands(); };
  refresh();
  return true;
}

void SettingBar::detach() {
  if (_data) _data->wandListener = nullptr;
}

void SettingBar::refresh() {
  if (!showPastTutorial()) return;
  // Day counts up to 14 keep the button; 15 hides it.
  setShown(_signIn, _data->curSignDay < kSignInDays);
  setShown(_signInTip, _data->isSignableNow());
  // The comparison is strict: a reset time equal to the current second shows no badge yet.
  setShown(_lotteryTip, _data->lastLotteryResetTime < engine::unixTime());
  // A total of 2 leaves the offer open. At 3 the extra wand is already held, so the button is
  // disabled and its plus hidden until a refresh finds the total back at 2.
  const bool canBuy = _data->wandTotal <= kPermanentWands;
  setEnabled(_wandButton, canBuy);
  setShown(_wandAdd, canBuy);
}

void SettingBar::showWands() {
  setText(_wandText, std::to_string(_data->wandCurrent) + "/" + std::to_string(_data->wandTotal));
}

engine::Vec2 SettingBar::getWandPosition() const { return worldOf(_wandText); }
