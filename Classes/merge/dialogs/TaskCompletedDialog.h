#pragma once
// An order is done: shows its pay (its two bonuses, times the item level for building and
// magic orders) and, at "Click to continue", pays it and deals the slot's next order with
// its notice; during the tutorial the slot is only emptied. Queued by the task bar.
#include "app/MergeTask.h"
#include "merge/dialogs/CelebrationDialog.h"

class TaskCompletedDialog : public CelebrationDialog {
 public:
  static TaskCompletedDialog* create();
  // Created, initialised and queued over the scene; null (nothing opened) for a slot
  // without an order or a broken scene file.
  static TaskCompletedDialog* show(MergeGameScene* scene, int slot);

  virtual bool initWithDialog(MergeGameScene* scene, int slot);

  int getSlot() const { return _slot; }
  const MergeTask& getTask() const { return _task; }
  // The level factor of the order's pay.
  static int payFactor(const MergeTask& task);

 protected:
  void onPaid() override;

 private:
  friend class MergeDialog;
  TaskCompletedDialog() = default;

  int _slot = -1;
  MergeTask _task;
};
