#pragma once
// The crown level has risen: lists the level's bonus (gold, diamonds, energy, those above
// 0) and pays it at "Click to continue". Queued by the top bar.
#include "merge/dialogs/CelebrationDialog.h"

class LevelUpDialog : public CelebrationDialog {
 public:
  static LevelUpDialog* create();
  // Created, initialised and queued; null for a broken scene file.
  static LevelUpDialog* show(MergeGameScene* scene);

  virtual bool initWithDialog(MergeGameScene* scene);

 private:
  friend class MergeDialog;
  LevelUpDialog() = default;
};
