/*
 * Builds the calendar rows from the saved sign-in day, offers a claim button on at most one row
 * and scrolls to it. initWithDialog stores each row and the claimable day; a tap then runs claim,
 * which advances the saved game before it walks the day's bonus entries and pays them from the
 * row's pictures.
 */
#include "merge/dialogs/SignInDialog.h"

#include <cmath>
#include <string>

#include "app/MergeGameData.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/dialogs/RewardTables.h"

// _rows has 15 fixed places and is filled up to gSignInDays, so a larger count would write past
// its end.
static_assert(gSignInDays == 15, "one row per day");

SignInDialog* SignInDialog::create() { return createDialog<SignInDialog>(); }

SignInDialog* SignInDialog::show(MergeGameScene* scene) {
  SignInDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene)) return nullptr;
  return static_cast<SignInDialog*>(present(dialog, false));
}

// With c = 900, a row at 500 gives top 420 and scrolls to -420. Rows at 50 (top -30) and 1200 (top
// 1120) fall outside 0 to 900, so both give -900.
float SignInDialog::scrollFor(float rowY, float c) {
  const float top = rowY - kRowMargin;
  return top >= 0 && top <= c ? -top : -c;
}

bool SignInDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/SignInDlg.csb", Frame())) return false;
  _parts.label(_parts.need<engine::ui::Text>("title"), "Sign");
  bindClose(_parts.need<engine::ui::Button>("btn_close"));
  auto* scroll = _parts.need<engine::ui::ScrollView>("scroll");
  if (!scroll) return endDialog();
  MergeGameData* data = MergeGameData::getInstance();
  const int signed_ = data->curSignDay;
  const bool signable = data->isSignableNow();
  float rowY = 0;
  _claimable = -1;
  for (int d = 0; d < gSignInDays; ++d) {
    const std::string name = std::to_string(d + 1);
    engine::Node* row = _parts.need(name.c_str(), scroll);
    _rows[d] = row;
    if (!row) continue;
    auto* done = _parts.need<engine::ui::Text>("lbl0", row);
    auto* btn = _parts.need<engine::ui::Button>("btn", row);
    _parts.label(done, "Completed");
    if (btn) _parts.label(dynamic_cast<engine::ui::Text*>(pro::Util::getChildByName(btn, "label")),
                          "Claim");
    if (done) done->setVisible(d < signed_);
    // With four days signed and the wait over, d = 4 (the row named "5") gets the button and rows
    // 0 to 3 read as completed. Once all fifteen are signed no row matches and _claimable stays
    // -1.
    const bool claimable = d == signed_ && signable;
    if (btn) {
      btn->setVisible(claimable);
      dialogs::bindButton(btn, [this, d] { claim(d); });
    }
    if (claimable && _claimable < 0) {
      _claimable = d;
      rowY = row->position().y;
    }
  }
  if (_claimable >= 0) {
    const float c = std::fabs(scroll->innerPosition().y);
    scroll->setInnerPosition(engine::Vec2(0, scrollFor(rowY, c)));
  }
  return endDialog();
}

void SignInDialog::claim(int day) {
  engine::Node* row = _rows[day];
  if (engine::Node* btn = pro::Util::getChildByName(row, "btn")) btn->setVisible(false);
  MergeGameData::getInstance()->onSignIn();
  if (engine::Node* done = pro::Util::getChildByName(row, "lbl0")) done->setVisible(true);
  _claimable = -1;
  for (int j = 0; j < gSignInRowsPerDay; ++j) {
    // The table is flat, with gSignInRowsPerDay places per day. A day with fewer rewards stops at
    // its end entry, and reward j starts from the picture named j + 1.
    const MergeKindCount& entry = gSignInBonusItems[day * gSignInRowsPerDay + j];
    if (endsSignInDay(entry)) break;
    const std::string image = "img" + std::to_string(j + 1);
    payReward(signInPayout(entry), pro::Util::getChildByName(row, image));
  }
}
