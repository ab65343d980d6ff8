#pragma once
// The fixed table of the seven boosters: three start items picked before a level and four
// in-game boosters, with their pictures and their order on screen.
#include <cstdint>

#include "framework/List.h"

enum class BoosterType : int32_t {
  None = 0,
  Plane = 1,        // start items
  Rocket = 2,
  StartBomb = 3,
  Hammer = 4,       // in-game boosters
  CrossBomb = 5,
  Bomb = 6,
  RainbowBomb = 7,
};
constexpr int gBoosterTypeCount = 8;

inline bool isValidBoosterType(BoosterType t) {
  return static_cast<int32_t>(t) >= 0 && static_cast<int32_t>(t) < gBoosterTypeCount;
}

struct BoosterInfo {
  BoosterType type = BoosterType::None;
  bool isStartItem = false;
  bool isInGameItem = false;
  int32_t phase = 0;  // pieces the player picks when using it
  int32_t cost = 0;
  const char* image = nullptr;
};

class BoosterManager {
 public:
  static BoosterManager* getInstance();
  static BoosterManager* peekInstance() { return _instance; }
  ~BoosterManager();
  BoosterManager(const BoosterManager&) = delete;
  BoosterManager& operator=(const BoosterManager&) = delete;

  // The first row of that type; row 0 (the empty row) for a type without one.
  const BoosterInfo& getItem(BoosterType t) const;
  int getItemCost(BoosterType t) const { return getItem(t).cost; }
  int getItemPhase(BoosterType t) const { return getItem(t).phase; }
  // Null for a type without a picture.
  const char* getItemImageFilename(BoosterType t) const { return getItem(t).image; }

  // The n-th start item (n from 0); None out of range.
  BoosterType getStartItemType(int n) const;
  BoosterType getInGameItemType(int n) const;
  // Position among the in-game boosters, -1 when t is not one.
  int getInGameItemIndex(BoosterType t) const;

  pro::List<BoosterInfo> _items;

 private:
  BoosterManager();
  BoosterType nthType(int n, bool startItems) const;

  static BoosterManager* _instance;
};
