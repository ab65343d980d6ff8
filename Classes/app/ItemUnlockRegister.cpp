/*
 * Maps an item kind to one slot of a flat character register, fills that register from stored text
 * and answers whether a collection tab still holds a kind in state 1. The tab scan goes through
 * the position function, which does the bounds check, so a kind outside the register counts as not
 * new instead of reading past the buffer. The scan expects a buffer already filled by
 * readItemUnlockStates.
 */
#include "app/ItemUnlockRegister.h"

#include <algorithm>

int getItemUnlockPosition(int type, int chain, int level) {
  if (type < 0 || type >= gItemUnlockTypeCount || chain < 0 || chain >= gItemUnlockChainCount ||
      level < 0 || level >= gItemUnlockLevelCount)
    return -1;
  // Type 2, chain 3, level 4 gives 2 * 156 + 3 * 13 + 4 = 355.
  return type * gItemUnlockChainCount * gItemUnlockLevelCount + chain * gItemUnlockLevelCount +
         level;
}

int getItemUnlockPosition(const MergeKind& kind) {
  return getItemUnlockPosition(static_cast<int>(kind.type), kind.index, kind.level);
}

void readItemUnlockStates(const std::string& stored, char* out) {
  // out needs room for gItemUnlockStateCount + 1 characters, because the closing zero lands one
  // past the last state.
  for (int i = 0; i < gItemUnlockStateCount; ++i)
    out[i] = static_cast<size_t>(i) < stored.size() ? stored[i] : '0';
  out[gItemUnlockStateCount] = '\0';
}

namespace {

bool isNew(const char* states, int type, int chain, int level) {
  int p = getItemUnlockPosition(type, chain, level);
  return p >= 0 && states[p] == '1';
}

bool anyNew(const char* states, int type, int chain, int fromLevel, int toLevel) {
  for (int level = fromLevel; level <= toLevel; ++level)
    if (isNew(states, type, chain, level)) return true;
  return false;
}

}  // namespace

bool hasNewlyUnlockItemsInTab(const char* states, ARCHIVE_BUTTON_ITEM tab,
                              int topUnlockedAnimal) {
  auto type = [](MergeItemType t) { return static_cast<int>(t); };
  switch (tab) {
    case ARCHIVE_BUTTON_ITEM::Animals: {
      // A top animal of 3 scans chains 1 to 4. At the last chain the cap keeps n there, and a
      // negative top still scans chain 1.
      int n = std::min(std::max(topUnlockedAnimal, 0) + 1, gMergeChainCount);
      for (int j = 1; j <= n; ++j) {
        if (isNew(states, type(MergeItemType::Animal), j, 0)) return true;
        if (anyNew(states, type(MergeItemType::Unlock), j, 1, gUnlockMaxLevels[j - 1]))
          return true;
      }
      return false;
    }
    case ARCHIVE_BUTTON_ITEM::Buildings:
      for (int i = 1; i <= gMergeChainCount; ++i)
        if (anyNew(states, type(MergeItemType::House), i, 1, gCastleLevels[i - 1])) return true;
      return false;
    case ARCHIVE_BUTTON_ITEM::Food:
      for (int i = 1; i <= gMergeChainCount; ++i) {
        if (isNew(states, type(MergeItemType::Food), i, 0)) return true;
        if (anyNew(states, type(MergeItemType::Tree), i, 1, 4)) return true;
      }
      return false;
    case ARCHIVE_BUTTON_ITEM::Treasures:
      return anyNew(states, type(MergeItemType::Diamond), 0, 1, 7) ||
             anyNew(states, type(MergeItemType::Gold), 0, 1, 7) ||
             anyNew(states, type(MergeItemType::Magicball), 0, 1, 5);
    case ARCHIVE_BUTTON_ITEM::Resources:
      for (int i = 1; i <= gMergeChainCount; ++i)
        if (anyNew(states, type(MergeItemType::Resource), i, 1, 3)) return true;
      return false;
  }
  return false;
}
