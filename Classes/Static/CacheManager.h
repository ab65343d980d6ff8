#pragma once
// Parsed skeletons by name, loaded once from "spine/<name>.json" and "spine/<name>.atlas" and
// kept for the life of the process: every skeleton node of a name shares one parse.
#include <map>
#include <string>
#include <utility>

#include "engine/base/Ref.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {
class SkeletonNode;
}

class CacheManager : public engine::Ref {
 public:
  using Entry = std::pair<engine::RefPtr<engine::SkeletonData>, engine::RefPtr<engine::SkeletonAtlas>>;

  static CacheManager* _instance;
  static std::map<std::string, Entry> _all_skeleton_data_cache;

  // Made on first use with the game's two path formats; never released during the run.
  static CacheManager* getInstance();

  CacheManager(std::string jsonFormat, std::string atlasFormat);
  ~CacheManager() override;

  // "" (logged) when the formatted path would not fit its 512-byte buffer.
  std::string getSpineJsonDataPath(const std::string& name) const;
  std::string getSpineAtlasDataPath(const std::string& name) const;

  // The cached data, loading it on a miss; null when the files cannot be read.
  engine::SkeletonData* getSpineAnimationDataBy(const std::string& name);
  // Loads the skeleton unless it is cached already.
  void addChache(const std::string& name);
  // Null at once when the name is cached already (the entry stays as it is), and null when
  // either file cannot be read: a failed load leaves no entry, so a later request retries.
  engine::SkeletonData* readSkeletonDataToCache(const std::string& name, const std::string& jsonPath,
                                               const std::string& atlasPath, float scale);

  engine::SkeletonData* getSkeletonDataFromCache(const std::string& name) const;
  engine::SkeletonAtlas* getAtlasFromCache(const std::string& name) const;
  bool isExistSkeletonDataInCache(const std::string& name) const;
  // A new skeleton node (autoreleased) sharing the cached data; null when not cached.
  engine::SkeletonNode* createFromCache(const std::string& name) const;

  // Nodes already made keep their own references, so dropping an entry never pulls data
  // from under a live skeleton.
  bool removeSkeletonData(const std::string& name);
  void removeAllSkeletonData();

 private:
  std::string format(const std::string& fmt, const std::string& name) const;

  std::string jsonFormat_;
  std::string atlasFormat_;
};
