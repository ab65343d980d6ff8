#pragma once
// An item drawn over several cells: one master piece holds the state and each other cell
// holds a part linked to it. The master links to itself.
#include "merge/items/MergeItem.h"

class BigMergeItem : public MergeItem {
 public:
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  virtual bool isMaster() const { return master == this; }
  virtual BigMergeItem* getMaster() const { return master; }
  virtual void setMaster(BigMergeItem* m) { master = m; }

  // Follows the links to the master; the item itself when it has no master yet.
  BigMergeItem* findMaster();
  const BigMergeItem* findMaster() const;

  BigMergeItem* master = nullptr;
};
