#pragma once
// Sells exactly the food a feed option lacks: up to three foods with their missing counts, for
// 3 diamonds a food or for a watched video. Buying closes it; the feeding dialog that opened
// it then redraws, and the player feeds again.
#include "merge/dialogs/MergeDialog.h"

class BuyFoodDialog : public MergeDialog {
 public:
  static constexpr int kMaxFoods = 3;

  static BuyFoodDialog* create();
  // n foods (1 to 3, each 1 to 11) with the counts offered; false for a list outside that.
  virtual bool initWithDialog(MergeGameScene* scene, int n, const int* foods, const int* counts);
  // The video's reward: the foods, then close.
  void getBuyFood();
  void buyWithDiamonds();
  int getPrice() const { return _price; }

  static BuyFoodDialog* _instance;

 protected:
  void onVideoRewarded(int code) override;

 private:
  friend class MergeDialog;
  BuyFoodDialog() = default;
  void addFoods();

  int _count = 0;
  int _foods[kMaxFoods] = {};
  int _counts[kMaxFoods] = {};
  int _price = 0;
};
