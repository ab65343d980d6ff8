#pragma once
// The fifteen-day sign-in calendar: the days signed are marked, and the next one can be
// claimed a full day (86400 s) after the last claim. A claim pays the day's rewards: gold
// and diamonds fly to the counters, board items wait in the dialog's bubble until it closes.
#include "merge/dialogs/MergeDialog.h"

class SignInDialog : public MergeDialog {
 public:
  static constexpr float kRowMargin = 80;

  static SignInDialog* create();
  // Created, initialised and shown over the scene at z 100; null for a broken scene file.
  static SignInDialog* show(MergeGameScene* scene);

  virtual bool initWithDialog(MergeGameScene* scene);
  // The inner container's y that brings the claimable row at rowY into view, with c the
  // magnitude of the container's y when the dialog opens.
  static float scrollFor(float rowY, float c);
  // The day whose claim button shows, -1 when none does.
  int getClaimableDay() const { return _claimable; }

 private:
  friend class MergeDialog;
  SignInDialog() = default;

  void claim(int day);

  engine::Node* _rows[15] = {};
  int _claimable = -1;
};
