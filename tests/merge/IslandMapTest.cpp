// Checks the packaged island map "merge/map.txt" against what the board and the first-run
// tutorial rely on. The map comes from tools/content/map/generate.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "MergeBoardFixture.h"
#include "engine/platform/Files.h"
#include "merge/MergeGridFixture.h"
#include "merge/board/MergeBoardInfo.h"
#include "merge/board/MergeGrid.h"

namespace {

using mergetest::Cell;
using mergetest::Grid;
using mergetest::Item;
using pro::IntVec2;
using T = MergeItemType;

constexpr int kMagicFirst = 90;

bool isMagic(int region) { return region >= kMagicFirst; }

// The map is read once for the suite and shared, so no test may change it. all_ and firstRun_ are
// built from the same data and differ just in the unlocked regions: all_ tells how the land lies,
// firstRun_ what a new player can reach.
class IslandMap : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The search path is set just for this one read and reset before the result is looked at, so a
    // failed load leaves no path behind either.
    engine::Files::instance().setSearchPaths({PW_RESOURCES_DIR});
    info_ = new MergeBoardInfo();
    loaded_ = info_->init("merge/map.txt");
    engine::Files::instance().reset();
    // Without a map the grids stay null; the ASSERT in SetUp then ends each test before its body
    // could use them.
    if (!loaded_) return;
    std::set<int> ids;
    for (int r = 0; r < 44; ++r)
      for (int c = 0; c < 40; ++c)
        if (info_->cells[r][c].land) ids.insert(info_->cells[r][c].region);
    all_ = new Grid(*info_, std::vector<int>(ids.begin(), ids.end()));
    firstRun_ = new Grid(*info_, {1});
  }
  static void TearDownTestSuite() {
    delete info_;
    delete all_;
    delete firstRun_;
    info_ = nullptr;
    all_ = firstRun_ = nullptr;
  }
  void SetUp() override { ASSERT_TRUE(loaded_) << "merge/map.txt does not load"; }

  // No bounds check here: callers pass cells inside the 44 by 40 grid. In an IntVec2, x is the row
  // and y the column.
  static const MergeCellInfo& cell(int r, int c) { return info_->cells[r][c]; }
  static const MergeItemInfo& item(int r, int c) { return info_->items[r][c]; }
  static const MergeItemInfo& item(IntVec2 p) { return info_->items[p.x][p.y]; }

  static std::map<int, std::vector<IntVec2>> regions() {
    std::map<int, std::vector<IntVec2>> out;
    for (int r = 0; r < 44; ++r)
      for (int c = 0; c < 40; ++c)
        if (cell(r, c).land) out[cell(r, c).region].push_back({r, c});
    return out;
  }
  // Every item of a type: position and kind.
  static std::vector<std::pair<IntVec2, MergeItemInfo>> itemsOf(T type) {
    // A castle appears once per cell it covers, since its parts are House items too.
    std::vector<std::pair<IntVec2, MergeItemInfo>> out;
    for (int r = 0; r < 44; ++r)
      for (int c = 0; c < 40; ++c)
        if (item(r, c).type == type) out.push_back({{r, c}, item(r, c)});
    return out;
  }
  // The positions of the equal items connected to the one at p, through the grid queries.
  static std::set<std::pair<int, int>> groupAt(Grid& g, IntVec2 p) {
    // The same list is seed and result, so the search goes on from the items it finds. The start
    // is added by hand and counts: a lone item gives a group of 1, an empty cell a group of 0.
    std::set<std::pair<int, int>> out;
    Item* start = g.getItem(p.x, p.y);
    if (!start) return out;
    pro::List<Item*> group;
    group.add(start);
    g.getNeighborItems(
        group, [&](Cell*, Item* it) { return it->kind.isSameKind(start->kind); }, group);
    for (const Item* it : group) out.insert({it->row, it->col});
    return out;
  }
  static bool touches(const std::vector<IntVec2>& cells, int region) {
    for (IntVec2 p : cells)
      for (pro::Direction4 d : Grid::kDirections) {
        const Cell* n = all_->getNeighborCell(p, d);
        if (n && n->land && n->region == region) return true;
      }
    return false;
  }

  static MergeBoardInfo* info_;
  static Grid* all_;       // every region unlocked
  static Grid* firstRun_;  // only region 1 unlocked, as on the first start
  static bool loaded_;
};

MergeBoardInfo* IslandMap::info_ = nullptr;
Grid* IslandMap::all_ = nullptr;
Grid* IslandMap::firstRun_ = nullptr;
bool IslandMap::loaded_ = false;

TEST_F(IslandMap, ItemsStandOnlyOnLandAndAreValidKinds) {
  const std::set<T> chained = {T::Resource, T::Unlock, T::Cage, T::House, T::Tree, T::Food};
  for (int r = 0; r < 44; ++r)
    for (int c = 0; c < 40; ++c) {
      const MergeItemInfo& k = item(r, c);
      if (k.type == T::None) {
        EXPECT_EQ(k.getNumber(), 0) << r << "," << c;
        continue;
      }
      EXPECT_TRUE(cell(r, c).land) << "item on water at " << r << "," << c;
      const int t = static_cast<int>(k.type);
      // Animals come out of cages; bubbles and glass never come from the map.
      EXPECT_TRUE(t >= 2 && t <= 13 && k.type != T::Bubble) << "type " << t << " at " << r << "," << c;
      if (chained.count(k.type)) {
        // Fatal, because index - 1 picks the entry in the level tables below and a bad chain would
        // read outside them.
        ASSERT_TRUE(isMergeChain(k.index)) << r << "," << c;
      } else {
        EXPECT_EQ(k.index, 0) << r << "," << c;
      }
      // An empty range to begin with: a type the switch gives no limits fails at any level, as
      // nothing is both at least 1 and at most 0. Types with a single form set both to 0.
      int lo = 1, hi = 0;
      switch (k.type) {
        case T::Resource: hi = gResourceMaxLevels[k.index - 1]; break;
        case T::Unlock: hi = gUnlockMaxLevels[k.index - 1]; break;
        case T::Cage: lo = hi = 0; break;
        case T::House: hi = gCastleLevels[k.index - 1]; break;
        case T::Tree: hi = gTreeDeadLevels[k.index - 1]; break;
        case T::Food: lo = hi = 0; break;
        case T::Diamond:
        case T::Gold: hi = 7; break;
        case T::Magicball: hi = 5; break;
        case T::Box: hi = 4; break;
        case T::Wand: lo = hi = 0; break;
        default: break;
      }
      EXPECT_TRUE(k.level >= lo && k.level <= hi)
          << "level " << k.level << " of type " << t << " at " << r << "," << c;
      // In castle kinds extra numbers the parts from gCastlePartExtra on; elsewhere the map has to
      // leave it 0.
      if (!isCastleKind(k)) {
        EXPECT_EQ(k.extra, 0) << r << "," << c;
      }
    }
}

TEST_F(IslandMap, RegionsFormAPathOfConnectedRegions) {
  const auto byRegion = regions();
  ASSERT_EQ(byRegion.count(0), 0u) << "land without a region";
  int path = 0;
  // The path's length is its highest id below 90. The loop after it asks for every id from 1 up to
  // that, so a gap fails too.
  for (const auto& [id, cells] : byRegion)
    if (!isMagic(id)) path = std::max(path, id);
  EXPECT_GE(path, 20);
  EXPECT_LE(path, 30);
  for (int id = 1; id <= path; ++id) {
    ASSERT_TRUE(byRegion.count(id)) << "region " << id << " is missing: the witch's path ends";
    const std::vector<IntVec2>& cells = byRegion.at(id);
    EXPECT_GE(cells.size(), 40u) << "region " << id;
    EXPECT_LE(cells.size(), 70u) << "region " << id;
    // Activation floods a region through its diagonals: it must be one piece.
    pro::List<Cell*> flood;
    // The flood starts at one cell and counts it, so the total matches only for a region in one
    // piece: 50 cells split into 45 and 5 would give 45 or 5.
    flood.add(all_->getCell(cells[0].x, cells[0].y));
    all_->getNeighborCells(
        flood, [&](Cell* c, Item*) { return c->land && c->region == id; }, flood);
    EXPECT_EQ(flood.count, int(cells.size())) << "region " << id << " is not connected";
    if (id < path) {
      EXPECT_TRUE(touches(cells, id + 1)) << id << " does not touch " << id + 1;
    }
  }
  for (const auto& [id, cells] : byRegion)
    EXPECT_TRUE(id <= path || isMagic(id)) << "region " << id << " is off the path";
}

TEST_F(IslandMap, MagicIslandsAreIsletsOffThePath) {
  const auto byRegion = regions();
  int islets = 0;
  for (const auto& [id, cells] : byRegion) {
    if (!isMagic(id)) continue;
    ++islets;
    EXPECT_LE(id, 99);
    for (IntVec2 p : cells)
      for (pro::Direction4 d : Grid::kDirections) {
        const Cell* n = all_->getNeighborCell(p, d);
        EXPECT_FALSE(n && n->land && n->region != id) << "island " << id << " touches land";
      }
  }
  EXPECT_GE(islets, 1);
}

TEST_F(IslandMap, FirstRunTutorialInRegionOne) {
  const IntVec2 keys[] = {{38, 7}, {39, 7}};
  const std::pair<IntVec2, int> trees[] = {{{38, 6}, 1}, {{37, 6}, 1}, {{36, 6}, 1},
                                           {{35, 7}, 2}, {{34, 7}, 2}, {{37, 9}, 3},
                                           {{34, 8}, 3}};
  for (IntVec2 p : keys) EXPECT_EQ(item(p), MergeItemInfo(T::Unlock, 1, 1)) << p.x << "," << p.y;
  for (const auto& [p, level] : trees)
    EXPECT_EQ(item(p), MergeItemInfo(T::Tree, 1, level)) << p.x << "," << p.y;

  // Region 1 is all activated land and holds the tutorial's items and nothing else.
  int others = 0, keyCount = 0, cages = 0;
  IntVec2 cage;
  const auto byRegion = regions();
  for (IntVec2 p : byRegion.at(1)) {
    EXPECT_TRUE(cell(p.x, p.y).activated) << p.x << "," << p.y;
    const MergeItemInfo& k = item(p);
    // Keys and cages must match chain and level, so a key of another level lands in others. Trees
    // are matched by place here, as their levels were checked above.
    if (k.isSameKind(MergeKind(T::Unlock, 1, 1))) {
      ++keyCount;
    } else if (k.isSameKind(MergeKind(T::Cage, 1, 0))) {
      ++cages;
      cage = p;
    } else if (k.type == T::Tree) {
      EXPECT_TRUE(std::any_of(std::begin(trees), std::end(trees),
                              [&](const auto& t) { return t.first == p; }))
          << "extra tree at " << p.x << "," << p.y;
    } else if (k.type != T::None) {
      ++others;
    }
  }
  EXPECT_EQ(others, 0);
  EXPECT_EQ(keyCount, 3);
  // Fatal, because the checks around the cage below need the place stored in cage.
  ASSERT_EQ(cages, 1);

  // The third key lies next to (39, 7), so the three are one group: merged they give the
  // top key.
  int thirdKeys = 0;
  for (pro::Direction4 d : Grid::kDirections) {
    const Cell* n = firstRun_->getNeighborCell(IntVec2(39, 7), d);
    if (n && !(n->row == 38 && n->col == 7) &&
        MergeKind(item(n->row, n->col)).isSameKind(MergeKind(T::Unlock, 1, 1)))
      ++thirdKeys;
  }
  EXPECT_EQ(thirdKeys, 1);
  // Asked of firstRun_, so the three keys must connect while the other regions are locked.
  EXPECT_EQ(groupAt(*firstRun_, {39, 7}).size(), 3u);
  EXPECT_EQ(gUnlockMaxLevels[0], 2);

  // The guided merges: (38, 6) onto (37, 6); the new level 2 onto (35, 7); (37, 9) onto the
  // new level 3 there, which joins (34, 8).
  using Group = std::set<std::pair<int, int>>;
  // These are the groups before any merge. The first has its three trees already. The second has
  // two and needs the level 2 made at (37, 6) dropped on it. The last two are single level-3
  // trees: with the one made at (35, 7) they make three.
  EXPECT_EQ(groupAt(*all_, {37, 6}), (Group{{36, 6}, {37, 6}, {38, 6}}));
  EXPECT_EQ(groupAt(*all_, {35, 7}), (Group{{34, 7}, {35, 7}}));
  EXPECT_EQ(groupAt(*all_, {34, 8}), (Group{{34, 8}}));
  EXPECT_EQ(groupAt(*all_, {37, 9}), (Group{{37, 9}}));
  EXPECT_EQ(all_->getNeighborCell(IntVec2(35, 7), pro::Direction4::UpRight),
            all_->getCell(34, 8));
  // No other chain-1 tree of any level touches the merge targets.
  const std::map<std::pair<int, int>, Group> allowed = {
      {{37, 6}, {{36, 6}, {38, 6}}},
      {{35, 7}, {{34, 7}, {34, 8}}},
      {{34, 7}, {{35, 7}}},
      {{34, 8}, {{35, 7}}},
  };
  for (const auto& [target, expected] : allowed)
    for (pro::Direction4 d : Grid::kDirections) {
      const Cell* n = all_->getNeighborCell(IntVec2(target.first, target.second), d);
      const Item* it = all_->getItem(n);
      // The level does not matter here: the tree at (35, 7) rises from 2 to 3 to 4, so a neighbour
      // that does not match now could match later.
      if (it && it->kind.type == T::Tree && it->kind.index == 1) {
        EXPECT_TRUE(expected.count({n->row, n->col}))
            << "tree at " << n->row << "," << n->col << " touches " << target.first << ","
            << target.second;
      }
    }

  // The freed alpaca's results land around the cage.
  for (pro::Direction4 d : Grid::kDirections) {
    const Cell* n = firstRun_->getNeighborCell(cage, d);
    EXPECT_TRUE(firstRun_->isEmptyCell(n)) << "next to the cage";
  }
  // Pumpkins and feeding results need at least 12 free cells near the tree and the cage.
  pro::List<Cell*> room;
  firstRun_->getEmptyCells(35, 7, 12, room, false);
  ASSERT_GE(room.count, 12);
  const double reach = 4.0 * gMergeDefCellSize.width;
  for (const Cell* c : room) {
    EXPECT_EQ(c->region, 1);
    // Each cell is measured to the tree or the cage, whichever is nearer. Squares are compared, so
    // reach is squared as well and no root is needed.
    const double d = std::min(mergeCellDistanceSq(c->row, c->col, 35, 7),
                              mergeCellDistanceSq(c->row, c->col, cage.x, cage.y));
    EXPECT_LE(d, reach * reach) << c->row << "," << c->col;
  }
}

TEST_F(IslandMap, CameraOnRegionOneShowsTheTutorial) {
  // The first start centres the camera on the mean of region 1's cell centres.
  const std::vector<IntVec2> cells = regions().at(1);
  double x = 0, y = 0;
  for (IntVec2 p : cells) {
    x += getMergeCellPos(p.x, p.y).x;
    y += getMergeCellPos(p.x, p.y).y;
  }
  x /= cells.size();
  y /= cells.size();
  for (IntVec2 p : cells) {
    if (item(p).type == T::None) continue;
    const engine::Vec2 at = getMergeCellPos(p.x, p.y);
    // Half a cell comes off 640 and 360, so the item's whole cell, not only its centre, stays
    // within those distances of the mean.
    EXPECT_LE(std::fabs(at.x - x), 640 - gMergeDefCellSize.width / 2) << p.x << "," << p.y;
    EXPECT_LE(std::fabs(at.y - y), 360 - gMergeDefCellSize.height / 2) << p.x << "," << p.y;
  }
}

TEST_F(IslandMap, RegionTwoHoldsTheGrassAndTwoWands) {
  EXPECT_EQ(cell(33, 9).region, 2);
  EXPECT_TRUE(cell(33, 9).activated);
  EXPECT_EQ(item(33, 9), MergeItemInfo(T::Resource, 1, 1));
  const auto byRegion = regions();
  EXPECT_TRUE(touches(byRegion.at(1), 2));
  int wands = 0;
  for (const auto& [p, k] : itemsOf(T::Wand)) {
    if (cell(p.x, p.y).region != 2) continue;
    ++wands;
    EXPECT_EQ(k, MergeItemInfo(T::Wand, 0, 0));
    EXPECT_TRUE(cell(p.x, p.y).activated) << p.x << "," << p.y;
  }
  EXPECT_EQ(wands, 2);
  EXPECT_TRUE(byRegion.count(3));
}

TEST_F(IslandMap, OneCagePerAnimalInPathOrder) {
  std::map<int, int> regionOfChain;
  for (const auto& [p, k] : itemsOf(T::Cage)) {
    EXPECT_EQ(k.level, 0);
    EXPECT_TRUE(cell(p.x, p.y).activated) << "cage " << k.index << " is asleep";
    EXPECT_FALSE(isMagic(cell(p.x, p.y).region));
    // Checked before the line below stores the chain; after it the count would always be 1.
    EXPECT_EQ(regionOfChain.count(k.index), 0u) << "two cages of chain " << k.index;
    regionOfChain[k.index] = cell(p.x, p.y).region;
  }
  // Fatal, because [] below would insert a missing chain with region 0. The comparison that
  // follows is strict, so two cages in one region fail as well.
  ASSERT_EQ(regionOfChain.size(), 11u);
  EXPECT_EQ(regionOfChain[1], 1);
  // Keys are made for the next animal to free, so cage c must be reached before cage c + 1.
  for (int c = 2; c <= 11; ++c)
    EXPECT_GT(regionOfChain[c], regionOfChain[c - 1]) << "cage " << c;
}

TEST_F(IslandMap, OneCastlePerHouseChainAfterItsResources) {
  std::map<int, int> firstResource;
  for (const auto& [p, k] : itemsOf(T::Resource)) {
    const int region = cell(p.x, p.y).region;
    if (isMagic(region)) continue;
    // Keeps the lowest region per chain, whatever order the cells come in: region 5 and then 3
    // leaves 3.
    auto it = firstResource.find(k.index);
    if (it == firstResource.end() || region < it->second) firstResource[k.index] = region;
  }
  std::set<std::pair<int, int>> covered;
  std::set<int> chains;
  for (const auto& [p, k] : itemsOf(T::House)) {
    // Parts are skipped here, so each castle is handled once, at its main cell, and its parts are
    // reached from there.
    if (!isCastleKind(k) || isCastlePart(k)) continue;
    EXPECT_EQ(k.extra, 0);
    EXPECT_TRUE(chains.insert(k.index).second) << "two castles of chain " << k.index;
    pro::List<IntVec2> parts;
    ASSERT_TRUE(Grid::getBigSlavePositions(p, parts)) << "castle " << k.index << " off the grid";
    const int region = cell(p.x, p.y).region;
    covered.insert({p.x, p.y});
    // The part number is tied to the order in which getBigSlavePositions lists the cells: the
    // first must carry gCastlePartExtra, the next gCastlePartExtra + 1, all with the castle's
    // chain and level.
    for (int i = 0; i < parts.count; ++i) {
      const IntVec2 q = parts[i];
      EXPECT_TRUE(cell(q.x, q.y).land);
      EXPECT_EQ(cell(q.x, q.y).region, region) << "castle " << k.index;
      EXPECT_EQ(item(q), MergeItemInfo(T::House, k.index, k.level, gCastlePartExtra + i))
          << "castle " << k.index << " part " << i;
      covered.insert({q.x, q.y});
    }
    // Without this stop, [] would give a missing chain region 0, and any castle on the path would
    // pass the next check.
    ASSERT_TRUE(firstResource.count(k.index)) << "no resource of chain " << k.index;
    EXPECT_GT(region, firstResource[k.index]) << "castle " << k.index;
  }
  EXPECT_EQ(chains.size(), 11u);
  // Every castle-level cell belongs to one of those castles.
  for (const auto& [p, k] : itemsOf(T::House))
    if (isCastleKind(k)) {
      // Catches a part whose main cell is missing, or one left outside the cells its castle
      // covers.
      EXPECT_TRUE(covered.count({p.x, p.y})) << p.x << "," << p.y;
    }
}

TEST_F(IslandMap, GeneratorsAndRewardsAlongThePath) {
  std::set<std::pair<int, int>> resources;
  for (const auto& [p, k] : itemsOf(T::Resource))
    if (!isMagic(cell(p.x, p.y).region)) resources.insert({k.index, k.level});
  // One resource of level 1, 2 or 3 per chain is enough; a chain with higher levels alone fails.
  for (int c = 1; c <= 11; ++c) {
    bool any = false;
    for (int l = 1; l <= 3; ++l) any = any || resources.count({c, l});
    EXPECT_TRUE(any) << "no resource of chain " << c;
  }
  std::set<int> chestLevels;
  for (const auto& [p, k] : itemsOf(T::Box)) chestLevels.insert(k.level);
  EXPECT_TRUE(chestLevels.count(1));
  EXPECT_TRUE(chestLevels.count(2));
  EXPECT_FALSE(itemsOf(T::Gold).empty());
  EXPECT_FALSE(itemsOf(T::Diamond).empty());
  EXPECT_FALSE(itemsOf(T::Tree).empty());

  // Sleeping cells hold bands of obstacles, never the tutorial's, a cage or a wand.
  int asleep = 0;
  for (int r = 0; r < 44; ++r)
    for (int c = 0; c < 40; ++c) {
      if (!cell(r, c).land || cell(r, c).activated) continue;
      ++asleep;
      EXPECT_NE(cell(r, c).region, 1);
      EXPECT_NE(item(r, c).type, T::Cage) << r << "," << c;
      EXPECT_NE(item(r, c).type, T::Wand) << r << "," << c;
    }
  EXPECT_GT(asleep, 0);
}

TEST_F(IslandMap, PicturesFollowTheShore) {
  std::set<int> clouds;
  for (int r = 0; r < 44; ++r)
    for (int c = 0; c < 40; ++c) {
      const MergeCellInfo& ci = cell(r, c);
      if (ci.land) {
        EXPECT_LE(ci.pictureId, 3) << r << "," << c;
        // Gathers the styles used outside region 1; 16 different ones are expected at the end.
        if (ci.region != 1) clouds.insert(ci.cloudStyle);
        continue;
      }
      EXPECT_EQ(ci.region, 0);
      // Shore foam: 1 + the mask of land diagonals; plain shallow water one step from land.
      int mask = 0;
      for (pro::Direction4 d : Grid::kDirections) {
        const Cell* n = all_->getNeighborCell(IntVec2(r, c), d);
        if (n && n->land) mask |= static_cast<int>(d);
      }
      bool nearLand = mask != 0;
      // Rows are staggered, so the cell straight above or below is two rows away, while the one
      // beside is one column away. isMergeCellInside has to come first, because cell() does not
      // check its indices.
      for (IntVec2 q : {IntVec2(r - 2, c), IntVec2(r + 2, c), IntVec2(r, c - 1), IntVec2(r, c + 1)})
        nearLand = nearLand || (isMergeCellInside(q.x, q.y) && cell(q.x, q.y).land);
      // Land on a diagonal wins: a mask of 5 gives 6. With none, a cell straight beside land gives
      // 1, and open water 0. A set mask gives at least 2, so 1 stays clear of the foam pictures.
      const int expected = mask ? 1 + mask : (nearLand ? 1 : 0);
      EXPECT_EQ(ci.pictureId, expected) << "water at " << r << "," << c;
    }
  EXPECT_EQ(clouds.size(), 16u);
}

}  // namespace

namespace {

// The packaged board itself, with keys and trees that merge as their classes will.
class IslandBoard : public mergetest::BoardTest {
 protected:
  IslandBoard() {
    MergeBoard::_itemMaker = [this](const MergeKind& k) -> MergeItem* {
      if (isCastleKind(k) || k.type == T::Bubble || k.type == T::Glass) return nullptr;
      auto* item = engine::create<mergetest::RecordingItem>();
      if (!item) return nullptr;
      item->calls->kind = k;
      // The limits let each guided step through and no further: trees of levels 1 to 3 merge and
      // the level 4 made last does not; with a top key level of 2, level 1 merges and the alpaca's
      // key does not. isMergeChain is tested before the table is indexed.
      item->mergable = (k.type == T::Tree && k.level < 4) ||
                       (k.type == T::Unlock && isMergeChain(k.index) &&
                        k.level < gUnlockMaxLevels[k.index - 1]);
      item->movable = true;
      made.push_back(item->calls);
      return item;
    };
  }
  // Drags the item at from onto to, as a drop does; true when the group merged.
  bool dropOnto(IntVec2 from, IntVec2 to, int expectedGroup) {
    // The order matters: getCandidateItems works from draggedItem and hoverItem, and mergeItems
    // from the candidates it leaves. The count includes the dragged item: two trees on the ground
    // and one dragged make 3.
    board->draggedItem = board->getItem(from.x, from.y);
    board->hoverItem = board->getItem(to.x, to.y);
    board->getCandidateItems();
    EXPECT_EQ(board->candidateItems.count, expectedGroup) << from.x << "," << from.y;
    if (board->candidateItems.count < 3) return false;
    board->mergeItems();
    board->draggedItem = board->hoverItem = nullptr;
    // The merge takes time; after half a second busyCount is back to 0 if it has ended.
    h.advance(0.5);
    return board->busyCount == 0;
  }
};

}  // namespace

TEST_F(IslandBoard, TheTutorialsKeyMergeAndItsThreeGuidedTreeMergesGoThrough) {
  auto info = std::make_unique<MergeBoardInfo>();
  ASSERT_TRUE(info->init("merge/map.txt"));
  MergeGameData::getInstance();
  board = engine::RefPtr<MergeBoard>(MergeBoard::create());
  board->initWithInfo(*info, nullptr);
  h.show(board.get());

  ASSERT_TRUE(dropOnto({38, 7}, {39, 7}, 3));
  ASSERT_NE(board->getItem(39, 7), nullptr);
  EXPECT_EQ(board->getItem(39, 7)->kind, MergeKind(T::Unlock, 1, 2)) << "the alpaca's key";

  // The merge leaves its result on the cell dropped on, so the level 2 made here is the item
  // dragged in the next step.
  ASSERT_TRUE(dropOnto({38, 6}, {37, 6}, 3));
  EXPECT_EQ(board->getItem(37, 6)->kind, MergeKind(T::Tree, 1, 2));
  EXPECT_EQ(board->getItem(36, 6), nullptr);
  EXPECT_EQ(board->getItem(38, 6), nullptr);
  ASSERT_TRUE(dropOnto({37, 6}, {35, 7}, 3));
  EXPECT_EQ(board->getItem(35, 7)->kind, MergeKind(T::Tree, 1, 3));
  // The dragged (37, 9), the level 3 just made at (35, 7) and its neighbour (34, 8) make the
  // three.
  ASSERT_TRUE(dropOnto({37, 9}, {35, 7}, 3));
  EXPECT_EQ(board->getItem(35, 7)->kind, MergeKind(T::Tree, 1, 4));
  EXPECT_EQ(board->getItem(34, 8), nullptr);
  EXPECT_EQ(board->getItem(37, 9), nullptr);
}
