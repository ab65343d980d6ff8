#pragma once
// The merge mode's balance, compiled in: chests, resource generators, trees, animals,
// houses, castles, magic islands and crown-level rewards. Chain 0 in an output kind means
// the paying item picks the chain. Rows are chain - 1 or level - 1 as noted per table.
#include <cstdint>

#include "merge/board/MergeKind.h"

struct BoxParam {
  int32_t minCount;
  int32_t maxCount;
  int32_t optionCount;
  MergeKind options[10];
  int32_t weights[10];  // pick weight of the option in the same slot
};

struct ResourceOption {
  MergeKind kind;
  int32_t minCount;  // copies given, inclusive range
  int32_t maxCount;
};

struct ResourceStepParam {
  int32_t energyCost;
  int32_t duration;  // seconds of collecting
  int32_t experience;
  int32_t optionCount;
  ResourceOption options[5];
};

struct ResourceParam {
  int32_t maxSteps;  // the most taps of any chain at this level
  ResourceStepParam steps[15];
  ResourceStepParam lastSteps[15];  // indexed by the same step number as steps
};

struct TreeGrowStep {
  int32_t growTime;  // seconds until this harvest
  int32_t experience;
};

struct TreeGrowParam {
  int32_t harvests;  // fruitings before the tree withers
  TreeGrowStep steps[5];
};

struct TreeDeadParam {
  int32_t energyCost;
  int32_t removeTime;  // seconds
  int32_t count;       // trees left behind
  MergeKind kind;
};

struct AnimalFood {
  int32_t index;  // food chain
  int32_t count;
};

struct AnimalFeedParam {
  int32_t duration;  // seconds of digestion
  int32_t diamondPrice;  // to finish the digestion at once
  int32_t experience;
  int32_t foodCount;
  AnimalFood foods[3];
  int32_t resultCount;
  MergeKind results[5];
  int32_t resultCounts[5];  // shown beside each result in the feeding dialog
};

struct AnimalParam {
  int32_t optionCount;
  AnimalFeedParam options[10];
};

struct CastleStepParam {
  int32_t starGold;  // paid when the castle reaches this record's star count
  int32_t starDiamonds;
  int32_t starEnergy;
  int32_t outputTime;  // seconds of one output cycle
  int32_t outputGold;  // paid per cycle
  int32_t outputDiamonds;
  int32_t treeLevel;  // trees of the castle's chain given per cycle
  int32_t treeCount;
  int32_t magicPercent;  // added when this star is earned
};

struct CastleParam {
  int32_t starScores[3];  // each counted from the previous star
  CastleStepParam steps[4];  // record s for a castle with s stars
};

constexpr int gBoxLevelCount = 4;
constexpr int gResourceLevelCount = 3;
constexpr int gMagicIslandCount = 10;
constexpr int gExpLevelCount = 41;

extern const BoxParam gBoxParams[gBoxLevelCount];
extern const ResourceParam gResourceParams[gResourceLevelCount];
extern const int32_t gResourceStepCounts[gMergeChainCount][gResourceLevelCount];
extern const TreeGrowParam gTreeGrowParams[gMergeChainCount];
extern const TreeDeadParam gTreeDeadParams[gMergeChainCount];
extern const AnimalParam gAnimalParams[gMergeChainCount];
extern const int32_t gFoodCosts[gMergeChainCount];
extern const int32_t gHouseBuildTimes[gMergeChainCount][11];
extern const CastleParam gCastleParams[gMergeChainCount];
extern const int32_t gMagicIslandCosts[gMagicIslandCount];  // [region - 90]
// [crown level - 1][MergeBonusType]: gold, diamonds, energy; 0 is not paid.
extern const int32_t gExpLevelUpBonus[gExpLevelCount][3];

// Taps a generator of that chain and level gives; 0 outside the table.
int32_t getResourceStepCount(int32_t index, int32_t level);
// The record of tap `step` (0-based): an ordinary step before the last one, the chest step
// for the last. Null for a chain, level or step outside the generator's taps.
const ResourceStepParam* getResourceStepParam(int32_t index, int32_t level, int32_t step);
