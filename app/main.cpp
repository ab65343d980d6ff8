// The pellowick executable: the game on the desktop, or a scripted headless session.
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include <sys/stat.h>
#include <unistd.h>

#include "GameDriver.h"
#include "app/GameApplication.h"
#include "bridge/NuboBridge.h"
#include "host/DesktopHost.h"
#include "engine/app/Desktop.h"
#include "engine/app/Engine.h"
#include "engine/app/ScriptDriver.h"
#include "engine/base/Log.h"

namespace {

const char* kUsage =
    "usage: pellowick [--headless | --offscreen | --window] [--data-dir DIR] [--seed N]\n"
    "                 [--start-time UNIX_SECONDS] [--setting KEY=VALUE]...\n"
    "                 [--frames N | --seconds S] [--script FILE]\n"
    "  --headless     no window, fixed 1/60 s frames on a fake clock\n"
    "  --offscreen    like --headless, rendered with OpenGL ES offscreen (screenshots)\n"
    "  --window       a desktop window (the default)\n"
    "  --data-dir DIR the writable folder for settings and saves (default: the user's data folder)\n"
    "  --seed N       decides every random draw of the run (default: from the clock)\n"
    "  --start-time T where the fake clock starts, in Unix seconds (headless, offscreen)\n"
    "  --setting K=V  written to the settings store before the game starts; repeatable\n"
    "                 (true/false: a bool, a whole number: an int, else a string)\n"
    "  --frames N     stop after N frames; --seconds S: after S seconds of frames\n"
    "  --script FILE  play input from FILE, one command a line (see README)\n";

struct Args {
  engine::Backend backend = engine::Backend::Window;
  bool backendGiven = false;
  std::string dataDir, script;
  uint32_t seed = 0;
  long frames = -1;
  int64_t startTime = engine::EngineOptions().startUnixTime;
  std::vector<engine::SettingPreset> settings;
};

bool parseLong(const char* s, long min, long max, long* out) {
  if (!s || !*s) return false;
  errno = 0;
  char* end = nullptr;
  long v = std::strtol(s, &end, 10);
  if (errno || *end || v < min || v > max) return false;
  *out = v;
  return true;
}

bool parseSeconds(const char* s, long* frames) {
  if (!s || !*s) return false;
  char* end = nullptr;
  double v = std::strtod(s, &end);
  if (*end || !std::isfinite(v) || v < 0 || v > 86400) return false;
  *frames = std::lround(v * 60);
  return true;
}

// Returns 0 on success, or the exit status to stop with.
int parseArgs(int argc, char** argv, Args* a) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    const char* next = i + 1 < argc ? argv[i + 1] : nullptr;
    auto need = [&](const char* what) {
      if (!next) std::fprintf(stderr, "pellowick: %s needs %s\n", arg.c_str(), what);
      return next != nullptr;
    };
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return -1;
    } else if (arg == "--headless" || arg == "--offscreen" || arg == "--window") {
      if (a->backendGiven) {
        std::fprintf(stderr, "pellowick: choose one of --headless, --offscreen, --window\n");
        return 2;
      }
      a->backendGiven = true;
      a->backend = arg == "--headless"    ? engine::Backend::Null
                   : arg == "--offscreen" ? engine::Backend::Offscreen
                                          : engine::Backend::Window;
    } else if (arg == "--data-dir") {
      if (!need("a folder")) return 2;
      a->dataDir = next;
      ++i;
    } else if (arg == "--script") {
      if (!need("a file")) return 2;
      a->script = next;
      ++i;
    } else if (arg == "--seed") {
      long v;
      if (!need("a number") || !parseLong(next, 0, 4294967295L, &v)) {
        std::fprintf(stderr, "pellowick: --seed takes a whole number from 0 to 4294967295\n");
        return 2;
      }
      a->seed = static_cast<uint32_t>(v);
      ++i;
    } else if (arg == "--start-time") {
      // Up to the year 9999, so the calendar code never meets a year it cannot print.
      long v;
      if (!need("a number") || !parseLong(next, 0, 253402300799L, &v)) {
        std::fprintf(stderr, "pellowick: --start-time takes whole Unix seconds from 0 to 253402300799\n");
        return 2;
      }
      a->startTime = v;
      ++i;
    } else if (arg == "--setting") {
      if (!need("KEY=VALUE")) return 2;
      std::string why;
      std::optional<engine::SettingPreset> preset = engine::parseSettingPreset(next, &why);
      if (!preset) {
        std::fprintf(stderr, "pellowick: --setting %s: %s\n", next, why.c_str());
        return 2;
      }
      a->settings.push_back(std::move(*preset));
      ++i;
    } else if (arg == "--frames") {
      if (!need("a number") || !parseLong(next, 0, 100000000L, &a->frames)) {
        std::fprintf(stderr, "pellowick: --frames takes a whole number of frames\n");
        return 2;
      }
      ++i;
    } else if (arg == "--seconds") {
      if (!need("a number") || !parseSeconds(next, &a->frames)) {
        std::fprintf(stderr, "pellowick: --seconds takes a number of seconds (0 to 86400)\n");
        return 2;
      }
      ++i;
    } else {
      std::fprintf(stderr, "pellowick: unknown option %s\n%s", arg.c_str(), kUsage);
      return 2;
    }
  }
  return 0;
}

bool isDir(const std::string& p) {
  struct stat st;
  return stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// "Resources/" next to the executable, else the source tree's.
std::string contentRoot(const char* argv0) {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  std::string exe = n > 0 ? std::string(buf, static_cast<size_t>(n)) : std::string(argv0);
  std::string dir = exe.substr(0, exe.find_last_of('/') + 1);
  if (isDir(dir + "Resources")) return dir + "Resources/";
  return std::string(PW_RESOURCES_DIR) + "/";
}

// Command-line paths are relative to the working folder, not the content search paths.
std::string absolute(const std::string& path) {
  if (path.empty() || path[0] == '/') return path;
  char cwd[4096];
  if (!getcwd(cwd, sizeof cwd)) return path;
  return std::string(cwd) + "/" + path;
}

// The user's data folder, as the desktop conventions place it.
std::string defaultDataDir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && *xdg == '/') return std::string(xdg) + "/pellowick/";
  const char* home = std::getenv("HOME");
  if (home && *home == '/') return std::string(home) + "/.local/share/pellowick/";
  return "/tmp/pellowick/";
}

}  // namespace

int main(int argc, char** argv) {
  Args args;
  int status = parseArgs(argc, argv, &args);
  if (status == -1) return 0;
  if (status != 0) return status;

  // The host's side of rewarded videos, analytics and the rating page, as on a phone. The
  // game's teardown shuts it down, so each launch gets a new one. Off the window a video
  // lasts a second of the engine's clock, so a script that watches one repeats exactly.
  std::unique_ptr<DesktopHost> host;
  auto installHost = [&host, &args] {
    host = std::make_unique<DesktopHost>(std::chrono::milliseconds(1000),
                                         args.backend == engine::Backend::Window
                                             ? DesktopHost::VideoTime::Real
                                             : DesktopHost::VideoTime::Engine);
    NuboBridge::setHost(host.get());
  };

  engine::EngineOptions options;
  options.backend = args.backend;
  // The build's generated pictures, sounds and fonts first, then the committed content.
#ifdef PW_GENERATED_CONTENT_DIR
  if (isDir(PW_GENERATED_CONTENT_DIR)) {
    options.contentRoot = std::string(PW_GENERATED_CONTENT_DIR) + "/";
    options.moreContentRoots.push_back(contentRoot(argv[0]));
  } else {
    options.contentRoot = contentRoot(argv[0]);
  }
#else
  options.contentRoot = contentRoot(argv[0]);
#endif
  options.writablePath = args.dataDir.empty() ? defaultDataDir() : absolute(args.dataDir);
  options.seed = args.seed;
  options.startUnixTime = args.startTime;
  options.settings = args.settings;

  if (args.backend == engine::Backend::Window) {
    // Real time until the window closes; a script plays in the window at 1/60 s a frame.
    // The window as the phone's screen shows the game: 960 x 450.
    engine::EngineOptions window = options;
    window.frameSize = engine::Size(960, 450);
    window.windowTitle = "Pellowick";
    // The engine destroys the application in its shutdown order, as in the other modes.
    appNativeInit(nullptr);
    installHost();
    status = engine::runDesktop(takeNativeApplication(), window, absolute(args.script));
    if (status != engine::kDesktopNoWindow || args.backendGiven) return status;
    std::fprintf(stderr, "pellowick: no window could be opened; playing headless instead\n");
    args.backend = options.backend = engine::Backend::Null;
    if (args.frames < 0 && args.script.empty()) args.frames = 5 * 60;
  }

  engine::Engine eng(options);
  if (!eng.start()) {
    std::fprintf(stderr, "pellowick: the engine could not start\n");
    return 1;
  }
  // Created as the phone's native entry does; the engine destroys it in its shutdown order.
  appNativeInit(nullptr);
  installHost();
  if (!eng.launch(takeNativeApplication())) {
    std::fprintf(stderr, "pellowick: the game could not launch\n");
    return 1;
  }

  // The first frame shows the first scene before any input arrives, as on a screen.
  eng.step(engine::ScriptDriver::kFrame);
  driver::awaitSplashLoader();

  status = 0;
  if (!args.script.empty()) status = driver::playScript(eng, absolute(args.script));
  if (status == 0 && eng.isStarted()) {
    long frames = args.frames >= 0 ? args.frames : (args.script.empty() ? 60 : 0);
    for (long i = 0; i < frames; ++i) eng.step(engine::ScriptDriver::kFrame);
  }
  if (eng.isStarted()) {
    driver::reportDraws();
    // As a phone does before its process ends: the background step saves, then shutdown.
    eng.background();
    eng.shutdown();
  }
  return status;
}
