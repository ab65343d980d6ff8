#pragma once
// The out-of-moves dialog of a match-3 level, in its least form: the static instance the
// reward dispatch reaches and the video continue. The full dialog grows around it.
#include <functional>

class OutOfMoveDialog {
 public:
  // Set while a dialog exists, null otherwise.
  static OutOfMoveDialog* _instance;

  OutOfMoveDialog();
  ~OutOfMoveDialog();
  OutOfMoveDialog(const OutOfMoveDialog&) = delete;
  OutOfMoveDialog& operator=(const OutOfMoveDialog&) = delete;

  void setOnContinueListener(std::function<void(int moves)> listener);
  // The video's reward: five more moves to the continue listener, when one is set.
  void onVideoAdsRewardedMove5();
  // The video button closes the dialog before the video plays: from here on the reward
  // goes straight to the continue listener, even after the dialog is gone.
  void keepVideoRewardPastClose();

 private:
  std::function<void(int)> _continueListener;
};
