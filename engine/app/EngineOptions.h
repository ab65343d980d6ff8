#pragma once
// How the engine runs: which backend, frame size, content and writable folders, seed, start
// time and the settings a scripted run begins with.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/SettingPreset.h"
#include "engine/base/Math.h"

namespace engine {

enum class Backend { Null, Offscreen, Window };

struct EngineOptions {
  Backend backend = Backend::Null;
  Size frameSize{1280, 720};
  std::string contentRoot;   // first search path; empty: none
  std::vector<std::string> moreContentRoots;  // searched after contentRoot, in order
  std::string writablePath;  // empty: the platform default
  // 0: from the clock. Any other value also stands in for the clock wherever the game
  // reseeds a generator from it (random::runSeedOr()).
  uint32_t seed = 0;
  std::string windowTitle = "pellowick";  // window mode only
  // Null and offscreen modes run on a fake clock starting here.
  int64_t startUnixTime = 1700000000;
  // Written to the settings store as soon as it opens, then flushed, before any launch.
  std::vector<SettingPreset> settings;
};

const char* backendName(Backend backend);

}  // namespace engine
