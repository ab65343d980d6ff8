#pragma once
// A tree of an animal's chain: saplings merge up to the grown tree. This form drags and
// merges; growing, harvests, withering and its panels come with the tree's own work.
#include "merge/items/MergeItem.h"

class TreeMergeItem : public MergeItem {
 public:
  bool isMergable() const override;
  bool isMovable() const override { return true; }
};
