#pragma once
// The special dandelion's three gifts, each for one video asked of the host at once. The
// first video watched puts its gift into the dialog's bubble and closes the dialog, so one
// opening pays at most one gift; the bubble lands on the board as the dialog closes.
#include "merge/dialogs/MergeDialog.h"
#include "merge/dialogs/RewardTables.h"

extern const char* const gExtraRewardNames[gExtraRewardCount];

class ExtraRewardsDialog : public MergeDialog {
 public:
  static ExtraRewardsDialog* create();
  static ExtraRewardsDialog* show(MergeGameScene* scene);

  virtual bool initWithDialog(MergeGameScene* scene);
  // Gift index (0 to 2) watched: into the bubble, then close.
  void onRewardVideoFinish(int index);

  static ExtraRewardsDialog* _instance;

 protected:
  void onVideoRewarded(int code) override;

 private:
  friend class MergeDialog;
  ExtraRewardsDialog() = default;
};
