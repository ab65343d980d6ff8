/*
 * Announces the order in one task slot with a banner that closes on a touch or by itself after
 * kShowSeconds. initWithDialog reads the order from TaskManager and rejects a slot without a valid
 * one before any file is loaded. On closing, the banner's own listener starts the task bar
 * animation, and the opener's callback comes after it in the list.
 */
#include "merge/dialogs/NewTaskAlarmDialog.h"

#include "app/TaskManager.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/dialogs/MergeDialogHost.h"
#include "merge/scene/MergeGameScene.h"

NewTaskAlarmDialog* NewTaskAlarmDialog::create() { return createDialog<NewTaskAlarmDialog>(); }

NewTaskAlarmDialog* NewTaskAlarmDialog::show(MergeGameScene* scene, int slot,
                                             std::function<void(int)> onClose) {
  NewTaskAlarmDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene, slot)) return nullptr;
  // Must follow initWithDialog, which empties the listener list and would drop a callback added
  // earlier.
  dialog->addCloseListener(std::move(onClose));
  return static_cast<NewTaskAlarmDialog*>(present(dialog, true));
}

bool NewTaskAlarmDialog::initWithDialog(MergeGameScene* scene, int slot) {
  // The slot indexes the task array just below, so it is checked first.
  if (slot < 0 || slot >= gTaskSlotCount) return false;
  _slot = slot;
  const MergeTask task = TaskManager::getInstance()->tasks[slot];
  const int type = static_cast<int>(task.type);
  // type later indexes gTaskNames, so only 0 to gTaskKindCount - 1 may pass.
  if (type < 0 || type >= gTaskKindCount) {
    engine::log::error("new order: slot %d holds no order; not opened", slot);
    return false;
  }
  Frame frame;
  frame.mask = false;
  frame.openSound = -1;
  if (!beginDialog(scene, "merge/scene/NewTaskAlarmDlg.csb", frame, "show")) return false;
  _touchClose = true;
  _autoClose = true;
  _autoCloseTime = kShowSeconds;
  engine::Node* body = _parts.need("body");
  _parts.label(_parts.need<engine::ui::Text>("lbl_title", body), "NewTask");
  dialogs::setPicture(_parts.need("img_target", body), task.getIconFilename());
  _parts.value(_parts.need<engine::ui::Text>("lbl_count", body),
               "x " + pro::Util::getString(task.target));
  _parts.label(_parts.need<engine::ui::Text>("lbl_content", body), gTaskNames[type]);

  // The only listener the banner installs; the opener's goes after it. It runs while the
  // banner is still on the scene, so the scene is there.
  _closeListeners.clear();
  _closeListeners.push_back([this, slot](int) {
    if (MergeDialogHost* host = MergeDialogHost::of(_scene)) host->startActionNewTask(slot);
  });
  return endDialog();
}
