#pragma once
// Finish a growing tree's harvest at once; the pay button finishes through the panel.
#include "merge/dialogs/CompleteDialog.h"

class TreeCollectUI;

class CompleteNowDialog : public CompleteDialog {
 public:
  explicit CompleteNowDialog(TreeCollectUI* ui) : _ui(ui) {}
  void notifyUIClose() override;
  TreeCollectUI* getUI() const { return _ui; }
  void finish();

 private:
  TreeCollectUI* _ui;
};
