/*
 * Pins down the constant balance tables of the merge game: what a generator tap costs and yields,
 * what boxes hold, what animals eat, how trees and castles progress and what a level-up pays. Some
 * tests compare chosen rows with literal numbers, others sweep a table for rules that its rows
 * share. Chains and levels are numbered from 1 while the arrays start at 0, so the code converts
 * with - 1 or + 1. The tests only read the tables, so they do not depend on their order.
 */
#include <gtest/gtest.h>

#include "merge/items/MergeItemParams.h"

namespace {

using T = MergeItemType;

TEST(ResourceSteps, LookUpOrdinaryAndLastSteps) {
  struct Case {
    int chain, level, step;
    bool last;
    int energy, seconds;
    MergeKind firstOutput;
    int minCount, maxCount;
  } cases[] = {
      {1, 1, 0, false, 3, 2, MergeKind(T::House, 0, 1), 2, 2},
      {1, 1, 1, true, 5, 3, MergeKind(T::Box, 0, 1), 1, 1},
      {4, 3, 8, false, 25, 2, MergeKind(T::House, 0, 1), 3, 3},
      // The last tap reads lastSteps at its own index, not at 0.
      {4, 3, 9, true, 28, 1200, MergeKind(T::Box, 0, 3), 1, 1},
      {11, 3, 13, false, 38, 2, MergeKind(T::House, 0, 2), 25, 27},
      {11, 3, 14, true, 40, 3600, MergeKind(T::Box, 0, 3), 1, 1},
      {10, 1, 10, true, 30, 1800, MergeKind(T::Box, 0, 1), 1, 1},
      {8, 2, 10, true, 30, 1800, MergeKind(T::Box, 0, 2), 1, 1},
  };
  for (const Case& c : cases) {
    const ResourceStepParam* p = getResourceStepParam(c.chain, c.level, c.step);
    ASSERT_NE(p, nullptr) << c.chain << "/" << c.level << "/" << c.step;
    // The row depends on the level alone: chains share its records and differ in how many taps
    // they take from it.
    const ResourceParam& row = gResourceParams[c.level - 1];
    // Comparing addresses catches a record with the right numbers taken from the wrong array or
    // index. Chain 4 at level 3 ends with lastSteps[9], chain 11 with lastSteps[14] of the same
    // row.
    EXPECT_EQ(p, c.last ? &row.lastSteps[c.step] : &row.steps[c.step]);
    EXPECT_EQ(p->energyCost, c.energy);
    EXPECT_EQ(p->duration, c.seconds);
    EXPECT_EQ(p->options[0].kind, c.firstOutput);
    EXPECT_EQ(p->options[0].minCount, c.minCount);
    EXPECT_EQ(p->options[0].maxCount, c.maxCount);
  }
}

// Steps run from 0 to count - 1, so with 2 taps step 2 is refused, and with 15 taps step 15.
// Chains 0 and 12 and level 4 are outside the tables and must give nullptr, not a neighbouring
// record.
TEST(ResourceSteps, NothingBeyondAGeneratorsTaps) {
  EXPECT_EQ(getResourceStepParam(1, 1, 2), nullptr);
  EXPECT_EQ(getResourceStepParam(1, 1, -1), nullptr);
  EXPECT_EQ(getResourceStepParam(11, 3, 15), nullptr);
  EXPECT_EQ(getResourceStepParam(0, 1, 0), nullptr);
  EXPECT_EQ(getResourceStepParam(12, 1, 0), nullptr);
  EXPECT_EQ(getResourceStepParam(1, 4, 0), nullptr);
  EXPECT_EQ(getResourceStepCount(1, 1), 2);
  EXPECT_EQ(getResourceStepCount(11, 3), 15);
}

TEST(ResourceSteps, EveryTapOfEveryGeneratorHasARecord) {
  for (int chain = 1; chain <= gMergeChainCount; ++chain)
    for (int level = 1; level <= 3; ++level) {
      const int n = getResourceStepCount(chain, level);
      ASSERT_GE(n, 2);
      // maxSteps bounds the tap count for a whole level, whichever chain asks.
      ASSERT_LE(n, gResourceParams[level - 1].maxSteps);
      for (int s = 0; s < n; ++s) {
        const ResourceStepParam* p = getResourceStepParam(chain, level, s);
        ASSERT_NE(p, nullptr);
        EXPECT_GT(p->energyCost, 0) << chain << "/" << level << "/" << s;
        EXPECT_GT(p->experience, 0) << chain << "/" << level << "/" << s;
        ASSERT_GE(p->optionCount, 1);
        for (int o = 0; o < p->optionCount; ++o) {
          EXPECT_NE(p->options[o].kind.type, T::None);
          EXPECT_EQ(p->options[o].kind.index, 0);  // the generator fills in its chain
          EXPECT_GE(p->options[o].maxCount, p->options[o].minCount);
          EXPECT_GE(p->options[o].minCount, 1);
        }
        // The last tap yields a single option, a box of the generator's own level, so a level 3
        // generator ends in a level 3 box. Earlier taps must not lead with a box.
        if (s == n - 1) {
          EXPECT_EQ(p->optionCount, 1);
          EXPECT_EQ(p->options[0].kind, MergeKind(T::Box, 0, level));
        } else {
          EXPECT_NE(p->options[0].kind.type, T::Box);
        }
      }
    }
}

// The used places must come first: a gap, a zero weight before optionCount or a leftover weight
// after it fails.
TEST(BoxParams, WeightsBelongToTheOptionsInUse) {
  for (int l = 0; l < gBoxLevelCount; ++l) {
    const BoxParam& b = gBoxParams[l];
    EXPECT_LE(b.minCount, b.maxCount);
    for (int o = 0; o < 10; ++o) {
      EXPECT_EQ(b.weights[o] > 0, o < b.optionCount) << l << "/" << o;
      EXPECT_EQ(b.options[o].type != T::None, o < b.optionCount) << l << "/" << o;
    }
  }
  EXPECT_EQ(gBoxParams[3].minCount, 12);
  EXPECT_EQ(gBoxParams[3].options[3], MergeKind(T::Diamond, 0, 1));
  EXPECT_EQ(gBoxParams[3].weights[3], 34);
}

TEST(AnimalParams, SixOptionsOfFoodsForGoldAndMagicBalls) {
  for (int a = 0; a < gMergeChainCount; ++a) {
    const AnimalParam& p = gAnimalParams[a];
    ASSERT_EQ(p.optionCount, 6) << a + 1;
    for (int o = 0; o < 10; ++o) {
      const AnimalFeedParam& f = p.options[o];
      // Unused places are recognised by a duration of 0.
      if (o >= p.optionCount) {
        EXPECT_EQ(f.duration, 0);
        continue;
      }
      EXPECT_GT(f.duration, 0);
      // The simplest option feeds the animal its own food.
      EXPECT_EQ(f.foodCount, o == 0 ? 1 : (o < 3 ? 2 : 3)) << a + 1 << "/" << o + 1;
      if (o == 0) {
        // The row is counted from 0 and the food's chain from 1.
        EXPECT_EQ(f.foods[0].index, a + 1);
      }
      for (int i = 0; i < f.foodCount; ++i) {
        EXPECT_TRUE(isMergeChain(f.foods[i].index));
        EXPECT_GE(f.foods[i].count, 2);
      }
      // Gold comes first and magic balls second, and the checks below rely on that order.
      ASSERT_EQ(f.resultCount, 2);
      EXPECT_EQ(f.results[0].type, T::Gold);
      EXPECT_EQ(f.results[1].type, T::Magicball);
      EXPECT_GE(f.resultCounts[0], 1);
      EXPECT_GE(f.resultCounts[1], 1);
    }
  }
  const AnimalFeedParam& first = gAnimalParams[0].options[0];
  EXPECT_EQ(first.duration, 30);
  EXPECT_EQ(first.diamondPrice, 0);
  const AnimalFeedParam& last = gAnimalParams[10].options[5];
  EXPECT_EQ(last.diamondPrice, 8);
  EXPECT_EQ(last.foods[1].index, 5);
  EXPECT_EQ(last.results[1], MergeKind(T::Magicball, 0, 4));
  EXPECT_EQ(last.resultCounts[1], 2);
}

TEST(TreeAndCastleParams, RowsPerChain) {
  for (int c = 0; c < gMergeChainCount; ++c) {
    EXPECT_EQ(gTreeGrowParams[c].harvests, 3);
    EXPECT_EQ(gTreeGrowParams[c].steps[2].growTime, 7200);
    EXPECT_EQ(gTreeGrowParams[c].steps[3].growTime, 0);
    // Row 0 names chain 1: a dead tree's record is the level 1 tree of its own chain.
    EXPECT_EQ(gTreeDeadParams[c].kind, MergeKind(T::Tree, c + 1, 1));
    EXPECT_EQ(gHouseBuildTimes[c][2], 30);
    const CastleParam& castle = gCastleParams[c];
    EXPECT_LT(castle.starScores[0], castle.starScores[1]);
    EXPECT_LT(castle.starScores[1], castle.starScores[2]);
    for (int s = 0; s < 4; ++s) {
      EXPECT_EQ(castle.steps[s].starEnergy, 25);
      EXPECT_EQ(castle.steps[s].treeLevel, 1);
      // Output time may differ between castles but not between the four steps of one castle.
      EXPECT_EQ(castle.steps[s].outputTime, castle.steps[0].outputTime);
    }
  }
  EXPECT_EQ(gCastleParams[0].steps[3].outputDiamonds, 7);
  EXPECT_EQ(gCastleParams[4].steps[0].outputTime, 36000);
  EXPECT_EQ(gCastleParams[10].steps[3].treeCount, 3);
  EXPECT_EQ(gCastleParams[10].steps[3].magicPercent, 70);
}

// Rows are indexed by level - 1, so row 20 is level 21, the last with a bonus, and row 21 starts
// the zeros.
TEST(LevelUpBonus, NothingFromLevel22) {
  EXPECT_EQ(gExpLevelUpBonus[20][0], 25);
  EXPECT_EQ(gExpLevelUpBonus[20][2], 15);
  for (int l = 21; l < gExpLevelCount; ++l)
    for (int b = 0; b < 3; ++b) EXPECT_EQ(gExpLevelUpBonus[l][b], 0) << l + 1;
  EXPECT_EQ(gMagicIslandCosts[0], 299);
  EXPECT_EQ(gMagicIslandCosts[9], 1099);
}

}  // namespace
