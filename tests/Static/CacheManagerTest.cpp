/*
 * Tests the skeleton cache against a temporary content root whose files are written and deleted
 * between calls, which tells a cached answer from a new parse. The fixture empties the
 * process-wide cache around each test and points the engine at the temporary directory. The tests
 * follow an entry through loading, sharing, failing, removal and use by nodes that outlive it.
 */
#include "Static/CacheManager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/stat.h>

#include "Static/Spine.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"
#include "tests/Static/SkeletonTestKit.h"

using engine::RefPtr;
using engine::SkeletonData;

namespace {

// A missing fixture file yields an empty string and no error here; the failure shows later, when
// the written skeleton does not load.
std::string readFixture(const std::string& file) {
  std::ifstream in(skeleton_kit::fixtureRoot() + "spine/" + file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A content root whose skeleton files can be added and deleted while the test runs.
class CacheManagerTest : public ::testing::Test {
 protected:
  CacheManagerTest() : h_(options()) {}

  engine::HarnessOptions options() {
    mkdir((dir_.path() + "spine").c_str(), 0755);
    engine::HarnessOptions o;
    o.contentRoot = dir_.path();
    return o;
  }
  // The content is the hero fixture whatever the name. Both streams are temporaries that close at
  // the end of their statement, so the files are complete on return.
  void writeSkeleton(const std::string& name) {
    std::ofstream(dir_.path() + "spine/" + name + ".json") << readFixture("hero.json");
    std::ofstream(dir_.path() + "spine/" + name + ".atlas") << readFixture("hero.atlas");
  }
  void deleteSkeleton(const std::string& name) {
    std::remove((dir_.path() + "spine/" + name + ".json").c_str());
    std::remove((dir_.path() + "spine/" + name + ".atlas").c_str());
  }

  // The order of these members matters. options() uses dir_ while h_ is being built, so dir_ must
  // come first; on the way out the harness goes first, then the cache is emptied, then the
  // directory object goes.
  engine::TempDir dir_;
  skeleton_kit::CleanCache clean_;
  engine::Harness h_;
  CacheManager* cache_ = CacheManager::getInstance();
};

TEST_F(CacheManagerTest, ParsesEachSkeletonOnceAndSharesIt) {
  writeSkeleton("hero");
  SkeletonData* first = cache_->getSpineAnimationDataBy("hero");
  ASSERT_NE(first, nullptr);
  deleteSkeleton("hero");  // a second parse would now fail
  EXPECT_EQ(cache_->getSpineAnimationDataBy("hero"), first);
  // Adding a name that is already cached must keep the entry, although its files are gone by now.
  cache_->addChache("hero");
  EXPECT_EQ(cache_->getSkeletonDataFromCache("hero"), first);

  RefPtr<skel::Spine> a = skel::Spine::create("hero");
  RefPtr<skel::Spine> b = skel::Spine::create("hero");
  ASSERT_TRUE(a && b);
  EXPECT_EQ(a->getSkeletonAnimation()->data(), first);
  EXPECT_EQ(b->getSkeletonAnimation()->data(), first);
  EXPECT_EQ(a->getSkeletonAnimation()->atlas(), cache_->getAtlasFromCache("hero"));
}

TEST_F(CacheManagerTest, AFailedLoadLeavesNoEntryAndALaterRequestRetries) {
  // Neither file exists yet, so this is a complete miss; the atlas alone is tried further down.
  EXPECT_EQ(cache_->getSpineAnimationDataBy("hero"), nullptr);
  EXPECT_FALSE(cache_->isExistSkeletonDataInCache("hero"));
  EXPECT_EQ(cache_->getAtlasFromCache("hero"), nullptr);
  EXPECT_EQ(skel::Spine::create("hero"), nullptr);
  EXPECT_TRUE(h_.log().contains("hero"));

  // Only the atlas: still no entry.
  std::ofstream(dir_.path() + "spine/hero.atlas") << readFixture("hero.atlas");
  EXPECT_EQ(cache_->getSpineAnimationDataBy("hero"), nullptr);
  EXPECT_FALSE(cache_->isExistSkeletonDataInCache("hero"));

  // Nothing is cleared between the failures and this request, so a remembered failure would show
  // here.
  writeSkeleton("hero");
  EXPECT_NE(cache_->getSpineAnimationDataBy("hero"), nullptr);
  EXPECT_TRUE(cache_->isExistSkeletonDataInCache("hero"));
}

TEST_F(CacheManagerTest, ReadingACachedNameAgainChangesNothingAndRemovalReparses) {
  writeSkeleton("hero");
  // Held by reference beyond the removal. Otherwise the freed address could be reused, and the
  // comparison of pointers at the end would prove nothing.
  RefPtr<SkeletonData> first = cache_->getSpineAnimationDataBy("hero");
  ASSERT_TRUE(first);
  // Null here reports that nothing new was read; the entry itself stays, as the next line checks.
  EXPECT_EQ(cache_->readSkeletonDataToCache("hero", "spine/hero.json", "spine/hero.atlas", 1.0f), nullptr);
  EXPECT_EQ(cache_->getSkeletonDataFromCache("hero"), first.get());

  EXPECT_TRUE(cache_->removeSkeletonData("hero"));
  // The second removal finds no entry and says so.
  EXPECT_FALSE(cache_->removeSkeletonData("hero"));
  EXPECT_FALSE(cache_->isExistSkeletonDataInCache("hero"));
  SkeletonData* again = cache_->getSpineAnimationDataBy("hero");
  ASSERT_NE(again, nullptr);
  EXPECT_NE(again, first.get());  // first is still held here, so this is a new parse
}

TEST_F(CacheManagerTest, NodesFromTheCacheOutliveTheirEntry) {
  writeSkeleton("hero");
  // createFromCache does not load by itself, even with the files in place; addChache has to come
  // first.
  EXPECT_EQ(cache_->createFromCache("hero"), nullptr);
  cache_->addChache("hero");
  RefPtr<engine::SkeletonNode> node = cache_->createFromCache("hero");
  ASSERT_TRUE(node);
  cache_->removeAllSkeletonData();
  EXPECT_FALSE(cache_->isExistSkeletonDataInCache("hero"));
  // Still posable on the data it holds.
  EXPECT_TRUE(node->setAnimation(0, "idle", true));
  node->update(0.5f);
  // "idle" turns the arm 90 degrees in one second, so 0.5 s gives 0.5 * 90 = 45.
  EXPECT_NEAR(node->findBone("arm")->worldRotation(), 45, 0.01);
}

}  // namespace
