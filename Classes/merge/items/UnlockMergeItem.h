#pragma once
// A key of one animal chain. Keys merge up to their chain's top level; a top-level key
// shows an arrow, and a tap sends it flying to the closed cage of its chain, which opens.
#include "merge/items/MergeItem.h"

class CageMergeItem;

class UnlockMergeItem : public MergeItem {
 public:
  // Points a second.
  static constexpr float kFlightSpeed = 2560.0f / 3;

  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMergable() const override { return !isTopLevel(); }
  bool isMovable() const override { return true; }
  void onStartLife() override;
  void showArrow(bool show);

  bool isTopLevel() const;
  // The first closed cage of the chain on an active cell, in board scan order; null when none.
  CageMergeItem* findCage() const;

  engine::Node* arrow = nullptr;
  // On its way to a cage: it leaves the board when it arrives, and nothing else takes it.
  bool flying = false;

 private:
  void flyTo(CageMergeItem* cage);
};
