#pragma once
// Finish now or stop a running countdown (a house build, a resource step, a tree's
// clearing): diamonds, a video (its code by the item's type; either code's reward finishes
// the open dialog's countdown), free once half a minute or less is left, or stop the work.
// Every outcome closes the dialog first and then tells the panel, while it is still there.
#include "merge/dialogs/CompleteDialog.h"

class ItemCollectingUI;

class CompleteStopDialog : public CompleteDialog {
 public:
  static CompleteStopDialog* create();
  static CompleteStopDialog* show(MergeGameScene* scene, ItemCollectingUI* ui);

  virtual bool initWithDialog(ItemCollectingUI* ui, MergeGameScene* scene);
  // At price 0 the video button gives way to the free one; the diamond button stays.
  void setTime(int seconds) override;
  void notifyUIClose() override;
  ItemCollectingUI* getUI() const { return _ui; }

  // Diamonds (or free at 0) unless byVideo.
  void onComplete(bool byVideo);
  void onStop();
  // The video was watched.
  void complete();
  // The video button's action.
  void requestFinishVideo();

  static CompleteStopDialog* _instance;

 protected:
  void onVideoRewarded(int code) override;

 private:
  friend class MergeDialog;
  CompleteStopDialog() = default;

  ItemCollectingUI* _ui = nullptr;
  engine::ui::Widget* _stop = nullptr;
  engine::ui::Widget* _diamond = nullptr;
  engine::ui::Widget* _video = nullptr;
  engine::ui::Widget* _free = nullptr;
};
