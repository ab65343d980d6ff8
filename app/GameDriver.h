#pragma once
// The game executable's scripted runs: plays a script command by command on a started
// engine and logs each milestone of the game's start as it is reached, so a CI run can tell
// how far a session got.
#include <string>

namespace engine {
class Engine;
}

namespace driver {

// Reads and plays the script; the process status (0: parsed and played). Nothing plays when
// a line is bad; the bad lines are logged with their numbers.
int playScript(engine::Engine& engine, const std::string& path);
// Logs the milestones reached since the last call: the splash, the start screen, the merge
// scene.
void reportMilestones();
// Fake-clock runs: holds the main thread until the splash's loader thread is done, so how
// fast that thread runs never changes which frame sees it finish (and whether the bar
// jumps). Returns at once when no splash is loading.
void awaitSplashLoader();
// Logs the next draw of the engine's and the game's generators: two runs that drew the same
// log the same line. At the end of a run, and before a script's quit.
void reportDraws();

}  // namespace driver
