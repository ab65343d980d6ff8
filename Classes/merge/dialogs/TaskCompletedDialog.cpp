/*
 * Celebrates one finished order and then replaces it. initWithDialog copies the order from the
 * task manager and turns its row of gTaskBonus into two pay rows; onPaid later changes the slot
 * itself. The copy keeps the dialog's order intact when the slot is emptied or dealt again.
 */
#include "merge/dialogs/TaskCompletedDialog.h"

#include "app/MergeGameData.h"
#include "app/TaskManager.h"
#include "engine/base/Log.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/scene/MergeGameScene.h"

TaskCompletedDialog* TaskCompletedDialog::create() { return createDialog<TaskCompletedDialog>(); }

TaskCompletedDialog* TaskCompletedDialog::show(MergeGameScene* scene, int slot) {
  TaskCompletedDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene, slot)) return nullptr;
  return static_cast<TaskCompletedDialog*>(present(dialog, true));
}

// A building order for a level 3 item with a base bonus of 10 pays 3 * 10 = 30; other order types
// pay the plain 10.
int TaskCompletedDialog::payFactor(const MergeTask& task) {
  if (task.type == TASK_ID::MAKE_BUILDINGS || task.type == TASK_ID::GET_MAGIC_PROPS)
    return task.kind.level;
  return 1;
}

bool TaskCompletedDialog::initWithDialog(MergeGameScene* scene, int slot) {
  if (slot < 0 || slot >= gTaskSlotCount) return false;
  _slot = slot;
  _task = TaskManager::getInstance()->tasks[slot];
  const int type = static_cast<int>(_task.type);
  // The type indexes gTaskBonus below, so a value outside the table must be refused before
  // anything is built.
  if (type < 0 || type >= gTaskKindCount) {
    engine::log::error("order done: slot %d holds no order; not opened", slot);
    return false;
  }
  if (!beginCelebration(scene, "merge/scene/TaskCompletedDlg.csb", "Completed!", -1)) return false;
  dialogs::setPicture(_parts.need("img_target", _body), _task.getIconFilename());
  _parts.value(_parts.need<engine::ui::Text>("lbl_count", _body),
               pro::Util::getString(_task.progress) + "/" + pro::Util::getString(_task.target));
  const int m = payFactor(_task);
  const int32_t* bonus = gTaskBonus[type];
  addRow(static_cast<MergeBonusType>(bonus[0]), m * bonus[1]);
  addRow(static_cast<MergeBonusType>(bonus[2]), m * bonus[3]);
  showRows(2, false);
  return endDialog();
}

void TaskCompletedDialog::onPaid() {
  TaskManager* tasks = TaskManager::getInstance();
  // CleanHelp itself still counts as tutorial, so no new order or notice follows there.
  if (MergeGameData::getInstance()->tutorialStep <= TutorialStep::CleanHelp) {
    tasks->removeTask(_slot);
    return;
  }
  tasks->generateNewTask(_slot);
  if (_scene) _scene->showNewTaskDlg(_slot, nullptr);
}
