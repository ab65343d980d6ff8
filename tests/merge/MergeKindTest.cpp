/*
 * Checks how a merge item or a board cell is packed into one 32-bit number and read back, and how
 * an item's kind becomes a display name or a picture path. The packing tests go through getNumber
 * and init in both directions. The naming tests compare whole strings, where an empty string, not
 * a null pointer, is the answer for a kind without a name or picture. Castles run through both
 * halves, because the extra byte that tells a whole castle from its parts is packed with the item
 * and also decides its picture.
 */
#include <gtest/gtest.h>

#include <string>

#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeKind.h"

namespace {

using T = MergeItemType;

// Builds the top house level of a chain, which is what counts as a castle: level 6 for chain 1,
// level 12 for chain 11. An extra of 0 is the whole castle, 253 to 255 are its parts. The chain
// must be at least 1, since it indexes the table at chain - 1.
MergeKind castle(int chain, int extra) {
  return MergeKind(T::House, chain, gCastleLevels[chain - 1], extra);
}

// From the lowest byte up, the number holds type, index, level and extra. For castle(1, 253) that
// is 05, 01, 06 and FD, which reads 0xFD060105.
TEST(MergeItemInfo, PacksEachFieldIntoItsByte) {
  struct Case {
    MergeKind kind;
    uint32_t packed;
  } cases[] = {
      {MergeKind(), 0u},
      {MergeKind(T::Resource, 1, 1), 0x00010102u},
      {MergeKind(T::Unlock, 11, 10), 0x000A0B03u},
      {MergeKind(T::Cage, 4, 0), 0x00000404u},
      {castle(1, 0), 0x00060105u},
      {castle(1, 253), 0xFD060105u},
      {castle(11, 254), 0xFE0C0B05u},
      {castle(11, 255), 0xFF0C0B05u},
  };
  for (const Case& c : cases) {
    MergeItemInfo info(c.kind);
    const int32_t n = info.getNumber();
    EXPECT_EQ(static_cast<uint32_t>(n), c.packed) << static_cast<int>(c.kind.type);
    // Castle parts carry bit 31: the file may spell them negative.
    EXPECT_EQ(n < 0, c.kind.extra >= 128);
    // The extra byte is compared separately, so the round trip does not rely on isSameKind looking
    // at it.
    MergeItemInfo back;
    back.init(n);
    EXPECT_TRUE(back.isSameKind(c.kind));
    EXPECT_EQ(back.extra, c.kind.extra);
  }
}

// Each field keeps only its low 8 bits: index 257 is 0x101 and packs as 1. Two items that differ
// only above 255 therefore share a number.
TEST(MergeItemInfo, PackingKeepsLowBitsAndLeavesTheTimerAlone) {
  MergeItemInfo wide(T::Resource, 257, 1, 0, 99);
  EXPECT_EQ(wide.getNumber(), MergeItemInfo(T::Resource, 1, 1).getNumber());
  // The timer is not part of the number.
  EXPECT_EQ(wide.getNumber(), MergeItemInfo(T::Resource, 257, 1, 0, 0).getNumber());

  MergeItemInfo info(T::Tree, 3, 2, 0, 1234);
  // Read from the low byte up: type 6, index 5, level 0, extra 255. The timer of 1234 must
  // survive, because init writes only the four packed fields.
  info.init(static_cast<int32_t>(0xFF000506u));
  EXPECT_EQ(info.type, T::Tree);
  EXPECT_EQ(info.index, 5);
  EXPECT_EQ(info.level, 0);
  EXPECT_EQ(info.extra, 255);  // read unsigned, never sign-extended
  EXPECT_EQ(info.timer, 1234);

  // With all bits set each field reads 255. The type is stored without a range check, so it can
  // hold a value that names no item type.
  info.init(-1);
  EXPECT_EQ(static_cast<int>(info.type), 255);
  EXPECT_EQ(info.index, 255);
  EXPECT_EQ(info.level, 255);
  EXPECT_EQ(info.extra, 255);
}

// Bit 0 means land and bit 1 means not activated. The second expected value comes from bits 8-15,
// the third from bits 16-19 and the last from bits 24-31.
TEST(MergeCellInfo, DecodesEveryField) {
  struct Case {
    uint32_t number;
    MergeCellInfo expected;
  } cases[] = {
      {0u, {false, 0, 0, true, 0}},
      {2u, {false, 0, 0, false, 0}},
      {1u | 3u << 16 | 5u << 24, {true, 0, 3, true, 5}},
      {1u | 2u | 12u << 8, {true, 12, 0, false, 0}},
      {1u | 95u << 8 | 15u << 16 | 255u << 24, {true, 95, 15, true, 255}},
      // Unused bits 2-7 and 20-23 are ignored.
      {1u | 0xFCu | 0xF00000u | 7u << 16, {true, 0, 7, true, 0}},
  };
  for (const Case& c : cases) {
    // Starts from values that differ from the expected ones, so a field that init forgot to write
    // would show.
    MergeCellInfo info(true, 77, 9, false, 42);
    info.init(static_cast<int32_t>(c.number));
    EXPECT_EQ(info.land, c.expected.land) << std::hex << c.number;
    EXPECT_EQ(info.activated, c.expected.activated) << std::hex << c.number;
    EXPECT_EQ(info.region, c.expected.region) << std::hex << c.number;
    EXPECT_EQ(info.cloudStyle, c.expected.cloudStyle) << std::hex << c.number;
    EXPECT_EQ(info.pictureId, c.expected.pictureId) << std::hex << c.number;
    MergeCellInfo again;
    // The second number is compared with the first one written, not with the input, because the
    // last case carries ignored bits that are not kept.
    again.init(info.getNumber());
    EXPECT_EQ(again.getNumber(), info.getNumber());
  }
}

// Activation is stored inverted, which is why the number 0 stands for activated water.
TEST(MergeCellInfo, DefaultsAreActivatedWater) {
  MergeCellInfo info;
  EXPECT_FALSE(info.land);
  EXPECT_TRUE(info.activated);
  EXPECT_EQ(info.region, 0);
  EXPECT_EQ(info.getNumber(), 0);
}

// Animals and food are named by chain alone, and diamonds, gold and magic balls have one name for
// their levels. Resources, keys, houses and trees need both chain and level.
TEST(MergeKindNames, NamesByTypeChainAndLevel) {
  struct Case {
    MergeKind kind;
    const char* name;
  } cases[] = {
      {MergeKind(T::Animal, 11), "Unicorn"},
      {MergeKind(T::Resource, 1, 1), "Grass"},
      {MergeKind(T::Resource, 11, 3), "Broken Garden"},
      {MergeKind(T::Unlock, 1, 2), "Magic Key"},
      {MergeKind(T::Unlock, 11, 10), "Sweet Harp"},
      {MergeKind(T::House, 8, 11), "Sledge Castle"},
      {MergeKind(T::House, 11, 12), "Unicorn Palace"},
      {MergeKind(T::Tree, 2, 4), "Apple Tree"},
      {MergeKind(T::Food, 6), "Bamboo Shoot"},
      {MergeKind(T::Diamond, 0, 3), "Diamond"},
      {MergeKind(T::Gold, 0, 1), "Gold"},
      {MergeKind(T::Magicball, 0, 2), "MagicBall"},
      {MergeKind(T::Cage, 3), ""},
      {MergeKind(T::Box, 0, 1), ""},
      {MergeKind(T::Bubble, 0, 1), ""},
      {MergeKind(T::Wand), ""},
      {MergeKind(T::Glass), ""},
      // Outside the tables: nothing is read past them.
      {MergeKind(T::Unlock, 1, 3), ""},
      {MergeKind(T::Tree, 1, 5), ""},
      {MergeKind(T::House, 12, 1), ""},
      {MergeKind(T::Animal, 0), ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(getItemName(c.kind), c.name)
        << static_cast<int>(c.kind.type) << " " << c.kind.index << " " << c.kind.level;
}

// Chains differ in length, so each must have names for its own levels and none after them. Chain 1
// has keys up to level 2 and houses up to level 6; the loop runs to 12, the length of the longest
// house chain.
TEST(MergeKindNames, ChainTablesFillExactlyTheLevelsOfEachChain) {
  for (int c = 1; c <= gMergeChainCount; ++c) {
    for (int l = 1; l <= 12; ++l) {
      const bool key = l <= gUnlockMaxLevels[c - 1];
      const bool house = l <= gCastleLevels[c - 1];
      // The dereference reads the first character, which is 0 for an empty name.
      EXPECT_EQ(*getItemName(MergeKind(T::Unlock, c, l)) != 0, key) << c << " " << l;
      EXPECT_EQ(*getItemName(MergeKind(T::House, c, l)) != 0, house) << c << " " << l;
    }
  }
}

// The result may be a .csb scene or a .png picture, so a caller has to handle both. Food is drawn
// as number 7 of its chain's food pictures, after the tree levels. Castle parts have no board
// picture, while an extra of 252 still shows the castle.
TEST(MergeKindPictures, BoardPictures) {
  struct Case {
    MergeKind kind;
    const char* name;
  } cases[] = {
      {MergeKind(T::Animal, 3), "merge/items/animal3.csb"},
      {MergeKind(T::Resource, 2, 3), "merge/images/atlas/2/SlothResource_3.png"},
      {MergeKind(T::Unlock, 1, 1), "merge/images/atlas/1/AlpacaUnlock_1.png"},
      {MergeKind(T::Cage, 5), "merge/items/cage.csb"},
      {MergeKind(T::House, 1, 5), "merge/images/atlas/1/AlpacaHouse_5.png"},
      {castle(1, 0), "merge/items/castle1.csb"},
      {castle(1, 252), "merge/items/castle1.csb"},
      {castle(1, 253), ""},
      {castle(9, 254), ""},
      {castle(11, 255), ""},
      {MergeKind(T::Tree, 4, 6), "merge/images/atlas/4/SquirrelFood_6.png"},
      {MergeKind(T::Food, 4), "merge/images/atlas/4/SquirrelFood_7.png"},
      {MergeKind(T::Diamond, 0, 2), "merge/images/atlas/Diamonds_2.png"},
      {MergeKind(T::Gold, 0, 7), "merge/images/atlas/Gold_7.png"},
      {MergeKind(T::Magicball, 0, 4), "merge/items/magicball4.csb"},
      {MergeKind(T::Box, 0, 2), "merge/images/atlas/Treasure_2.png"},
      {MergeKind(T::Bubble, 0, 1), "merge/items/bubble.csb"},
      {MergeKind(T::Wand), "merge/images/ui/UI_icon_mine.png"},
      {MergeKind(T::Glass), "merge/items/glass.csb"},
      {MergeKind(T::Energy), ""},
      {MergeKind(T::Resource, 12, 1), ""},
      {MergeKind(T::Resource, 1, 4), ""},
  };
  for (const Case& c : cases)
    EXPECT_STREQ(getItemSpriteFrameName(c.kind), c.name)
        << static_cast<int>(c.kind.type) << " " << c.kind.index << " " << c.kind.level;
}

TEST(MergeKindPictures, DialogPictures) {
  EXPECT_STREQ(getItemUISpriteFrameName(MergeKind(T::Animal, 2)), "merge/images/atlas/2/Sloth.png");
  // A dialog shows the castle as the flat picture of its top house level, 7 for chain 2, where the
  // board uses a scene.
  EXPECT_STREQ(getItemUISpriteFrameName(castle(2, 0)), "merge/images/atlas/2/SlothHouse_7.png");
  EXPECT_STREQ(getItemUISpriteFrameName(castle(2, 253)), "");
  EXPECT_STREQ(getItemUISpriteFrameName(MergeKind(T::Cage, 1)), "merge/images/atlas/Sealcage.png");
  EXPECT_STREQ(getItemUISpriteFrameName(MergeKind(T::Magicball, 0, 1)),
               "merge/images/atlas/Magicball_1.png");
  EXPECT_STREQ(getItemUISpriteFrameName(MergeKind(T::Bubble)), "merge/images/ui/Anim_qipao_1.png");
  EXPECT_STREQ(getItemUISpriteFrameName(MergeKind(T::Glass)), "");

  EXPECT_STREQ(getItemAtlasUISpriteFrameName(MergeKind(T::Animal, 10)),
               "merge/images/atlas_ui/10/UI_pic_Butterfly.png");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(MergeKind(T::Resource, 1, 2)),
               "merge/images/atlas_ui/1/UI_pic_Grass_2.png");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(MergeKind(T::Unlock, 2, 4)),
               "merge/images/atlas_ui/2/UI_pic_ManaPotion_4.png");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(MergeKind(T::Tree, 1, 3)),
               "merge/images/atlas_ui/1/UI_pic_Paddy_3.png");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(MergeKind(T::Food, 6)),
               "merge/images/atlas_ui/6/UI_pic_PandaFood_7.png");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(castle(6, 0)),
               "merge/images/atlas_ui/6/UI_pic_Pandahouse_10.png");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(castle(6, 255)), "");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(MergeKind(T::Gold, 0, 3)),
               "merge/images/atlas_ui/UI_pic_Gold_3.png");
  EXPECT_STREQ(getItemAtlasUISpriteFrameName(MergeKind(T::Glass)), "");

  // Index 0 is the witch, 1 to 11 are the animals by chain, and 12 is past the end.
  EXPECT_STREQ(getAnimalHeadSpriteFrameName(0), "merge/images/atlas_ui/UI_pic_witch_Head.png");
  EXPECT_STREQ(getAnimalHeadSpriteFrameName(7), "merge/images/atlas_ui/7/UI_pic_Penguin_Head.png");
  EXPECT_STREQ(getAnimalHeadSpriteFrameName(12), "");

  EXPECT_STREQ(getBonusSpriteFrameNames(MergeBonusType::Energy), "merge/images/ui/UI_icon_power.png");
  EXPECT_STREQ(getBonusSpriteFrameNames(static_cast<MergeBonusType>(4)), "");
}

// Three names are fetched before the first is compared; with a single reused buffer, the first
// pointer would read the text of a later call.
TEST(MergeKindPictures, FormattedNamesSurviveTheNextCalls) {
  // Callers hold a name while asking for another one (e.g. a picture and a head).
  const char* first = getItemSpriteFrameName(MergeKind(T::Gold, 0, 1));
  const char* second = getItemSpriteFrameName(MergeKind(T::Gold, 0, 2));
  const char* third = getAnimalHeadSpriteFrameName(1);
  EXPECT_STREQ(first, "merge/images/atlas/Gold_1.png");
  EXPECT_STREQ(second, "merge/images/atlas/Gold_2.png");
  EXPECT_STREQ(third, "merge/images/atlas_ui/1/UI_pic_Alpaca_Head.png");
}

// A castle must be a House at exactly its chain's top level. Level 8 is not the top of chain 4,
// chain 0 has no top level, and a tree never qualifies.
TEST(MergeKind, CastleTests) {
  EXPECT_TRUE(isCastleKind(castle(4, 0)));
  EXPECT_FALSE(isCastlePart(castle(4, 0)));
  EXPECT_TRUE(isCastlePart(castle(4, 253)));
  EXPECT_FALSE(isCastleKind(MergeKind(T::House, 4, 8)));
  EXPECT_FALSE(isCastleKind(MergeKind(T::House, 0, 6)));
  EXPECT_FALSE(isCastleKind(MergeKind(T::Tree, 1, 6)));
  EXPECT_EQ(getCastleLevel(11), 12);
  EXPECT_EQ(getCastleLevel(0), 0);
}

}  // namespace
