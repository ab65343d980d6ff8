/*
 * Tests a typed key-value store that keeps values in memory and saves them to an SQLite file on
 * flush or close. Tests write through the shared instance, then drop its memory and reopen the
 * file to see what was really committed. Others open the file with SQLite directly, to inspect its
 * layout or to damage it. File-size limits stand in for a full disk, and a fake clock makes the
 * names of set-aside stores predictable. The instance and the clock pointer are process-wide, so
 * the fixture resets both around each test.
 */
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <climits>
#include <functional>
#include <random>
#include <thread>

#include "PlatformTestUtil.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Settings.h"

using engine::Settings;
using namespace platform_test;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(dir.path().empty());
    // Installed before any store is opened, because the suffix of a set-aside store is taken from
    // this clock.
    engine::Clock::setInstance(&clock);
    s().reset();
    db = dir / "settings.db";
  }
  void TearDown() override {
    // Lets go of the store while its folder still exists; the members, including the scratch
    // folder and the fake clock, are destroyed after this.
    s().reset();
    engine::Clock::setInstance(nullptr);
  }
  static Settings& s() { return Settings::instance(); }
  // Closes without the closing flush, so only what flush() committed is read back.
  void reopenUnflushed() {
    s().reset();
    ASSERT_TRUE(s().open(db));
  }
  ScratchDir dir;
  engine::FakeClock clock{1700000000};
  std::string db;
};

// Covers each byte value from 0 to 255 once, including NUL and bytes that are not valid text.
std::vector<uint8_t> allBytes() {
  std::vector<uint8_t> v;
  for (int i = 0; i < 256; ++i) v.push_back(static_cast<uint8_t>(i));
  return v;
}

// Floating-point values are compared exactly, so a float must not lose bits on its way through the
// store. The string case has an explicit length because it contains a NUL byte.
TEST_F(SettingsTest, EveryTypeReadsBackBeforeAndAfterFlushAndAfterReopening) {
  struct Case {
    const char* key;
    std::function<void()> set;
    std::function<void()> check;
  } cases[] = {
      {"int", [] { s().setInt("int", -123456); }, [] { EXPECT_EQ(s().getInt("int", 7), -123456); }},
      {"intMax", [] { s().setInt("intMax", INT_MAX); }, [] { EXPECT_EQ(s().getInt("intMax"), INT_MAX); }},
      {"intMin", [] { s().setInt("intMin", INT_MIN); }, [] { EXPECT_EQ(s().getInt("intMin"), INT_MIN); }},
      {"bool", [] { s().setBool("bool", true); }, [] { EXPECT_TRUE(s().getBool("bool", false)); }},
      {"boolFalse", [] { s().setBool("boolFalse", false); }, [] { EXPECT_FALSE(s().getBool("boolFalse", true)); }},
      {"float", [] { s().setFloat("float", 0.1f); }, [] { EXPECT_EQ(s().getFloat("float"), 0.1f); }},
      {"double", [] { s().setDouble("double", 0.1); }, [] { EXPECT_EQ(s().getDouble("double"), 0.1); }},
      {"string", [] { s().setString("string", std::string("h\xc3\xa9llo\0x 'quoted'", 14)); },
       [] { EXPECT_EQ(s().getString("string", "def"), std::string("h\xc3\xa9llo\0x 'quoted'", 14)); }},
      {"emptyString", [] { s().setString("emptyString", ""); },
       [] { EXPECT_EQ(s().getString("emptyString", "def"), ""); }},
      {"data", [] { s().setData("data", allBytes()); }, [] { EXPECT_EQ(s().getData("data"), allBytes()); }},
      {"emptyData", [] { s().setData("emptyData", {}); },
       [] {
         auto d = s().getData("emptyData");
         ASSERT_TRUE(d.has_value());  // present and empty, not absent
         EXPECT_TRUE(d->empty());
       }},
      {"key with spaces and \xe2\x9c\x93", [] { s().setInt("key with spaces and \xe2\x9c\x93", 5); },
       [] { EXPECT_EQ(s().getInt("key with spaces and \xe2\x9c\x93"), 5); }},
  };
  ASSERT_TRUE(s().open(db));
  for (auto& c : cases) c.set();
  const char* stages[] = {"before flush", "after flush", "after reopening", "after close and open"};
  // The stages run in this order on one set of values: read from memory, committed, reloaded
  // without a closing flush, then reloaded after a normal close.
  for (const char* stage : stages) {
    if (std::string(stage) == "after flush") {
      ASSERT_TRUE(s().flush());
    }
    // This drops the memory copy, so the checks that follow can pass only with what the flush
    // committed.
    if (std::string(stage) == "after reopening") reopenUnflushed();
    if (std::string(stage) == "after close and open") {
      s().close();
      EXPECT_FALSE(s().has("int"));  // closed: the values went with the store
      ASSERT_TRUE(s().open(db));
    }
    for (auto& c : cases) {
      SCOPED_TRACE(testing::Message() << stage << ": " << c.key);
      EXPECT_TRUE(s().has(c.key));
      c.check();
    }
  }
  EXPECT_FALSE(s().getData("absent").has_value());
  EXPECT_EQ(s().getString("absent", "def"), "def");
}

TEST_F(SettingsTest, StoreLayoutIsTheKvTableInWalMode) {
  ASSERT_TRUE(s().open(db));
  s().setInt("i", 3);
  s().setString("s", "x");
  s().setData("d", {1});
  s().setFloat("f", 1.5f);
  ASSERT_TRUE(s().flush());
  s().close();

  // A separate read-only connection shows what is in the file, independent of the class's own
  // reading code.
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open_v2(db.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  std::map<std::string, std::pair<int, int>> rows;  // key -> {type, storage class}
  std::string mode;
  sqlite3_exec(raw, "PRAGMA journal_mode", [](void* m, int, char** v, char**) {
    *static_cast<std::string*>(m) = v[0];
    return 0;
  }, &mode, nullptr);
  sqlite3_stmt* st;
  // typeof() gives the storage class of the stored value itself, which shows that numbers are not
  // saved as text.
  ASSERT_EQ(sqlite3_prepare_v2(raw, "SELECT key, type, typeof(value) FROM kv", -1, &st, nullptr), SQLITE_OK);
  std::map<std::string, std::pair<int, std::string>> got;
  while (sqlite3_step(st) == SQLITE_ROW) {
    got[reinterpret_cast<const char*>(sqlite3_column_text(st, 0))] = {
        sqlite3_column_int(st, 1), reinterpret_cast<const char*>(sqlite3_column_text(st, 2))};
  }
  sqlite3_finalize(st);
  sqlite3_close(raw);
  EXPECT_EQ(mode, "wal");
  std::map<std::string, std::pair<int, std::string>> want = {
      {"i", {1, "integer"}}, {"s", {5, "text"}}, {"d", {6, "blob"}}, {"f", {3, "real"}}};
  // Comparing whole maps also fails on an extra row, so the store may not keep bookkeeping entries
  // in this table.
  EXPECT_EQ(got, want);
}

// Numbers convert among themselves: to int they drop the fraction toward zero, so 2.9 gives 2 and
// -2.9 gives -2, and 1e12 stops at INT_MAX. Strings and data never convert; the string "5" read as
// an int gives the default.
TEST_F(SettingsTest, CrossTypeReadsFollowTheConversionRule) {
  ASSERT_TRUE(s().open(db));
  s().setInt("int7", 7);
  s().setInt("int0", 0);
  s().setBool("true", true);
  s().setFloat("float2.9", 2.9f);
  s().setFloat("float-2.9", -2.9f);
  s().setDouble("double1e12", 1e12);
  s().setDouble("double-1e12", -1e12);
  s().setString("str5", "5");
  s().setData("data", {1, 2});
  // Expected results for reads with the defaults -1, true and "def". A float read as double is the
  // widened 2.9f, not the closer double 2.9.
  struct Case {
    const char* key;
    int asInt;
    bool asBool;
    float asFloat;
    double asDouble;
    const char* asString;  // the default "def" when not a string
    bool isData;
  } cases[] = {
      {"int7", 7, true, 7.f, 7.0, "def", false},
      {"int0", 0, false, 0.f, 0.0, "def", false},
      {"true", 1, true, 1.f, 1.0, "def", false},
      {"float2.9", 2, true, 2.9f, static_cast<double>(2.9f), "def", false},
      {"float-2.9", -2, true, -2.9f, static_cast<double>(-2.9f), "def", false},
      {"double1e12", INT_MAX, true, 1e12f, 1e12, "def", false},  // saturates, never wraps
      {"double-1e12", INT_MIN, true, -1e12f, -1e12, "def", false},
      {"str5", -1, true, -1.f, -1.0, "5", false},  // defaults (-1, true) for numbers
      {"data", -1, true, -1.f, -1.0, "def", true},
      {"absent", -1, true, -1.f, -1.0, "def", false},
  };
  // The first pass reads values as they were set and the second reads them from the file, so both
  // paths must follow the same rule.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      ASSERT_TRUE(s().flush());
      reopenUnflushed();  // types survive the store
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << (pass ? "reopened " : "") << c.key);
      EXPECT_EQ(s().getInt(c.key, -1), c.asInt);
      EXPECT_EQ(s().getBool(c.key, true), c.asBool);
      EXPECT_EQ(s().getFloat(c.key, -1.f), c.asFloat);
      EXPECT_EQ(s().getDouble(c.key, -1.0), c.asDouble);
      EXPECT_EQ(s().getString(c.key, "def"), c.asString);
      EXPECT_EQ(s().getData(c.key).has_value(), c.isData);
    }
  }
  EXPECT_FALSE(s().getBool("int0", true));
}

TEST_F(SettingsTest, RemoveThenHasAndOverwritingWithAnotherType) {
  ASSERT_TRUE(s().open(db));
  s().setInt("gold", 10);
  s().setString("name", "x");
  ASSERT_TRUE(s().flush());
  // The key is already in the file, so removal has to hide it at once, survive the flush as a
  // deletion, and stay gone after reopening.
  s().remove("gold");
  EXPECT_FALSE(s().has("gold"));
  EXPECT_EQ(s().getInt("gold", -1), -1);
  // Removing an unknown key is harmless, and the flush that follows still succeeds.
  s().remove("never-set");
  EXPECT_FALSE(s().has("never-set"));
  ASSERT_TRUE(s().flush());
  EXPECT_FALSE(s().has("gold"));
  reopenUnflushed();
  EXPECT_FALSE(s().has("gold"));
  EXPECT_TRUE(s().has("name"));

  // Removed then set again before a flush: the new value wins.
  s().remove("name");
  // The pending deletion is replaced by a value of another type, and the old string must not show
  // through afterwards.
  s().setData("name", {9});
  ASSERT_TRUE(s().flush());
  reopenUnflushed();
  EXPECT_EQ(s().getData("name"), std::vector<uint8_t>{9});
  EXPECT_EQ(s().getString("name", "def"), "def");
}

TEST_F(SettingsTest, UnflushedWritesAreReadAndCloseSavesThem) {
  ASSERT_TRUE(s().open(db));
  s().setInt("a", 1);
  ASSERT_TRUE(s().flush());
  s().setInt("a", 2);
  EXPECT_EQ(s().getInt("a"), 2);
  // An empty flush must report success, since callers would otherwise take it for a failed save.
  EXPECT_TRUE(s().flush());  // nothing to write is still a success
  EXPECT_TRUE(s().flush(true));
  s().setInt("a", 3);
  EXPECT_TRUE(s().flush(true));
  s().setInt("a", 4);
  s().close();  // flushes first
  ASSERT_TRUE(s().open(db));
  EXPECT_EQ(s().getInt("a"), 4);
}

TEST_F(SettingsTest, InMemoryBeforeOpenAndPendingWritesMergeIntoTheStore) {
  ASSERT_TRUE(s().open(db));
  s().setInt("kept", 1);
  s().setInt("overwritten", 1);
  s().setInt("removed", 1);
  s().close();
  EXPECT_FALSE(s().isOpen());

  s().setInt("overwritten", 2);
  s().setInt("fresh", 3);
  // The deletion must be remembered while no store is open; otherwise the 1 saved earlier would
  // come back when the file is loaded.
  s().remove("removed");
  // A false result here does not discard the changes; they wait for the next open().
  EXPECT_FALSE(s().flush());  // nowhere to write yet
  EXPECT_EQ(s().getInt("fresh"), 3);
  ASSERT_TRUE(s().open(db));
  // Loading fills in keys that memory has no pending change for, while "overwritten" keeps its
  // newer 2 over the stored 1.
  EXPECT_EQ(s().getInt("kept"), 1);
  EXPECT_EQ(s().getInt("overwritten"), 2);
  EXPECT_EQ(s().getInt("fresh"), 3);
  EXPECT_FALSE(s().has("removed"));
  ASSERT_TRUE(s().flush());
  reopenUnflushed();
  EXPECT_EQ(s().getInt("overwritten"), 2);
  EXPECT_FALSE(s().has("removed"));
}

TEST_F(SettingsTest, AStoreThatCannotBeCreatedKeepsValuesInMemory) {
  LogLines log;
  // The parent folder is not created, so the open fails and the object goes on working from
  // memory.
  EXPECT_FALSE(s().open(dir / "no-such-folder/settings.db"));
  EXPECT_FALSE(s().isOpen());
  EXPECT_EQ(log.count("no-such-folder"), 1);
  s().setInt("coins", 5);
  EXPECT_EQ(s().getInt("coins"), 5);
  EXPECT_FALSE(s().flush());
  // Opening a usable store later saves what was set meanwhile.
  ASSERT_TRUE(s().open(db));
  ASSERT_TRUE(s().flush());
  reopenUnflushed();
  EXPECT_EQ(s().getInt("coins"), 5);
}

TEST_F(SettingsTest, AFailedFlushKeepsTheChangesPendingUntilOneSucceeds) {
  ASSERT_TRUE(s().open(db));
  s().setInt("level", 1);
  // Puts level 1 on disk before the limit applies, so the later reads of 2 cannot come from the
  // file.
  ASSERT_TRUE(s().flush(true));
  const std::string big(256 * 1024, 'b');
  {
    // The 256 KiB value cannot fit under this 64 KiB limit. The block ends before the store is
    // reopened, which restores normal writing.
    FileSizeLimit diskFull(64 * 1024);
    s().setInt("level", 2);
    s().setString("board", big);
    EXPECT_FALSE(s().flush());
    EXPECT_FALSE(s().flush(true));
    EXPECT_EQ(s().getInt("level"), 2);  // still readable
    s().close();                        // cannot save either: kept in memory
    EXPECT_FALSE(s().isOpen());
    EXPECT_EQ(s().getInt("level"), 2);
  }
  // The file may still say 1, but the pending 2 has to win over what is loaded.
  ASSERT_TRUE(s().open(db));  // the pending writes go to the store opened next
  EXPECT_EQ(s().getInt("level"), 2);
  ASSERT_TRUE(s().flush());
  reopenUnflushed();
  EXPECT_EQ(s().getInt("level"), 2);
  EXPECT_EQ(s().getString("board"), big);
}

std::string randomBytes(size_t n, uint32_t seed) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (auto& c : s) c = static_cast<char>(rng());
  return s;
}

TEST_F(SettingsTest, AnUnusableStoreIsKeptAsideAndAFreshOneStarts) {
  struct Case {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"random bytes", [&] { writeRaw(db, randomBytes(8192, 7)); }},
      {"random bytes after a valid header",
       [&] { writeRaw(db, std::string("SQLite format 3\0", 16) + randomBytes(4080, 8)); }},
      {"half of a real store",
       [&] {
         ASSERT_TRUE(s().open(db));
         for (int i = 0; i < 2000; ++i) s().setString("key" + std::to_string(i), std::string(100, 'v'));
         ASSERT_TRUE(s().flush());
         s().reset();
         std::string whole;
         ASSERT_TRUE(readRaw(db, whole));
         writeRaw(db, whole.substr(0, whole.size() / 2));
       }},
      {"a kv table of another shape",
       [&] {
         sqlite3* raw;
         sqlite3_open(db.c_str(), &raw);
         sqlite3_exec(raw, "CREATE TABLE kv(a, b)", nullptr, nullptr, nullptr);
         sqlite3_close(raw);
       }},
      {"a folder in its place", [&] { ::mkdir(db.c_str(), 0755); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir caseDir;
    db = caseDir / "settings.db";
    c.make();
    // Clears what earlier steps left in memory, so that nothing pending is merged into the fresh
    // store.
    s().reset();
    std::string before;
    bool wasFile = readRaw(db, before);
    // One more second gives each case its own suffix, for example 1700000001 for the first. The
    // fake clock then stands still, so open() must arrive at the same name.
    clock.advanceWall(1);
    const std::string aside = db + ".corrupt-" + std::to_string(engine::unixTime());

    LogLines log;
    ASSERT_TRUE(s().open(db));
    EXPECT_EQ(log.size(), 1u);
    EXPECT_EQ(log.count(aside), 1);
    // Nothing is salvaged from the half store: its keys are gone from the new one and remain in
    // the file kept aside.
    EXPECT_FALSE(s().has("key0"));
    ASSERT_TRUE(pathExists(aside));
    std::string kept;
    if (wasFile) {
      ASSERT_TRUE(readRaw(aside, kept));
      EXPECT_TRUE(kept == before) << "the store kept aside was changed";
    }
    // The fresh store works.
    s().setInt("after", 1);
    ASSERT_TRUE(s().flush());
    reopenUnflushed();
    EXPECT_EQ(s().getInt("after"), 1);
    s().reset();
  }
}

TEST_F(SettingsTest, AStoreThatGoesBadWhileOpenIsRewrittenFromMemory) {
  ASSERT_TRUE(s().open(db));
  s().setInt("gold", 10);
  s().setString("name", "Ann");
  ASSERT_TRUE(s().flush());
  {
    // Another writer breaks the table's root page behind the store's back.
    sqlite3* raw;
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    int version = 0;
    // The schema version is read first so that it can be raised by one below.
    sqlite3_exec(raw, "PRAGMA schema_version", [](void* v, int, char** c, char**) {
      *static_cast<int*>(v) = atoi(c[0]);
      return 0;
    }, &version, nullptr);
    // Root page 9999 lies beyond the end of this small file. Raising schema_version makes the
    // already open connection reload the schema and so meet the bad page.
    std::string sql = "PRAGMA writable_schema=ON; UPDATE sqlite_master SET rootpage=9999 WHERE name='kv';"
                      "PRAGMA schema_version=" + std::to_string(version + 1) + ";";
    ASSERT_EQ(sqlite3_exec(raw, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(raw);
    sqlite3_close(raw);
  }
  // Only "gold" is pending now. "name" was committed before the damage, so rewriting pending
  // changes alone would lose it.
  s().setInt("gold", 11);
  LogLines log;
  EXPECT_TRUE(s().flush());
  EXPECT_EQ(log.count("went bad"), 1);
  reopenUnflushed();
  EXPECT_EQ(s().getInt("gold"), 11);
  EXPECT_EQ(s().getString("name"), "Ann");  // flushed long ago, rewritten from memory
  int aside = 0;
  // rfind with position 0 can match only at the start, so this counts names beginning with the
  // prefix.
  for (const auto& name : listDir(dir.path())) aside += name.rfind("settings.db.corrupt-", 0) == 0;
  EXPECT_GE(aside, 1);
}

TEST_F(SettingsTest, AStoreThatCanBeReadButNotSetUpKeepsItsValuesInMemory) {
  {
    // A store in rollback-journal mode: switching it to WAL has to write.
    sqlite3* raw;
    // A new SQLite database uses a rollback journal by default. The inserted row uses type 1, the
    // code for an int.
    ASSERT_EQ(sqlite3_open(db.c_str(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "CREATE TABLE kv(key TEXT PRIMARY KEY, type INTEGER NOT NULL, value);"
                                "INSERT INTO kv VALUES('level', 1, 57);", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
  }
  std::string before;
  ASSERT_TRUE(readRaw(db, before));
  {
    // With a limit of one byte the file can be read but not usefully written, so loading works and
    // the switch to WAL fails.
    FileSizeLimit diskFull(1);
    LogLines log;
    // The open is reported as failed, yet the values already read must stay available.
    EXPECT_FALSE(s().open(db));
    EXPECT_EQ(log.count("memory only"), 1);
  }
  EXPECT_EQ(s().getInt("level"), 57);  // the game sees the real progress, not defaults
  std::string after;
  ASSERT_TRUE(readRaw(db, after));
  EXPECT_TRUE(after == before) << "a store that could not be set up was changed";
  // Failing to write is not damage, so the store must not be moved aside.
  for (const auto& name : listDir(dir.path())) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
  ASSERT_TRUE(s().open(db));
  ASSERT_TRUE(s().flush());
  reopenUnflushed();
  EXPECT_EQ(s().getInt("level"), 57);
}

TEST_F(SettingsTest, AnEmptyFileIsAnEmptyStoreNotACorruptOne) {
  // SQLite treats a zero-length file as a valid empty database, so opening it should log nothing.
  writeRaw(db, "");
  LogLines log;
  ASSERT_TRUE(s().open(db));
  EXPECT_EQ(log.size(), 0u);
  s().setBool("ok", true);
  ASSERT_TRUE(s().flush());
  reopenUnflushed();
  EXPECT_TRUE(s().getBool("ok"));
  for (const auto& name : listDir(dir.path())) EXPECT_EQ(name.find("corrupt"), std::string::npos) << name;
}

TEST_F(SettingsTest, WritersFlushersAndReadersOnThreadsKeepTheLastWrites) {
  ASSERT_TRUE(s().open(db));
  constexpr int kKeys = 8, kRounds = 3000;
  std::atomic<bool> writing{true};
  std::atomic<int> flushes{0}, failed{0};
  std::thread writer([&] {
    for (int r = 1; r <= kRounds; ++r) {
      // Rounds go to the eight keys in turn, so the values of one key rise by 8 each time and a
      // reader must never see a smaller one.
      s().setInt("k" + std::to_string(r % kKeys), r);
      if (r % 100 == 0) s().setString("label", "round " + std::to_string(r));
      if (r % 500 == 0) {
        // Make sure flushes really land between writes, however the threads are scheduled.
        int seen = flushes + failed;
        while (flushes + failed == seen) std::this_thread::yield();
      }
    }
    // Set after the last write, so the flusher's extra flush is certain to include it.
    writing = false;
  });
  std::thread flusher([&] {
    while (writing) {
      if (s().flush()) ++flushes;
      else ++failed;
    }
    if (!s().flush()) ++failed;  // the writes after the last loop flush
  });
  // The main thread reads: a key's value never goes backwards.
  int last[kKeys] = {};
  int backwards = 0;
  // Reads run against both other threads, so a flush that briefly hid or restored an old value
  // would be counted.
  while (writing) {
    for (int k = 0; k < kKeys; ++k) {
      int v = s().getInt("k" + std::to_string(k));
      if (v < last[k]) ++backwards;
      last[k] = v;
    }
  }
  writer.join();
  flusher.join();
  EXPECT_EQ(backwards, 0);
  EXPECT_EQ(failed, 0);
  // The writer waits for a completed flush every 500 rounds, 6 times in 3000. With no failures,
  // each wait needs a successful one.
  EXPECT_GE(flushes, kRounds / 500);

  reopenUnflushed();
  for (int k = 0; k < kKeys; ++k) {
    // For k = 3, 2997 % 8 is 5, so the last round is 3000 - 5 = 2995, and 2995 % 8 is 3 again.
    int expected = kRounds - ((kRounds - k) % kKeys);  // the last round r with r % kKeys == k
    EXPECT_EQ(s().getInt("k" + std::to_string(k)), expected) << k;
  }
  EXPECT_EQ(s().getString("label"), "round 3000");
}

}  // namespace
