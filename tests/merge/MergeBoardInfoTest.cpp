/*
 * Checks that MergeBoardInfo::init turns a JSON file of two 44 x 40 number grids, "map" and
 * "layout", into its cells and items, and that a refused file changes nothing. Small text builders
 * assemble the grids, the fixture writes them to a temporary directory that the engine's file
 * search points at, and init reads them back by name. The refusal tests plant known values in the
 * template before calling init, then look at those values and at the captured log. The search path
 * sits in a shared Files instance, so it is reset after each test.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "engine/platform/Files.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "merge/board/MergeBoardInfo.h"

namespace {

// A grid member: rowText(r) gives the JSON text of each row.
std::string rows(int count, const std::function<std::string(int)>& rowText) {
  std::string s = "[";
  // The comma goes in front of each element but the first, so no trailing comma spoils the JSON,
  // and a count of 0 gives "[]".
  for (int r = 0; r < count; ++r) s += (r ? "," : "") + rowText(r);
  return s + "]";
}

std::string row(int cols, const std::function<std::string(int)>& cell) {
  std::string s = "[";
  for (int c = 0; c < cols; ++c) s += (c ? "," : "") + cell(c);
  return s + "]";
}

// cell(r, c) gives the JSON text of each element.
std::string grid(int count, int cols, const std::function<std::string(int, int)>& cell) {
  // Both lambdas capture by reference, which holds because rows and row call them before they
  // return.
  return rows(count, [&](int r) { return row(cols, [&](int c) { return cell(r, c); }); });
}

std::string fullGrid(const std::string& value) {
  return grid(44, 40, [&](int, int) { return value; });
}

class MergeBoardInfoRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here makes googletest skip the test body, so nothing runs against an empty
    // search path.
    ASSERT_FALSE(dir.path().empty());
    engine::Files::instance().setSearchPaths({dir.path()});
    info = std::make_unique<MergeBoardInfo>();
  }
  // The Files instance outlives the fixture; without the reset, later tests would still search
  // this test's directory.
  void TearDown() override { engine::Files::instance().reset(); }

  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the text is written out before
    // init opens the file. Opening also truncates, which lets one name serve many cases.
    std::ofstream(dir.path() + name, std::ios::binary) << text;
  }

  // Marks the template so a refused read can be shown to leave it untouched.
  void mark() {
    // The low bit is land and the second byte the region: 1 | 7 << 8 is 1793, land of region 7.
    info->cells[5][5].init(1 | 7 << 8);
    info->items[5][5].init(MergeItemInfo(MergeItemType::Gold, 0, 3).getNumber());
  }
  // Needs mark() first, on a template whose cell (0, 0) was never filled. A reader that stores as
  // it goes is caught either way: a grid of "1" turns (0, 0) into land, a grid of "0" wipes the
  // mark at (5, 5).
  bool untouched() const {
    return info->cells[5][5].land && info->cells[5][5].region == 7 &&
           info->items[5][5].type == MergeItemType::Gold && info->items[5][5].level == 3 &&
           !info->cells[0][0].land && info->items[0][0].type == MergeItemType::None;
  }

  engine::TempDir dir;
  std::unique_ptr<MergeBoardInfo> info;
};

TEST_F(MergeBoardInfoRead, ReadsBothGridsRowMajor) {
  // Cell (r, c) is land of region r with picture c; the item is a resource of chain c + 1 at
  // level r % 3 + 1, and the last row holds castle parts spelled negative and unsigned.
  const std::string map =
      grid(44, 40, [](int r, int c) { return std::to_string(1 | r << 8 | c << 24); });
  // From the low byte up an item is type, index, level, extra. At r = 4, c = 12 the number is 2 |
  // 2 << 8 | 2 << 16 = 131586: a resource of chain 2 at level 2.
  const std::string layout = grid(44, 40, [](int r, int c) {
    if (r == 43) return std::string(c % 2 ? "-49348347" : "4245618949");  // 0xFD0F0105
    return std::to_string(2 | (c % 11 + 1) << 8 | (r % 3 + 1) << 16);
  });
  write("map.txt", "{\"map\":" + map + ",\"layout\":" + layout + "}");
  // Marked first so that a good read also has to replace old values: (5, 5) must end up as region
  // 5 with a resource on it.
  mark();
  ASSERT_TRUE(info->init("map.txt"));

  for (int r = 0; r < 43; ++r)
    for (int c = 0; c < 40; ++c) {
      ASSERT_TRUE(info->cells[r][c].land);
      ASSERT_EQ(info->cells[r][c].region, r);
      ASSERT_EQ(info->cells[r][c].pictureId, c);
      ASSERT_EQ(info->items[r][c].type, MergeItemType::Resource);
      ASSERT_EQ(info->items[r][c].index, c % 11 + 1);
      ASSERT_EQ(info->items[r][c].level, r % 3 + 1);
      ASSERT_EQ(info->items[r][c].timer, 0);
    }
  // -49348347 is 0xFD0F0105: both spellings give the same castle part.
  EXPECT_EQ(static_cast<uint32_t>(-49348347), 0xFD0F0105u);
  // Column 0 has the unsigned spelling and column 1 the negative one. The bytes of 0xFD0F0105 from
  // the low end are 5 (House), 1, 15 and 253; the last must come out as 253 and not as -3.
  for (int c = 0; c < 2; ++c) {
    const MergeItemInfo& part = info->items[43][c];
    EXPECT_EQ(part.type, MergeItemType::House);
    EXPECT_EQ(part.index, 1);
    EXPECT_EQ(part.level, 15);
    EXPECT_EQ(part.extra, 253);
  }
}

TEST_F(MergeBoardInfoRead, RefusesEveryMalformedFile) {
  const std::string good = fullGrid("1");
  auto one = [](int) { return std::string("1"); };
  auto rowsOf = [](int count, int cols) {
    return grid(count, cols, [](int, int) { return std::string("1"); });
  };
  // Row r replaced by the given text.
  auto ragged = [&](int r, const std::string& text) {
    return rows(44, [&](int i) { return i == r ? text : row(40, one); });
  };
  // A bad element in the last cell, so a reader that stops early still misses it.
  auto lastCell = [](const std::string& v) {
    return grid(44, 40, [&](int r, int c) { return r == 43 && c == 39 ? v : std::string("0"); });
  };
  struct Case {
    const char* what;
    std::string text;
    // A fragment of the expected message. It ties each refusal to its own check, so a case can't
    // pass because some other check turned the file down.
    const char* logged;
  } cases[] = {
      {"empty file", "", "JSON error"},
      {"not JSON", "map = 1", "JSON error"},
      {"cut short", "{\"map\":" + good.substr(0, good.size() / 2), "JSON error"},
      {"root is an array", "[" + good + "]", "root"},
      {"root is a number", "44", "root"},
      {"no map", "{\"layout\":" + good + "}", "no member \"map\""},
      {"no layout", "{\"map\":" + good + "}", "no member \"layout\""},
      {"map is an object", "{\"map\":{},\"layout\":" + good + "}", "44 rows"},
      {"43 rows", "{\"map\":" + rowsOf(43, 40) + ",\"layout\":" + good + "}", "44 rows"},
      {"45 rows", "{\"map\":" + good + ",\"layout\":" + rowsOf(45, 40) + "}", "44 rows"},
      {"a row of 39", "{\"map\":" + good + ",\"layout\":" + ragged(20, row(39, one)) + "}",
       "row 20 is not an array of 40"},
      {"rows of 41", "{\"map\":" + rowsOf(44, 41) + ",\"layout\":" + good + "}", "40 numbers"},
      {"a row that is a number", "{\"map\":" + ragged(43, "7") + ",\"layout\":" + good + "}",
       "row 43 is not an array"},
      {"a row that is an object", "{\"map\":" + good + ",\"layout\":" + ragged(0, "{}") + "}",
       "row 0 is not an array"},
      {"a fraction", "{\"map\":" + lastCell("1.5") + ",\"layout\":" + good + "}", "integer"},
      {"a whole number written as a fraction",
       "{\"map\":" + good + ",\"layout\":" + lastCell("3.0") + "}", "integer"},
      {"a string", "{\"map\":" + lastCell("\"1\"") + ",\"layout\":" + good + "}", "integer"},
      {"null", "{\"map\":" + good + ",\"layout\":" + lastCell("null") + "}", "integer"},
      {"a nested array", "{\"map\":" + lastCell("[1]") + ",\"layout\":" + good + "}", "integer"},
      {"too big for 64 bits",
       "{\"map\":" + lastCell("123456789012345678901234") + ",\"layout\":" + good + "}",
       "integer"},
  };
  for (const Case& c : cases) {
    // A new capture per case keeps the messages of one file from satisfying the checks of the
    // next.
    engine::LogCapture log;
    write("bad.txt", c.text);
    mark();
    EXPECT_FALSE(info->init("bad.txt")) << c.what;
    EXPECT_TRUE(untouched()) << c.what;
    EXPECT_TRUE(log.contains("island map bad.txt")) << c.what;
    EXPECT_TRUE(log.contains(c.logged)) << c.what;
  }
}

TEST_F(MergeBoardInfoRead, RefusesAMissingFile) {
  engine::LogCapture log;
  mark();
  EXPECT_FALSE(info->init("merge/nothing.txt"));
  EXPECT_TRUE(untouched());
  // The message has to name the path as it was passed in, folder included.
  EXPECT_TRUE(log.contains("island map merge/nothing.txt"));
}

TEST_F(MergeBoardInfoRead, TakesOnlyTheLow32Bits) {
  // 2^32 + 3 reads as 3 (land, not activated), -(2^32) + 4 as 4 (a cage).
  auto v = [](const char* s) {
    return grid(44, 40, [&](int r, int c) { return r == 0 && c < 2 ? std::string(s) : "0"; });
  };
  write("wide.txt", "{\"map\":" + v("4294967299") + ",\"layout\":" + v("-4294967292") + "}");
  ASSERT_TRUE(info->init("wide.txt"));
  EXPECT_TRUE(info->cells[0][0].land);
  // 3 sets the two lowest bits. The second one means asleep, hence land that is not activated.
  EXPECT_FALSE(info->cells[0][0].activated);
  EXPECT_EQ(info->items[0][1].type, MergeItemType::Cage);
  EXPECT_EQ(info->items[0][1].index, 0);
}

}  // namespace
