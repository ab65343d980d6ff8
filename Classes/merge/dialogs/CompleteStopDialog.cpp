#include "merge/dialogs/CompleteStopDialog.h"

#include "merge/items/ItemPanels.h"

void CompleteStopDialog::notifyUIClose() {
  CompleteDialog::notifyUIClose();
  _ui = nullptr;
}

void CompleteStopDialog::finishForVideo() {
  ItemCollectingUI* ui = _ui;
  runBeforeClose();
  if (ui) ui->onFinish(ItemCollectingUI::FinishReason::Video);
}

void CompleteStopDialog::stop() {
  ItemCollectingUI* ui = _ui;
  runBeforeClose();
  if (ui) ui->onStop();
}
