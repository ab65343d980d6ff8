#pragma once
// Shared by the skeleton wrapper tests: the fixture content root and a clean skeleton cache.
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

}  // namespace skeleton_kit
