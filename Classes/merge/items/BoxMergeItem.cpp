/*
 * Opens a box on a tap: the task manager hears of it first, then weighted draws from the level's
 * table become the items handed to the board.
 */
#include "merge/items/BoxMergeItem.h"

#include "app/TaskManager.h"
#include "framework/ProMath.h"
#include "framework/SoundManager.h"
#include "merge/board/MergeBoard.h"
#include "merge/items/MergeItemParams.h"

bool BoxMergeItem::onClick() {
  pro::SoundManager::playEffectSound(pro::SoundId::OpenBox);
  if (TaskManager* tasks = TaskManager::peekInstance()) tasks->onOpenBox(kind.level);
  pro::List<MergeKind> kinds;
  getSpawnKinds(kinds);
  if (kind.level == 3) {
    MergeKind diamond(MergeItemType::Diamond, 0, 3);
    emitNewItems(kinds, true, &diamond);
  } else {
    emitNewItems(kinds, true, nullptr);
  }
  pro::SoundManager::playEffectSound(pro::SoundId::OpenBox);
  return true;
}

void BoxMergeItem::getSpawnKinds(pro::List<MergeKind>& out) const {
  // Without a board or with a level outside the table the list stays empty.
  if (!board || kind.level < 1 || kind.level > gBoxLevelCount) return;
  const BoxParam& p = gBoxParams[kind.level - 1];
  const int n = pro::Math::random(p.minCount, p.maxCount + 1);
  // Each chain is chosen once per box, so all its houses share one animal and all its trees
  // another choice.
  const int treeChain = board->getTreeAnimalForBox();
  const int houseChain = board->getHouseAnimalForBox();
  int trees = pro::Math::random(1, p.optionCount < 4 ? p.optionCount : 4);
  for (int i = 0; i < n; ++i) {
    const int o = pro::Math::random(p.optionCount, p.weights, 0);
    MergeKind k = p.options[o];
    if (k.type == MergeItemType::House) {
      k.index = houseChain;
    } else if (k.type == MergeItemType::Tree) {
      // A tree drawn after the allowance is spent is dropped, not redrawn: five draws with two
      // trees and an allowance of one give four items.
      if (trees <= 0) continue;
      --trees;
      k.index = treeChain;
    }
    out.add(k);
  }
}
