#include "merge/dialogs/CompleteNowDialog.h"

#include "merge/items/ItemPanels.h"

void CompleteNowDialog::notifyUIClose() {
  CompleteDialog::notifyUIClose();
  _ui = nullptr;
}

void CompleteNowDialog::finish() {
  TreeCollectUI* ui = _ui;
  runBeforeClose();
  if (ui) ui->onFinish();
}
