#pragma once
// Plays a text script of input on an Engine at a fixed 1/60 s with the fake clock, for the
// game executable's headless runs. One command a line:
//   wait SECONDS | tap X Y | drag X1 Y1 X2 Y2 SECONDS | key back | background | foreground
//   screenshot FILE.png | quit
// Blank lines and lines starting with '#' are ignored; coordinates are design points.
#include <string>
#include <vector>

namespace engine {

class Application;
class Engine;
struct EngineOptions;
enum class KeyCode : int;

struct ScriptCommand {
  enum class Kind { Wait, Tap, Drag, Key, Background, Foreground, Screenshot, Quit };
  Kind kind = Kind::Wait;
  int line = 0;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  double seconds = 0;
  KeyCode key{};
  std::string file;
};

struct ScriptParseResult {
  bool ok = true;
  std::vector<ScriptCommand> commands;
  std::vector<std::string> errors;  // "line N: ..."
};

class ScriptDriver {
 public:
  static constexpr double kFrame = 1.0 / 60;

  static ScriptParseResult parse(const std::string& text);
  // Reads and parses the file; every error is logged. Returns the process status: 0 when the
  // script parsed and played, non-zero otherwise. Nothing plays when any line is bad.
  static int runFile(Engine& engine, const std::string& path);
  static int runText(Engine& engine, const std::string& text);
  // Plays parsed commands; `quit` runs the background step and shuts the engine down.
  static int play(Engine& engine, const std::vector<ScriptCommand>& commands);
  // The game executable's headless mode: start an engine, launch the application, play the
  // script file, shut down.
  static int runHeadless(Application& app, const EngineOptions& options, const std::string& scriptPath);
};

}  // namespace engine
