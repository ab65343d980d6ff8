#include "merge/items/CastleMergeItem.h"

void CastleMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  BigMergeItem::initWithKind(k, b);
  score = 0;
}

int32_t CastleMergeItem::getScore() const {
  auto* m = dynamic_cast<const CastleMergeItem*>(findMaster());
  return m ? m->score : score;
}

void CastleMergeItem::setScore(int32_t s) {
  auto* m = dynamic_cast<CastleMergeItem*>(findMaster());
  (m ? m : this)->score = s;
}
