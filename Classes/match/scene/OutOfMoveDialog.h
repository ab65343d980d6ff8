#pragma once
// The out-of-moves popup of a match-3 level: five more moves for 500 diamonds, or for a
// rewarded video, whose reward reaches the dialog through its static instance and, once the
// video button has closed it, straight through the continue listener.
#include <functional>

#include "match/scene/MatchDialog.h"

namespace engine {
class Node;
}

class OutOfMoveDialog : public MatchDialog {
 public:
  static constexpr int kContinue = 2;
  static constexpr int kPrice = 500;
  static constexpr int kMoves = 5;
  // Set while a dialog exists (and is not leaving the screen), null otherwise.
  static OutOfMoveDialog* _instance;

  // The whole popup, built.
  static OutOfMoveDialog* create();
  // Only the instance and the reward slot; create() builds the rest.
  OutOfMoveDialog();
  ~OutOfMoveDialog() override;
  OutOfMoveDialog(const OutOfMoveDialog&) = delete;
  OutOfMoveDialog& operator=(const OutOfMoveDialog&) = delete;
  bool init() override;

  void setOnContinueListener(std::function<void(int moves)> listener);
  void setVideoButtonVisible(bool visible);
  // The diamond label shows what the player holds.
  void updateGold();
  // The video's reward: five more moves to the continue listener, when one is set.
  void onVideoAdsRewardedMove5();
  // The video button closes the dialog before the video plays: from here on the reward
  // goes straight to the continue listener, even after the dialog is gone.
  void keepVideoRewardPastClose();
  // The diamond continue: pays and continues with enough diamonds, else opens the shop.
  void continueForDiamonds();
  void continueForVideo();

  engine::Node* _videoButton = nullptr;

 private:
  std::function<void(int)> _continueListener;
};
