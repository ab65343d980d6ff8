/*
 * Shows each reward task as a row of the scrolling list and pays out the completed ones.
 * initWithDialog() collects the row nodes into _rows, whose index is also the task's index in the
 * reward store, and refresh() writes the store's figures into them. claim() pays, raises the task,
 * saves and refreshes again, so the rows are redrawn from the store and hold no progress of their
 * own.
 */
#include "merge/dialogs/RewardDialog.h"

#include <string>

#include "app/MergeTask.h"
#include "engine/ui/Widgets.h"
#include "merge/scene/MergeGameScene.h"

using engine::ui::Text;

namespace {
// The rows that fit in the list's view; a complete row below them is scrolled to.
constexpr int kRowsInView = 4;
const engine::Vec2 kLastRowsOffset(0, -20);
}  // namespace

RewardDialog* RewardDialog::create() { return createDialog<RewardDialog>(); }

bool RewardDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/RewardDlg.csb", Frame{})) return false;
  _parts.label(_parts.need<Text>("title"), "Reward");
  bindClose(_parts.need<engine::ui::Widget>("btn_close"));
  _scroll = _parts.need<engine::ui::ScrollView>("scroll");
  for (int i = 0; i < gRewardTaskCount; ++i) {
    // Rows are named from 1 in the scene file while tasks count from 0, so task 0 is node "1".
    engine::Node* node = _parts.need(std::to_string(i + 1).c_str(), _scroll);
    Row& row = _rows[i];
    _parts.label(_parts.need<Text>("lbl_title", node), gTaskNames[static_cast<int>(gRewardTaskIds[i])]);
    row.diamond = _parts.need("img_diamond", node);
    row.diamonds = _parts.need<Text>("lbl_diamond_cnt", node);
    row.percent = _parts.need<Text>("lbl_percent", node);
    row.bar = _parts.need<engine::ui::LoadingBar>("probar", node);
    row.claim = _parts.need<engine::ui::Widget>("btn", node);
    _parts.label(_parts.need<Text>("label", row.claim), "Claim");
    dialogs::bindButton(row.claim, [this, i] { claim(i); });
  }
  if (!_parts.complete()) return false;
  refresh(true);
  return endDialog();
}

void RewardDialog::refresh(bool scrollToLast) {
  const RewardTask* tasks = RewardManager::getInstance()->rewardTasks;
  for (int i = 0; i < gRewardTaskCount; ++i) {
    const RewardTask& t = tasks[i];
    Row& row = _rows[i];
    _parts.value(row.percent, std::to_string(t.current) + "/" + std::to_string(t.target));
    // A target of zero would divide by zero, so it shows an empty bar; 3 of 12 gives 25 percent.
    if (row.bar)
      row.bar->setPercent(t.target > 0 ? static_cast<float>(t.current) / t.target * 100.f : 0.f);
    if (row.claim) row.claim->setVisible(t.isComplete());
    _parts.value(row.diamonds, std::to_string(t.bonus));
  }
  if (!scrollToLast || !_scroll) return;
  // One complete row in the first four keeps the list at the top: with rows 2 and 6 complete it
  // stays, with row 6 alone it scrolls.
  for (int i = 0; i < kRowsInView; ++i)
    if (tasks[i].isComplete()) return;
  for (int i = kRowsInView; i < gRewardTaskCount; ++i) {
    if (tasks[i].isComplete()) {
      _scroll->setInnerPosition(kLastRowsOffset);
      return;
    }
  }
}

void RewardDialog::claim(int i) {
  RewardManager* rewards = RewardManager::getInstance();
  RewardTask& task = rewards->rewardTasks[i];
  // The bonus is read before upgradeLevel() changes the task, so the finished level is what gets
  // paid.
  flyBonus(MergeBonusType::Diamonds, task.bonus, _rows[i].diamond);
  task.upgradeLevel();
  // Stored now: closing the game right after the claim keeps the raised target.
  rewards->save();
  if (_scene) _scene->getBottomBar().refresh();
  refresh(false);
}
