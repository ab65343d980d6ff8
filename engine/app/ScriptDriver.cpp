/*
 * Turns a text script into engine calls in two passes: parse() builds a list of commands, then
 * play() walks that list and steps the engine in fixed frames. runText() joins the two and plays
 * nothing unless every line parsed; runFile() and runHeadless() feed it a file, the latter on an
 * engine of its own. The status tells where a run ended: 1 for bad lines, 2 for an unreadable
 * file, 3 for an engine that is not running, 4 for a screenshot that could not be written.
 */
#include "engine/app/ScriptDriver.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "engine/app/Engine.h"
#include "engine/base/Log.h"
#include "engine/events/KeyCode.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

// Accepts a word only when all of it is one finite number; `out` is left alone otherwise.
bool toNumber(const std::string& word, double& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  errno = 0;
  double v = std::strtod(word.c_str(), &end);
  // The end check refuses trailing text such as "12px", errno catches values out of range for a
  // double, and isfinite() refuses "inf" and "nan", which strtod() itself accepts.
  if (errno != 0 || !end || *end != '\0' || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// Longer waits or farther points are typing mistakes, and would overflow the frame count.
constexpr double kMaxSeconds = 86400;
constexpr double kMaxCoordinate = 1e6;

bool inRange(double v, double lo, double hi) { return v >= lo && v <= hi; }

bool keyByName(const std::string& name, KeyCode& out) {
  if (name == "back") out = KeyCode::Back;
  else if (name == "backspace") out = KeyCode::Backspace;
  else return false;
  return true;
}

// Whole frames of 1/60 s covering the time, at least `minimum`.
int framesFor(double seconds, int minimum) {
  // The small allowance absorbs rounding in the division, so that 0.5 s stays 30 frames instead of
  // becoming 31 when the quotient lands a hair above 30. A real remainder still rounds up: 0.51 s
  // is 30.6 frames and gives 31.
  int n = static_cast<int>(std::ceil(seconds / ScriptDriver::kFrame - 1e-6));
  return n < minimum ? minimum : n;
}

// Parses one non-empty, non-comment line; returns an error text or "".
std::string parseLine(const std::vector<std::string>& w, ScriptCommand& c) {
  using K = ScriptCommand::Kind;
  // The caller guarantees at least one word. On an error `c` may not be used, as its kind is still
  // the default.
  const std::string& verb = w[0];
  auto argc = [&](size_t n) { return w.size() == n + 1; };
  // Reads the words after the verb in order, without checking how many there are. Each use
  // therefore tests argc() first and relies on || to stop there when the count is wrong.
  auto numbers = [&](std::initializer_list<double*> outs) {
    size_t i = 1;
    for (double* o : outs)
      if (!toNumber(w[i++], *o)) return false;
    return true;
  };
  double a = 0, b = 0, x = 0, y = 0, s = 0;
  if (verb == "wait") {
    if (!argc(1) || !numbers({&s}) || !inRange(s, 0, kMaxSeconds)) return "wait needs SECONDS from 0 to 86400";
    c.kind = K::Wait;
    c.seconds = s;
  } else if (verb == "tap") {
    if (!argc(2) || !numbers({&a, &b})) return "tap needs X Y";
    if (!inRange(a, -kMaxCoordinate, kMaxCoordinate) || !inRange(b, -kMaxCoordinate, kMaxCoordinate))
      return "tap: X Y must lie within 1000000 points of the origin";
    c.kind = K::Tap;
    // The range is checked on the double, before narrowing to float.
    c.x1 = static_cast<float>(a);
    c.y1 = static_cast<float>(b);
  } else if (verb == "drag") {
    if (!argc(5) || !numbers({&a, &b, &x, &y, &s})) return "drag needs X1 Y1 X2 Y2 SECONDS";
    if (!inRange(s, 0, kMaxSeconds)) return "drag needs SECONDS from 0 to 86400";
    for (double v : {a, b, x, y})
      if (!inRange(v, -kMaxCoordinate, kMaxCoordinate))
        return "drag: points must lie within 1000000 points of the origin";
    c.kind = K::Drag;
    c.x1 = static_cast<float>(a);
    c.y1 = static_cast<float>(b);
    c.x2 = static_cast<float>(x);
    c.y2 = static_cast<float>(y);
    c.seconds = s;
  } else if (verb == "key") {
    if (!argc(1) || !keyByName(w[1], c.key)) return "key needs a key name (back, backspace)";
    c.kind = K::Key;
  } else if (verb == "background" || verb == "foreground" || verb == "quit") {
    if (!argc(0)) return verb + " takes no arguments";
    c.kind = verb == "background" ? K::Background : verb == "foreground" ? K::Foreground : K::Quit;
  } else if (verb == "screenshot") {
    if (!argc(1)) return "screenshot needs FILE.png";
    const std::string& f = w[1];
    // Five characters is the shortest name with something before the extension: "a.png" passes and
    // ".png" does not. The comparison is case-sensitive, and since words are split at white space
    // a name cannot contain blanks.
    if (f.size() < 5 || f.compare(f.size() - 4, 4, ".png") != 0) return "screenshot needs a .png file name";
    c.kind = K::Screenshot;
    c.file = f;
  } else {
    return "unknown command '" + verb + "'";
  }
  return "";
}

}  // namespace

// Carries on after a bad line so that one run reports the mistakes of the whole script. The good
// commands are still collected, so callers must look at `ok` before playing them.
ScriptParseResult ScriptDriver::parse(const std::string& text) {
  ScriptParseResult result;
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    // Only a first word starting with '#' makes a comment, indented or not. After a command it
    // counts as arguments: "wait 1 # pause" is four words and fails the count for wait.
    if (w.empty() || w[0][0] == '#') continue;
    ScriptCommand c;
    // Kept for messages while playing, when the text is no longer at hand.
    c.line = number;
    std::string error = parseLine(w, c);
    if (!error.empty()) {
      result.ok = false;
      result.errors.push_back("line " + std::to_string(number) + ": " + error);
      continue;
    }
    result.commands.push_back(c);
  }
  return result;
}

int ScriptDriver::runFile(Engine& engine, const std::string& path) {
  std::optional<std::string> text = Files::instance().read(path);
  if (!text) {
    log::error("script: cannot read %s", path.c_str());
    return 2;
  }
  return runText(engine, *text);
}

int ScriptDriver::runText(Engine& engine, const std::string& text) {
  ScriptParseResult parsed = parse(text);
  for (auto& e : parsed.errors) log::error("script: %s", e.c_str());
  if (!parsed.ok) return 1;
  return play(engine, parsed.commands);
}

int ScriptDriver::runHeadless(Application& app, const EngineOptions& options, const std::string& scriptPath) {
  // A local engine, so the early returns below leave its shutdown to the destructor.
  Engine engine(options);
  if (!engine.launch(app)) return 3;
  // Read only after the launch, because Files is one of the services the engine starts.
  std::optional<std::string> text = Files::instance().read(scriptPath);
  if (!text) {
    log::error("script: cannot read %s", scriptPath.c_str());
    return 2;
  }
  int status = runText(engine, *text);
  engine.shutdown();
  return status;
}

// Touches and keys are queued and dispatched in the next frame, so each one is followed by a step.
// Background and foreground act at once and take no frame.
int ScriptDriver::play(Engine& engine, const std::vector<ScriptCommand>& commands) {
  if (!engine.isStarted()) {
    log::error("script: the engine is not running");
    return 3;
  }
  using K = ScriptCommand::Kind;
  auto step = [&](int frames) {
    for (int i = 0; i < frames; ++i) engine.step(kFrame);
  };
  for (const ScriptCommand& c : commands) {
    switch (c.kind) {
      case K::Wait:
        // The minimum of 0 lets "wait 0" pass without a frame.
        step(framesFor(c.seconds, 0));
        break;
      case K::Tap:
        engine.touchDown(0, {c.x1, c.y1});
        // Down and up go into separate frames, so the application gets a frame with the finger
        // down.
        step(1);
        engine.touchUp(0, {c.x1, c.y1});
        step(1);
        break;
      case K::Drag: {
        Vec2 from(c.x1, c.y1), to(c.x2, c.y2);
        // At least one move, so a drag of 0 seconds still travels from start to end.
        int frames = framesFor(c.seconds, 1);
        engine.touchDown(0, from);
        step(1);
        for (int i = 1; i <= frames; ++i) {
          // Starts at 1 because the touch down already covered the start point, and ends exactly
          // on `to` when i equals `frames`. The cast keeps this from being an integer division,
          // which would give 0 until the last move. A drag of 0.5 s makes 30 moves and, with the
          // frames for down and up, takes 32.
          engine.touchMove(0, from.lerp(to, static_cast<float>(i) / frames));
          step(1);
        }
        engine.touchUp(0, to);
        step(1);
        break;
      }
      case K::Key:
        engine.key(c.key);
        step(1);
        break;
      case K::Background:
        engine.background();
        break;
      case K::Foreground:
        engine.foreground();
        break;
      case K::Screenshot:
        // Skipped without failing, so a script with screenshots can also run in the null mode.
        if (engine.options().backend == Backend::Null) {
          log::info("script: line %d: screenshots need the offscreen or window mode; %s not written",
                    c.line, c.file.c_str());
        } else {
          Image shot = engine.screenshot();
          if (shot.empty() || !shot.savePng(c.file)) {
            log::error("script: line %d: the screenshot %s could not be written", c.line, c.file.c_str());
            // Ends the run here; the remaining commands are not played.
            return 4;
          }
          log::info("script: screenshot %dx%d written to %s", shot.width, shot.height, c.file.c_str());
        }
        break;
      case K::Quit:
        engine.background();  // as a phone does before its process is killed
        engine.shutdown();
        // Returns at once because the engine is now shut down and may not be stepped; commands
        // after quit are ignored.
        return 0;
    }
  }
  return 0;
}

}  // namespace engine
