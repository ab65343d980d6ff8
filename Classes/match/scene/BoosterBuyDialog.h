#pragma once
// The item store of one booster or start item: three pieces for diamonds at the game's own
// per-piece prices, or the shop's diamond tab when the player holds too few.
#include "app/BoosterManager.h"
#include "match/scene/MatchDialog.h"

class BoosterBuyDialog : public MatchDialog {
 public:
  static constexpr int kPieces = 3;
  // Per piece, in diamonds, by BoosterType 0 to 7.
  static const int kPrices[gBoosterTypeCount];
  static int priceOf(BoosterType type);

  static BoosterBuyDialog* create();
  bool init() override;
  void initWithType(BoosterType type);
  // The diamond label shows what the player holds.
  void updateGold();
  // Buys three with enough diamonds and closes, else opens the shop and stays.
  void DoBuy();

  BoosterType _type = BoosterType::Hammer;
};
