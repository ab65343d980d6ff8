/*
 * Locates the generated content folder for a test binary from the environment or, failing that,
 * from the running executable's path.
 */
#include "engine/testing/BuildPaths.h"

#include <unistd.h>

#include <cstdlib>

namespace engine {

std::string builtContentDir() {
  if (const char* env = std::getenv("PW_CONTENT_DIR"); env && *env) return std::string(env) + "/";
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "";
  std::string exe(buf, static_cast<size_t>(n));
  std::string tests = exe.substr(0, exe.find_last_of('/'));
  // For /b/tests/t, tests is /b/tests and the result is /b/content/.
  return tests.substr(0, tests.find_last_of('/') + 1) + "content/";
}

}  // namespace engine
