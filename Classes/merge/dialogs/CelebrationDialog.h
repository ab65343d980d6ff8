#pragma once
// What the order-done, level-up and animal-freed dialogs share: the scene file's timeline
// played from frame 0, a title, "Reward:", a reward panel of up to three rows, and the one
// button beside "Click to continue" that pays the rows and closes. The button disables
// itself at the first tap; leaving by the back key pays nothing.
#include "merge/dialogs/MergeDialog.h"

namespace engine {
namespace ui {
class Button;
}
}  // namespace engine

class CelebrationDialog : public MergeDialog {
 public:
  static constexpr int kMaxRows = 3;

  int getRowCount() const { return _rowCount; }
  const BonusRow& getRow(int i) const { return _rows[i]; }

 protected:
  // Steps 1 to 6 with the title key; finds "body" and its texts, "lbl_click", "btn_click".
  bool beginCelebration(MergeGameScene* scene, const char* file, const char* titleKey,
                        int openSound);
  // Appends a row shown in panel "rewards_<panel>" as "reward<i>" and "lbl_cnt<i>".
  void addRow(MergeBonusType type, int amount);
  // Fills panel "rewards_<panel>" with the rows; with hideOthers the other panels of 1..3
  // are hidden (and none shows when panel is 0).
  void showRows(int panel, bool hideOthers);
  // One row's pay; by default it flies over the scene's upper layer.
  virtual void payRow(const BonusRow& row) { flyBonus(row.type, row.amount, row.from); }
  // After the rows are paid and the close has begun.
  virtual void onPaid() {}

  engine::Node* _body = nullptr;
  engine::ui::Text* _titleText = nullptr;
  engine::ui::Text* _contentText = nullptr;
  engine::ui::Text* _clickText = nullptr;
  engine::ui::Button* _continueButton = nullptr;
  BonusRow _rows[kMaxRows];
  int _rowCount = 0;

 private:
  void onContinue();
};
