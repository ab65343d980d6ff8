#pragma once
// The small items that turn into counters or actions: food flies to the feed button, gold
// and diamonds to their counters, a magic ball flies at the witch, and a wand goes to the
// wand counter as a permanent wand the moment it lands.
#include "merge/items/MergeItem.h"

class MergeBusyHold;

// 3 to the power (level - 1): what a gold or diamond item pays.
int getCurrencyPay(int level);
// 10 x 3 to the power (level - 1), before the magic percentage.
int getMagicballDamage(int level);
// The hit, scaled by the player's magic percentage and cut to whole points.
int getMagicballHit(int level, int magicPercent);

class FoodMergeItem : public MergeItem {
 public:
  bool onClick() override;
  bool isMovable() const override { return true; }
};

// Gold and diamonds: pay by level into the scene's fly-in.
class CurrencyMergeItem : public MergeItem {
 public:
  bool onClick() override;
  bool isMergable() const override { return kind.level < 7; }
  bool isMovable() const override { return true; }

 protected:
  virtual void pay(engine::Vec2 from, int amount) = 0;
};

class DiamondMergeItem : public CurrencyMergeItem {
 protected:
  void pay(engine::Vec2 from, int amount) override;
};

class GoldMergeItem : public CurrencyMergeItem {
 protected:
  void pay(engine::Vec2 from, int amount) override;
};

class MagicballMergeItem : public MergeItem {
 public:
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMergable() const override { return kind.level < 5; }
  bool isMovable() const override { return true; }
  // The trail, while it flies.
  void update(float dt) override;

  bool thrown = false;

 private:
  // The ball's flight holds the board busy until this lets go.
  void hit(MergeBusyHold& flight);
};

class WandMergeItem : public MergeItem {
 public:
  void onStartLife() override;

  bool flying = false;
};
