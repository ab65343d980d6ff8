#pragma once
// Where a test binary finds what the build made beside it.
#include <string>

namespace engine {

// The build's generated content (pictures, sounds, fonts): $PW_CONTENT_DIR when set, else
// "content/" in the build folder above the test binary's own folder. Ends with '/'; empty if
// the binary's path cannot be read.
std::string builtContentDir();

}  // namespace engine
