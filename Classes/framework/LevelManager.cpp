/*
 * Loads a JSON list of levels, builds single levels from it on demand through a supplied factory,
 * and keeps a registry of managers by name. load() fills the document and the count, getLevel()
 * turns one entry into a level, and setCurrentLevel() and gotoNextLevel() replace the one held as
 * current. Entries count from 0 and level numbers from 1, so level n is built from entry n - 1.
 * The registry map is touched only under its mutex.
 */
#include "framework/LevelManager.h"

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace pro {

std::map<std::string, LevelManager*> LevelManagerFactory::_map;
std::mutex LevelManagerFactory::_mutex;

LevelManager::LevelManager(const std::string& name) : _name(name) { _document.SetObject(); }

LevelManager::~LevelManager() {
  // The level goes first, while the factory that built it still exists.
  deleteCurrentLevel();
  delete _levelFactory;
  _levelFactory = nullptr;
}

void LevelManager::init(ILevelFactory* factory, const char* path) {
  // Passing the same factory again must not free it, since it is stored on the next line.
  if (_levelFactory != factory) delete _levelFactory;
  _levelFactory = factory;
  load(path);
}

bool LevelManager::load(const char* path) {
  // Zeroed before anything can fail, so after an early return getLevel() gives null for each
  // index.
  _levelCount = 0;
  _document.SetObject();
  if (!path || !*path) {
    engine::log::error("LevelManager '%s': no level list path", _name.c_str());
    return false;
  }
  std::optional<std::string> text = engine::Files::instance().read(path);
  if (!text || text->empty()) {
    engine::log::error("LevelManager '%s': level list \"%s\" missing or empty", _name.c_str(), path);
    return false;
  }
  rapidjson::Document doc;
  doc.Parse(text->data(), text->size());
  if (doc.HasParseError() || !doc.IsObject()) {
    engine::log::error("LevelManager '%s': level list \"%s\" is not a JSON object", _name.c_str(),
                       path);
    return false;
  }
  auto it = doc.FindMember("levels");
  if (it == doc.MemberEnd() || !it->value.IsArray()) {
    engine::log::error("LevelManager '%s': level list \"%s\" has no \"levels\" array",
                       _name.c_str(), path);
    return false;
  }
  // Swapped in only after the checks, so the count always matches a real "levels" array.
  _document.Swap(doc);
  _levelCount = static_cast<int>(_document["levels"].Size());
  return true;
}

ILevel* LevelManager::getLevel(int i) {
  if (i < 0 || i >= _levelCount || !_levelFactory) return nullptr;
  ILevel* level = _levelFactory->createLevel();
  if (!level) return nullptr;
  level->init(i + 1, _document["levels"][static_cast<rapidjson::SizeType>(i)]);
  return level;
}

void LevelManager::deleteCurrentLevel() {
  delete _currentLevel;
  _currentLevel = nullptr;
}

bool LevelManager::setCurrentLevel(int n) {
  if (_currentLevel && _currentLevel->getIndex() == n) {
    _currentLevel->reset();
    return true;
  }
  // The old level goes before the new one is built: each holds a whole level file.
  deleteCurrentLevel();
  _currentLevel = getLevel(n - 1);
  return _currentLevel != nullptr;
}

bool LevelManager::gotoNextLevel() {
  if (!_currentLevel) return false;
  // Read before the level is deleted. The number is also the next entry's index: after level 3,
  // entry 3 builds level 4. In a list of 3, 3 >= 3 returns false and level 3 stays current.
  int number = _currentLevel->getIndex();
  if (number >= _levelCount) return false;
  deleteCurrentLevel();
  _currentLevel = getLevel(number);
  return _currentLevel != nullptr;
}

LevelManager* LevelManagerFactory::get(const std::string& name) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _map.find(name);
  return it == _map.end() ? nullptr : it->second;
}

LevelManager* LevelManagerFactory::create(const std::string& name, ILevelFactory* factory,
                                          const char* path) {
  // Held through loading, so two threads asking for one name cannot both build it.
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _map.find(name);
  if (it != _map.end()) {
    // The caller handed the factory over; an unused one would leak.
    if (factory != it->second->_levelFactory) delete factory;
    return it->second;
  }
  auto* manager = new LevelManager(name);
  manager->init(factory, path);
  _map[name] = manager;
  return manager;
}

void LevelManagerFactory::release() {
  std::map<std::string, LevelManager*> managers;
  {
    std::lock_guard<std::mutex> lock(_mutex);
    // Managers are taken out under the lock but deleted after it is released, so their destructors
    // never run while the mutex is held.
    managers.swap(_map);
  }
  for (auto& entry : managers) delete entry.second;
}

}  // namespace pro
