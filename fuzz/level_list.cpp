// The match-3 level list ("level/levels.txt") on arbitrary bytes, read from a file as the
// game reads it, then walked as the game walks it: levels by index, current and next.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzInput.h"
#include "app/SplashScene.h"
#include "engine/base/Log.h"
#include "framework/LevelManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string path = fuzzing::writeScratch(data, size);
  if (path.empty()) return 0;
  // No content search path: each level file is missing, so only the list's own reading runs.
  pro::LevelManager levels("fuzz");
  levels.init(new LevelFactory(), path.c_str());
  for (int i : {-1, 0, 1, levels._levelCount - 1, levels._levelCount}) delete levels.getLevel(i);
  levels.setCurrentLevel(1);
  levels.gotoNextLevel();
  levels.setCurrentLevel(levels._levelCount);
  levels.gotoNextLevel();
  engine::log::resetOnce();
  return 0;
}
