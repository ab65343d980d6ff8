#pragma once
// The prizes of the lottery wheel, the fifteen sign-in days and the three extra gifts, fixed
// for the run, and how each reader turns a row into a reward: the readers' rules differ (the
// wheel pays only level-3 gold and diamonds as currency, the sign-in pays them at any level).
#include "merge/board/MergeKind.h"

struct MergeKindCount {
  MergeKind kind;
  int32_t count = 0;
};

constexpr int gLotterySlots = 8;
constexpr int gSignInDays = 15;
constexpr int gSignInRowsPerDay = 3;
constexpr int gExtraRewardCount = 3;

extern const MergeKindCount gLotteryBonusItems[gLotterySlots];
extern const MergeKindCount gSignInBonusItems[gSignInDays * gSignInRowsPerDay];
extern const MergeKind gExtraRewardKinds[gExtraRewardCount];
extern const int32_t gExtraRewardCounts[gExtraRewardCount];

// A row as paid: an amount of a counter, or one item for the dialog's reward bubble.
struct RewardPayout {
  bool currency = false;
  MergeBonusType bonus = MergeBonusType::Gold;
  int amount = 0;   // currency only
  MergeKind item;   // item only
};

RewardPayout lotteryPayout(const MergeKindCount& row);
RewardPayout signInPayout(const MergeKindCount& row);
RewardPayout extraRewardPayout(int gift);  // gift 0 to 2
// A sign-in day's list ends at the first row with count 0 or type 0.
bool endsSignInDay(const MergeKindCount& row);
