// Application base: background/foreground pairs with the settings flush, shutdown order.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/app/Desktop.h"
#include "engine/base/Random.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/platform/Clock.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// What is on disk, read past the store's memory.
std::optional<std::string> storedValue(const std::string& db, const std::string& key) {
  sqlite3* h = nullptr;
  // Read-only mode makes a missing database an error instead of creating an empty file, so a store
  // that has not been written yet reads as nullopt.
  if (sqlite3_open_v2(db.c_str(), &h, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // SQLite usually hands back a handle even when opening fails, and it still has to be closed.
    sqlite3_close(h);
    return std::nullopt;
  }
  std::optional<std::string> out;
  sqlite3_stmt* st = nullptr;
  // A failed prepare, for instance when the table does not exist yet, also falls through to
  // nullopt.
  if (sqlite3_prepare_v2(h, "SELECT value FROM kv WHERE key = ?", -1, &st, nullptr) == SQLITE_OK) {
    sqlite3_bind_text(st, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_ROW) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      // The text belongs to the statement, so it is copied into out before the finalize below. A
      // NULL column becomes an empty string, which keeps it distinct from a missing row.
      out = t ? reinterpret_cast<const char*>(t) : "";
    }
  }
  // The statement goes before its connection, since sqlite3_close refuses while statements are
  // open. Finalizing the null left by a failed prepare does nothing.
  sqlite3_finalize(st);
  sqlite3_close(h);
  return out;
}

// Keeps the largest dt it has seen, so one oversized frame after a resume cannot hide behind the
// normal ones.
struct Recorder : Node {
  float maxDt = 0;
  void update(float dt) override { maxDt = std::max(maxDt, dt); }
};

// Pauses the director in the background as the game does.
struct PausingApp : Application {
  std::vector<std::string>* log;
  std::string db;
  explicit PausingApp(std::vector<std::string>* l, std::string dbPath) : log(l), db(std::move(dbPath)) {}
  bool launch() override {
    log->push_back("launch");
    return true;
  }
  void enterBackground() override {
    Director::instance().pause();
    // A counter rather than a flag: a background handler run twice would store 2, which the test
    // would notice.
    Settings::instance().setInt("bg_count", Settings::instance().getInt("bg_count") + 1);
    // the engine flushes after this handler returns, not before
    log->push_back(storedValue(db, "bg_count") ? "background(flushed early)" : "background");
  }
  void enterForeground() override {
    log->push_back("foreground");
    Director::instance().resume();
  }
};

}  // namespace

TEST(Application, BackgroundForegroundPairsFlushAndNoLargeDt) {
  std::vector<std::string> log;
  Harness h;
  // Needs the Harness first, since the writable path comes from it; the same path lets the app's
  // handler look at the disk while it runs.
  std::string db = h.writablePath() + "settings.db";
  PausingApp app(&log, db);
  h.launch(app);
  EXPECT_EQ(Application::current(), &app);
  auto* r = new Recorder;
  r->autorelease();
  h.show(r);
  r->scheduleUpdate();
  h.step(3);

  h.foreground();  // not in the background: ignored
  h.background();
  h.background();  // already there: ignored
  // The handler saw nothing on disk, yet the value is there once background() has returned, which
  // places the flush between the two.
  EXPECT_EQ(storedValue(db, "bg_count"), std::optional<std::string>("1"));
  int64_t before = unixTime();
  // Moves the wall clock on by 250 seconds while in the background. None of it may reach update()
  // as dt.
  h.clock().advanceWall(250);
  EXPECT_EQ(unixTime(), before + 250);
  h.foreground();
  h.step(3);
  EXPECT_EQ(log, (std::vector<std::string>{"launch", "background", "foreground"}));
  // The small addition absorbs float rounding; the time spent in the background would exceed the
  // limit by far.
  EXPECT_LE(r->maxDt, 1.0f / 60 + 1e-6f);
}

TEST(Application, LanguageComesFromTheHarness) {
  struct Cases {
    Language language;
    const char* code;
  } cases[] = {{Language::Korean, "ko"}, {Language::English, "en"}, {Language::Japanese, "ja"}};
  for (auto& c : cases) {
    HarnessOptions o;
    o.language = c.language;
    Harness h(o);
    // The handlers are empty because only the language is under test. The app is declared after
    // the Harness and so is destroyed before it in each pass.
    struct Quiet : Application {
      bool launch() override { return true; }
      void enterBackground() override {}
      void enterForeground() override {}
    } app;
    EXPECT_EQ(app.currentLanguage(), c.language);
    EXPECT_EQ(app.currentLanguageCode(), c.code);
  }
  EXPECT_EQ(Application::current(), nullptr);
}

namespace {

struct LoggedScene : Scene {
  // Has no default, so whoever creates the scene must set it before the scene can be destroyed;
  // the destructor writes through it. PooledNode below follows the same rule.
  std::vector<std::string>* log;
  ~LoggedScene() override { log->push_back("~scene"); }
};

struct PooledNode : Node {
  std::vector<std::string>* log;
  ~PooledNode() override { log->push_back("~pooled node"); }
};

// Keeps an off-tree pooled node with a listener and an action, as the game's pools do.
struct PoolingApp : Application {
  std::vector<std::string>* log;
  // Members are destroyed after the destructor's body has run, so the node's last reference goes
  // after "~app" is logged. That gives the order "~app", "~pooled node" that the tests expect.
  RefPtr<Node> pooled;
  Scene* scene = nullptr;
  explicit PoolingApp(std::vector<std::string>* l) : log(l) {}
  ~PoolingApp() override {
    log->push_back("~app");
    // The pools' nodes still reach the director's managers and view while they go.
    if (!Director::instance().view()) log->push_back("(director cleared)");
    // written without a flush: the engine's shutdown flush comes after this destructor
    Settings::instance().setString("farewell", "saved");
  }
  bool launch() override {
    auto* scene = new LoggedScene;
    // The local variable hides the member of the same name, so the member is set through this.
    // ClosingApp needs it to schedule on the scene.
    this->scene = scene;
    scene->init();
    scene->autorelease();
    scene->log = log;
    Director::instance().runScene(scene);
    auto* n = new PooledNode;
    n->autorelease();
    n->log = log;
    pooled = n;
    auto* l = TouchListener::createOneByOne();
    l->onBegan = [](Touch*, Event*) { return true; };
    // The listener is tied to a node that is in no scene, so removing the scene does not remove
    // it; it has to go when the pooled node does.
    Director::instance().events().addListener(l, n);
    n->runAction(RepeatForever::create(MoveBy::create(1, {1, 0})));
    return true;
  }
  void enterBackground() override {}
  void enterForeground() override {}
};

}  // namespace

TEST(Application, ShutdownOrderScenesThenAppThenSettings) {
  std::vector<std::string> log;
  std::string db;
  {
    Harness h;
    db = h.writablePath() + "settings.db";
    // Ownership passes to the engine here, so the app is destroyed during shutdown and not at the
    // end of this scope.
    h.launch(std::make_unique<PoolingApp>(&log));
    h.step(5);
    h.tap({100, 100});
    EXPECT_EQ(Director::instance().events().listenerCount(), 1u);
    EXPECT_FALSE(storedValue(db, "farewell"));
    h.engine().shutdown();
    // "farewell" is written in the app's destructor, so finding it on disk means the settings were
    // flushed after the app had gone.
    EXPECT_EQ(storedValue(db, "farewell"), std::optional<std::string>("saved"));
    EXPECT_EQ(Director::instance().events().listenerCount(), 0u);
    EXPECT_EQ(Director::instance().runningScene(), nullptr);
  }
  // The exact match also rules out the "(director cleared)" entry, which would appear if the view
  // were gone before the app's destructor ran.
  EXPECT_EQ(log, (std::vector<std::string>{"~scene", "~app", "~pooled node"}));
}

namespace {

// Sets an environment variable for the scope, then puts back what was there.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // Copied into a string at once, because the pointer from getenv may stop being valid when
    // setenv changes the variable.
    if (const char* old = std::getenv(name)) old_ = old;
    setenv(name, value, 1);
  }
  ~ScopedEnv() {
    if (old_) setenv(name_, old_->c_str(), 1);
    else unsetenv(name_);
  }

 private:
  // Borrowed, not copied, so the name must outlive this object; the uses below pass string
  // literals.
  const char* name_;
  // Empty means the variable was not set at all, and the destructor then unsets it. A variable set
  // to an empty string is put back as such.
  std::optional<std::string> old_;
};

// Closes the window from inside the loop, as the window manager's close button does.
struct ClosingApp : PoolingApp {
  using PoolingApp::PoolingApp;
  bool launch() override {
    PoolingApp::launch();
    scene->scheduleOnce([](float) {
      SDL_Event quit{};
      quit.type = SDL_QUIT;
      // SDL copies the event into its queue, so the local may go out of scope before the loop
      // reads it.
      SDL_PushEvent(&quit);
    }, 0.05f, "close");
    return true;
  }
};

}  // namespace

TEST(Application, OneShutdownOrderInEveryMode) {
  // SDL's dummy video driver gives the window mode its loop and teardown without a display.
  ScopedEnv video("SDL_VIDEODRIVER", "dummy");
  // Both variables must be in place before SDL starts its subsystems, and they stay set until the
  // last mode has finished.
  ScopedEnv audio("SDL_AUDIODRIVER", "dummy");
  enum class Mode { Headless, WindowScript, WindowClosed };
  const std::pair<Mode, const char*> modes[] = {{Mode::Headless, "headless, shut down by the caller"},
                                                {Mode::WindowScript, "window, a script's quit"},
                                                {Mode::WindowClosed, "window, closed in the loop"}};
  for (const auto& [mode, name] : modes) {
    SCOPED_TRACE(name);
    std::vector<std::string> log;
    // A new directory for each mode, so a "farewell" stored by one mode cannot make the check pass
    // for the next.
    TempDir dir;
    ASSERT_FALSE(dir.path().empty());
    EngineOptions options;
    options.writablePath = dir.path();
    options.frameSize = Size(320, 180);
    int status = 0;
    switch (mode) {
      case Mode::Headless: {
        Engine engine(options);
        ASSERT_TRUE(engine.launch(std::make_unique<PoolingApp>(&log)));
        engine.step(1.0 / 60);
        // The caller goes to the background before shutting down; the other two modes leave that
        // to runDesktop.
        engine.background();
        engine.shutdown();
        break;
      }
      case Mode::WindowScript: {
        const std::string script = dir.path() + "quit.txt";
        // The script lets the loop run for 0.1 s before it quits, so the app has launched and
        // stepped by then.
        ASSERT_TRUE(Files::instance().writeStringAtomic("wait 0.1\nquit\n", script));
        status = runDesktop(std::make_unique<PoolingApp>(&log), options, script);
        break;
      }
      case Mode::WindowClosed: status = runDesktop(std::make_unique<ClosingApp>(&log), options); break;
    }
    EXPECT_EQ(status, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"~scene", "~app", "~pooled node"}));
    EXPECT_EQ(storedValue(dir.path() + "settings.db", "farewell"), std::optional<std::string>("saved"))
        << "a value written in the application's teardown reaches the store";
  }
}

TEST(Engine, UnavailableBackendFailsToStartWithALogLine) {
  LogCapture capture;
  EngineOptions o;
  o.backend = Backend::Window;  // only runDesktop() can supply the window
  Engine engine(o);
  EXPECT_FALSE(engine.start());
  EXPECT_FALSE(engine.isStarted());
  EXPECT_TRUE(capture.contains("window backend is made by runDesktop"));
  engine.step(1.0 / 60);  // harmless when not started
  engine.background();
  engine.shutdown();
  // The step above must not have counted as a frame, which is what makes it harmless on an engine
  // that never started.
  EXPECT_EQ(Director::instance().frameNumber(), 0u);
}

TEST(Engine, SeedZeroInTheNullModeFollowsTheFakeClockSoRunsRepeat) {
  TempDir dir;
  // {start time, seed} -> the first random number after start.
  auto firstNumber = [&](int64_t startUnixTime, uint32_t seed) {
    EngineOptions o;
    o.writablePath = dir.path();
    o.startUnixTime = startUnixTime;
    o.seed = seed;
    Engine engine(o);
    EXPECT_TRUE(engine.start());
    uint32_t n = random::next();
    // Leaves the generator in a known state unrelated to the options, so two equal results must
    // come from seeding at start and not from leftover state.
    random::seed(12345);  // whatever ran before must not decide the next start
    random::next();
    engine.shutdown();
    return n;
  };
  uint32_t fromClock = firstNumber(1700000000, 0);
  EXPECT_EQ(firstNumber(1700000000, 0), fromClock);
  // A different start time has to give a different number; otherwise a fixed seed would satisfy
  // the check above as well.
  EXPECT_NE(firstNumber(1800000000, 0), fromClock);
  EXPECT_EQ(firstNumber(1700000000, 9), firstNumber(1800000000, 9));  // a given seed wins
}
