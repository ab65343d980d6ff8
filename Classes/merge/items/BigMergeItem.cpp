#include "merge/items/BigMergeItem.h"

void BigMergeItem::initWithKind(const MergeKind& k, MergeBoard* b) {
  MergeItem::initWithKind(k, b);
  master = nullptr;
}

BigMergeItem* BigMergeItem::findMaster() {
  BigMergeItem* m = this;
  // A part points straight at its master; the bound only guards against a broken link.
  for (int i = 0; i < 4 && m->master && !m->isMaster(); ++i) m = m->master;
  return m;
}

const BigMergeItem* BigMergeItem::findMaster() const {
  return const_cast<BigMergeItem*>(this)->findMaster();
}
