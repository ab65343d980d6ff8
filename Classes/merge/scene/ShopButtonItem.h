#pragma once
// The shop's tabs, as the scene's openers and the dialogs short of diamonds name them. AUTO
// lets the shop pick the tab of a free offer waiting.
#include <cstdint>

enum class SHOP_BUTTON_ITEM : int32_t {
  BUILDING = 0,
  FOOD = 1,
  ENERGY = 2,
  GOLD = 3,
  DIAMOND = 4,
  AUTO = 5,
};
