#pragma once
// What can stand on a merge cell, sit in a bubble or be named by an order: the item types,
// the eleven chains with their level limits, and the names and pictures of each kind.
#include <cstdint>

// Item types; the numbers are stored in the map, the saved board and the reward tables.
enum class MergeItemType : int32_t {
  None = 0,
  Animal = 1,
  Resource = 2,
  Unlock = 3,  // key; the chain's top level opens that animal's cage
  Cage = 4,
  House = 5,  // a castle at its chain's castle level
  Tree = 6,
  Food = 7,
  Diamond = 8,
  Gold = 9,
  Magicball = 10,
  Box = 11,
  Bubble = 12,
  Wand = 13,
  Glass = 14,
  Energy = 15,  // reward tables only, never on the board
};

// Currencies paid by level-ups, orders and castles; indexes the bonus tables.
enum class MergeBonusType : int32_t {
  Gold = 0,
  Diamonds = 1,
  Energy = 2,
  Experience = 3,
};

constexpr int gMergeChainCount = 11;
// extra of the k-th non-master cell of a castle is gCastlePartExtra + k (k = 0, 1, 2).
constexpr int32_t gCastlePartExtra = 253;

struct MergeKind {
  MergeItemType type = MergeItemType::None;
  int32_t index = 0;  // chain 1 to 11, 0 for chainless kinds
  int32_t level = 0;
  int32_t extra = 0;  // running step, built-house flag or castle part mark
  int32_t timer = 0;  // whole seconds of the item's own countdown

  constexpr MergeKind() = default;
  explicit constexpr MergeKind(MergeItemType t, int32_t i = 0, int32_t l = 0, int32_t e = 0,
                               int32_t tm = 0)
      : type(t), index(i), level(l), extra(e), timer(tm) {}

  constexpr bool operator==(const MergeKind& o) const {
    return type == o.type && index == o.index && level == o.level && extra == o.extra &&
           timer == o.timer;
  }
  constexpr bool operator!=(const MergeKind& o) const { return !(*this == o); }
  // Same type, chain and level: what merging and the kind searches compare.
  constexpr bool isSameKind(const MergeKind& o) const {
    return type == o.type && index == o.index && level == o.level;
  }
};

// Per-chain limits, indexed by chain - 1.
extern const int32_t gResourceMaxLevels[gMergeChainCount];
extern const int32_t gUnlockMaxLevels[gMergeChainCount];
extern const int32_t gCastleLevels[gMergeChainCount];
extern const int32_t gTreeMaxLevels[gMergeChainCount];
extern const int32_t gTreeGrownLevels[gMergeChainCount];
extern const int32_t gTreeDeadLevels[gMergeChainCount];

// English names, which double as localisation keys. Unused slots are "".
extern const char* const gAnimalItemNames[gMergeChainCount];
extern const char* const gFoodItemNames[gMergeChainCount];
extern const char* const gResourceItemNames[gMergeChainCount * 3];
extern const char* const gTreeItemNames[gMergeChainCount * 4];
extern const char* const gUnlockItemNames[gMergeChainCount * 10];
extern const char* const gHouseItemNames[gMergeChainCount * 12];

// Stems of the dialog-size pictures, by chain.
extern const char* const gResourceAtlasUINames[gMergeChainCount];
extern const char* const gTreeAtlasUINames[gMergeChainCount];
extern const char* const gUnlockAtlasUINames[gMergeChainCount];
extern const char* const gHouseAtlasUINames[gMergeChainCount];

inline bool isMergeChain(int32_t index) { return index >= 1 && index <= gMergeChainCount; }
// The castle level of a house chain; 0 for an index outside 1 to 11.
int32_t getCastleLevel(int32_t index);
// A house at its chain's castle level: the master or one of the three part cells.
bool isCastleKind(const MergeKind& kind);
bool isCastlePart(const MergeKind& kind);

// The functions below never fail: a kind they do not serve (or a chain or level outside its
// table) gives "". Formatted names live in a small per-thread ring of buffers: copy them at
// once, they are overwritten 32 calls later.
const char* getItemName(const MergeKind& kind);
// Index 1 to 11 gives the animal's head, 0 the witch's.
const char* getAnimalHeadSpriteFrameName(int index);
// The board picture; a name ending in ".csb" is a scene file with animations.
const char* getItemSpriteFrameName(const MergeKind& kind);
// A still board-size picture for dialogs.
const char* getItemUISpriteFrameName(const MergeKind& kind);
// The dialog-size picture.
const char* getItemAtlasUISpriteFrameName(const MergeKind& kind);
const char* getBonusSpriteFrameNames(MergeBonusType type);
