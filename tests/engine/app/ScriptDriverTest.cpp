// The headless script: parsing every command, rejecting bad lines by number, and playing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/ScriptDriver.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

#include <fstream>

using namespace engine;
using Kind = ScriptCommand::Kind;

// Both limits are inclusive: a wait of 86400 seconds and a coordinate of 1000000 either way still
// parse. Extra blanks and a trailing carriage return are tolerated, and fields a command does not
// use must read as zero.
TEST(ScriptParser, GoodLinesTable) {
  struct Case {
    const char* line;
    Kind kind;
    float x1, y1, x2, y2;
    double seconds;
  } cases[] = {
      {"wait 1.5", Kind::Wait, 0, 0, 0, 0, 1.5},
      {"wait 0", Kind::Wait, 0, 0, 0, 0, 0},
      {"wait 86400", Kind::Wait, 0, 0, 0, 0, 86400},
      {"tap -1000000 1e6", Kind::Tap, -1e6f, 1e6f, 0, 0, 0},
      {"tap 640 360", Kind::Tap, 640, 360, 0, 0, 0},
      {"  tap   -5.5  7  ", Kind::Tap, -5.5f, 7, 0, 0, 0},
      {"drag 10 20 300 40 0.5", Kind::Drag, 10, 20, 300, 40, 0.5},
      {"key back", Kind::Key, 0, 0, 0, 0, 0},
      {"background", Kind::Background, 0, 0, 0, 0, 0},
      {"foreground", Kind::Foreground, 0, 0, 0, 0, 0},
      {"screenshot shots/a.png", Kind::Screenshot, 0, 0, 0, 0, 0},
      {"quit\r", Kind::Quit, 0, 0, 0, 0, 0},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.line);
    ScriptParseResult r = ScriptDriver::parse(std::string("# comment\n\n") + c.line + "\n");
    ASSERT_TRUE(r.ok) << (r.errors.empty() ? "" : r.errors[0]);
    ASSERT_EQ(r.commands.size(), 1u);
    const ScriptCommand& cmd = r.commands[0];
    EXPECT_EQ(cmd.kind, c.kind);
    EXPECT_EQ(cmd.line, 3);
    EXPECT_FLOAT_EQ(cmd.x1, c.x1);
    EXPECT_FLOAT_EQ(cmd.y1, c.y1);
    EXPECT_FLOAT_EQ(cmd.x2, c.x2);
    EXPECT_FLOAT_EQ(cmd.y2, c.y2);
    EXPECT_DOUBLE_EQ(cmd.seconds, c.seconds);
  }
  // The table has no column for the key or the file name, so these two lines cover them. They also
  // show that a last line without a newline parses.
  EXPECT_EQ(ScriptDriver::parse("key back").commands[0].key, KeyCode::Back);
  EXPECT_EQ(ScriptDriver::parse("screenshot x.png").commands[0].file, "x.png");
}

// Commands are case-sensitive, take an exact number of arguments and accept no unit after a
// number. A value such as 1e999, which is too large for a double, is refused like any other bad
// number.
TEST(ScriptParser, BadLinesTable) {
  const char* bad[] = {
      "jump 1",          "wait",        "wait soon",         "wait -1",     "wait 1 2",
      "tap 1",           "tap 1 2 3",   "tap x 2",           "tap 1e999 2", "drag 1 2 3 4",
      "drag 1 2 3 4 -1", "key",         "key escape",        "key back now", "background 1",
      "quit now",        "screenshot",  "screenshot a.jpg",  "Tap 1 2",     "wait 1s",
      // out of range: a huge wait would overflow the frame count and play nothing
      "wait 1e12",       "wait 86400.5", "wait nan",         "tap 1e7 0",   "tap 0 -2e6",
      "drag 0 0 1 1 1e9", "drag 0 0 2e6 0 1",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    ScriptParseResult r = ScriptDriver::parse(std::string("wait 1\n") + line + "\nquit\n");
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.errors.size(), 1u);
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(r.errors[0].rfind("line 2: ", 0), 0u) << r.errors[0];
  }
}

// The first line is valid and would step 60 frames if commands ran as they were read. The
// unchanged frame number therefore proves that the whole text is parsed first, and the two log
// entries prove that parsing goes on past the first error.
TEST(ScriptDriver, BadScriptFailsBeforePlayingAnything) {
  Harness h;
  h.show();
  uint64_t frame = Director::instance().frameNumber();
  EXPECT_NE(ScriptDriver::runText(h.engine(), "wait 1\nfly away\nwait 1\nbogus\n"), 0);
  EXPECT_EQ(Director::instance().frameNumber(), frame);
  EXPECT_TRUE(h.log().contains("line 2: unknown command 'fly'"));
  EXPECT_TRUE(h.log().contains("line 4: unknown command 'bogus'"));
  EXPECT_NE(ScriptDriver::runFile(h.engine(), h.writablePath() + "missing.txt"), 0);
}

namespace {
// The calls share one list so that tests can check their order as well as their number. It is not
// cleared between runs of the same app.
struct ScriptApp : Application {
  std::vector<std::string> calls;
  bool launch() override { return true; }
  void enterBackground() override { calls.push_back("background"); }
  void enterForeground() override { calls.push_back("foreground"); }
};
}  // namespace

TEST(ScriptDriver, PlaysTapsDragsKeysAndQuits) {
  Harness h;
  ScriptApp app;
  h.launch(app);
  Scene* scene = h.show();
  std::vector<std::string> seen;
  std::vector<Vec2> moves;
  auto* touch = TouchListener::createOneByOne();
  // Returning true claims the touch; without that the moved and ended callbacks would not be
  // called for it.
  touch->onBegan = [&](Touch* t, Event*) {
    seen.push_back("down " + std::to_string(int(t->location().x)) + "," + std::to_string(int(t->location().y)));
    return true;
  };
  touch->onMoved = [&](Touch* t, Event*) { moves.push_back(t->location()); };
  touch->onEnded = [&](Touch* t, Event*) { seen.push_back("up " + std::to_string(int(t->location().x))); };
  auto* keys = KeyListener::create();
  keys->onPressed = [&](KeyCode k, Event*) { seen.push_back(k == KeyCode::Back ? "back" : "other"); };
  Director::instance().events().addListener(touch, scene);
  Director::instance().events().addListener(keys, scene);

  const char* script =
      "# a short session\n"
      "tap 100 200\n"
      "wait 1\n"
      "drag 0 0 120 0 0.1\n"
      "key back\n"
      "background\n"
      "foreground\n"
      "screenshot out.png\n"
      "quit\n"
      "tap 5 5\n";  // never reached
  // The screenshot line cannot be carried out in this mode, yet it only logs a message: the result
  // is still 0 and the commands after it play.
  EXPECT_EQ(ScriptDriver::runText(h.engine(), script), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"down 100,200", "up 100", "down 0,0", "up 120", "back"}));
  // Six moves over 120 units give steps of 20. The first move already lies one step from the
  // start, at 20, and the last lands exactly on the end point, so the release at 120 adds no jump.
  ASSERT_EQ(moves.size(), 6u);  // 0.1 s at 60 fps
  EXPECT_FLOAT_EQ(moves[0].x, 20);
  EXPECT_FLOAT_EQ(moves[5].x, 120);
  // quit ran the background step, then shut down
  EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background"}));
  EXPECT_FALSE(h.engine().isStarted());
  EXPECT_TRUE(h.log().contains("screenshots need the offscreen or window mode"));
}

TEST(ScriptDriver, WaitStepsWholeFramesOnTheFakeClock) {
  Harness h;
  h.show();
  // Frame and clock are both read after the scene is shown, so the differences below hold only
  // what the script caused.
  uint64_t frame0 = Director::instance().frameNumber();
  double wall0 = h.clock().monotonic();
  EXPECT_EQ(ScriptDriver::runText(h.engine(), "wait 1\ntap 1 1\ndrag 0 0 1 1 0.1\nkey back\n"), 0);
  // The wait gives 60 frames, the tap 2, the drag 8 (its six moves plus two) and the key 1. That
  // makes 71, and the fake clock must advance by the same 71 sixtieths of a second, about 1.18 s.
  EXPECT_EQ(Director::instance().frameNumber() - frame0, 60u + 2 + 8 + 1);
  EXPECT_NEAR(h.clock().monotonic() - wall0, 71.0 / 60, 1e-6);
  EXPECT_TRUE(h.engine().isStarted());  // no quit: the caller shuts down
}

// One app object goes through all three runs, so its counters are checked right after the good
// run, before the failing ones could add to them.
TEST(ScriptDriver, RunHeadlessStartsLaunchesPlaysAndShutsDown) {
  TempDir dir;
  // Each temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the driver opens it.
  std::ofstream(dir.path() + "good.txt") << "wait 0.5\ntap 10 10\nquit\n";
  std::ofstream(dir.path() + "bad.txt") << "wait 0.5\ntap ten 10\n";
  EngineOptions o;
  o.writablePath = dir.path() + "save/";
  o.seed = 7;
  struct CountingApp : ScriptApp {
    int launches = 0;
    bool launch() override {
      ++launches;
      return true;
    }
  };
  CountingApp app;
  LogCapture capture;
  EXPECT_EQ(ScriptDriver::runHeadless(app, o, dir.path() + "good.txt"), 0);
  EXPECT_EQ(app.launches, 1);
  // Quit is the only source of a background step here, so one entry shows that the shutdown after
  // it does not send a second.
  EXPECT_EQ(app.calls, std::vector<std::string>{"background"});
  EXPECT_EQ(Director::instance().runningScene(), nullptr);
  // The first line of this script is valid, but one bad line is enough to make the whole run
  // return nonzero.
  EXPECT_NE(ScriptDriver::runHeadless(app, o, dir.path() + "bad.txt"), 0);
  EXPECT_TRUE(capture.contains("line 2: tap needs X Y"));
  EXPECT_NE(ScriptDriver::runHeadless(app, o, dir.path() + "none.txt"), 0);
}
