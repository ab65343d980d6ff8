// The picture of every piece kind: a sprite frame or a scene file with a timeline.
#include <cstdio>
#include <string>

#include "match/pieces/CandySprite.h"

namespace {

// How "%d" is filled: nothing, colour - 1 or the variant.
enum class Arg { None, Colour, Variant };

// One row of the table below. The name holds a single %d just when arg is Colour or Variant, and
// the last switch of getCandySpriteFrameName relies on that.
struct FrameRow {
  const char* name;
  Arg arg;
};

// Indexed by CandyType 1 to 52; rows whose name depends on more than one value are handled
// in the function below.
const FrameRow kFrames[kCandyTypeCount] = {
    {"", Arg::None},
    {"effect/normal_%d.csb", Arg::Colour},
    {"effect/hori_%d.csb", Arg::Colour},
    {"effect/vert_%d.csb", Arg::Colour},
    {"effect/bomb_new.csb", Arg::None},
    {"effect/plane.csb", Arg::None},
    {"images/plist/img_candy/pot-%d.png", Arg::Colour},
    {"images/plist/img_candy/box_1-color_%d.png", Arg::Colour},
    {"effect/padlock.csb", Arg::None},
    {"effect/timeBomb_%d.csb", Arg::Colour},
    {"effect/seed_%d.csb", Arg::Colour},
    {"effect/rainbow.csb", Arg::None},
    {"images/plist/img_candy/mbox_4.png", Arg::None},
    {"effect/drop%d.csb", Arg::Variant},
    {"images/plist/img_candy/box_%d.png", Arg::Variant},
    {"effect/fireplace.csb", Arg::None},
    {"effect/keybag.csb", Arg::None},
    {"images/plist/img_candy/nachimpan.png", Arg::None},
    {"effect/crown.csb", Arg::None},
    {"images/plist/img_candy/letter%d.png", Arg::Variant},
    {"effect/crystal.csb", Arg::None},
    {"images/plist/img_candy/box_4.png", Arg::None},
    {"images/plist/img_candy/lava.png", Arg::None},
    {"images/plist/img_candy/mirror.png", Arg::None},
    {"images/plist/img_candy/bear_%d.png", Arg::Variant},
    {"effect/lamp.csb", Arg::None},
    {"effect/button.csb", Arg::None},
    {"effect/mousebox.csb", Arg::None},
    {"effect/telephone.csb", Arg::None},
    {"effect/pencilbox.csb", Arg::None},
    {"effect/watch.csb", Arg::None},
    {"effect/fan.csb", Arg::None},
    {"effect/harp.csb", Arg::None},
    {"images/plist/img_candy/key.png", Arg::None},
    {"images/plist/img_candy/glod_bar.png", Arg::None},
    {"images/plist/img_candy/book_%d.png", Arg::Colour},
    {"effect/mouse.csb", Arg::None},
    {"temp/pencil/pencil_%d.png", Arg::Colour},
    {"effect/note.csb", Arg::None},
    {"effect/fish.csb", Arg::None},
    {"effect/vault.csb", Arg::None},
    {"effect/block_escape-big.csb", Arg::None},
    {"effect/bookshelf.csb", Arg::None},
    {"effect/umbrella.csb", Arg::None},
    {"", Arg::None},  // puzzle: below
    {"", Arg::None},  // fish box: below
    {"", Arg::None},  // ground: below
    {"images/plist/img_candy/mbox_3.png", Arg::None},
    {"images/plist/img_candy/jelly_%d.png", Arg::Variant},
    {"images/plist/img_candy/ice_cookie_%d.png", Arg::Variant},
    {"images/plist/img_candy/ice_%d.png", Arg::Variant},
    {"images/plist/img_candy/prison_%d.png", Arg::Variant},
    {"effect/chain.csb", Arg::None},
};

// Fills the one %d of a row's name. snprintf cuts a result over 95 characters instead of
// overrunning the buffer, so a much longer path in the table needs a larger buffer.
std::string format(const char* pattern, int value) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, pattern, value);
  return buffer;
}

}  // namespace

// Kinds whose picture hangs on more than one value are settled in the first switch, and the rest
// fall through to the table. An empty result means the kind has no picture of its own. Colour
// numbers in file names are the enum value less one, so a colour of value 3 in row 1 gives
// effect/normal_2.csb.
std::string getCandySpriteFrameName(const CandyKind& kind) {
  const int type = static_cast<int>(kind.type);
  // Keeps the index inside kFrames; type 0 leaves here too, so its empty row only fills the slot.
  if (type < 1 || type >= kCandyTypeCount) return "";
  const int colour = static_cast<int>(kind.color) - 1;
  const int variant = kind.variant;
  switch (kind.type) {
    case CandyType::Jar:
      // A jar without a colour has a fixed picture, as the table's pattern needs a real colour
      // number.
      if (kind.color == CandyColor::None) return "images/plist/img_candy/pot-normal.png";
      break;
    // For these four the master breaks out to its fixed name in the table, while the other parts
    // of the block get an empty name.
    case CandyType::Vault:
    case CandyType::Bigcup:
    case CandyType::Bookshelf:
    case CandyType::Umbrella:
      // Only the master (variant 0) draws the whole block.
      if (variant != 0) return "";
      break;
    case CandyType::Puzzle: {
      static const char* const kSizes[] = {"2x2", "2x3", "3x2", "3x3"};
      // Variants count from 1 and kSizes from 0, so the range is checked before the variant less
      // one is used as an index.
      if (variant < 1 || variant > 4) return "";
      // The picture's suffix is drawn once per piece; the extra value holds it (0 to 2).
      const int suffix = kind.extra >= 0 && kind.extra <= 2 ? kind.extra : 0;
      // Variant 2 with extra 1 gives effect/puzzle2x3_1.csb.
      return std::string("effect/puzzle") + kSizes[variant - 1] + "_" + std::to_string(suffix) + ".csb";
    }
    // Only variants 0 and 2 carry a picture; a box part with another variant gets an empty name.
    case CandyType::Fishbox:
      if (variant == 0) return "effect/fishbox_big.csb";
      if (variant == 2) return "effect/fishbox_mid.csb";
      return "";
    // Variants 4 and 5 share a picture, and a value outside 3 to 6 falls back to the first ground
    // instead of an empty name.
    case CandyType::Ground:
      if (variant == 3) return "effect/ground2.csb";
      if (variant == 4 || variant == 5) return "effect/ground3.csb";
      if (variant == 6) return "effect/ground4.csb";
      return "effect/ground1.csb";
    default:
      break;
  }
  // The type was range-checked above, and the rows marked "below" are not reached, since their
  // cases have returned.
  const FrameRow& row = kFrames[type];
  switch (row.arg) {
    case Arg::Colour: return format(row.name, colour);
    case Arg::Variant: return format(row.name, variant);
    case Arg::None: return row.name;
  }
  // Reached only if arg held a value outside the enum; it gives each path a return.
  return row.name;
}
