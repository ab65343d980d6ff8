#pragma once
// The six long-running reward tasks with their progress; a completed one pays its diamonds
// and starts again towards a higher target, stored at once.
#include "app/RewardManager.h"
#include "merge/dialogs/MergeDialog.h"

namespace engine::ui {
class LoadingBar;
class ScrollView;
}

class RewardDialog : public MergeDialog {
 public:
  static RewardDialog* create();
  virtual bool initWithDialog(MergeGameScene* scene);
  // Every row as the reward store has it; scrollToLast brings the last rows into view when
  // only they are complete.
  void refresh(bool scrollToLast);

 private:
  friend class MergeDialog;
  RewardDialog() = default;

  struct Row {
    engine::ui::Text* diamonds = nullptr;
    engine::ui::Text* percent = nullptr;
    engine::ui::LoadingBar* bar = nullptr;
    engine::ui::Widget* claim = nullptr;
    engine::Node* diamond = nullptr;
  };
  void claim(int i);

  engine::ui::ScrollView* _scroll = nullptr;
  Row _rows[gRewardTaskCount];
};
