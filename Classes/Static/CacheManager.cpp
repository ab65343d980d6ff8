/*
 * Keeps parsed skeletons and their atlases in one static map keyed by name. A request looks in the
 * map first; on a miss the two path formats turn the name into file paths, the atlas is loaded,
 * the skeleton is loaded against it, and the pair is stored. Lookups, node creation and removal
 * then work on that map alone. Raw pointers handed out are borrowed from the map's entry, so a
 * caller that keeps one past a removal needs its own reference.
 */
#include "Static/CacheManager.h"

#include "engine/base/Log.h"
#include "engine/skeleton/SkeletonNode.h"

using engine::RefPtr;
using engine::SkeletonAtlas;
using engine::SkeletonData;

CacheManager* CacheManager::_instance = nullptr;
std::map<std::string, CacheManager::Entry> CacheManager::_all_skeleton_data_cache;

namespace {
// A path must be shorter than this: 511 bytes pass, 512 are refused.
constexpr size_t kPathBufferSize = 512;
}

CacheManager* CacheManager::getInstance() {
  if (!_instance) _instance = new CacheManager("spine/%s.json", "spine/%s.atlas");
  return _instance;
}

CacheManager::CacheManager(std::string jsonFormat, std::string atlasFormat)
    : jsonFormat_(std::move(jsonFormat)), atlasFormat_(std::move(atlasFormat)) {}

// The map is static, so destroying any instance empties it for all. Only the shared instance also
// resets the pointer, so that the next getInstance makes a new one.
CacheManager::~CacheManager() {
  removeAllSkeletonData();
  if (_instance == this) _instance = nullptr;
}

// The format's "%s" takes the name; no printf, so a name with '%' in it stays harmless.
std::string CacheManager::format(const std::string& fmt, const std::string& name) const {
  std::string path = fmt;
  size_t at = path.find("%s");
  // Only the first "%s" is filled: "spine/%s.json" with "hero" gives "spine/hero.json".
  if (at != std::string::npos) path.replace(at, 2, name);
  if (path.size() >= kPathBufferSize) {
    engine::log::error("CacheManager: skeleton name too long (%zu bytes)", name.size());
    return "";
  }
  return path;
}

std::string CacheManager::getSpineJsonDataPath(const std::string& name) const {
  return format(jsonFormat_, name);
}

std::string CacheManager::getSpineAtlasDataPath(const std::string& name) const {
  return format(atlasFormat_, name);
}

SkeletonData* CacheManager::getSpineAnimationDataBy(const std::string& name) {
  if (SkeletonData* d = getSkeletonDataFromCache(name)) return d;
  return readSkeletonDataToCache(name, getSpineJsonDataPath(name), getSpineAtlasDataPath(name), 1.0f);
}

void CacheManager::addChache(const std::string& name) {
  if (!isExistSkeletonDataInCache(name)) getSpineAnimationDataBy(name);
}

SkeletonData* CacheManager::readSkeletonDataToCache(const std::string& name, const std::string& jsonPath,
                                                    const std::string& atlasPath, float scale) {
  if (isExistSkeletonDataInCache(name)) return nullptr;
  // An empty path is what format returns for a name that is too long; the error is logged there.
  if (jsonPath.empty() || atlasPath.empty()) return nullptr;
  RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::load(atlasPath);
  if (!atlas) {
    engine::log::error("CacheManager: no atlas for skeleton '%s' (%s)", name.c_str(), atlasPath.c_str());
    return nullptr;
  }
  RefPtr<SkeletonData> data = SkeletonData::load(jsonPath, atlas.get(), scale);
  if (!data) {
    engine::log::error("CacheManager: no skeleton '%s' (%s)", name.c_str(), jsonPath.c_str());
    return nullptr;
  }
  // Stored only after both loads succeed. The map's references outlive the local ones, which keeps
  // the returned raw pointer valid.
  _all_skeleton_data_cache[name] = Entry(data, atlas);
  return data.get();
}

SkeletonData* CacheManager::getSkeletonDataFromCache(const std::string& name) const {
  auto it = _all_skeleton_data_cache.find(name);
  return it == _all_skeleton_data_cache.end() ? nullptr : it->second.first.get();
}

SkeletonAtlas* CacheManager::getAtlasFromCache(const std::string& name) const {
  auto it = _all_skeleton_data_cache.find(name);
  return it == _all_skeleton_data_cache.end() ? nullptr : it->second.second.get();
}

bool CacheManager::isExistSkeletonDataInCache(const std::string& name) const {
  return _all_skeleton_data_cache.count(name) != 0;
}

engine::SkeletonNode* CacheManager::createFromCache(const std::string& name) const {
  auto it = _all_skeleton_data_cache.find(name);
  if (it == _all_skeleton_data_cache.end()) return nullptr;
  return engine::SkeletonNode::create(it->second.first.get(), it->second.second.get());
}

bool CacheManager::removeSkeletonData(const std::string& name) {
  return _all_skeleton_data_cache.erase(name) != 0;
}

void CacheManager::removeAllSkeletonData() { _all_skeleton_data_cache.clear(); }
