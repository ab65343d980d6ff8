// The curtain skeleton as the content pipeline ships it: committed under Resources/, or
// generated into the build folder's content.
#include <gtest/gtest.h>

#include <unistd.h>

#include <climits>
#include <string>
#include <vector>

#include "Static/Spine.h"
#include "engine/platform/Files.h"
#include "engine/scene/Layer.h"
#include "framework/LoadingScreen.h"
#include "tests/Static/SkeletonTestKit.h"

namespace {

// <build>/content, found from this executable at <build>/tests/.
std::string buildContentDir() {
  // readlink does not end its result with a zero byte, so the string is built from the returned
  // length n instead of by scanning for a terminator.
  char exe[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  std::string path(exe, static_cast<size_t>(n));
  // Each round cuts the last path component: /b/tests/run becomes /b/tests, then /b, to which the
  // content folder is added.
  for (int up = 0; up < 2; ++up) path = path.substr(0, path.find_last_of('/'));
  return path + "/content/";
}

// Gives the content roots whose curtain file can be read, Resources first. Both may qualify, and
// the test below then checks each copy, so a stale one cannot hide behind the other.
std::vector<std::string> rootsWithCurtain() {
  std::vector<std::string> roots;
  for (const std::string& root : {std::string(PW_RESOURCES_DIR) + "/", buildContentDir()})
    if (access((root + "spine/loading.json").c_str(), R_OK) == 0) roots.push_back(root);
  return roots;
}

TEST(ShippedCurtain, HasBothAnimationsAndCoversTheScreenWhenClosed) {
  std::vector<std::string> roots = rootsWithCurtain();
  if (roots.empty()) GTEST_SKIP() << "no spine/loading.json in Resources/ or the build folder's content yet";
  for (const std::string& root : roots) {
    SCOPED_TRACE(root);
    skeleton_kit::CleanCache clean;
    engine::HarnessOptions o;
    o.contentRoot = root;
    engine::Harness h(o);
    engine::Node* layer = engine::Layer::create();
    h.show(layer);
    LoadingScreen curtain;
    ASSERT_TRUE(curtain.init(layer, 10000));
    skel::Spine* spine = curtain.curtain();
    // Both animations have to exist before the curtain is run: a null here ends the test instead
    // of being dereferenced on the next line.
    for (const char* name : {"show_1", "show_2"}) {
      const engine::Animation* a = spine->findAnimation(name);
      ASSERT_NE(a, nullptr) << name;
      EXPECT_GT(a->duration(), 0) << name << " must last for its completion to come";
    }
    bool closed = false;
    curtain.reset();
    curtain.close([&] { closed = true; });
    // The wait is bounded, so a completion that never comes fails the test instead of hanging it.
    // Only after it does the skeleton stand in its closed pose.
    ASSERT_TRUE(h.runUntil([&] { return closed; }, 600));
    // The bounds are in the skeleton's own space, so they go through the node's transform before
    // being held against the 1280 x 720 view. Covering means reaching or passing all four edges;
    // an exact fit is not asked for.
    engine::Rect local = spine->getSkeletonAnimation()->skeleton().bounds();
    engine::Rect world = spine->getSkeletonAnimation()->nodeToWorldTransform().applyRect(local);
    EXPECT_LE(world.minX(), 0);
    EXPECT_LE(world.minY(), 0);
    EXPECT_GE(world.maxX(), 1280);
    EXPECT_GE(world.maxY(), 720);
  }
}

}  // namespace
