#pragma once
// One merge order: do something `target` times. The order kinds with their names and pay.
#include <cstdint>
#include <string>

#include "merge/board/MergeKind.h"

enum class TASK_ID : int32_t {
  USE_WANDS = 0,
  MAKE_BUILDINGS = 1,
  GET_MAGIC_PROPS = 2,
  COLLECT_FOOD = 3,
  GET_CROP = 4,
  FEED_ANIMALS = 5,
  OPEN_CHESTS = 6,
  COLLECT_GOLD = 7,
  MERGE_OBJECTS = 8,
  MERGE_FIVE_OBJECTS = 9,
  ATTACK_WITCH = 10,
  DEFEAT_WITCH = 11,
  DISCOVER_NEW_ITEMS = 12,
  SAVE_ANIMAL = 13,
  NONE = 14,  // an empty slot
};
constexpr int gTaskKindCount = 14;

// Text keys of the kinds, by TASK_ID.
extern const char* const gTaskNames[gTaskKindCount];
// {MergeBonusType, amount, MergeBonusType, amount} paid for a done order, by TASK_ID.
extern const int32_t gTaskBonus[gTaskKindCount][4];

// The stored form: "type itemType chain level target progress".
constexpr int gTaskTextSize = 96;

struct MergeTask {
  TASK_ID type = TASK_ID::NONE;
  MergeKind kind;  // type, chain and level; extra and timer stay 0
  int32_t target = 0;
  int32_t progress = 0;

  MergeTask() = default;
  MergeTask(TASK_ID t, const MergeKind& k, int tgt) { init(t, k, tgt); }
  void init(TASK_ID t, const MergeKind& k, int tgt);
  void clear() { *this = MergeTask(); }

  bool isValid() const { return type != TASK_ID::NONE && target > 0; }
  bool isDone() const { return isValid() && progress >= target; }
  // Not done yet (an order without a target counts as open too).
  bool isOpen() const { return type != TASK_ID::NONE && (target < 1 || progress < target); }
  void proceed(int n);

  // buffer holds at least gTaskTextSize characters.
  void serialize(char* buffer) const;
  // Empties the order, then reads it; false (and still empty) for a damaged text.
  bool parse(const char* text);
  // The text starts with the empty kind: the form an empty slot is saved in, not damage.
  static bool isEmptyText(const char* text);

  std::string getIconFilename() const;
};
