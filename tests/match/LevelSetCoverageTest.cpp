// The packaged level set: every file loads, and together the levels use every target, piece,
// layer, cover and board feature, with tutorials that make each special.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "framework/LevelManager.h"
#include "framework/Localization.h"
#include "match/board/Level.h"

namespace {

// One board square as forEachSquare hands it to a callback. It holds a pointer and references into
// the loaded levels, so it must not be kept after the levels are cleared. The piece code is turned
// into a type on each call.
struct Square {
  const Level* level;
  const BoardInfo* board;
  const CellInfo& cell;
  const InitCandyInfo& piece;
  CandyType type() const { return LevelInfo::getCandyType(piece.initCandyId); }
};

// The levels are loaded once for the whole suite and shared through static members, so a test that
// changed a level would change it for the tests that follow.
class PackagedLevels : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Files is a single shared instance, so it is reset before the search path is set and again at
    // teardown, which keeps this suite's path from reaching other suites.
    engine::Files::instance().reset();
    engine::Files::instance().setSearchPaths({PW_RESOURCES_DIR});
    pro::LevelManager list("coverage");
    list.load("level/levels.txt");
    count_ = list._levelCount;
    // Level numbers start at 1 and the vector at 0, so level n sits at levels_[n - 1]. Walking the
    // vector therefore visits levels in rising order, which the tutorial test relies on.
    for (int n = 1; n <= count_; ++n) {
      auto level = std::make_unique<Level>();
      level->init(n, rapidjson::Value());
      levels_.push_back(std::move(level));
    }
  }
  static void TearDownTestSuite() {
    // The vector is static, so without this the levels would live until the program ends, past the
    // reset of Files.
    levels_.clear();
    engine::Files::instance().reset();
  }

  template <class F>
  static void forEachSquare(F f) {
    // Holes are visited too, so a callback that wants real squares must test cell.exists itself. A
    // return in the callback, including the one inside a failed ASSERT, leaves only that square;
    // the walk goes on with the next.
    for (auto& level : levels_)
      for (const BoardInfo* b : level->_boards)
        for (int r = 0; r < kBoardRows; ++r)
          for (int c = 0; c < kBoardCols; ++c)
            f(Square{level.get(), b, b->_cells[r][c], b->_initCandies[r][c]});
  }
  static bool hasDropOut(const Level& level) {
    for (const BoardInfo* b : level._boards)
      for (auto& row : b->_cells)
        for (auto& cell : row)
          if (cell.exists && cell.dropOut) return true;
    return false;
  }

  static int count_;
  static std::vector<std::unique_ptr<Level>> levels_;
};
int PackagedLevels::count_ = 0;
std::vector<std::unique_ptr<Level>> PackagedLevels::levels_;

TEST_F(PackagedLevels, TheListNamesEveryFile) {
  // The lower bound also keeps the per-level loops of the other tests from passing over an empty
  // list.
  EXPECT_GE(count_, 40);
  for (int n = 1; n <= count_; ++n)
    EXPECT_TRUE(engine::Files::instance().exists("level/" + std::to_string(n) + ".txt")) << n;
  // The list must end exactly where the files end. With a count of 40, 40.txt has to exist and
  // 41.txt must not, so a level file added without extending the list fails here.
  EXPECT_FALSE(engine::Files::instance().exists("level/" + std::to_string(count_ + 1) + ".txt"));
}

TEST_F(PackagedLevels, EveryLevelIsPlayable) {
  for (auto& level : levels_) {
    SCOPED_TRACE(level->getIndex());
    // ASSERT ends the test at the first unplayable level, because the checks below read data that
    // only a loaded level has.
    ASSERT_TRUE(level->isPlayable());
    EXPECT_GT(level->_moveCount, 0);
    EXPECT_GE(level->_targetCount, 1);
    // The three score marks must be positive and strictly rising; two equal marks fail.
    EXPECT_GT(level->_scores[0], 0);
    EXPECT_LT(level->_scores[0], level->_scores[1]);
    EXPECT_LT(level->_scores[1], level->_scores[2]);
    EXPECT_GE(level->_colorCount, 3);
    EXPECT_LE(level->_colorCount, 6);
    for (const BoardInfo* b : level->_boards) EXPECT_GT(b->_extent.rowCount, 0);
  }
  // A level adds its colour count when at least one weight differs from the first. Weights 1, 1,
  // 2, 1 add 4, while four equal weights add nothing. The set must end up with every count from 3
  // to 6.
  std::set<int> unequal;  // colour counts of tables with unequal weights
  for (auto& level : levels_)
    for (int i = 1; i < level->_colorCount; ++i)
      if (level->_weights[i] != level->_weights[0]) unequal.insert(level->_colorCount);
  EXPECT_EQ(unequal, (std::set<int>{3, 4, 5, 6}));
}

TEST_F(PackagedLevels, MultiCellPiecesCoverExistingSquaresOnly) {
  // The square that carries the piece is its top left corner; the rest of the rectangle extends
  // down and to the right.
  forEachSquare([](const Square& s) {
    int rows = 0, cols = 0;
    switch (s.type()) {
      case CandyType::Vault: case CandyType::Bigcup: case CandyType::Bookshelf:
      case CandyType::Umbrella: case CandyType::Fishbox: rows = cols = 2; break;
      case CandyType::Puzzle: {
        // Rows and columns by puzzle variant. Variants start at 1, so entry 0 is only filler.
        // Variant 2 is 3 rows by 2 columns, which leaves five squares to check besides the corner.
        const int sizes[5][2] = {{0, 0}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
        // This must come before the lookup, since a variant outside 1 to 4 would index past the
        // useful part of the table.
        ASSERT_TRUE(s.piece.variant >= 1 && s.piece.variant <= 4) << s.level->getIndex();
        rows = sizes[s.piece.variant][0];
        cols = sizes[s.piece.variant][1];
        break;
      }
      // Any other piece takes one square and has nothing further to check.
      default: return;
    }
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c) {
        if (r == 0 && c == 0) continue;
        // In these positions x is the row and y is the column.
        pro::IntVec2 p{s.cell.row + r, s.cell.column + c};
        ASSERT_TRUE(BoardInfo::isInGrid(p)) << s.level->getIndex();
        EXPECT_TRUE(s.board->_cells[p.x][p.y].exists) << s.level->getIndex();
        // The covered squares must carry code 255, so no second piece is placed under a large one.
        EXPECT_EQ(s.board->_initCandies[p.x][p.y].initCandyId, 255) << s.level->getIndex();
      }
  });
}

TEST_F(PackagedLevels, EveryTargetHasSomethingThatServesIt) {
  for (auto& level : levels_) {
    for (int t = 0; t < level->_targetCount; ++t) {
      const LevelTarget& target = level->_targets[t];
      const int id = static_cast<int>(target.type);
      SCOPED_TRACE("level " + std::to_string(level->getIndex()) + " target " + std::to_string(id));
      bool served = false;
      // Target ids 1 to 6 are compared directly with the colour numbers, so such a target is
      // served when the level's colour list contains the same number.
      if (id >= 1 && id <= 6) {
        for (int i = 0; i < level->_colorCount; ++i)
          served |= static_cast<int>(level->_colors[i]) == id;
      } else if (id >= 7 && id <= 9) {
        served = level->_colorCount >= 3;  // specials come from matches
      } else if (target.type == TargetId::Drop1 || target.type == TargetId::Drop2) {
        // One existing drop-out square on any of the level's boards is enough.
        served = hasDropOut(*level);
      } else {
        for (const BoardInfo* b : level->_boards)
          for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
              const CellInfo& cell = b->_cells[r][c];
              const InitCandyInfo& p = b->_initCandies[r][c];
              if (!cell.exists) continue;
              CandyKind kind{LevelInfo::getCandyType(p.initCandyId),
                             static_cast<CandyColor>(p.color), p.variant};
              // No game is played here, so the piece is judged as if it were already ringing. A
              // mouse box counts as holding a mouse from variant 10 up: 12 does, 2 does not.
              TargetPieceState state;
              state.ringing = true;
              state.holdsMouse = kind.type == CandyType::Mousebox && p.variant >= 10;
              served |= target.isAcceptableForTarget(kind, state);
              served |= target.isAcceptable(p.getBottomKind());
              // Ground, frozen and tied targets are met by layers on the square, which are not
              // part of the piece kind, so they are tested apart from it.
              served |= target.type == TargetId::Ground && cell.groundLayers > 0;
              served |= target.type == TargetId::Frozen && p.frozenLayers > 0;
              served |= target.type == TargetId::Tied && p.tiedLayers > 0;
            }
        // This target needs both the piece and an exit. The test stands after the loops because
        // inside them a later square could set served again.
        if (target.type == TargetId::Bigcup) served &= hasDropOut(*level);
      }
      EXPECT_TRUE(served);
    }
  }
}

// The cap on target counts is far above what any packaged level asks: they read as written.
TEST_F(PackagedLevels, TargetCountsReadAsWritten) {
  for (auto& level : levels_) {
    SCOPED_TRACE("level " + std::to_string(level->getIndex()));
    // The file is read a second time as plain JSON, so the counts held by the level can be
    // compared with the text itself.
    std::string text =
        engine::Files::instance().readString("level/" + std::to_string(level->getIndex()) + ".txt");
    rapidjson::Document doc;
    doc.Parse(text.data(), text.size());
    // The members of doc may only be looked up once parsing has succeeded.
    ASSERT_FALSE(doc.HasParseError());
    std::vector<int> written;
    for (const auto& t : doc["targets"].GetArray()) written.push_back(t["count"].GetInt());
    // Equal sizes keep written[t] in range in the loop below.
    ASSERT_EQ(level->_targetCount, static_cast<int>(written.size()));
    for (int t = 0; t < level->_targetCount; ++t) {
      EXPECT_EQ(level->_targets[t].remaining, written[t]);
      // Staying under a tenth of the cap shows that the equality above was not reached by
      // clamping.
      EXPECT_LT(written[t], kMaxTargetCount / 10);
    }
  }
}

TEST_F(PackagedLevels, UseEveryTargetKindAndOneToFourTargets) {
  std::set<int> kinds, counts;
  for (auto& level : levels_) {
    counts.insert(level->_targetCount);
    for (int t = 0; t < level->_targetCount; ++t) kinds.insert(static_cast<int>(level->_targets[t].type));
  }
  for (int id = 1; id <= kTargetIdMax; ++id) EXPECT_TRUE(kinds.count(id)) << "target " << id;
  // Equality works both ways: each number from 1 to 4 must occur, and a level with none or five
  // fails.
  EXPECT_EQ(counts, (std::set<int>{1, 2, 3, 4}));
}

TEST_F(PackagedLevels, UseEveryPieceAndVariantRange) {
  std::set<int> ids;
  std::set<std::pair<CandyType, int>> variants;
  std::set<int> buttonGroups, chainGroups, lockGroups, shelfColours;
  int shortTimebomb = 0;
  forEachSquare([&](const Square& s) {
    if (!s.cell.exists) return;
    ids.insert(s.piece.initCandyId);
    variants.insert({s.type(), s.piece.variant});
    if (s.type() == CandyType::Button) buttonGroups.insert(s.piece.buttonGroup);
    if (s.piece.chained) chainGroups.insert(s.piece.chainGroup);
    if (s.type() == CandyType::Padlock) lockGroups.insert(s.piece.chainGroup);
    // The comparison stores 0 or 1, so the set shows whether shelves occur both with colour 0 and
    // with some other colour.
    if (s.type() == CandyType::Bookshelf) shelfColours.insert(s.piece.color != 0);
    if (s.type() == CandyType::Timebomb && s.piece.variant >= 1 && s.piece.variant <= 5) ++shortTimebomb;
  });
  for (int id = 0; id <= 38; ++id) EXPECT_TRUE(ids.count(id)) << "piece code " << id;
  EXPECT_TRUE(ids.count(255));
  const std::pair<CandyType, std::vector<int>> ranges[] = {
      {CandyType::WoodenBox, {1, 2, 3}}, {CandyType::Letter, {1, 2, 3}},
      {CandyType::Bear, {1, 2, 3}},      {CandyType::Button, {1, 2, 3, 4}},
      {CandyType::Mousebox, {0, 1, 2, 3, 4, 10, 11, 12, 13, 14}},
      {CandyType::Puzzle, {1, 2, 3, 4}}, {CandyType::Fan, {1, 2}}, {CandyType::Crown, {0, 1}},
  };
  for (const auto& r : ranges)
    for (int v : r.second)
      EXPECT_TRUE(variants.count({r.first, v})) << static_cast<int>(r.first) << " variant " << v;
  EXPECT_GE(shortTimebomb, 1);
  // Group 0 is left out, so two other groups must be present.
  buttonGroups.erase(0);
  EXPECT_GE(buttonGroups.size(), 2u);
  // Padlocks open chains of their own group: two groups, each with a padlock.
  int matched = 0;
  // With padlock groups {0, 1, 2} and chain groups {1, 2, 3} this counts 1 and 2, giving 2. Group
  // 0 never counts, even if chains have it too.
  for (int g : lockGroups) matched += g != 0 && chainGroups.count(g);
  EXPECT_GE(matched, 2);
  EXPECT_EQ(shelfColours, (std::set<int>{0, 1}));
}

TEST_F(PackagedLevels, UseEveryLayerAndCover) {
  std::set<int> bottoms, frozen, tied, grounds;
  bool chained = false, frozenCandy = false, frozenLock = false, coveredCompass = false;
  forEachSquare([&](const Square& s) {
    if (!s.cell.exists) return;
    bottoms.insert(s.piece.bottomCode);
    frozen.insert(s.piece.frozenLayers);
    tied.insert(s.piece.tiedLayers);
    chained |= s.piece.chained != 0;
    const bool covered = s.piece.frozenLayers || s.piece.tiedLayers || s.piece.chained;
    frozenCandy |= covered && s.type() == CandyType::Color;
    frozenLock |= covered && s.type() == CandyType::Padlock;
    coveredCompass |= covered && s.type() == CandyType::Compass;
    // The ground checks come last because this return would skip whatever followed for squares
    // without ground.
    if (s.cell.groundLayers == 0) return;
    grounds.insert(s.cell.groundLayers);
    // A ground shows only once every ice cookie over its rectangle is gone.
    const int sizes[7][2] = {{0, 0}, {2, 1}, {1, 2}, {2, 2}, {3, 2}, {2, 3}, {3, 3}};
    // Guards the index into the size table, whose last entry is 6.
    ASSERT_LE(s.cell.groundLayers, 6);
    for (int r = 0; r < sizes[s.cell.groundLayers][0]; ++r)
      for (int c = 0; c < sizes[s.cell.groundLayers][1]; ++c) {
        // The square that holds the ground value is the top left of its rectangle. Value 4 spans 3
        // rows and 2 columns, so six squares must each have an ice cookie.
        const InitCandyInfo& p = s.board->_initCandies[s.cell.row + r][s.cell.column + c];
        EXPECT_EQ(p.getBottomKind().type, CandyType::IceCookie) << s.level->getIndex();
      }
  });
  EXPECT_EQ(bottoms, (std::set<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  // An exact set also rejects a value above 3, not just a missing one.
  EXPECT_EQ(frozen, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(tied, (std::set<int>{0, 1, 2, 3}));
  EXPECT_EQ(grounds, (std::set<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_TRUE(chained);
  EXPECT_TRUE(frozenCandy);
  EXPECT_TRUE(frozenLock);
  EXPECT_TRUE(coveredCompass);
}

TEST_F(PackagedLevels, UseEveryBoardFeature) {
  bool hole = false, passThrough = false, marker = false, noMarker = false;
  std::set<int> sides, expansions, belts;
  int warpPairs = 0;
  forEachSquare([&](const Square& s) {
    const CellInfo& c = s.cell;
    // A missing square is either a plain hole or one marked as pass-through, and the levels must
    // use both.
    hole |= !c.exists && !c.passThrough;
    passThrough |= !c.exists && c.passThrough;
    if (!c.exists) return;
    marker |= c.dropOut && !c.noDropOutMarker;
    noMarker |= c.dropOut && c.noDropOutMarker;
    sides.insert(c.fallSourceDir);
    // The board keeps a growth direction only with a hole on that side inside the grid.
    if (c.expansionDir == 1 || c.expansionDir == 4) {
      // Direction 1 looks at the row above and 4 at the row below. A square in row 0 with
      // direction 1 gives row -1, which is outside the grid and does not count.
      pro::IntVec2 side{c.row + (c.expansionDir == 1 ? -1 : 1), c.column};
      if (BoardInfo::isInGrid(side) && !s.board->_cells[side.x][side.y].exists)
        expansions.insert(c.expansionDir);
    }
    if (c.conveyerType) {
      belts.insert(c.conveyerType);
      // A belt square must know where it leads; MINUS_ONE would mean no next square.
      EXPECT_NE(c.nextConveyerPos, pro::IntVec2::MINUS_ONE);
    }
    // Id 0 means no warp. Entrances and exits are paired by equal ids within one board, so a match
    // on another board is not counted.
    if (c.warpOutId)
      for (auto& row : s.board->_cells)
        for (auto& other : row) warpPairs += other.exists && other.warpInId == c.warpOutId;
  });
  EXPECT_TRUE(hole && passThrough && marker && noMarker);
  for (int side : {1, 2, 4, 8}) EXPECT_TRUE(sides.count(side)) << "fall side " << side;
  EXPECT_EQ(expansions, (std::set<int>{1, 4}));
  for (int t = 1; t <= kConveyerTypeMax; ++t) EXPECT_TRUE(belts.count(t)) << "belt " << t;
  EXPECT_GE(warpPairs, 1);

  int linkedLevels = 0, longestChain = 0;
  for (auto& level : levels_) {
    // Counts boards in a row joined by links, where board i's link joins it to board i + 1. With
    // four boards and links 1, 1, 0 the chain goes 2, 3, 1, so best is 3.
    int chain = 1, best = 1;
    for (int i = 0; i + 1 < level->_boardCount; ++i) {
      chain = level->_boards[i]->_link == 1 ? chain + 1 : 1;
      best = std::max(best, chain);
    }
    linkedLevels += best > 1;
    longestChain = std::max(longestChain, best);
  }
  EXPECT_GE(linkedLevels, 2);
  EXPECT_GE(longestChain, 3);
}

// What a forced swap makes, from the colours the file fixes.
enum class Made { Nothing, Three, Stripe, Bomb, Plane, Rainbow };

// What the two cells of a forced swap make; matched collects the squares of the runs (and
// 2 x 2 squares) the swap forms.
Made madeBySwap(const BoardInfo& b, pro::IntVec2 a, pro::IntVec2 c,
                std::set<std::pair<int, int>>* matched = nullptr) {
  int colour[kBoardRows][kBoardCols];
  for (int r = 0; r < kBoardRows; ++r)
    for (int col = 0; col < kBoardCols; ++col) {
      const InitCandyInfo& p = b._initCandies[r][col];
      CandyType t = LevelInfo::getCandyType(p.initCandyId);
      // Squares that cannot match become 0: holes, candies without a fixed colour and pieces other
      // than candies and seeds.
      colour[r][col] = b._cells[r][col].exists && (t == CandyType::Color || t == CandyType::Seed) ? p.color : 0;
    }
  // Both ends must be in the grid before they are used as indices in the swap.
  if (!BoardInfo::isInGrid(a) || !BoardInfo::isInGrid(c)) return Made::Nothing;
  // Only the local colour table is swapped; the board stays as it was for the next step.
  std::swap(colour[a.x][a.y], colour[c.x][c.y]);
  auto at = [&](int r, int col) {
    // Outside the grid reads as 0, and since k is never 0 below, every run stops at the edge.
    return BoardInfo::isInGrid({r, col}) ? colour[r][col] : 0;
  };
  Made best = Made::Nothing;
  for (pro::IntVec2 p : {a, c}) {
    const int k = at(p.x, p.y);
    if (k == 0) continue;
    // Counts equal neighbours in one direction without p itself. Two to the right and one to the
    // left give h = 1 + 2 + 1 = 4.
    auto run = [&](int dr, int dc) {
      int n = 0;
      while (at(p.x + dr * (n + 1), p.y + dc * (n + 1)) == k) ++n;
      return n;
    };
    const int right = run(0, 1), left = run(0, -1), down = run(1, 0), up = run(-1, 0);
    const int h = 1 + right + left, v = 1 + down + up;
    // Tries the four diagonals, so p may be any corner of the 2 x 2 square.
    bool square = false;
    for (int dr : {-1, 1})
      for (int dc : {-1, 1})
        if (at(p.x + dr, p.y) == k && at(p.x, p.y + dc) == k && at(p.x + dr, p.y + dc) == k) {
          square = true;
          if (matched)
            for (auto q : {std::make_pair(p.x, p.y), std::make_pair(p.x + dr, p.y),
                           std::make_pair(p.x, p.y + dc), std::make_pair(p.x + dr, p.y + dc)})
              matched->insert(q);
        }
    if (matched) {
      if (h >= 3)
        for (int i = -left; i <= right; ++i) matched->insert({p.x, p.y + i});
      if (v >= 3)
        for (int i = -up; i <= down; ++i) matched->insert({p.x + i, p.y});
    }
    Made m = Made::Nothing;
    // The order of the tests decides between shapes. A run of 4 crossed by a run of 3 is a bomb,
    // not a stripe, and a run of 3 that also holds a 2 x 2 square is a plane.
    if (h >= 5 || v >= 5) m = Made::Rainbow;
    else if (h >= 3 && v >= 3) m = Made::Bomb;
    else if (h == 4 || v == 4) m = Made::Stripe;
    else if (square) m = Made::Plane;
    else if (h == 3 || v == 3) m = Made::Three;
    // Takes the stronger result of the two swapped squares. The comparison follows the order in
    // which Made lists its values, so reordering them changes the answer.
    best = std::max(best, m);
  }
  return best;
}

TEST_F(PackagedLevels, TutorialsTeachEachSpecialBeforeItIsNeeded) {
  ASSERT_FALSE(levels_.empty());
  const Level& first = *levels_[0];
  ASSERT_GE(first._tutorials.size(), 2);
  const TutorialInfo* swap = first.getTutorialInfo(0);
  EXPECT_EQ(swap->kind, TutorialInfo::ForcedMove);
  ASSERT_EQ(swap->cells.size(), 2);
  EXPECT_NE(swap->handDir, 0);
  // handCell is an index into the step's cells.
  EXPECT_LT(swap->handCell, swap->cells.size());
  EXPECT_EQ(first.getTutorialInfo(1)->kind, TutorialInfo::Message);

  // The first level that shows each result. Levels are visited in rising order and an existing
  // entry is kept, so the stored number is the lowest.
  std::map<Made, int> taughtAt;
  int seedLevel = 0, seedTaught = 0;
  for (auto& level : levels_) {
    // Steps are judged on the first board as the file lays it out.
    const BoardInfo& board = *level->_boards[0];
    std::set<std::pair<int, int>> seeds;
    for (int r = 0; r < kBoardRows; ++r)
      for (int c = 0; c < kBoardCols; ++c)
        if (LevelInfo::getCandyType(board._initCandies[r][c].initCandyId) == CandyType::Seed)
          seeds.insert({r, c});
    // Must be worked out before seedLevel is set on the next line, since 0 there stands for no
    // seed level found yet.
    const bool firstSeedLevel = !seeds.empty() && !seedLevel;
    if (firstSeedLevel) seedLevel = level->getIndex();
    for (const TutorialInfo& step : level->_tutorials) {
      if (step.kind != TutorialInfo::ForcedMove || step.cells.size() != 2) continue;
      std::set<std::pair<int, int>> matched;
      Made m = madeBySwap(board, step.cells[0], step.cells[1], &matched);
      EXPECT_NE(m, Made::Nothing) << "level " << level->getIndex();
      if (!taughtAt.count(m)) taughtAt[m] = level->getIndex();
      // The seed grows only when a match takes it in.
      if (firstSeedLevel)
        for (const auto& s : seeds)
          if (matched.count(s)) seedTaught = level->getIndex();
    }
  }
  // Uses count because operator[] would add the missing key with the value 0.
  for (Made m : {Made::Three, Made::Stripe, Made::Bomb, Made::Plane, Made::Rainbow})
    EXPECT_TRUE(taughtAt.count(m)) << static_cast<int>(m);
  EXPECT_EQ(taughtAt[Made::Three], 1);
  // Without this, the next check would pass with 0 on both sides when no level has a seed.
  EXPECT_NE(seedLevel, 0);
  EXPECT_EQ(seedTaught, seedLevel);  // the first seed level shows a match with the seed

  // A special target comes no earlier than the level that teaches its special.
  const std::pair<TargetId, Made> needs[] = {
      {TargetId::Line, Made::Stripe}, {TargetId::Bomb, Made::Bomb}, {TargetId::Rainbow, Made::Rainbow}};
  for (const auto& n : needs)
    for (auto& level : levels_)
      for (int t = 0; t < level->_targetCount; ++t) {
        // The same level is allowed: if stripes are first taught in level 5, a line target may
        // appear in level 5 but not in level 4.
        if (level->_targets[t].type == n.first) {
          EXPECT_GE(level->getIndex(), taughtAt[n.second]) << static_cast<int>(n.first);
        }
      }
}

TEST_F(PackagedLevels, EveryTutorialKeyIsTranslated) {
  std::ifstream tsv(std::string(PW_SOURCE_DIR) + "/tools/content/texts/level_tutorials.tsv");
  ASSERT_TRUE(tsv.good());
  std::string line;
  std::getline(tsv, line);
  EXPECT_EQ(line, "key\ten\tja\tde\tfr\tzh\tko\tes");
  std::set<std::string> keys;
  while (std::getline(tsv, line)) {
    std::vector<std::string> fields;
    std::stringstream row(line);
    // Splitting yields no field after a final tab, so an empty last column gives seven fields and
    // fails the size check. An empty column further left is caught by the loop below.
    for (std::string f; std::getline(row, f, '\t');) fields.push_back(f);
    ASSERT_EQ(fields.size(), 8u) << line;
    for (const std::string& f : fields) EXPECT_FALSE(f.empty()) << line;
    // insert reports false in second when the key is already there, which exposes a repeated row.
    EXPECT_TRUE(keys.insert(fields[0]).second) << "duplicate " << fields[0];
  }
  int used = 0;
  for (auto& level : levels_)
    for (const TutorialInfo& step : level->_tutorials) {
      ++used;
      EXPECT_TRUE(keys.count(step.text)) << step.text;
    }
  // Keeps the key checks from passing merely because few or no steps were found.
  EXPECT_GE(used, 6);

  // What the game shows: every step's key has a text in each packaged language file.
  for (int lang = 0; lang < pro::gLanguageCount; ++lang) {
    const char* file = pro::gszLanguageFiles[lang];
    SCOPED_TRACE(file);
    std::optional<std::string> xml = engine::Files::instance().read(file);
    ASSERT_TRUE(xml.has_value());
    pro::TextMap texts;
    ASSERT_TRUE(pro::XmlLocalFileLoader::parse(*xml, file, texts));
    for (auto& level : levels_)
      for (const TutorialInfo& step : level->_tutorials) {
        auto it = texts.find(step.text);
        // ASSERT is needed here, since the next line dereferences the iterator.
        ASSERT_NE(it, texts.end()) << "level " << level->getIndex() << ": " << step.text;
        EXPECT_FALSE(it->second.empty()) << step.text;
      }
  }
}

}  // namespace
