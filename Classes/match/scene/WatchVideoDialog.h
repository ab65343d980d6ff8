#pragma once
// The watch-a-video-for-gold dialog, in its least form: the static instance the reward
// dispatch reaches and the coin reward it grants.
class WatchVideoDialog {
 public:
  static WatchVideoDialog* _instance;

  explicit WatchVideoDialog(int coinReward);
  ~WatchVideoDialog();
  WatchVideoDialog(const WatchVideoDialog&) = delete;
  WatchVideoDialog& operator=(const WatchVideoDialog&) = delete;

  // The video's reward: the dialog's gold, added to the player's store.
  void onRewardVideoCoin();

  int _coinReward;
};
