#pragma once
// Shared by the skeleton wrapper tests: the fixture content root and a clean skeleton cache.
#include <sys/stat.h>

#include <fstream>
#include <string>

#include "Static/CacheManager.h"
#include "engine/testing/Harness.h"

namespace skeleton_kit {

// Holds spine/hero (bones root and arm, slots body and hand) and spine/loading (the curtain).
inline std::string fixtureRoot() { return std::string(PW_SOURCE_DIR) + "/tests/Static/fixtures/"; }

inline engine::HarnessOptions fixtureOptions() {
  engine::HarnessOptions o;
  o.contentRoot = fixtureRoot();
  return o;
}

// The cache lives for the process; every test starts with it empty.
struct CleanCache {
  CleanCache() { CacheManager::getInstance()->removeAllSkeletonData(); }
  ~CleanCache() { CacheManager::getInstance()->removeAllSkeletonData(); }
};

// Writes "spine/<name>.json" and its atlas under root: one 64 x 64 slot "cover" on the root
// bone, with the given "animations" object, for content the fixtures do not hold.
inline void writeOneSlotSkeleton(const std::string& root, const std::string& name,
                                 const std::string& animations) {
  mkdir((root + "spine").c_str(), 0755);
  std::ofstream(root + "spine/" + name + ".json")
      << R"({ "bones": [ { "name": "root" } ],
  "slots": [ { "name": "cover", "bone": "root", "attachment": "cover" } ],
  "skins": [ { "name": "default", "attachments": {
      "cover": { "cover": { "type": "region", "width": 64, "height": 64 } } } } ],
  "animations": )" << animations << " }\n";
  std::ofstream(root + "spine/" + name + ".atlas")
      << name << ".png\nsize: 64, 64\nformat: RGBA8888\nfilter: Linear, Linear\nrepeat: none\ncover\n"
      << "  bounds: 0, 0, 64, 64\n";
}

}  // namespace skeleton_kit
