/*
 * Keeps the time and price of a finish-now dialog in step with their texts, and sees that the
 * panel's callback runs as the dialog closes.
 */
#include "merge/dialogs/CompleteDialog.h"

#include "engine/ui/Widgets.h"
#include "framework/Util.h"

void CompleteDialog::setTime(int seconds) {
  _time = seconds;
  // A negative time counts as 0 for price and text, though _time keeps it. 90 seconds cost 119 /
  // 60 = 1, 91 cost 2.
  _price = priceOf(seconds < 0 ? 0 : seconds);
  _parts.value(_timeText, pro::Util::getTimeString(seconds < 0 ? 0 : seconds, false));
  _parts.value(_priceText, pro::Util::getString(_price));
}

bool CompleteDialog::beginComplete(MergeGameScene* scene, const std::string& file,
                                   const char* priceButton) {
  Frame frame;
  frame.openSound = -1;
  if (!beginDialog(scene, file, frame)) return false;
  _parts.label(_parts.need<engine::ui::Text>("title"), "Complete Now");
  bindClose(_parts.need<engine::ui::Widget>("btn_close"));
  _panel = _parts.need("dlg_time2");
  if (!_panel) return false;
  _timeText = _parts.need<engine::ui::Text>("lbl_time", _panel);
  _parts.label(_parts.need<engine::ui::Text>("lbl_content", _panel), "Complete this action now?");
  _priceText = _parts.need<engine::ui::Text>("label", _parts.need(priceButton, _panel));
  // Wraps the callback already set, so that one still runs, after the panel's.
  _beforeCloseCallback = [this, handOver = _beforeCloseCallback] {
    runBeforeClose();
    if (handOver) handOver();
  };
  return true;
}

void CompleteDialog::runBeforeClose() {
  std::function<void()> fn = std::move(_beforeClose);
  _beforeClose = nullptr;
  if (fn) fn();
}
