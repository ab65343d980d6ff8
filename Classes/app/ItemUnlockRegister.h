#pragma once
// The item unlock register: one character per item kind, '0' never made, '1' made but not
// yet seen in the collection book, '2' seen. Kept whole under "itmunlsts".
#include <cstdint>
#include <string>

#include "merge/board/MergeKind.h"

// The tabs of the collection book.
enum class ARCHIVE_BUTTON_ITEM : int32_t {
  Animals = 0,
  Buildings = 1,
  Food = 2,
  Treasures = 3,
  Resources = 4,
};
constexpr int gArchiveTabCount = 5;

constexpr int gItemUnlockTypeCount = 15;    // item types 0 to 14
constexpr int gItemUnlockChainCount = 12;   // chain index 0 to 11
constexpr int gItemUnlockLevelCount = 13;   // level 0 to 12
constexpr int gItemUnlockStateCount =
    gItemUnlockTypeCount * gItemUnlockChainCount * gItemUnlockLevelCount;  // 2340

// type * 156 + chain * 13 + level; -1 for a kind outside the register.
int getItemUnlockPosition(const MergeKind& kind);
int getItemUnlockPosition(int type, int chain, int level);

// Fills out[0 .. 2339] from the stored text, padding a short text with '0' and cutting a
// long one; the characters are kept as they are. out[2340] is the terminating zero.
void readItemUnlockStates(const std::string& stored, char* out);

// Whether the tab shows a kind in state 1; the animals tab looks at the animals up to one
// past the highest freed one.
bool hasNewlyUnlockItemsInTab(const char* states, ARCHIVE_BUTTON_ITEM tab,
                              int topUnlockedAnimal);
