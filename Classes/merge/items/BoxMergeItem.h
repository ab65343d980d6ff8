#pragma once
// A treasure chest: a tap bursts it into a random handful of trees, houses, gold and
// diamonds from its level's table. A level-3 chest also leaves a glass with a diamond.
#include "framework/List.h"
#include "merge/items/MergeItem.h"

class BoxMergeItem : public MergeItem {
 public:
  bool onClick() override;
  bool isMovable() const override { return true; }
  // Appends the chest's draws; tree draws past the chest's tree cap give nothing.
  void getSpawnKinds(pro::List<MergeKind>& out) const;
};
