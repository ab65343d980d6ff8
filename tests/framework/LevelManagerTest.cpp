/*
 * Drives the level manager with fake levels and a fake factory that write each construction, init,
 * reset and deletion into a shared journal. Level lists are written as JSON into a temporary
 * folder, which is the only search path during a test. The tests then check numbering, the order
 * in which levels are replaced, bad lists and the registry of named managers. The journal belongs
 * to the fixture, so everything that refers to it must be gone before the fixture is.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "framework/LevelManager.h"

using pro::ILevel;
using pro::ILevelFactory;
using pro::LevelManager;
using pro::LevelManagerFactory;

namespace {

// What the levels went through, in order ("new", "init 12", "reset 12", "delete 12").
struct Journal {
  std::vector<std::string> events;
  // Goes up in each level's constructor and down in its destructor, so 0 at the end means that no
  // level leaked.
  int live = 0;
};

class FakeLevel : public ILevel {
 public:
  explicit FakeLevel(Journal& j) : j_(j) {
    ++j_.live;
    j_.events.push_back("new");
  }
  ~FakeLevel() override {
    --j_.live;
    // Uses the number given to init; a level deleted without init would be recorded as 0.
    j_.events.push_back("delete " + std::to_string(number_));
  }
  bool init(int number, const rapidjson::Value& entry) override {
    number_ = number;
    // The type checks come first because rapidjson's GetString may only be called on a string.
    // Entries without a string tag leave the tag empty.
    tag_ = entry.IsObject() && entry.HasMember("tag") && entry["tag"].IsString()
               ? entry["tag"].GetString()
               : "";
    j_.events.push_back("init " + std::to_string(number));
    return true;
  }
  void reset() override { j_.events.push_back("reset " + std::to_string(number_)); }
  int getIndex() const override { return number_; }
  std::string tag_;

 private:
  Journal& j_;
  int number_ = 0;
};

class FakeFactory : public ILevelFactory {
 public:
  // The counter is optional and lives in the test, since a deleted factory can no longer be asked
  // anything itself.
  FakeFactory(Journal& j, int* deleted = nullptr) : j_(j), deleted_(deleted) {}
  ~FakeFactory() override {
    if (deleted_) ++*deleted_;
  }
  ILevel* createLevel() override { return new FakeLevel(j_); }

 private:
  Journal& j_;
  int* deleted_;
};

class LevelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Files::instance().setSearchPaths({dir_.path()}); }
  void TearDown() override {
    // Managers in the registry may still hold levels that write to the journal when deleted.
    // TearDown runs before the fixture's members are destroyed, so the journal still exists at
    // this point.
    LevelManagerFactory::release();
    engine::Files::instance().reset();
  }
  void write(const std::string& name, const std::string& text) {
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // manager loads it.
    std::ofstream(dir_.path() + name, std::ios::binary) << text;
  }
  static std::string listOf(int n) {
    std::string s = "{\"levels\":[";
    // Entry i carries the tag of level i + 1: listOf(2) gives
    // {"levels":[{"tag":"L1"},{"tag":"L2"}]}.
    for (int i = 0; i < n; ++i) s += (i ? ",{\"tag\":\"L" : "{\"tag\":\"L") + std::to_string(i + 1) + "\"}";
    return s + "]}";
  }

  engine::TempDir dir_;
  Journal journal_;
};

}  // namespace

TEST_F(LevelManagerTest, NumbersAreOneBasedAndBoundedByTheList) {
  write("levels.txt", listOf(500));
  LevelManager m("normal");
  m.init(new FakeFactory(journal_), "levels.txt");
  EXPECT_EQ(m._levelCount, 500);

  ASSERT_TRUE(m.setCurrentLevel(500));
  EXPECT_EQ(m._currentLevel->getIndex(), 500);
  // The cast holds because the fake factory creates nothing but FakeLevel. The tag proves that the
  // right entry was passed, which the number alone would not.
  EXPECT_EQ(static_cast<FakeLevel*>(m._currentLevel)->tag_, "L500");  // entry 499

  // A number out of range does more than fail: it also drops the level that was current. The first
  // round shows this, as level 500 is still set before it.
  for (int n : {501, 0, -1}) {
    EXPECT_FALSE(m.setCurrentLevel(n)) << n;
    EXPECT_EQ(m._currentLevel, nullptr) << n;
  }
  EXPECT_EQ(journal_.live, 0);
  // getLevel counts entries from 0, so 500 is one past the end here although level number 500
  // exists.
  EXPECT_EQ(m.getLevel(500), nullptr);
  EXPECT_EQ(m.getLevel(-1), nullptr);
}

TEST_F(LevelManagerTest, SameNumberResetsAndAnotherReplacesTheOldFirst) {
  write("levels.txt", listOf(20));
  {
    // The inner block ends the manager's life before the journal is compared, which is how "delete
    // 14" gets into it.
    LevelManager m("normal");
    m.init(new FakeFactory(journal_), "levels.txt");
    ASSERT_TRUE(m.setCurrentLevel(12));
    ILevel* twelve = m._currentLevel;
    ASSERT_TRUE(m.setCurrentLevel(12));
    EXPECT_EQ(m._currentLevel, twelve);
    ASSERT_TRUE(m.setCurrentLevel(13));
    ASSERT_TRUE(m.gotoNextLevel());
    EXPECT_EQ(m._currentLevel->getIndex(), 14);
    EXPECT_EQ(journal_.live, 1);
  }
  // Each "delete" stands before the next "new", so two levels never exist at the same time.
  // Choosing 12 again adds only a reset.
  const std::vector<std::string> expected = {"new",       "init 12", "reset 12", "delete 12",
                                             "new",       "init 13", "delete 13", "new",
                                             "init 14",   "delete 14"};
  EXPECT_EQ(journal_.events, expected);
  EXPECT_EQ(journal_.live, 0);
}

TEST_F(LevelManagerTest, NextLevelStopsAtTheLast) {
  write("levels.txt", listOf(3));
  LevelManager m("normal");
  m.init(new FakeFactory(journal_), "levels.txt");
  EXPECT_FALSE(m.gotoNextLevel());  // nothing current
  ASSERT_TRUE(m.setCurrentLevel(3));
  // A refused step keeps level 3 current, unlike setCurrentLevel with a number out of range.
  EXPECT_FALSE(m.gotoNextLevel());
  EXPECT_EQ(m._currentLevel->getIndex(), 3);
}

TEST_F(LevelManagerTest, MissingOrMalformedListsGiveNoLevels) {
  struct Case {
    const char* name;
    const char* text;  // null: the file does not exist
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"not json", "levels: 3"},
      {"truncated", "{\"levels\":[{},{}"},
      {"array at top", "[{},{}]"},
      {"levels not an array", "{\"levels\":{\"0\":{}}}"},
      {"levels a number", "{\"levels\":3}"},
      {"no levels member", "{\"stages\":[{},{}]}"},
  };
  for (const Case& c : cases) {
    // The distance from the start of the table is the case's index, giving list_0.txt, list_1.txt
    // and so on. No case can pick up the file of another, and list_0.txt is never written.
    std::string file = std::string("list_") + std::to_string(&c - cases) + ".txt";
    // An empty text is not null, so that case does write a file, one of zero bytes.
    if (c.text) write(file, c.text);
    // A new capture in each round keeps the messages of earlier cases from satisfying the check
    // below.
    engine::LogCapture log;
    LevelManager m("normal");
    m.init(new FakeFactory(journal_), file.c_str());
    EXPECT_EQ(m._levelCount, 0) << c.name;
    EXPECT_FALSE(m.setCurrentLevel(1)) << c.name;
    EXPECT_FALSE(log.lines().empty()) << c.name << ": the failure is logged";
  }
  EXPECT_EQ(journal_.live, 0);
}

TEST_F(LevelManagerTest, ReloadingABadListForgetsTheOldOne) {
  write("good.txt", listOf(4));
  write("bad.txt", "{\"levels\":7}");
  LevelManager m("normal");
  m.init(new FakeFactory(journal_), "good.txt");
  ASSERT_EQ(m._levelCount, 4);
  // The failed load must clear the four old entries, or the manager would go on serving levels
  // from a list that is no longer the chosen one.
  EXPECT_FALSE(m.load("bad.txt"));
  EXPECT_EQ(m._levelCount, 0);
  EXPECT_EQ(m.getLevel(0), nullptr);
}

TEST_F(LevelManagerTest, NoFactoryBuildsNothing) {
  write("levels.txt", listOf(2));
  LevelManager m("normal");
  // load alone fills the list but provides no factory, so the count is right while no level can be
  // built.
  m.load("levels.txt");
  EXPECT_EQ(m._levelCount, 2);
  EXPECT_FALSE(m.setCurrentLevel(1));
}

TEST_F(LevelManagerTest, RegistryKeepsTheFirstManagerAndReleasesAll) {
  write("levels.txt", listOf(5));
  int factoriesDeleted = 0;
  EXPECT_EQ(LevelManagerFactory::get("normal"), nullptr);
  LevelManager* first =
      LevelManagerFactory::create("normal", new FakeFactory(journal_, &factoriesDeleted), "levels.txt");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->_levelCount, 5);
  EXPECT_EQ(first->getName(), "normal");
  EXPECT_EQ(LevelManagerFactory::get("normal"), first);
  EXPECT_EQ(LevelManagerFactory::get("hard"), nullptr);

  // The name is taken, so the existing manager comes back and the factory passed in is deleted at
  // once.
  LevelManager* again =
      LevelManagerFactory::create("normal", new FakeFactory(journal_, &factoriesDeleted), "levels.txt");
  EXPECT_EQ(again, first);
  EXPECT_EQ(factoriesDeleted, 1);  // the unused factory is not leaked

  // Gives the manager a live level, so that release has one to delete as well. The second factory
  // deletion is that of the first manager's own factory.
  ASSERT_TRUE(first->setCurrentLevel(2));
  LevelManagerFactory::release();
  EXPECT_EQ(factoriesDeleted, 2);
  EXPECT_EQ(journal_.live, 0);
  EXPECT_EQ(LevelManagerFactory::get("normal"), nullptr);
}
