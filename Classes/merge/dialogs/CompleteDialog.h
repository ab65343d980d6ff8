#pragma once
// What the two finish-now dialogs share with the panel that opened them: the time the panel
// pushes in, the panel leaving (after which nothing is pushed back) and the callback run
// just before the dialog closes. Their windows come with the shop and finish dialogs.
#include <functional>

class CompleteDialog {
 public:
  virtual ~CompleteDialog() = default;
  CompleteDialog() = default;
  CompleteDialog(const CompleteDialog&) = delete;
  CompleteDialog& operator=(const CompleteDialog&) = delete;

  virtual void setTime(int seconds) { _time = seconds; }
  int getTime() const { return _time; }
  // The panel is gone: the dialog no longer reports to it.
  virtual void notifyUIClose() { _uiClosed = true; }
  bool isUIClosed() const { return _uiClosed; }
  void setBeforeCloseCallback(std::function<void()> fn) { _beforeClose = std::move(fn); }
  // Runs the before-close callback once.
  void runBeforeClose() {
    std::function<void()> fn = std::move(_beforeClose);
    _beforeClose = nullptr;
    if (fn) fn();
  }

 protected:
  int _time = 0;
  bool _uiClosed = false;
  std::function<void()> _beforeClose;
};
