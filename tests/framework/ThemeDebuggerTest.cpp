/*
 * Exercises two singletons, the theme manager and the debug log, against a settings store and a
 * writable folder that are made anew for each test. The theme tests follow an index from the store
 * into the manager, and a change back to the store and out to the listeners. The log tests write
 * through the debugger and then read the file separately, so they see what has really reached it.
 * The folder must be set before the debugger is first asked for, because it opens its log on
 * creation.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"
#include "framework/Debugger.h"
#include "framework/ThemeManager.h"

using pro::Debugger;
using pro::ThemeManager;

namespace {

class ThemeAndDebugLog : public ::testing::Test {
 protected:
  // Runs before any test touches a singleton, so both are built on this test's folder and store.
  void SetUp() override {
    engine::Files::instance().setWritablePath(dir_.path());
    engine::Settings::instance().reset();
    ASSERT_TRUE(engine::Settings::instance().open(dir_.path() + "settings.db"));
  }
  void TearDown() override {
    // The singletons go first, while the settings, the files and the folder they were built on are
    // still there. Without this the next test would get an instance that still points to this
    // one's folder.
    ThemeManager::destroyInstance();
    Debugger::destroyInstance();
    engine::Settings::instance().reset();
    engine::Files::instance().reset();
  }
  // Reads in binary so that the \r\n line ends arrive unchanged. A missing file also reads as
  // empty, so an empty result alone does not prove that the log exists.
  std::string readFile(const std::string& name) {
    std::ifstream in(dir_.path() + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  engine::TempDir dir_;
};

// Counts notifications, which shows both a missing call and a doubled one.
struct Counter : pro::IThemed {
  int calls = 0;
  void onThemeChanged() override { ++calls; }
};

}  // namespace

TEST_F(ThemeAndDebugLog, StoredThemeOutsideTheCountReadsAsZero) {
  struct Case {
    int count;
    int stored;
    int current;
  };
  // With a count of 4 the indexes 0 to 3 are valid, so 3 stays while 4 and -1 fall back to 0. With
  // a count of 0 no stored index is valid.
  for (Case c : {Case{0, 3, 0}, Case{4, 3, 3}, Case{4, 4, 0}, Case{4, -1, 0}}) {
    engine::Settings::instance().setInt("cur_theme", c.stored);
    ThemeManager* t = ThemeManager::getInstance();
    t->init(c.count, "");
    EXPECT_EQ(t->getKey(), "cur_theme");
    EXPECT_EQ(t->getCurrentTheme(), c.current) << c.count << "/" << c.stored;
    ThemeManager::destroyInstance();
    // The pointer must be cleared along with the object: the next round's getInstance() has to
    // build a new manager that reads the new stored value.
    EXPECT_EQ(ThemeManager::_instance, nullptr);
  }
}

TEST_F(ThemeAndDebugLog, ChangeThemeStoresAndNotifiesOnlyOnChange) {
  auto& settings = engine::Settings::instance();
  ThemeManager* t = ThemeManager::getInstance();
  t->init(0, "cur_theme");
  Counter a, b;
  t->registerThemed(&a);
  t->registerThemed(&a);
  t->registerThemed(nullptr);
  t->registerThemed(&b);
  // The second registration of a and the null are both ignored. A listener held twice would be
  // called twice per change.
  EXPECT_EQ(t->getListeners().count, 2);

  // 0 is already the current theme, so the call returns false, writes no key and tells nobody.
  EXPECT_FALSE(t->changeTheme(0));
  EXPECT_FALSE(settings.has("cur_theme"));
  EXPECT_EQ(a.calls, 0);

  EXPECT_TRUE(t->changeTheme(2));  // no range test on a change
  EXPECT_EQ(settings.getInt("cur_theme"), 2);
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);

  t->unregisterThemed(&a);
  EXPECT_TRUE(t->changeTheme(1));
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 2);

  // The stored index survives reopening the store.
  settings.close();
  ASSERT_TRUE(settings.open(dir_.path() + "settings.db"));
  EXPECT_EQ(settings.getInt("cur_theme"), 1);
}

TEST_F(ThemeAndDebugLog, ListenerMayUnregisterAnotherFromItsHandler) {
  ThemeManager* t = ThemeManager::getInstance();
  t->init(0, "cur_theme");
  Counter later;
  struct Remover : pro::IThemed {
    pro::IThemed* victim = nullptr;
    void onThemeChanged() override { ThemeManager::getInstance()->unregisterThemed(victim); }
  } remover;
  remover.victim = &later;
  // Registered first, so its handler runs before later has had its turn. The walk over the
  // listeners must notice the removal: calling one that has unregistered could reach a destroyed
  // object.
  t->registerThemed(&remover);
  t->registerThemed(&later);
  t->changeTheme(1);
  EXPECT_EQ(later.calls, 0);
}

TEST_F(ThemeAndDebugLog, DebuggerEmptiesTheLogAndWritesLinesOnlyWhenSwitchedOn) {
  // The temporary stream is closed at the end of this statement, so the old text is on disk before
  // the debugger opens the file.
  std::ofstream(dir_.path() + "debugger.log", std::ios::binary) << "left from an earlier run";
  Debugger* d = Debugger::getInstance();
  EXPECT_EQ(d->getLogPath(), dir_.path() + "debugger.log");
  ASSERT_TRUE(d->isOpen());
  EXPECT_EQ(readFile("debugger.log"), "");

  d->LogError("off %d", 1);  // both switches off
  EXPECT_EQ(readFile("debugger.log"), "");

  // Takes effect from the next line on: the message logged while the switch was off is not written
  // afterwards.
  d->_fileEnabled = true;
  d->LogError("lost %d of %s", 3, "lives");
  EXPECT_EQ(readFile("debugger.log"), "ERROR: lost 3 of lives\r\n");  // flushed at once
  d->LogInfo("a");
  d->LogWarning("b");
  EXPECT_EQ(readFile("debugger.log"), "ERROR: lost 3 of lives\r\nINFO: a\r\nWARNING: b\r\n");

  d->ClearLog();
  EXPECT_EQ(readFile("debugger.log"), "");
  d->OpenLog();  // reopening closes the first handle rather than leaking it
  d->LogInfo("after");
  EXPECT_EQ(readFile("debugger.log"), "INFO: after\r\n");
}

TEST_F(ThemeAndDebugLog, DebuggerCutsLongLinesButKeepsTheLineEnd) {
  Debugger* d = Debugger::getInstance();
  d->_fileEnabled = true;
  std::string big(10000, 'x');
  d->LogInfo("%s", big.c_str());
  std::string text = readFile("debugger.log");
  // 4096 bounds the whole line, prefix and line end included. The cut therefore has to come out of
  // the 10000 characters of the message, or the next entry would run on in the same line.
  ASSERT_LE(text.size(), 4096u);
  EXPECT_EQ(text.compare(0, 6, "INFO: "), 0);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
}

TEST_F(ThemeAndDebugLog, DebuggerConsoleGoesToTheEngineLog) {
  engine::LogCapture log;
  Debugger* d = Debugger::getInstance();
  // The two switches are independent, so a line can go to the console without touching the file.
  d->_consoleEnabled = true;
  d->LogWarning("seen %d", 42);
  EXPECT_EQ(log.count("seen 42"), 1);
  EXPECT_EQ(readFile("debugger.log"), "");  // the file switch is still off
}

TEST_F(ThemeAndDebugLog, DebuggerWithoutAWritableFolderStaysClosed) {
  engine::LogCapture log;
  // A plain file where the folder should be: the log cannot be created.
  std::ofstream(dir_.path() + "blocker", std::ios::binary) << "";
  // Replaces the folder set in SetUp, which works because no debugger exists yet. The log's path
  // now runs through a plain file, so opening it fails.
  engine::Files::instance().setWritablePath(dir_.path() + "blocker/");
  Debugger* d = Debugger::getInstance();
  EXPECT_FALSE(d->isOpen());
  d->_fileEnabled = true;
  d->LogError("nowhere");  // no file: nothing happens, nothing crashes
  // Destroying the debugger must also work when there is no open file to close.
  Debugger::destroyInstance();
  // The failed opening is reported in the engine log with the file's name. The capture was started
  // before the debugger was created, or it would have missed this message.
  EXPECT_TRUE(log.contains("debugger.log"));
}
