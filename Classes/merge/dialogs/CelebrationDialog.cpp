/*
 * Runs a reward dialog from its titles to its pay-out. A subclass calls beginCelebration first,
 * since it finds the body that showRows searches, then adds its rows and shows them. The continue
 * button closes the dialog, pays each row through payRow and ends with onPaid.
 */
#include "merge/dialogs/CelebrationDialog.h"

#include <string>

#include "engine/ui/Widgets.h"
#include "framework/Util.h"

bool CelebrationDialog::beginCelebration(MergeGameScene* scene, const char* file,
                                         const char* titleKey, int openSound) {
  Frame frame;
  frame.openSound = openSound;
  if (!beginDialog(scene, file, frame, "")) return false;
  _body = _parts.need("body");
  _titleText = _parts.need<engine::ui::Text>("lbl_title", _body);
  _contentText = _parts.need<engine::ui::Text>("lbl_content", _body);
  _clickText = _parts.need<engine::ui::Text>("lbl_click");
  _continueButton = _parts.need<engine::ui::Button>("btn_click");
  _parts.label(_titleText, titleKey);
  _parts.label(_contentText, "Reward:");
  _parts.label(_clickText, "Click to continue");
  dialogs::bindContinue(_continueButton, true, [this] { onContinue(); });
  return true;
}

void CelebrationDialog::addRow(MergeBonusType type, int amount) {
  // Rows beyond the third are dropped, and as they are not stored they are not paid either.
  if (_rowCount >= kMaxRows) return;
  _rows[_rowCount++] = BonusRow{type, amount, nullptr};
}

void CelebrationDialog::showRows(int panel, bool hideOthers) {
  if (hideOthers) {
    for (int p = 1; p <= kMaxRows; ++p) {
      std::string name = "rewards_" + pro::Util::getString(p);
      if (engine::Node* n = pro::Util::getChildByName(_body, name)) n->setVisible(false);
    }
  }
  // Without a panel the rows keep a null from, yet onContinue still pays them, so payRow must cope
  // with a row that has no picture.
  if (panel < 1) return;
  std::string name = "rewards_" + pro::Util::getString(panel);
  engine::Node* group = _parts.need(name.c_str(), _body);
  if (!group) return;
  group->setVisible(true);
  for (int i = 0; i < _rowCount; ++i) {
    const std::string n = pro::Util::getString(i + 1);
    std::string picture = "reward" + n, count = "lbl_cnt" + n;
    _rows[i].from = _parts.need(picture.c_str(), group);
    dialogs::setPicture(_rows[i].from, getBonusSpriteFrameNames(_rows[i].type));
    _parts.value(_parts.need<engine::ui::Text>(count.c_str(), group),
                 pro::Util::getString(_rows[i].amount));
  }
}

void CelebrationDialog::onContinue() {
  close();
  for (int i = 0; i < _rowCount; ++i) payRow(_rows[i]);
  onPaid();
}
