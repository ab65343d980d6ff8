/*
 * Turns a MergeKind into the name and the resource paths that show it, and holds the per-chain
 * level and name tables behind those answers. A lookup switches on the type, checks the chain
 * number (counted from 1) and, for levelled chain items, the level, and only then indexes a flat
 * table. When there is nothing to show the answer is an empty string, not null. Fixed answers are
 * string literals, but built paths live in a small per-thread ring of strings, so a caller that
 * keeps one must copy it.
 */
#include "merge/board/MergeKind.h"

#include <array>
#include <cstdarg>
#include <cstdio>
#include <string>

// Entry 0 belongs to chain 1, so readers subtract one from MergeKind::index. The value 3 is also
// the row width of gResourceItemNames and the limit in getItemName; a longer chain needs all of
// them changed together, or a name would be read from the next chain's row.
const int32_t gResourceMaxLevels[gMergeChainCount] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};
// Bounds the unlock pictures through chainTop. Chain 1 stops at 2, so its name entries for levels
// 3 to 10 are empty padding.
const int32_t gUnlockMaxLevels[gMergeChainCount] = {2, 4, 5, 6, 7, 8, 8, 9, 9, 10, 10};
// A chain's top house level is its castle, so this table both bounds the house pictures and
// decides isCastleKind. In chain 4, level 8 is an ordinary house and level 9 the castle.
const int32_t gCastleLevels[gMergeChainCount] = {6, 7, 8, 9, 9, 10, 10, 11, 11, 12, 12};
// The tree levels that have a name. Levels 5 and 6, from the two tables below, still get pictures
// because chainTop bounds trees by the last table, while getItemName answers empty for them.
const int32_t gTreeMaxLevels[gMergeChainCount] = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4};
const int32_t gTreeGrownLevels[gMergeChainCount] = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5};
const int32_t gTreeDeadLevels[gMergeChainCount] = {6, 6, 6, 6, 6, 6, 6, 6, 6, 6, 6};

// Not only shown as names: these words are also pieces of the picture paths, as in
// "merge/images/atlas/1/AlpacaHouse_5.png". Rewording or translating one here breaks the paths of
// that chain.
const char* const gAnimalItemNames[gMergeChainCount] = {
    "Alpaca", "Sloth", "Parrot",   "Squirrel",  "Ostrich", "Panda",
    "Penguin", "Elk",  "Dinosaur", "Butterfly", "Unicorn"};

const char* const gFoodItemNames[gMergeChainCount] = {
    "Pumpkin", "Apple", "Berry", "Acorn",  "Corn",    "Bamboo Shoot",
    "Candy",   "Strawberry", "Bread", "Pudding", "Lollipop"};

// One row of three per chain: chain i at level n is entry (i - 1) * 3 + n - 1. Chain 2 at level 3
// gives entry 5, "Big Tree".
const char* const gResourceItemNames[gMergeChainCount * 3] = {
    "Grass", "Tussock", "Flowery tussock",
    "Sapling", "Brown Tree", "Big Tree",
    "Flower", "Flowering clusters", "Queen of Flower",
    "Trunk", "Deadwood", "Old Tree",
    "Rubble", "Stone pile", "Boulder",
    "Green Bamboo", "Spring Bamboo", "Bamboo Forest",
    "Ice Lolly", "Ice Sucker", "Ice Cream",
    "Small Cedar", "Snowcedar", "Happy Snowcedar",
    "Volcanic Pool", "Extinct Volcano", "Active Volcano",
    "Flowers clusters", "Brilliant flowers", "Myriad flowers",
    "Broken pillar", "Broken gate", "Broken Garden"};

const char* const gTreeItemNames[gMergeChainCount * 4] = {
    "Pumpkin Seed", "Pumpkin Seedling", "Pumpkin Flower", "Pumpkin Patch",
    "Tree buds", "Sapling", "Flower Tree", "Apple Tree",
    "Berry seedlings", "Berry Clusters", "Berry flowers", "Ripe Berry",
    "Oak Seedling", "Oak Sapling", "Oak Flower Tree", "Oak Tree",
    "Corn Shoot", "Corn Seedling", "Green Corn", "Corn Field",
    "Bamboo Shoots", "Young Bamboo", "Tender Bamboo", "Huge Bamboo",
    "Candy", "Candy Seedling", "Candy Flowers", "Candy Tree",
    "Strawberry Bud", "Strawberry Clump", "Strawberry Flowers", "Strawberry Fields",
    "Bread Bud", "Bread Sprouts", "Mature Bread Tree", "Bread Tree",
    "Pudding seedling", "Pudding tree", "Three layer pudding", "Pudding forest",
    "Lollipop bud", "Lollipop seedling", "Lollipop tree", "Rainbow tree"};

// Rows are padded with empty strings to ten entries so that one stride fits chains of different
// length. A dropped comma would join two literals without an error, shift every later name by one
// and leave a null at the end.
const char* const gUnlockItemNames[gMergeChainCount * 10] = {
    "Flower Key", "Magic Key", "", "", "", "", "", "", "", "",
    "Common Potion", "Excellent Potion", "Refined Potion", "Magic Potion", "", "", "", "", "",
    "",
    "Juvenal Feather", "Adult Feather", "Young Wings", "Adult Wings", "Magic Wings", "", "", "",
    "", "",
    "Small Hammer", "Wooden Hammer", "Big Hammer", "Star Hammer", "Moon Hammer", "Magic Hammer",
    "", "", "", "",
    "Wooden Hourglass", "Ordinary Hourglass", "Silver Hourglass", "Exquisite Hourglass",
    "Crystal Hourglass", "Amethyst Hourglass", "Magic Hourglass", "", "", "",
    "Blue Gloves", "Ordinary Gloves", "Purple Gloves", "Leather Gloves", "Iron Gloves",
    "Glory Gloves", "King's Gloves", "Witch's Gloves", "", "",
    "Snow Fragment", "Little Snowflake", "Snowflake", "Blue Snowflake", "Polygon Snowflake",
    "Purple Snowflake", "Miracle Snowflake", "Magic Snowflake", "", "",
    "Little Bell", "Silver Bell", "Golden Bell", "Exquisite Bell", "Emerald Bell", "Spring Bell",
    "Snow Bell", "Crystal Bell", "Magic Bell", "",
    "Small Amber", "Yellow Amber", "Ordinary Amber", "Delicate Amber", "Amber Stone",
    "Amber Gem", "Amber Jewel", "Marine Amber", "Dragon Amber", "",
    "Wooden column", "Original Totem", "Funny Totem", "Happy Totem", "Welcome Totem",
    "Tease Totem", "Lucky Totem", "Hospitality Totem", "Party Totem", "Maya Totem",
    "Simple Harp", "Wooden Harp", "Bronze Harp", "Silver Harp", "Flying feather Harp",
    "Jewel Harp", "Holy Harp", "Flower Harp", "Love Harp", "Sweet Harp"};

// Twelve entries per chain, the length of the longest chains. The last name before the padding is
// the castle's, at the level gCastleLevels gives.
const char* const gHouseItemNames[gMergeChainCount * 12] = {
    "Violet", "Violet Cluster", "Violet hut", "Violet House", "Violet Mansion", "Violet Villa",
    "", "", "", "", "", "",
    "Plank", "Planks", "Shack", "Cabin", "Wooden Mansion", "Log Mansion", "Log Villa",
    "", "", "", "", "",
    "Petal", "Bud", "Bud hut", "Bud House", "Bud Dome", "Bud Mansion", "Bud castle",
    "Bud Palace", "", "", "", "",
    "Log", "Stump", "Tree Hole", "Oak Tree Hole", "Oak House", "Oak Room", "Oak Mansion",
    "Oak Villa", "Acorn Palace", "", "", "",
    "Stone", "Rock", "Low House", "Stone House", "Stone Tower", "Square Tower", "Moon Tower",
    "Moon Mansion", "Moon Palace", "", "", "",
    "Bamboo Joint", "Bamboo Pile", "Bamboo Tent", "Bamboo House", "Bamboo Room",
    "Bamboo Maison", "Bamboo Residence", "Bamboo Pavilion", "Bamboo Villa", "Bamboo Garden",
    "", "",
    "Ice Block", "Ice Pile", "Ice House", "Senior Ice House", "Exquisite Ice House",
    "Little Iceberg", "Iceberg", "Ice Cream Castle", "Giant Ice Castle", "Ice Cream Palace",
    "", "",
    "Cedar Wood", "Sledge Foot", "Snowboarder", "Crude Sleigh", "Ordinary Sledge",
    "Luxury Sledge", "Noble Sledge", "Princess Sledge Room", "Prince's Sledge Room",
    "King's Sledge Room", "Sledge Castle", "",
    "Volcanic Rock", "Volcanic Stone", "Simple Cave", "Primitive Cave", "Priestess Cave",
    "Chief Cave", "Stone House", "Exquisite House", "Priest's House", "Emirates Palace",
    "Ancient Dragon Castle", "",
    "Bract", "Little flower", "Flower house", "Flower home", "Beautiful house", "Warm house",
    "Green house", "Garden", "Flower Pavilion", "Princess Room", "Fairy Palace",
    "Butterfly Palace",
    "Marble Blocks", "Marble pile", "Marble Holes", "Marble room", "Green Garden",
    "Dome Garden", "Fairy tower", "Double tower", "Spirit Hall", "Sky Palace", "Magic Palace",
    "Unicorn Palace"};

// These stems go into the atlas_ui paths exactly as spelled. The uneven endings and capitals here
// and in the next three tables are part of the file names, so evening them out would break the
// lookup.
const char* const gResourceAtlasUINames[gMergeChainCount] = {
    "Grass",           "Tree",           "ParrotResources",   "SquirrelResources",
    "OstrichResources", "PandaResources", "PenguinResources",  "ElkResources",
    "DinosaurResources", "ButterflyResource", "UnicornResource"};
// Food uses these stems too, with the fixed number 7 after the tree's own 1 to 6.
const char* const gTreeAtlasUINames[gMergeChainCount] = {
    "Paddy",     "Apple",    "ParrotFood",   "SquirrelFood",  "OstrichFood", "PandaFood",
    "PenguinFood", "ElkFood", "DinosaurFood", "ButterflyFood", "UnicornFood"};
const char* const gUnlockAtlasUINames[gMergeChainCount] = {
    "Magickey",      "ManaPotion",  "ParrotUnlock",   "SquirrelUnlock",
    "OstrichUnlock", "PandaUnlock", "PenguinUnlock",  "ElkUnlock",
    "DinosaurUnlock", "ButterflyUnlock", "UnicornUnlock"};
const char* const gHouseAtlasUINames[gMergeChainCount] = {
    "Violet",       "Wood",         "ParrotHouse",   "SquirrelHouse",
    "OstrichHouse", "Pandahouse",   "Penguinhouse",  "Elkhouse",
    "Dinosaurhouse", "ButterflyHouse", "UnicornHouse"};

namespace {

// How many built paths stay readable at once on a thread: the 33rd call to format reuses the
// string of the first.
constexpr int kRingSize = 32;

// Declared apart from its body because GCC does not accept the attribute in this place on a
// definition. It lets the compiler check the arguments against the format text.
const char* format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
const char* format(const char* fmt, ...) {
  // One ring per thread, so threads need no lock and cannot overwrite each other's paths. A
  // returned pointer must not outlive its thread.
  thread_local std::array<std::string, kRingSize> ring;
  thread_local int next = 0;
  std::string& out = ring[next];
  next = (next + 1) % kRingSize;
  char buf[160];
  va_list args;
  va_start(args, fmt);
  int n = std::vsnprintf(buf, sizeof buf, fmt, args);
  va_end(args);
  // vsnprintf returns the length the full text would have had, or a negative value on error. An
  // error gives an empty string, and a text of 160 characters or more is cut to 159, the buffer's
  // room without the terminator.
  out.assign(buf, n < 0 ? 0 : (n < static_cast<int>(sizeof buf) ? n : sizeof buf - 1));
  return out.c_str();
}

// Level range a chain type's tables hold: 1 .. top.
bool levelIn(const MergeKind& k, int32_t top) { return k.level >= 1 && k.level <= top; }

// Reads the tables without a check, so the chain must already be known to be valid. Types without
// levelled chain pictures give 0, which no level can satisfy, since levels start at 1.
int32_t chainTop(const MergeKind& k) {
  const int c = k.index - 1;
  switch (k.type) {
    case MergeItemType::Resource: return gResourceMaxLevels[c];
    case MergeItemType::Unlock: return gUnlockMaxLevels[c];
    case MergeItemType::House: return gCastleLevels[c];
    case MergeItemType::Tree: return gTreeDeadLevels[c];
    default: return 0;
  }
}

// A chained kind whose chain and level index into the picture tables.
bool chainedPicture(const MergeKind& k) {
  // The order matters: the chain test must fail first, before chainTop indexes with it.
  return isMergeChain(k.index) && levelIn(k, chainTop(k));
}

// Only for a kind whose chain has been checked.
const char* animal(const MergeKind& k) { return gAnimalItemNames[k.index - 1]; }

}  // namespace

// 0 for an unknown chain, below any real level.
int32_t getCastleLevel(int32_t index) { return isMergeChain(index) ? gCastleLevels[index - 1] : 0; }

// True for the castle's parts as well; extra is not looked at here.
bool isCastleKind(const MergeKind& kind) {
  return kind.type == MergeItemType::House && isMergeChain(kind.index) &&
         kind.level == gCastleLevels[kind.index - 1];
}

// A castle kind with extra below gCastlePartExtra is the castle itself, which is the one that gets
// a picture.
bool isCastlePart(const MergeKind& kind) {
  return isCastleKind(kind) && kind.extra >= gCastlePartExtra;
}

// The limits 3, 10, 12 and 4 are row widths, not the chain's own top, so a level past the top
// lands on padding and still gives an empty name. House chain 3 at level 4 reads entry 2 * 12 + 3
// = 27, "Bud House". Castle parts get the castle's name, because extra is ignored.
const char* getItemName(const MergeKind& kind) {
  const int c = kind.index - 1;
  const bool chain = isMergeChain(kind.index);
  switch (kind.type) {
    case MergeItemType::Animal: return chain ? gAnimalItemNames[c] : "";
    case MergeItemType::Resource:
      return chain && levelIn(kind, 3) ? gResourceItemNames[c * 3 + kind.level - 1] : "";
    case MergeItemType::Unlock:
      return chain && levelIn(kind, 10) ? gUnlockItemNames[c * 10 + kind.level - 1] : "";
    case MergeItemType::House:
      return chain && levelIn(kind, 12) ? gHouseItemNames[c * 12 + kind.level - 1] : "";
    case MergeItemType::Tree:
      return chain && levelIn(kind, 4) ? gTreeItemNames[c * 4 + kind.level - 1] : "";
    case MergeItemType::Food: return chain ? gFoodItemNames[c] : "";
    case MergeItemType::Diamond: return "Diamond";
    case MergeItemType::Gold: return "Gold";
    case MergeItemType::Magicball: return "MagicBall";
    default: return "";
  }
}

const char* getAnimalHeadSpriteFrameName(int index) {
  // Tested before the chain check, since 0 is the witch here and not a chain.
  if (index == 0) return "merge/images/atlas_ui/UI_pic_witch_Head.png";
  if (!isMergeChain(index)) return "";
  return format("merge/images/atlas_ui/%d/UI_pic_%s_Head.png", index,
                gAnimalItemNames[index - 1]);
}

// The result may be a .png picture or a .csb scene file, so the caller has to load it by its
// ending. Use getItemUISpriteFrameName where only a picture will do.
const char* getItemSpriteFrameName(const MergeKind& k) {
  switch (k.type) {
    case MergeItemType::Animal:
      return isMergeChain(k.index) ? format("merge/items/animal%d.csb", k.index) : "";
    case MergeItemType::Resource:
      if (!chainedPicture(k)) return "";
      return format("merge/images/atlas/%d/%sResource_%d.png", k.index, animal(k), k.level);
    case MergeItemType::Unlock:
      if (!chainedPicture(k)) return "";
      return format("merge/images/atlas/%d/%sUnlock_%d.png", k.index, animal(k), k.level);
    case MergeItemType::Cage: return "merge/items/cage.csb";
    case MergeItemType::House:
      if (!chainedPicture(k)) return "";
      // Castles leave the numbered pictures: chain 1 at level 5 is "AlpacaHouse_5.png", but at
      // level 6 it is "castle1.csb". A part gives an empty path.
      if (isCastleKind(k))
        return k.extra >= gCastlePartExtra ? "" : format("merge/items/castle%d.csb", k.index);
      return format("merge/images/atlas/%d/%sHouse_%d.png", k.index, animal(k), k.level);
    case MergeItemType::Tree:
      if (!chainedPicture(k)) return "";
      return format("merge/images/atlas/%d/%sFood_%d.png", k.index, animal(k), k.level);
    case MergeItemType::Food:
      if (!isMergeChain(k.index)) return "";
      return format("merge/images/atlas/%d/%sFood_7.png", k.index, animal(k));
    // For diamonds, gold, magic balls and boxes the level is printed unchecked, so it must be one
    // that has a file.
    case MergeItemType::Diamond: return format("merge/images/atlas/Diamonds_%d.png", k.level);
    case MergeItemType::Gold: return format("merge/images/atlas/Gold_%d.png", k.level);
    case MergeItemType::Magicball: return format("merge/items/magicball%d.csb", k.level);
    case MergeItemType::Box: return format("merge/images/atlas/Treasure_%d.png", k.level);
    case MergeItemType::Bubble: return "merge/items/bubble.csb";
    case MergeItemType::Wand: return "merge/images/ui/UI_icon_mine.png";
    case MergeItemType::Glass: return "merge/items/glass.csb";
    default: return "";
  }
}

// Still pictures only: the types that getItemSpriteFrameName answers with a .csb get a .png here,
// except Glass, which has none and gives an empty path.
const char* getItemUISpriteFrameName(const MergeKind& k) {
  switch (k.type) {
    case MergeItemType::Animal:
      return isMergeChain(k.index) ? format("merge/images/atlas/%d/%s.png", k.index, animal(k))
                                   : "";
    case MergeItemType::House:
      // Castles must be caught before the call below, which would return their .csb. No level
      // check is needed, as isCastleKind has already fixed chain and level.
      if (isCastleKind(k)) {
        if (k.extra >= gCastlePartExtra) return "";
        return format("merge/images/atlas/%d/%sHouse_%d.png", k.index, animal(k), k.level);
      }
      return getItemSpriteFrameName(k);
    case MergeItemType::Resource:
    case MergeItemType::Unlock:
    case MergeItemType::Tree:
    case MergeItemType::Food: return getItemSpriteFrameName(k);
    case MergeItemType::Cage: return "merge/images/atlas/Sealcage.png";
    case MergeItemType::Diamond: return format("merge/images/atlas/Diamonds_%d.png", k.level);
    case MergeItemType::Gold: return format("merge/images/atlas/Gold_%d.png", k.level);
    case MergeItemType::Magicball: return format("merge/images/atlas/Magicball_%d.png", k.level);
    case MergeItemType::Box: return format("merge/images/atlas/Treasure_%d.png", k.level);
    case MergeItemType::Bubble: return "merge/images/ui/Anim_qipao_1.png";
    case MergeItemType::Wand: return "merge/images/ui/UI_icon_mine.png";
    default: return "";
  }
}

// Levelled chain types only choose a stem table in the switch and share the path built at the end;
// all other types return from inside it. Tree chain 2 at level 4 becomes
// "merge/images/atlas_ui/2/UI_pic_Apple_4.png".
const char* getItemAtlasUISpriteFrameName(const MergeKind& k) {
  const char* const* stems = nullptr;
  switch (k.type) {
    case MergeItemType::Animal:
      return isMergeChain(k.index)
                 ? format("merge/images/atlas_ui/%d/UI_pic_%s.png", k.index, animal(k))
                 : "";
    case MergeItemType::Resource: stems = gResourceAtlasUINames; break;
    case MergeItemType::Unlock: stems = gUnlockAtlasUINames; break;
    case MergeItemType::House:
      // Only parts are dropped. The castle itself goes on to the shared path with its top level as
      // the number.
      if (isCastlePart(k)) return "";
      stems = gHouseAtlasUINames;
      break;
    case MergeItemType::Tree: stems = gTreeAtlasUINames; break;
    case MergeItemType::Food:
      return isMergeChain(k.index) ? format("merge/images/atlas_ui/%d/UI_pic_%s_7.png", k.index,
                                            gTreeAtlasUINames[k.index - 1])
                                   : "";
    case MergeItemType::Cage: return "merge/images/atlas/Sealcage.png";
    case MergeItemType::Diamond:
      return format("merge/images/atlas_ui/UI_pic_Diamonds_%d.png", k.level);
    case MergeItemType::Gold: return format("merge/images/atlas_ui/UI_pic_Gold_%d.png", k.level);
    case MergeItemType::Magicball:
      return format("merge/images/atlas_ui/UI_pic_Magicball_%d.png", k.level);
    case MergeItemType::Box: return format("merge/images/atlas_ui/UI_pic_Treasure_%d.png", k.level);
    case MergeItemType::Bubble: return "merge/images/ui/Anim_qipao_1.png";
    case MergeItemType::Wand: return "merge/images/ui/UI_icon_mine.png";
    default: return "";
  }
  // Guards both the stem index and the level. stems cannot be null here, because each case that
  // leaves the switch by break has set it.
  if (!chainedPicture(k)) return "";
  return format("merge/images/atlas_ui/%d/UI_pic_%s_%d.png", k.index, stems[k.index - 1],
                k.level);
}

// The switch has no default, so compilers can warn when a new bonus type lacks an icon; a value
// outside the cases falls through to the empty string.
const char* getBonusSpriteFrameNames(MergeBonusType type) {
  switch (type) {
    case MergeBonusType::Gold: return "merge/images/ui/UI_icon_gold.png";
    case MergeBonusType::Diamonds: return "merge/images/ui/UI_icon_Diamonds.png";
    case MergeBonusType::Energy: return "merge/images/ui/UI_icon_power.png";
    case MergeBonusType::Experience: return "merge/images/ui/UI_icon_exp.png";
  }
  return "";
}
