#pragma once
// How the engine runs: which backend, frame size, content and writable folders, seed.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Math.h"

namespace engine {

enum class Backend { Null, Offscreen, Window };

struct EngineOptions {
  Backend backend = Backend::Null;
  Size frameSize{1280, 720};
  std::string contentRoot;   // first search path; empty: none
  std::vector<std::string> moreContentRoots;  // searched after contentRoot, in order
  std::string writablePath;  // empty: the platform default
  uint32_t seed = 0;         // 0: from the clock
  std::string windowTitle = "pellowick";  // window mode only
  // Null and offscreen modes run on a fake clock starting here.
  int64_t startUnixTime = 1700000000;
};

const char* backendName(Backend backend);

}  // namespace engine
