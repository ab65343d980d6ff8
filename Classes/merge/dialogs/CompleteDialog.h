#pragma once
// What the two finish-now dialogs share: the time the panel pushes in and the diamond price
// it makes ((t + 29) / 60, half a minute rounding down), the panel leaving (after which
// nothing is reported back) and the callback the panel sets to forget the dialog as it
// closes. Both are plain merge dialogs without an opening sound.
#include <functional>
#include <string>

#include "merge/dialogs/MergeDialog.h"

class CompleteDialog : public MergeDialog {
 public:
  static int priceOf(int seconds) { return (seconds + 29) / 60; }

  virtual void setTime(int seconds);
  int getTime() const { return _time; }
  int getPrice() const { return _price; }
  // A dialog torn down without closing still lets its panel forget it.
  ~CompleteDialog() override { runBeforeClose(); }
  // The panel is gone: the dialog no longer reports to it, nor calls its callback.
  virtual void notifyUIClose() {
    _uiClosed = true;
    _beforeClose = nullptr;
  }
  bool isUIClosed() const { return _uiClosed; }
  // Runs once as the dialog begins to close, however it closes.
  void setBeforeCloseCallback(std::function<void()> fn) { _beforeClose = std::move(fn); }

 protected:
  CompleteDialog() = default;
  // Mask, back key, no sound, the file; "title", "btn_close", and in "dlg_time2" the time,
  // the question and the text that shows the price (the label of priceButton).
  bool beginComplete(MergeGameScene* scene, const std::string& file, const char* priceButton);
  void runBeforeClose();

  int _time = 0;
  int _price = 0;
  bool _uiClosed = false;
  engine::Node* _panel = nullptr;  // "dlg_time2"
  engine::ui::Text* _timeText = nullptr;
  engine::ui::Text* _priceText = nullptr;
  std::function<void()> _beforeClose;
};
