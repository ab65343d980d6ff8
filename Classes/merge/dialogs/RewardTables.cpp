/*
 * Holds the prize tables and turns their rows into payouts. A row comes out either as an amount of
 * a currency, through coins(), or as one board item, through item(). The wheel and the sign-in
 * have separate functions because the same gold or diamond row can mean an item to one and
 * currency to the other.
 */
#include "merge/dialogs/RewardTables.h"

namespace {

using T = MergeItemType;

constexpr MergeKindCount row(T type, int level, int count) {
  return {MergeKind(type, 0, level), count};
}
// Its count is 0, which endsSignInDay() takes as the end of a day.
constexpr MergeKindCount kEmpty{};

// The one level at which the wheel's gold and diamonds are coins rather than board items.
constexpr int kLotteryCoinLevel = 3;

RewardPayout coins(MergeBonusType bonus, int amount) {
  RewardPayout p;
  p.currency = true;
  p.bonus = bonus;
  p.amount = amount;
  return p;
}

RewardPayout item(const MergeKind& kind) {
  RewardPayout p;
  p.item = kind;
  return p;
}

}  // namespace

const MergeKindCount gLotteryBonusItems[gLotterySlots] = {
    row(T::Box, 3, 1),     row(T::Gold, 5, 1),    row(T::Gold, 3, 150),
    row(T::Gold, 3, 200),  row(T::Box, 4, 1),     row(T::Energy, 3, 70),
    row(T::Diamond, 4, 1), row(T::Magicball, 3, 1),
};

// Day d starts at index (d - 1) * 3, so day 7 starts at 18. Days 7 and 15 fill their three rows
// and have no end mark, so a reader must also stop after gSignInRowsPerDay rows.
const MergeKindCount gSignInBonusItems[gSignInDays * gSignInRowsPerDay] = {
    row(T::Gold, 3, 50),     kEmpty,                 kEmpty,                 // day 1
    row(T::Diamond, 3, 25),  row(T::Box, 4, 1),      kEmpty,                 // day 2
    row(T::Gold, 3, 150),    row(T::Diamond, 3, 1),  kEmpty,                 // day 3
    row(T::Diamond, 3, 30),  row(T::Gold, 4, 1),     kEmpty,                 // day 4
    row(T::Gold, 3, 250),    row(T::Diamond, 4, 1),  kEmpty,                 // day 5
    row(T::Diamond, 3, 35),  row(T::Gold, 5, 1),     kEmpty,                 // day 6
    row(T::Gold, 6, 1),      row(T::Diamond, 5, 1),  row(T::Box, 4, 1),      // day 7
    row(T::Gold, 3, 350),    kEmpty,                 kEmpty,                 // day 8
    row(T::Gold, 3, 400),    row(T::Gold, 4, 1),     kEmpty,                 // day 9
    row(T::Gold, 3, 450),    kEmpty,                 kEmpty,                 // day 10
    row(T::Diamond, 3, 50),  row(T::Box, 4, 1),      kEmpty,                 // day 11
    row(T::Gold, 3, 500),    kEmpty,                 kEmpty,                 // day 12
    row(T::Gold, 3, 550),    kEmpty,                 kEmpty,                 // day 13
    row(T::Gold, 3, 600),    row(T::Gold, 5, 1),     kEmpty,                 // day 14
    row(T::Diamond, 3, 100), row(T::Diamond, 5, 1),  row(T::Box, 4, 1),      // day 15
};

const MergeKind gExtraRewardKinds[gExtraRewardCount] = {
    MergeKind(T::Gold, 0, 4), MergeKind(T::Diamond, 0, 3), MergeKind(T::Box, 0, 3)};
const int32_t gExtraRewardCounts[gExtraRewardCount] = {1, 1, 1};

RewardPayout lotteryPayout(const MergeKindCount& r) {
  switch (r.kind.type) {
    case T::Energy: return coins(MergeBonusType::Energy, r.count);
    case T::Gold:
      // Gold at level 3 with count 150 pays 150 gold; gold at level 5 breaks out and becomes an
      // item.
      if (r.kind.level == kLotteryCoinLevel) return coins(MergeBonusType::Gold, r.count);
      break;
    case T::Diamond:
      if (r.kind.level == kLotteryCoinLevel) return coins(MergeBonusType::Diamonds, r.count);
      break;
    default: break;
  }
  // The count is dropped here, so a row pays one item whatever it says; the wheel's item rows all
  // hold 1.
  return item(r.kind);
}

RewardPayout signInPayout(const MergeKindCount& r) {
  // The level is ignored: gold at level 4 with count 1 is an amount of 1 here, where the wheel's
  // rule makes it an item.
  if (r.kind.type == T::Gold) return coins(MergeBonusType::Gold, r.count);
  if (r.kind.type == T::Diamond) return coins(MergeBonusType::Diamonds, r.count);
  return item(r.kind);
}

RewardPayout extraRewardPayout(int gift) {
  // An index out of range gives a default kind instead of reading past the table.
  if (gift < 0 || gift >= gExtraRewardCount) return item(MergeKind());
  return item(gExtraRewardKinds[gift]);
}

bool endsSignInDay(const MergeKindCount& r) {
  return r.count == 0 || r.kind.type == T::None;
}
