#pragma once
// For readers that only take a path: the fuzz input written to one scratch file of this
// process, read back through the engine's Files as the game reads its content.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzzing {

// An absolute path holding exactly the input; empty when it could not be written.
inline std::string writeScratch(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char dir[] = "/tmp/pw-fuzz-XXXXXX";
    return mkdtemp(dir) ? std::string(dir) + "/input" : std::string();
  }();
  if (path.empty()) return path;
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return std::string();
  bool ok = size == 0 || std::fwrite(data, 1, size, f) == size;
  ok = std::fclose(f) == 0 && ok;
  return ok ? path : std::string();
}

}  // namespace fuzzing
