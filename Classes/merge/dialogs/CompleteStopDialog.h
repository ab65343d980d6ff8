#pragma once
// Finish now or stop a running countdown (a house build, a resource step, a tree's
// clearing): the video and pay buttons finish through the panel, the stop button stops.
#include "merge/dialogs/CompleteDialog.h"

class ItemCollectingUI;

class CompleteStopDialog : public CompleteDialog {
 public:
  explicit CompleteStopDialog(ItemCollectingUI* ui) : _ui(ui) {}
  void notifyUIClose() override;
  ItemCollectingUI* getUI() const { return _ui; }
  // A watched video and the stop button: the dialog's side closes (runBeforeClose), then
  // the panel is told. The diamond payment comes with the dialog's window.
  void finishForVideo();
  void stop();

 private:
  ItemCollectingUI* _ui;
};
