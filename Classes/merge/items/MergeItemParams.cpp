/*
 * Expands compact rows into the full balance records and finds the record for one tap of a
 * resource generator. The builders run at compile time: each loops over chains, levels or feed
 * rows, fills a zeroed table and hands it over whole, and the public arrays then copy its rows.
 * Generator data is split in two: what a step costs and gives depends on level and step number,
 * while the number of taps depends on chain and level. getResourceStepParam joins the two, so a
 * change to one table has to fit the other.
 */
#include "merge/items/MergeItemParams.h"

#include <initializer_list>
#include <utility>

// The record tables are built by constexpr functions, so they are constant data in the
// binary: no start-up order to get wrong and nothing can write them.

namespace {

// Takes the level before the chain, the reverse of MergeKind's own order, so that the many kinds
// without a chain can leave the index at 0.
constexpr MergeKind kind(MergeItemType t, int32_t level, int32_t index = 0) {
  return MergeKind(t, index, level);
}
constexpr MergeKind house(int32_t level) { return kind(MergeItemType::House, level); }
constexpr MergeKind key(int32_t level) { return kind(MergeItemType::Unlock, level); }
constexpr MergeKind tree(int32_t level) { return kind(MergeItemType::Tree, level); }
constexpr MergeKind gold(int32_t level) { return kind(MergeItemType::Gold, level); }
constexpr MergeKind diamond(int32_t level) { return kind(MergeItemType::Diamond, level); }

// ---- chests ----

struct BoxTable {
  BoxParam rows[gBoxLevelCount];
};

// The record starts zeroed, so optionCount can serve as the next free slot. There are 10 slots; an
// eleventh option would write past the arrays, which the compiler rejects while evaluating kBoxes.
constexpr BoxParam box(int32_t minCount, int32_t maxCount,
                       std::initializer_list<std::pair<MergeKind, int32_t>> options) {
  BoxParam p{};
  p.minCount = minCount;
  p.maxCount = maxCount;
  for (const auto& o : options) {
    p.options[p.optionCount] = o.first;
    p.weights[p.optionCount] = o.second;
    ++p.optionCount;
  }
  return p;
}

// The weights add up to 85, 101, 84 and 142 rather than 100, so they are shares of the chest's own
// sum: in the first chest a level 1 house has 30 parts in 85, about 35 percent.
constexpr BoxTable kBoxes = {{
    box(2, 6, {{tree(1), 20}, {house(1), 30}, {gold(1), 35}}),
    box(3, 8, {{tree(1), 30}, {house(2), 36}, {gold(1), 35}}),
    box(5, 9, {{tree(2), 10}, {house(2), 36}, {gold(1), 30}, {diamond(1), 8}}),
    box(12, 16, {{tree(2), 27}, {house(3), 36}, {gold(3), 45}, {diamond(1), 34}}),
}};

// ---- resource generators ----

struct StepRow {
  int32_t energy, seconds, experience;
  ResourceOption options[5];
  int32_t optionCount;
};

// Without a maximum the count is exact: out(key(1), 1) becomes the range 1 to 1, while out(key(1),
// 1, 2) gives one or two.
constexpr ResourceOption out(MergeKind k, int32_t minCount, int32_t maxCount = -1) {
  return ResourceOption{k, minCount, maxCount < 0 ? minCount : maxCount};
}

// Ordinary steps: the same rows at every level, each level using the first few.
constexpr StepRow kSteps[14] = {
    {3, 2, 5, {out(house(1), 2)}, 1},
    {5, 2, 5, {out(house(1), 3)}, 1},
    {7, 2, 5, {out(house(1), 3), out(key(1), 1), out(tree(1), 1)}, 3},
    {10, 2, 6, {out(house(1), 3), out(house(2), 1), out(key(1), 1)}, 3},
    {13, 2, 6, {out(house(1), 2), out(house(2), 2), out(key(1), 1), out(tree(1), 1)}, 4},
    {15, 2, 6, {out(house(1), 3), out(house(2), 3), out(key(2), 1)}, 3},
    {18, 2, 7, {out(house(1), 3), out(house(2), 6), out(key(1), 1)}, 3},
    {21, 2, 7, {out(house(1), 2), out(house(2), 7), out(key(2), 1), out(tree(1), 1)}, 4},
    {25, 2, 7, {out(house(1), 3), out(house(2), 9), out(key(2), 1), out(tree(1), 1)}, 4},
    {28, 2, 8,
     {out(house(1), 3), out(house(2), 12), out(key(1), 1), out(key(2), 2), out(tree(1), 1)},
     5},
    {30, 2, 8,
     {out(house(1), 2), out(house(2), 14), out(key(1), 1, 2), out(key(2), 2, 3),
      out(tree(1), 1)},
     5},
    {33, 2, 8, {out(house(2), 16, 18), out(key(1), 1, 2), out(key(2), 2, 3), out(tree(1), 1)},
     4},
    {36, 2, 9, {out(house(2), 21, 23), out(key(1), 1, 2), out(key(2), 2, 4), out(tree(1), 1)},
     4},
    {38, 2, 9, {out(house(2), 25, 27), out(key(1), 1, 2), out(key(2), 3, 5), out(tree(1), 1)},
     4},
};

// Last steps give one chest of the generator's level.
constexpr int32_t kLastEnergy[15] = {3, 5, 7, 10, 13, 15, 18, 21, 25, 28, 30, 33, 36, 38, 40};
// The three last-step arrays are read at the number of the final tap, so longer generators end on
// a dearer and slower step. With 2 taps entry 1 applies, 5 energy and 3 seconds; with 15 taps
// entry 14 applies, 40 energy and 3600 seconds.
constexpr int32_t kLastSeconds[15] = {3,   3,   10,   40,   60,   120,  180, 360,
                                      600, 1200, 1800, 1800, 1800, 3600, 3600};
constexpr int32_t kLastExperience[15] = {7, 7, 7, 8, 8, 8, 9, 9, 9, 10, 10, 10, 11, 11, 11};

// A function cannot return a bare array, so the rows travel inside a struct.
struct ResourceTable {
  ResourceParam rows[gResourceLevelCount];
};

constexpr ResourceTable buildResources() {
  ResourceTable t{};
  for (int l = 0; l < gResourceLevelCount; ++l) {
    ResourceParam& p = t.rows[l];
    // Gives 11, 13 and 15, which are the largest counts in the three columns of
    // gResourceStepCounts.
    p.maxSteps = 11 + 2 * l;
    // The final tap is the chest, so one row fewer is copied: 10, 12 or 14. The highest level uses
    // up kSteps, and a further level would need more rows there and more room in ResourceParam.
    for (int s = 0; s < p.maxSteps - 1; ++s) {
      const StepRow& row = kSteps[s];
      ResourceStepParam& st = p.steps[s];
      st.energyCost = row.energy;
      st.duration = row.seconds;
      st.experience = row.experience;
      st.optionCount = row.optionCount;
      for (int o = 0; o < row.optionCount; ++o) st.options[o] = row.options[o];
    }
    // Chains of the same level stop at different taps, so a chest step is prepared for each number
    // at which a generator could end.
    for (int s = 0; s < p.maxSteps; ++s) {
      ResourceStepParam& st = p.lastSteps[s];
      st.energyCost = kLastEnergy[s];
      st.duration = kLastSeconds[s];
      st.experience = kLastExperience[s];
      st.optionCount = 1;
      // The chest level follows the generator level, giving chests 1 to 3; the energy, time and
      // experience at a given step number are the same for the three levels.
      st.options[0] = out(kind(MergeItemType::Box, l + 1), 1);
    }
  }
  return t;
}

constexpr ResourceTable kResources = buildResources();

// ---- trees ----

struct TreeTables {
  TreeGrowParam grow[gMergeChainCount];
  TreeDeadParam dead[gMergeChainCount];
};

constexpr TreeTables buildTrees() {
  TreeTables t{};
  for (int c = 0; c < gMergeChainCount; ++c) {
    t.grow[c].harvests = 3;
    // Each harvest takes 7200 seconds, so the three together need six hours of growing. The two
    // remaining slots of steps stay zero and lie beyond harvests.
    for (int h = 0; h < 3; ++h) t.grow[c].steps[h] = TreeGrowStep{7200, 5};
    // A withered tree leaves three level 1 trees of its own chain; the chain is written out here
    // as c + 1, unlike the outputs that leave it at 0.
    t.dead[c] = TreeDeadParam{5, 40, 3, MergeKind(MergeItemType::Tree, c + 1, 1)};
  }
  return t;
}

constexpr TreeTables kTrees = buildTrees();

// ---- animals ----

struct FeedRow {
  int32_t animal, seconds, diamonds, experience;
  AnimalFood foods[3];
  int32_t goldLevel, goldCount, ballLevel, ballCount;
};

// Six options per animal, animals 1 to 11 in order.
constexpr FeedRow kFeeds[66] = {
    {1, 30, 0, 7, {{1, 2}}, 1, 1, 1, 1},
    {1, 270, 2, 8, {{1, 2}, {2, 3}}, 2, 1, 2, 1},
    {1, 270, 2, 8, {{1, 2}, {3, 3}}, 2, 1, 2, 1},
    {1, 540, 5, 10, {{1, 3}, {2, 3}, {3, 4}}, 2, 1, 3, 1},
    {1, 540, 7, 10, {{1, 3}, {2, 3}, {4, 4}}, 2, 2, 3, 1},
    {1, 540, 7, 10, {{1, 3}, {3, 3}, {5, 4}}, 2, 2, 3, 1},
    {2, 90, 1, 7, {{2, 2}}, 1, 1, 1, 1},
    {2, 270, 2, 8, {{2, 2}, {3, 3}}, 2, 1, 2, 1},
    {2, 270, 2, 8, {{2, 2}, {4, 3}}, 2, 1, 2, 1},
    {2, 540, 4, 9, {{2, 3}, {3, 3}, {4, 4}}, 1, 2, 3, 1},
    {2, 540, 4, 9, {{2, 3}, {3, 3}, {5, 4}}, 1, 2, 3, 1},
    {2, 540, 4, 10, {{2, 3}, {4, 3}, {6, 4}}, 2, 2, 3, 1},
    {3, 90, 1, 7, {{3, 2}}, 1, 1, 1, 1},
    {3, 270, 2, 8, {{3, 2}, {4, 3}}, 1, 2, 2, 1},
    {3, 270, 2, 8, {{3, 2}, {5, 3}}, 1, 2, 2, 1},
    {3, 540, 3, 8, {{3, 3}, {4, 3}, {5, 4}}, 2, 1, 3, 1},
    {3, 540, 3, 8, {{3, 3}, {4, 3}, {6, 4}}, 2, 1, 3, 1},
    {3, 540, 5, 10, {{3, 3}, {5, 3}, {7, 4}}, 2, 2, 3, 1},
    {4, 90, 1, 7, {{4, 2}}, 1, 1, 1, 1},
    {4, 270, 2, 8, {{4, 2}, {5, 3}}, 1, 1, 2, 1},
    {4, 270, 2, 8, {{4, 2}, {6, 3}}, 1, 1, 2, 1},
    {4, 540, 3, 8, {{4, 3}, {5, 3}, {6, 4}}, 2, 2, 3, 1},
    {4, 540, 3, 8, {{4, 3}, {5, 3}, {7, 4}}, 2, 2, 3, 1},
    {4, 540, 5, 10, {{4, 3}, {6, 3}, {8, 4}}, 3, 1, 3, 1},
    {5, 90, 1, 7, {{5, 2}}, 1, 1, 1, 1},
    {5, 270, 2, 8, {{5, 2}, {6, 3}}, 1, 2, 2, 1},
    {5, 270, 2, 8, {{5, 2}, {7, 3}}, 1, 2, 2, 1},
    {5, 540, 4, 9, {{5, 3}, {6, 3}, {7, 4}}, 2, 1, 3, 1},
    {5, 540, 4, 9, {{5, 3}, {6, 3}, {8, 4}}, 2, 1, 3, 1},
    {5, 540, 5, 10, {{2, 3}, {4, 3}, {5, 4}}, 3, 1, 3, 1},
    {6, 90, 1, 7, {{6, 2}}, 1, 2, 1, 1},
    {6, 270, 2, 8, {{6, 2}, {7, 3}}, 2, 1, 2, 1},
    {6, 270, 2, 8, {{6, 2}, {8, 3}}, 2, 1, 2, 1},
    {6, 540, 2, 8, {{6, 3}, {7, 3}, {8, 4}}, 2, 2, 3, 1},
    {6, 540, 2, 8, {{2, 3}, {5, 3}, {6, 4}}, 2, 2, 3, 1},
    {6, 540, 6, 10, {{1, 3}, {4, 3}, {6, 4}}, 2, 2, 3, 1},
    {7, 90, 1, 7, {{7, 2}}, 1, 1, 1, 1},
    {7, 270, 2, 8, {{7, 2}, {8, 3}}, 2, 1, 2, 1},
    {7, 270, 2, 8, {{4, 2}, {7, 3}}, 2, 1, 2, 1},
    {7, 540, 4, 9, {{7, 3}, {8, 3}, {9, 4}}, 3, 1, 3, 1},
    {7, 540, 4, 9, {{3, 3}, {6, 3}, {7, 4}}, 3, 1, 3, 1},
    {7, 540, 6, 10, {{2, 3}, {4, 3}, {7, 4}}, 3, 2, 3, 1},
    {8, 90, 1, 7, {{8, 2}}, 1, 1, 1, 1},
    {8, 270, 4, 8, {{8, 2}, {9, 3}}, 2, 1, 3, 1},
    {8, 270, 4, 8, {{5, 2}, {8, 3}}, 2, 1, 3, 1},
    {8, 540, 4, 8, {{8, 3}, {9, 3}, {10, 4}}, 2, 2, 3, 1},
    {8, 540, 4, 8, {{4, 3}, {7, 3}, {8, 4}}, 2, 2, 3, 1},
    {8, 540, 6, 10, {{3, 3}, {4, 3}, {8, 4}}, 3, 2, 4, 1},
    {9, 90, 1, 7, {{9, 2}}, 1, 1, 1, 1},
    {9, 270, 5, 8, {{9, 2}, {10, 3}}, 2, 1, 3, 1},
    {9, 270, 5, 8, {{6, 2}, {9, 3}}, 2, 1, 3, 1},
    {9, 540, 6, 9, {{9, 3}, {10, 3}, {11, 4}}, 3, 2, 3, 2},
    {9, 540, 6, 9, {{3, 3}, {6, 3}, {9, 4}}, 3, 2, 3, 2},
    {9, 540, 8, 11, {{1, 3}, {8, 3}, {9, 4}}, 3, 2, 4, 1},
    {10, 90, 1, 7, {{10, 2}}, 2, 1, 2, 1},
    {10, 270, 5, 8, {{10, 2}, {11, 3}}, 2, 2, 3, 1},
    {10, 270, 5, 8, {{7, 2}, {10, 3}}, 2, 2, 3, 1},
    {10, 540, 6, 9, {{7, 3}, {9, 3}, {10, 4}}, 3, 1, 4, 1},
    {10, 540, 6, 9, {{5, 3}, {8, 3}, {10, 4}}, 3, 1, 4, 1},
    {10, 540, 8, 11, {{3, 3}, {6, 3}, {10, 4}}, 3, 2, 4, 2},
    {11, 90, 1, 7, {{11, 2}}, 2, 1, 2, 1},
    {11, 270, 5, 8, {{5, 2}, {11, 3}}, 3, 1, 3, 1},
    {11, 270, 5, 8, {{3, 2}, {11, 3}}, 3, 1, 3, 1},
    {11, 540, 6, 9, {{5, 3}, {8, 3}, {11, 4}}, 3, 2, 4, 1},
    {11, 540, 6, 9, {{4, 3}, {7, 3}, {11, 4}}, 3, 2, 4, 1},
    {11, 540, 8, 11, {{1, 3}, {5, 3}, {11, 4}}, 3, 2, 4, 2},
};

struct AnimalTable {
  AnimalParam rows[gMergeChainCount];
};

// Appends each feed row to its animal's record, using optionCount as the next slot, so the order
// of the rows becomes the order of the options. The second row becomes options[1] of animal 1: 270
// seconds, 2 diamonds to finish, two foods of chain 1 and three of chain 2, with one level 2 gold
// and one level 2 magic ball as results.
constexpr AnimalTable buildAnimals() {
  AnimalTable t{};
  for (const FeedRow& row : kFeeds) {
    AnimalParam& p = t.rows[row.animal - 1];
    AnimalFeedParam& f = p.options[p.optionCount++];
    f.duration = row.seconds;
    f.diamondPrice = row.diamonds;
    f.experience = row.experience;
    // Foods left out of a row are zero-filled, and the count test skips them; a row with just {1,
    // 2} ends with a foodCount of 1.
    for (const AnimalFood& food : row.foods)
      if (food.count > 0) f.foods[f.foodCount++] = food;
    f.resultCount = 2;
    f.results[0] = gold(row.goldLevel);
    f.resultCounts[0] = row.goldCount;
    f.results[1] = kind(MergeItemType::Magicball, row.ballLevel);
    f.resultCounts[1] = row.ballCount;
  }
  return t;
}

constexpr AnimalTable kAnimals = buildAnimals();

// ---- castles ----

struct CastleRow {
  int32_t starScores[3];
  int32_t outputTime;
  int32_t outputGold[4], outputDiamonds[4], magicPercent[4];
};

// Since the scores count from the previous star, the first castle needs 50 + 150 + 250 = 450 in
// all for three stars, and the last 9000. Output cycles run from 14400 seconds, four hours, to a
// full day.
constexpr CastleRow kCastleRows[gMergeChainCount] = {
    {{50, 150, 250}, 14400, {30, 35, 40, 45}, {4, 5, 6, 7}, {10, 20, 30, 40}},
    {{150, 300, 500}, 14400, {35, 40, 45, 50}, {5, 6, 7, 8}, {20, 30, 40, 50}},
    {{500, 1000, 1500}, 28800, {40, 45, 50, 55}, {5, 6, 7, 8}, {20, 30, 40, 50}},
    {{500, 1000, 1500}, 28800, {45, 50, 55, 60}, {6, 7, 8, 9}, {40, 50, 60, 70}},
    {{1500, 2200, 2800}, 36000, {45, 50, 55, 60}, {6, 7, 8, 9}, {40, 50, 60, 70}},
    {{1000, 1500, 2000}, 86400, {45, 50, 55, 60}, {7, 8, 9, 10}, {40, 50, 60, 70}},
    {{1500, 2000, 2500}, 86400, {45, 50, 55, 60}, {7, 8, 9, 10}, {40, 50, 60, 70}},
    {{1500, 2000, 2500}, 86400, {45, 50, 55, 60}, {7, 8, 9, 10}, {40, 50, 60, 70}},
    {{2000, 2500, 3000}, 86400, {45, 50, 55, 60}, {7, 8, 9, 10}, {40, 50, 60, 70}},
    {{2500, 3000, 3500}, 86400, {45, 50, 55, 60}, {7, 8, 9, 10}, {40, 50, 60, 70}},
    {{2500, 3000, 3500}, 86400, {45, 50, 55, 60}, {7, 8, 9, 10}, {40, 50, 60, 70}},
};

struct CastleTable {
  CastleParam rows[gMergeChainCount];
};

// Star rewards and tree counts are shared by the chains, while cycle time, output and magic come
// from the castle's row. The literals 25 and 1 are the star energy and the tree level. For chain 1
// with two stars, steps[2] holds 50 gold, 20 diamonds and 25 energy for the star, then 40 gold, 6
// diamonds and two level 1 trees per 14400 seconds.
constexpr CastleTable buildCastles() {
  constexpr int32_t starGold[4] = {30, 40, 50, 60};
  constexpr int32_t starDiamonds[4] = {10, 15, 20, 25};
  constexpr int32_t treeCount[4] = {1, 2, 2, 3};
  CastleTable t{};
  for (int c = 0; c < gMergeChainCount; ++c) {
    const CastleRow& row = kCastleRows[c];
    CastleParam& p = t.rows[c];
    for (int s = 0; s < 3; ++s) p.starScores[s] = row.starScores[s];
    for (int s = 0; s < 4; ++s)
      p.steps[s] = CastleStepParam{starGold[s],          starDiamonds[s],    25,
                                   row.outputTime,       row.outputGold[s],  row.outputDiamonds[s],
                                   1,                    treeCount[s],       row.magicPercent[s]};
  }
  return t;
}

constexpr CastleTable kCastles = buildCastles();

}  // namespace

// The rows are listed one by one because an array cannot be initialised from another array. If a
// count grows, these lists must grow too, or the new entries are left without their values. The
// header's extern declarations make these const arrays visible to other files.
const BoxParam gBoxParams[gBoxLevelCount] = {kBoxes.rows[0], kBoxes.rows[1], kBoxes.rows[2],
                                             kBoxes.rows[3]};

const ResourceParam gResourceParams[gResourceLevelCount] = {
    kResources.rows[0], kResources.rows[1], kResources.rows[2]};

// Counts include the closing chest tap: the 7 for chain 1 at level 3 means six ordinary taps and a
// chest. A count above 11, 13 or 15 in its column would reach steps that buildResources leaves at
// zero.
const int32_t gResourceStepCounts[gMergeChainCount][gResourceLevelCount] = {
    {2, 3, 7},  {3, 5, 7},   {4, 7, 9},   {5, 7, 10},  {7, 9, 10},  {7, 9, 11},
    {7, 9, 11}, {9, 11, 13}, {10, 12, 14}, {11, 13, 15}, {11, 13, 15}};

const TreeGrowParam gTreeGrowParams[gMergeChainCount] = {
    kTrees.grow[0], kTrees.grow[1], kTrees.grow[2], kTrees.grow[3],
    kTrees.grow[4], kTrees.grow[5], kTrees.grow[6], kTrees.grow[7],
    kTrees.grow[8], kTrees.grow[9], kTrees.grow[10]};

const TreeDeadParam gTreeDeadParams[gMergeChainCount] = {
    kTrees.dead[0], kTrees.dead[1], kTrees.dead[2], kTrees.dead[3],
    kTrees.dead[4], kTrees.dead[5], kTrees.dead[6], kTrees.dead[7],
    kTrees.dead[8], kTrees.dead[9], kTrees.dead[10]};

const AnimalParam gAnimalParams[gMergeChainCount] = {
    kAnimals.rows[0], kAnimals.rows[1], kAnimals.rows[2], kAnimals.rows[3],
    kAnimals.rows[4], kAnimals.rows[5], kAnimals.rows[6], kAnimals.rows[7],
    kAnimals.rows[8], kAnimals.rows[9], kAnimals.rows[10]};

const int32_t gFoodCosts[gMergeChainCount] = {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3};

// A macro repeats the braces because a row of a two-dimensional array cannot be filled from a
// named array. The first two entries take no time, and from the ninth on the time stays at an
// hour.
#define PW_HOUSE_BUILD_ROW {0, 0, 30, 60, 180, 360, 900, 1800, 3600, 3600, 3600}
const int32_t gHouseBuildTimes[gMergeChainCount][11] = {
    PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW,
    PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW,
    PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW, PW_HOUSE_BUILD_ROW};
#undef PW_HOUSE_BUILD_ROW

const CastleParam gCastleParams[gMergeChainCount] = {
    kCastles.rows[0], kCastles.rows[1], kCastles.rows[2], kCastles.rows[3],
    kCastles.rows[4], kCastles.rows[5], kCastles.rows[6], kCastles.rows[7],
    kCastles.rows[8], kCastles.rows[9], kCastles.rows[10]};

// The price rises from 299 for region 90 to 1099 for region 94 and stays there.
const int32_t gMagicIslandCosts[gMagicIslandCount] = {299,  499,  699,  899,  1099,
                                                      1099, 1099, 1099, 1099, 1099};

// Levels 22 to 41 give nothing.
const int32_t gExpLevelUpBonus[gExpLevelCount][3] = {
    {10, 5, 0},  {15, 5, 0},  {15, 5, 5},  {15, 5, 5},  {15, 10, 10}, {15, 10, 0},
    {15, 10, 0}, {15, 10, 0}, {15, 10, 0}, {15, 10, 10}, {15, 10, 0}, {15, 10, 0},
    {15, 10, 0}, {15, 10, 0}, {15, 10, 10}, {15, 10, 0}, {15, 10, 0}, {15, 10, 0},
    {15, 10, 0}, {15, 10, 10}, {25, 10, 15}};

// The checks come before the subtraction, so a bad chain or level cannot index outside the table.
// The 0 returned then also makes getResourceStepParam refuse any step.
int32_t getResourceStepCount(int32_t index, int32_t level) {
  if (!isMergeChain(index) || level < 1 || level > gResourceLevelCount) return 0;
  return gResourceStepCounts[index - 1][level - 1];
}

// For chain 1 at level 3 there are 7 taps: steps 0 to 5 come from steps, and step 6 from
// lastSteps[6], with 18 energy, 180 seconds and a level 3 chest. The pointer leads into constant
// data that lasts for the whole run, so the caller may keep it and must not free it.
const ResourceStepParam* getResourceStepParam(int32_t index, int32_t level, int32_t step) {
  const int32_t n = getResourceStepCount(index, level);
  if (step < 0 || step >= n) return nullptr;
  const ResourceParam& p = gResourceParams[level - 1];
  return step < n - 1 ? &p.steps[step] : &p.lastSteps[step];
}
