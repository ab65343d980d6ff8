#pragma once
// A castle: a house at its chain's castle level, drawn over four cells. This form keeps the
// master link and the eaten score that the saved board stores per chain; its stars, output
// and feeding come with the castle's own work.
#include <cstdint>

#include "merge/items/BigMergeItem.h"

class CastleMergeItem : public BigMergeItem {
 public:
  void initWithKind(const MergeKind& kind, MergeBoard* board) override;
  // Both act on the master.
  int32_t getScore() const;
  void setScore(int32_t s);

  int32_t score = 0;
};
