#pragma once
// The list of the three current orders, each with its progress, its two rewards (building and
// magic orders pay by the level of their item) and a Find button that lets the board point at
// an item serving the order and closes the list. A snapshot: nothing updates while it is open.
#include "app/MergeTask.h"
#include "app/TaskManager.h"
#include "merge/dialogs/MergeDialog.h"

class TaskDialog : public MergeDialog {
 public:
  static TaskDialog* create();
  // Null for a broken scene file.
  static TaskDialog* show(MergeGameScene* scene);

  virtual bool initWithDialog(MergeGameScene* scene);

 private:
  friend class MergeDialog;
  TaskDialog() = default;
  void onFind(int slot);

  MergeTask _orders[gTaskSlotCount];
};
