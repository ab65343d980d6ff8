#pragma once
// Shared by the offscreen GL tests: the context guard, small frames and golden images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "engine/render/Image.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"

namespace gltest {

inline bool inCi() {
  const char* ci = std::getenv("CI");
  return ci && std::strcmp(ci, "true") == 0;
}

// Skips without a context, except in CI, where a missing context is an install fault.
#define REQUIRE_GL()                                                                          \
  do {                                                                                        \
    if (!engine::Harness::backendAvailable(engine::Backend::Offscreen)) {                     \
      if (gltest::inCi()) FAIL() << "CI=true but no OpenGL ES context could be made (EGL)";   \
      GTEST_SKIP() << "no OpenGL ES context could be made (EGL); offscreen tests skipped";    \
    }                                                                                         \
  } while (0)

// An offscreen harness whose design resolution equals its frame, so one point is one pixel.
inline std::unique_ptr<engine::Harness> harness(engine::Size frame = {64, 64},
                                                engine::Backend backend = engine::Backend::Offscreen) {
  engine::HarnessOptions o;
  o.backend = backend;
  o.frameSize = frame;
  auto h = std::make_unique<engine::Harness>(o);
  engine::Director::instance().setDesignResolution(frame);
  return h;
}

inline int channelDiff(engine::Rgba a, engine::Rgba b) {
  int d = std::abs(a.r - b.r);
  d = std::max(d, std::abs(a.g - b.g));
  d = std::max(d, std::abs(a.b - b.b));
  return std::max(d, std::abs(a.a - b.a));
}

inline bool near(engine::Rgba a, engine::Rgba b, int tolerance = 2) { return channelDiff(a, b) <= tolerance; }

// Keeps a frame as PW_SHOT_DIR/<name>.png when that folder is given, to look at by eye.
inline void saveShot(const engine::Image& shot, const std::string& name) {
  const char* dir = std::getenv("PW_SHOT_DIR");
  if (dir && *dir) shot.savePng(std::string(dir) + "/" + name + ".png");
}

inline std::string goldenPath(const std::string& name) {
  return std::string(PW_SOURCE_DIR) + "/tests/engine/gl/golden/" + name + ".png";
}

// Compares with tests/engine/gl/golden/<name>.png at +-2 per channel. PW_UPDATE_GOLDENS=1
// writes the image as the new golden instead (run once, look at it, commit it).
inline ::testing::AssertionResult matchesGolden(const engine::Image& shot, const std::string& name) {
  std::string path = goldenPath(name);
  if (const char* up = std::getenv("PW_UPDATE_GOLDENS"); up && std::strcmp(up, "1") == 0) {
    if (!shot.savePng(path)) return ::testing::AssertionFailure() << "cannot write " << path;
    return ::testing::AssertionSuccess() << "golden written";
  }
  engine::Image golden = engine::Image::load(path);
  if (golden.empty()) return ::testing::AssertionFailure() << "no golden " << path << " (PW_UPDATE_GOLDENS=1 makes it)";
  if (golden.width != shot.width || golden.height != shot.height)
    return ::testing::AssertionFailure() << "size " << shot.width << "x" << shot.height << ", golden "
                                         << golden.width << "x" << golden.height;
  int bad = 0, worst = 0, firstX = -1, firstY = -1;
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x) {
      int d = channelDiff(shot.pixel(x, y), golden.pixel(x, y));
      if (d > 2) {
        if (bad++ == 0) firstX = x, firstY = y;
        worst = std::max(worst, d);
      }
    }
  if (bad == 0) return ::testing::AssertionSuccess();
  shot.savePng(std::string(::testing::TempDir()) + name + ".actual.png");
  return ::testing::AssertionFailure() << bad << " pixels differ from " << name << " by up to " << worst
                                       << ", first at (" << firstX << ", " << firstY << "); actual saved in "
                                       << ::testing::TempDir();
}

}  // namespace gltest
