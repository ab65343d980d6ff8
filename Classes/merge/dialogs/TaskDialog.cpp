/*
 * Fills one panel per task slot from the task manager and hides the panels of slots without a
 * usable order. Each order is copied while its panel is filled, and the Find button passes its
 * slot number back to onFind, which gives the copy to the board's search. The rewards use the same
 * level factor as the completion dialog, so both show the same amounts for an order.
 */
#include "merge/dialogs/TaskDialog.h"

#include <string>

#include "engine/ui/Widgets.h"
#include "framework/Util.h"
#include "merge/board/MergeBoard.h"
#include "merge/dialogs/TaskCompletedDialog.h"
#include "merge/scene/MergeGameScene.h"

using engine::Node;
using engine::ui::Text;
using engine::ui::Widget;

TaskDialog* TaskDialog::create() { return createDialog<TaskDialog>(); }

TaskDialog* TaskDialog::show(MergeGameScene* scene) {
  TaskDialog* dialog = create();
  if (!dialog || !dialog->initWithDialog(scene)) return nullptr;
  return static_cast<TaskDialog*>(present(dialog, false));
}

bool TaskDialog::initWithDialog(MergeGameScene* scene) {
  if (!beginDialog(scene, "merge/scene/TaskDlg.csb", Frame())) return false;
  bindClose(_parts.need<Widget>("btn_close"));
  _parts.label(_parts.need<Text>("title"), "Task");
  TaskManager* tasks = TaskManager::getInstance();
  for (int d = 0; d < gTaskSlotCount; ++d) {
    Node* panel = _parts.need(pro::Util::getString(d + 1).c_str());
    if (!panel) continue;
    const MergeTask& order = tasks->tasks[d];
    // Find searches for this copy, so it matches what the panel shows even if the slot changes
    // while the list is open.
    _orders[d] = order;
    const int type = static_cast<int>(order.type);
    // The range check protects the reads of gTaskNames and gTaskBonus by type further down.
    if (!order.isValid() || type < 0 || type >= gTaskKindCount) {
      panel->setVisible(false);
      continue;
    }
    _parts.label(_parts.need<Text>("lbl_title", panel), gTaskNames[type]);
    _parts.value(_parts.need<Text>("lbl_rate", panel),
                 pro::Util::getString(order.progress) + "/" + pro::Util::getString(order.target));
    Widget* find = _parts.need<Widget>("btn", panel);
    _parts.label(_parts.need<Text>("label", find), "Find");
    dialogs::bindButton(find, [this, d] { onFind(d); });
    dialogs::setPicture(_parts.need("img_target", panel), order.getIconFilename());
    // Building and magic orders pay by their item's level, as when they are done.
    const int m = TaskCompletedDialog::payFactor(order);
    const int32_t* bonus = gTaskBonus[type];
    // The bonus row holds two pairs of type and amount: j = 0 reads entries 0 and 1, j = 1 reads 2
    // and 3. Only the amount is multiplied, so a base of 5 at level 4 shows 20.
    for (int j = 0; j < 2; ++j) {
      const std::string n = pro::Util::getString(j + 1);
      dialogs::setPicture(_parts.need(("img" + n).c_str(), panel),
                          getBonusSpriteFrameNames(static_cast<MergeBonusType>(bonus[2 * j])));
      _parts.value(_parts.need<Text>(("lbl" + n).c_str(), panel),
                   pro::Util::getString(m * bonus[2 * j + 1]));
    }
  }
  return endDialog();
}

// Without a scene or a board the search is skipped and the list still closes.
void TaskDialog::onFind(int slot) {
  // The search runs first; the list closes whatever it finds.
  if (MergeBoard* board = _scene ? _scene->getBoard() : nullptr) board->findTask(_orders[slot]);
  close();
}
