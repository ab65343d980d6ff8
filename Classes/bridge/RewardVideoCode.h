#pragma once
// The tag a dialog sends with a rewarded-video request and gets back once it was watched.
namespace RewardVideoCode {
enum : int {
  Coin = 1,
  Move5 = 2,
  Lottery = 4,
  ExtraMagic = 8,
  ShopEnergy = 16,
  BuyFood = 32,
  CompleteHouse = 64,
  CompleteResource = 128,
  ExtraOffer = 256,
  ExtraRewardBase = 512,  // + gift index 0 to 2
};
constexpr int kExtraRewardCount = 3;
}  // namespace RewardVideoCode
