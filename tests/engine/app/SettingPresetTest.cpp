// A scripted run's "KEY=VALUE" profile: how each text is typed, and that the engine has it
// on disk before anything launches.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

#include "engine/app/SettingPreset.h"
#include "engine/platform/Settings.h"
#include "engine/app/Engine.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// "TYPE VALUE" as the file holds it, past the store's memory; "missing" when absent.
std::string onDisk(const std::string& db, const std::string& key) {
  sqlite3* h = nullptr;
  std::string out = "missing";
  sqlite3_stmt* st = nullptr;
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(h, "SELECT type, quote(value) FROM kv WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW)
      out = std::to_string(sqlite3_column_int(st, 0)) + " " +
            reinterpret_cast<const char*>(sqlite3_column_text(st, 1));
  }
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

TEST(SettingPreset, EachTextIsTypedOrRefused) {
  using V = std::variant<bool, int, std::string>;
  struct Row {
    const char* text;
    bool ok;
    const char* key;
    V value;
  };
  const Row rows[] = {
      {"firsttutorial=true", true, "firsttutorial", V(true)},
      {"sound=false", true, "sound", V(false)},
      {"diamonds=500", true, "diamonds", V(500)},
      {"offset=-12", true, "offset", V(-12)},
      {"big=2147483647", true, "big", V(2147483647)},
      {"small=-2147483648", true, "small", V(-2147483647 - 1)},
      // Past an int, a sign alone, a fraction or a capital stay the text they are.
      {"huge=2147483648", true, "huge", V(std::string("2147483648"))},
      {"sign=-", true, "sign", V(std::string("-"))},
      {"plus=+5", true, "plus", V(std::string("+5"))},
      {"half=0.5", true, "half", V(std::string("0.5"))},
      {"True=True", true, "True", V(std::string("True"))},
      {"name=", true, "name", V(std::string())},
      {"url=a=b", true, "url", V(std::string("a=b"))},
      {"firsttutorial", false, "", V()},
      {"=true", false, "", V()},
      {"", false, "", V()},
  };
  for (const Row& r : rows) {
    std::string why;
    std::optional<SettingPreset> p = parseSettingPreset(r.text, &why);
    EXPECT_EQ(p.has_value(), r.ok) << r.text;
    if (!p || !r.ok) {
      EXPECT_FALSE(why.empty()) << r.text << ": a refusal says why";
      continue;
    }
    EXPECT_EQ(p->key, r.key) << r.text;
    EXPECT_EQ(p->value, r.value) << r.text;
  }
}

TEST(SettingPreset, TheEngineWritesAndFlushesTheProfileOverTheStoredOneBeforeLaunch) {
  TempDir dir;
  EngineOptions earlier;
  earlier.writablePath = dir.path();
  earlier.settings = {{"firsttutorial", false}, {"diamonds", 3}, {"kept", std::string("yes")}};
  {
    Engine e(earlier);  // an earlier session leaves values behind
    ASSERT_TRUE(e.start());
  }
  EngineOptions o = earlier;
  o.settings = {{"firsttutorial", true}, {"diamonds", 500}, {"diamonds", 501},
                {"playerName", std::string("Ann")}};
  Engine e(o);
  ASSERT_TRUE(e.start());
  const std::string db = Settings::instance().path();
  // On disk already: a run killed in its first frame still starts from this profile.
  EXPECT_EQ(onDisk(db, "firsttutorial"), "2 1");
  EXPECT_EQ(onDisk(db, "diamonds"), "1 501") << "the later of two wins";
  EXPECT_EQ(onDisk(db, "playerName"), "5 'Ann'");
  EXPECT_EQ(onDisk(db, "kept"), "5 'yes'") << "what the profile does not name stays";
  EXPECT_TRUE(Settings::instance().getBool("firsttutorial"));
  EXPECT_EQ(Settings::instance().getInt("diamonds"), 501);
}

}  // namespace
