// The saved board: what a save writes comes back field by field, and a damaged file or
// record is refused or skipped without touching the rest.
#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

#include "MergeBoardFixture.h"
#include "merge/board/MergeGameState.h"

using namespace mergetest;

namespace {

// Regions 1 and 2 open, 3 locked; items in each.
MapFixture islandFixture() {
  MapFixture map;
  // Rows 10 to 12 are region 1, rows 13 to 15 region 2 and rows 16 to 19 region 3. Column 19
  // starts asleep in each of them.
  for (int r = 10; r < 20; ++r)
    for (int c = 10; c < 20; ++c) map.land(r, c, r < 13 ? 1 : (r < 16 ? 2 : 3), c != 19);
  map.item(11, 11, MergeKind(MergeItemType::Gold, 0, 2));
  map.item(17, 11, MergeKind(MergeItemType::Box, 0, 1));  // region 3: stays the template's
  return map;
}

// The save writes floats with six decimals, so a loaded value equals the original only after the
// same rounding: 1.1234567 is written as 1.123457.
float sixDecimals(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%f", v);
  return std::stof(buf);
}

// Each test gets its own harness and island. path() is the file that save() and load() use, so a
// test can read, damage or block it directly.
class StateTest : public ::testing::Test {
 protected:
  StateTest() { map = islandFixture(); }
  std::string path() const { return h.writablePath() + "state.json"; }

  engine::Harness h;
  MapFixture map;
};

// A state with something in every field.
void fill(MergeGameState& s) {
  s.region = 2;
  // Region 1 is already in the list after initWithInfo(). Adding 2 is what lets load() read the
  // records of rows 13 to 15; region 3 stays locked.
  s.unlocked.add(2);
  s.animal = 4;
  s.scale = 1.1234567f;
  s.posx = -1234.5678912f;
  s.posy = -321.0000004f;
  // Both cells are the reverse of the template, where (12, 12) is awake and (14, 19) asleep, so a
  // load that ignored the saved flags would be caught.
  s.cells[12][12].activated = false;
  s.cells[14][19].activated = true;
  s.items[11][11] = MergeItemInfo(MergeKind(MergeItemType::Resource, 3, 2, 1, 17));
  s.items[14][13] = MergeItemInfo(MergeKind(MergeItemType::House, 2, 7, 0, 55));
  // The extra value sits at the top of the packed number, so 253 sets the sign bit and the record
  // is saved as a negative integer. Reading it back must still give 253.
  s.items[15][12] = MergeItemInfo(MergeKind(MergeItemType::House, 2, 7, 253));
  s.items[17][11] = MergeItemInfo(MergeKind(MergeItemType::Gold, 0, 7));  // region 3: not read
  auto* bubble = new BubbleState();
  // Both coordinates are exact in a float and in six decimals, so the test compares them without
  // sixDecimals(). The second bubble stays empty to cover a list with no contents.
  bubble->x = 100.25f;
  bubble->y = -7.125f;
  bubble->contents.add(MergeKind(MergeItemType::Diamond, 0, 3, 0, 99));
  bubble->contents.add(MergeKind(MergeItemType::Unlock, 2, 4));
  s.bubbles.add(bubble);
  s.bubbles.add(new BubbleState());
  // Every score differs, so a shifted index shows. Entry 4 is 41, which the damaged file test
  // relies on.
  for (int i = 0; i < gMergeChainCount; ++i) s.cascores[i] = 10 * i + 1;
  s.wtlevel = 3;
  s.wtlife = 12;
  s.wtposx = 512.3333333f;
  s.wtposy = 88.1f;
  s.lasttime = 4102444800;  // past 2^31: the save time is 64-bit
}

}  // namespace

TEST_F(StateTest, ASaveComesBackFieldByField) {
  MergeGameState saved;
  saved.initWithInfo(*map.info);
  fill(saved);
  ASSERT_TRUE(saved.save());
  EXPECT_EQ(readFile(path()).find('\n'), std::string::npos);
  // The closing brace in the search text also pins lasttime as the last member.
  EXPECT_NE(readFile(path()).find("\"lasttime\":4102444800}"), std::string::npos);

  MergeGameState loaded;
  loaded.initWithInfo(*map.info);
  ASSERT_TRUE(loaded.load());
  EXPECT_EQ(loaded.region, 2);
  ASSERT_EQ(loaded.unlocked.count, 2);
  EXPECT_EQ(loaded.unlocked[0], 1);
  EXPECT_EQ(loaded.unlocked[1], 2);
  EXPECT_EQ(loaded.animal, 4);
  EXPECT_EQ(loaded.scale, sixDecimals(saved.scale));
  EXPECT_EQ(loaded.posx, sixDecimals(saved.posx));
  EXPECT_EQ(loaded.posy, sixDecimals(saved.posy));
  for (int r = 0; r < gMergeRowCount; ++r)
    for (int c = 0; c < gMergeColCount; ++c)
      ASSERT_EQ(loaded.cells[r][c].activated, saved.cells[r][c].activated) << r << ", " << c;
  EXPECT_EQ(loaded.items[11][11], saved.items[11][11]);
  EXPECT_EQ(loaded.items[14][13], saved.items[14][13]);
  EXPECT_EQ(loaded.items[15][12].extra, 253) << "a castle part, written negative";
  EXPECT_LT(saved.items[15][12].getNumber(), 0);
  EXPECT_EQ(loaded.items[17][11], map.info->items[17][11]) << "a locked region keeps the template";
  ASSERT_EQ(loaded.bubbles.count, 2);
  EXPECT_EQ(loaded.bubbles[0]->x, 100.25f);
  EXPECT_EQ(loaded.bubbles[0]->y, -7.125f);
  ASSERT_EQ(loaded.bubbles[0]->contents.count, 2);
  EXPECT_EQ(loaded.bubbles[0]->contents[0], MergeKind(MergeItemType::Diamond, 0, 3)) << "no timer";
  EXPECT_EQ(loaded.bubbles[0]->contents[1], MergeKind(MergeItemType::Unlock, 2, 4));
  EXPECT_EQ(loaded.bubbles[1]->contents.count, 0);
  for (int i = 0; i < gMergeChainCount; ++i) EXPECT_EQ(loaded.cascores[i], saved.cascores[i]);
  EXPECT_EQ(loaded.wtlevel, 3);
  EXPECT_EQ(loaded.wtlife, 12);
  EXPECT_EQ(loaded.wtposx, sixDecimals(saved.wtposx));
  EXPECT_EQ(loaded.wtposy, sixDecimals(saved.wtposy));
  EXPECT_EQ(loaded.lasttime, saved.lasttime);
  // Written again, the text is the same (but for the locked region's record).
  saved.items[17][11] = map.info->items[17][11];
  // Equal text also shows that the bubble's timer of 99 is never written, since the loaded bubble
  // has none.
  EXPECT_EQ(loaded.toJson(), saved.toJson());
}

TEST_F(StateTest, DamagedFilesAreRefusedAndKeptAsideDamagedRecordsSkipped) {
  MergeGameState good;
  good.initWithInfo(*map.info);
  fill(good);
  const std::string valid = good.toJson();
  using Doc = rapidjson::Document;
  // Parses the good text anew on each call, so every case carries just its own damage.
  auto edit = [&](const std::function<void(Doc&)>& change) {
    Doc d;
    d.Parse(valid.c_str());
    change(d);
    rapidjson::StringBuffer out;
    rapidjson::Writer<rapidjson::StringBuffer> w(out);
    d.Accept(w);
    return std::string(out.GetString());
  };
  // Replaces only the packed number. The timer lives in the separate times array, so (11, 11)
  // keeps the 17 that fill() gave it.
  auto setItem = [&](int r, int c, int32_t number) {
    return edit([=](Doc& d) { d["items"][r][c].SetInt(number); });
  };
  // These three have a valid type, chain and level but an extra value beyond their tables. load()
  // keeps such an item and sets the extra to 0, which is why the cases expect 0 with the timer 17.
  const MergeItemInfo resource(MergeKind(MergeItemType::Resource, 3, 2, 99));
  const MergeItemInfo tree(MergeKind(MergeItemType::Tree, 1, 4, 40));
  const MergeItemInfo animal(MergeKind(MergeItemType::Animal, 2, 0, 77));

  // Item numbers hold the type in the low byte, the chain from bit 8 and the level from bit 16: 5
  // | 12 << 8 | 1 << 16 is type 5, chain 12, level 1. An impossible record leaves the cell with an
  // empty kind, not with the template's gold, and the file still loads.
  const struct {
    const char* name;
    std::string text;
    bool loads;
    MergeKind at1111;  // when it loads: the record read at (11, 11)
  } cases[] = {
      {"empty file", "", false, {}},
      {"not JSON", "{\"region\":", false, {}},
      {"root is an array", "[1,2,3]", false, {}},
      {"active too short", edit([](Doc& d) { d["active"].SetString("0101", d.GetAllocator()); }), false, {}},
      {"active not text", edit([](Doc& d) { d["active"].SetInt(1); }), false, {}},
      {"no items", edit([](Doc& d) { d.RemoveMember("items"); }), false, {}},
      {"43 rows of items", edit([](Doc& d) { d["items"].PopBack(); }), false, {}},
      {"a row of 39 times", edit([](Doc& d) { d["times"][5].PopBack(); }), false, {}},
      {"a time that is text", edit([](Doc& d) { d["times"][0][0].SetString("x"); }), false, {}},
      {"10 castle scores", edit([](Doc& d) { d["cascores"].PopBack(); }), false, {}},
      {"region is text", edit([](Doc& d) { d["region"].SetString("2"); }), false, {}},
      {"unlocked holds text", edit([](Doc& d) { d["unlocked"].PushBack("3", d.GetAllocator()); }), false, {}},
      {"bubbles is a number", edit([](Doc& d) { d["bubbles"].SetInt(3); }), false, {}},
      {"lasttime is a fraction", edit([](Doc& d) { d["lasttime"].SetDouble(1.5); }), false, {}},
      {"type 15", setItem(11, 11, 15 | 1 << 16), true, {}},
      {"type 0 with bits", setItem(11, 11, 3 << 8), true, {}},
      {"house of chain 12", setItem(11, 11, 5 | 12 << 8 | 1 << 16), true, {}},
      {"tree level 7", setItem(11, 11, 6 | 1 << 8 | 7 << 16), true, {}},
      {"gold level 8", setItem(11, 11, 9 | 8 << 16), true, {}},
      {"key past its chain's top", setItem(11, 11, 3 | 1 << 8 | 3 << 16), true, {}},
      {"resource step past its table", setItem(11, 11, resource.getNumber()), true,
       MergeKind(MergeItemType::Resource, 3, 2, 0, 17)},
      {"tree harvest past its table", setItem(11, 11, tree.getNumber()), true,
       MergeKind(MergeItemType::Tree, 1, 4, 0, 17)},
      {"animal option past its table", setItem(11, 11, animal.getNumber()), true,
       MergeKind(MergeItemType::Animal, 2, 0, 0, 17)},
      {"no cascores: kept", edit([](Doc& d) { d.RemoveMember("cascores"); }), true,
       MergeKind(MergeItemType::Resource, 3, 2, 1, 17)},
  };
  for (const auto& t : cases) {
    SCOPED_TRACE(t.name);
    // A refused case leaves its .bad file behind, and the next case that loads would then fail its
    // check that there is none.
    std::remove((path() + ".bad").c_str());
    writeFile(path(), t.text);
    MergeGameState s;
    s.initWithInfo(*map.info);
    // A marker no save contains: it survives only when the file has no cascores, otherwise the
    // saved 41 replaces it.
    s.cascores[4] = 777;
    EXPECT_EQ(s.load(), t.loads);
    if (!t.loads) {
      // Nothing taken, and the file kept aside for the template board that follows.
      EXPECT_EQ(s.region, 1);
      EXPECT_EQ(s.items[11][11], map.info->items[11][11]);
      EXPECT_EQ(s.bubbles.count, 0);
      EXPECT_FALSE(fileExists(path()));
      EXPECT_EQ(readFile(path() + ".bad"), t.text);
    } else {
      EXPECT_FALSE(fileExists(path() + ".bad"));
      EXPECT_EQ(s.items[11][11], t.at1111);
      EXPECT_EQ(s.items[14][13], good.items[14][13]) << "the other records are read";
      // Chosen by the case's name, so renaming the "no cascores" case changes what is expected
      // here.
      EXPECT_EQ(s.cascores[4], std::string(t.name).find("cascores") != std::string::npos ? 777 : 41);
    }
  }
  EXPECT_TRUE(h.log().contains("is not a board item; skipped"));
}

TEST_F(StateTest, AMissingFileChangesNothingAndAFailedWriteIsLoggedOnce) {
  MergeGameState s;
  s.initWithInfo(*map.info);
  EXPECT_FALSE(s.load());
  EXPECT_FALSE(fileExists(path() + ".bad"));
  EXPECT_EQ(s.region, 1);
  // The value initWithInfo() leaves, untouched by the failed load.
  EXPECT_EQ(s.wtlife, -1);

  // A folder where the file should be: every write fails, one log line until one works.
  ASSERT_EQ(::mkdir(path().c_str(), 0700), 0);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(s.save());
  EXPECT_EQ(h.log().count("could not be saved"), 1);
  // rmdir() removes only an empty folder, so this also shows that the failed saves left nothing
  // inside it.
  ASSERT_EQ(::rmdir(path().c_str()), 0);
  EXPECT_TRUE(s.save());
  // The successful save left a file at this path, and mkdir() would fail while it is there.
  std::remove(path().c_str());
  ASSERT_EQ(::mkdir(path().c_str(), 0700), 0);
  EXPECT_FALSE(s.save());
  // The count covers the whole test: one line for the first three failures together and one for
  // the failure after the good save.
  EXPECT_EQ(h.log().count("could not be saved"), 2) << "logged again after a success";
}
