/*
 * Sets up, counts, stores and reads back a single merge order, and holds the name and pay tables
 * indexed by its kind. An order travels as six decimal integers: serialize writes them and parse
 * reads them back through readInts, checking ranges before any field is filled. Anything parse
 * refuses leaves an empty order behind, so a caller that wants to tell an empty slot from damage
 * has to ask isEmptyText.
 */
#include "app/MergeTask.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

const char* const gTaskNames[gTaskKindCount] = {
    "Use wands",       "Make new bulidings", "Get magic props",   "Collect food",
    "Get one crop",    "Feeding animals",    "Open chests",       "Collect gold",
    "Merge objects",   "Merge 5 objects",    "Attack the witch",  "Defeat the witch",
    "Discover new items", "Save animal"};

namespace {
constexpr int32_t G = static_cast<int32_t>(MergeBonusType::Gold);
constexpr int32_t E = static_cast<int32_t>(MergeBonusType::Experience);
}  // namespace

// Each row is two pairs of bonus type and amount: row 11, DEFEAT_WITCH, pays 100 gold and 10
// experience. Rows must stay in TASK_ID order.
const int32_t gTaskBonus[gTaskKindCount][4] = {
    {G, 10, E, 5},  {G, 5, E, 10},   {G, 2, E, 10},  {G, 10, E, 10}, {G, 15, E, 10},
    {G, 15, E, 10}, {G, 15, E, 10},  {G, 10, E, 10}, {G, 10, E, 10}, {G, 15, E, 15},
    {G, 15, E, 10}, {G, 100, E, 10}, {G, 15, E, 10}, {G, 100, E, 20}};

void MergeTask::init(TASK_ID t, const MergeKind& k, int tgt) {
  type = t;
  // Rebuilt from three fields, so an extra or timer value on the caller's kind does not enter the
  // order.
  kind = MergeKind(k.type, k.index, k.level);
  target = tgt;
  progress = 0;
}

// Stops at the target: 4 of 5 plus 3 gives 5, not 7.
void MergeTask::proceed(int n) { progress = std::min(target, progress + n); }

void MergeTask::serialize(char* buffer) const {
  std::snprintf(buffer, gTaskTextSize, "%d %d %d %d %d %d", static_cast<int>(type),
                static_cast<int>(kind.type), kind.index, kind.level, target, progress);
}

namespace {

// Up to count whitespace-separated decimal ints from the start of text, stopping at the first
// thing that is not one (or does not fit in 32 bits). Returns how many were read.
int readInts(const char* text, int* out, int count) {
  int n = 0;
  const char* p = text;
  while (n < count) {
    char* end = nullptr;
    // strtol sets errno on overflow but does not reset it, so an old ERANGE would reject a good
    // number.
    errno = 0;
    long v = std::strtol(p, &end, 10);
    // Where long has 64 bits, strtol accepts values too big for int; the explicit bounds catch
    // those.
    if (end == p || errno == ERANGE || v < -0x7fffffffL - 1 || v > 0x7fffffffL) break;
    out[n++] = static_cast<int>(v);
    p = end;
  }
  return n;
}

}  // namespace

bool MergeTask::parse(const char* text) {
  clear();
  if (!text) return false;
  int v[6];
  if (readInts(text, v, 6) < 6) return false;
  if (v[0] < 0 || v[0] >= gTaskKindCount || v[4] < 1 || v[5] < 0 || v[1] < 0 || v[1] > 14 ||
      v[2] < 0 || v[2] > 11 || v[3] < 0)
    return false;
  type = static_cast<TASK_ID>(v[0]);
  kind = MergeKind(static_cast<MergeItemType>(v[1]), v[2], v[3]);
  target = v[4];
  progress = v[5];
  return true;
}

bool MergeTask::isEmptyText(const char* text) {
  int first = 0;
  return text && readInts(text, &first, 1) == 1 && first == static_cast<int>(TASK_ID::NONE);
}

std::string MergeTask::getIconFilename() const {
  switch (type) {
    case TASK_ID::USE_WANDS:
    case TASK_ID::MAKE_BUILDINGS:
    case TASK_ID::GET_MAGIC_PROPS:
    case TASK_ID::COLLECT_FOOD:
    case TASK_ID::GET_CROP:
    case TASK_ID::FEED_ANIMALS:
    case TASK_ID::OPEN_CHESTS:
    case TASK_ID::COLLECT_GOLD:
    case TASK_ID::SAVE_ANIMAL:
      return getItemAtlasUISpriteFrameName(kind);
    case TASK_ID::MERGE_OBJECTS: return "merge/images/ui/UI_icon_merge1.png";
    case TASK_ID::MERGE_FIVE_OBJECTS: return "merge/images/ui/UI_icon_merge2.png";
    case TASK_ID::ATTACK_WITCH:
    case TASK_ID::DEFEAT_WITCH: return "merge/images/ui/UI_witch.png";
    case TASK_ID::DISCOVER_NEW_ITEMS: return "merge/images/ui/UI_icon_archive.png";
    default: return "";
  }
}
