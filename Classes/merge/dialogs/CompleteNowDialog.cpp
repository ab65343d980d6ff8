/*
 * Sells the immediate finish of a tree's harvest: the payment is taken first, then the dialog
 * closes, and last the tree's panel is told to finish.
 */
#include "merge/dialogs/CompleteNowDialog.h"

#include "engine/ui/Widgets.h"
#include "merge/items/ItemPanels.h"

CompleteNowDialog* CompleteNowDialog::create() { return createDialog<CompleteNowDialog>(); }

CompleteNowDialog* CompleteNowDialog::show(MergeGameScene* scene, TreeCollectUI* ui) {
  CompleteNowDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(ui, scene)) return nullptr;
  return static_cast<CompleteNowDialog*>(present(dialog, false));
}

bool CompleteNowDialog::initWithDialog(TreeCollectUI* ui, MergeGameScene* scene) {
  _ui = ui;
  if (!beginComplete(scene, "merge/scene/SpeedAndFinishTimeDlg1.csb", "btn")) return false;
  dialogs::bindButton(_parts.need<engine::ui::Widget>("btn", _panel), [this] { pay(); });
  return endDialog();
}

void CompleteNowDialog::notifyUIClose() {
  CompleteDialog::notifyUIClose();
  _ui = nullptr;
}

void CompleteNowDialog::pay() {
  if (isClosing()) return;  // settled: a late press does nothing
  // The panel has left, so there is nothing to finish and no diamonds are taken.
  if (!_ui) {
    close();
    return;
  }
  if (!payDiamonds(_price)) return;  // the shop opened; the dialog stays
  // Kept in a local because notifyUIClose clears _ui, should the panel call it during the close.
  TreeCollectUI* ui = _ui;
  close();  // the panel forgets the dialog before the tree reacts
  ui->onFinish();
}
