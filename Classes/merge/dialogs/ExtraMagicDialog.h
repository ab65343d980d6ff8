#pragma once
// One extra, temporary magic wand (15 minutes) for 29 diamonds or a video; either closes the
// dialog. Opened with the hint, it shows "Magic wand is not enough!" once it has scaled in.
#include "merge/dialogs/MergeDialog.h"

class ExtraMagicDialog : public MergeDialog {
 public:
  static constexpr int kPrice = 29;

  static ExtraMagicDialog* create();
  virtual bool initWithDialog(MergeGameScene* scene, bool hint);
  // The video's reward; not counted as a watched video.
  void getExtraMagic();
  void buyWithDiamonds();

  static ExtraMagicDialog* _instance;

 protected:
  void onVideoRewarded(int code) override;

 private:
  friend class MergeDialog;
  ExtraMagicDialog() = default;
};
