#pragma once
// A cage with an animal locked in it, one per animal chain. The caged animal stands behind
// the bars as a child, idle and never started; a top-level key of the chain opens the cage
// and the animal steps out onto its cell.
#include "merge/items/MergeItem.h"

class AnimalMergeItem;

class CageMergeItem : public MergeItem {
 public:
  bool onClick() override;
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  bool isMovable() const override { return true; }
  // Plays the opening and frees the animal; touches wait until it stands on the cell.
  void unlock();

  // A key is on its way here: no second key picks this cage.
  bool opening = false;
  AnimalMergeItem* cagedAnimal = nullptr;

 private:
  void freeAnimal();
};

// The help page closes (when one is open); while the tutorial is at or below lastStep it
// moves on one step.
void advanceTutorialPastHelp(MergeItem* item, int lastStep);
