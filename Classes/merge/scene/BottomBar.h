#pragma once
// The HUD's bottom bar: daily achievements, reward tasks, feeding, collection book and shop,
// unlocked by crown level and badged when something waits. Its refresh, run once a second,
// also performs the store's reset of the day counters on the first refresh of a new day.
#include "merge/scene/HudBar.h"

constexpr int gBottomBtnCount = 5;
extern const char* const gBottomBtnNames[gBottomBtnCount];
// The crown level each button needs, in button order (daily, reward, feeding, book, shop).
extern const int gBottomBtnUnlockLevels[gBottomBtnCount];
// Below this crown level the whole bar is hidden.
constexpr int gBottomBarCrownLevel = 2;

class BottomBar : public HudBar {
 public:
  enum Button { Daily = 0, Reward = 1, Feeding = 2, Archive = 3, Shop = 4 };

  bool initWithScene(engine::Node* bar, MergeGameScene* scene);
  void refresh();
  void onLanguageChanged();

  engine::Vec2 getFoodPosition() const { return worldOf(_buttons[Feeding]); }
  engine::Vec2 getShopPosition() const { return worldOf(_buttons[Shop]); }
  engine::Node* button(int i) const { return i >= 0 && i < gBottomBtnCount ? _buttons[i] : nullptr; }
  // The collection book's first tab holding a newly unlocked item, 0 when none does.
  int archiveTab() const;

 private:
  bool dailyBadge();

  engine::Node* _buttons[gBottomBtnCount] = {};
};
