#pragma once
// The banner of an order just dealt into a slot: no dimming, it closes at any touch, the
// back key or by itself after 3.5 s, and however it closes the task bar then moves the
// order into its slot. Queued over the scene.
#include <functional>

#include "merge/dialogs/MergeDialog.h"

class NewTaskAlarmDialog : public MergeDialog {
 public:
  static constexpr float kShowSeconds = 3.5f;

  static NewTaskAlarmDialog* create();
  // Created, initialised and queued; onClose, when set, is a further close listener. Null
  // (nothing opened) for an empty slot or a broken scene file.
  static NewTaskAlarmDialog* show(MergeGameScene* scene, int slot,
                                  std::function<void(int)> onClose = nullptr);

  virtual bool initWithDialog(MergeGameScene* scene, int slot);
  int getSlot() const { return _slot; }

 private:
  friend class MergeDialog;
  NewTaskAlarmDialog() = default;

  int _slot = -1;
};
