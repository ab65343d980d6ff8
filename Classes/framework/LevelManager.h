#pragma once
// The packaged match-3 level list and the one current level built from it.
#include <map>
#include <mutex>
#include <string>

#include <rapidjson/document.h>

namespace pro {

// A playable level; built uninitialised by a factory, then init() with its number.
class ILevel {
 public:
  virtual ~ILevel() = default;
  // entry is the level's element of the list's "levels" array.
  virtual bool init(int number, const rapidjson::Value& entry) = 0;
  // Back to the start state for another try.
  virtual void reset() = 0;
  virtual int getIndex() const = 0;
};

class ILevelFactory {
 public:
  virtual ~ILevelFactory() = default;
  // A new, uninitialised level owned by the caller.
  virtual ILevel* createLevel() = 0;
};

class LevelManager {
 public:
  explicit LevelManager(const std::string& name);
  ~LevelManager();
  LevelManager(const LevelManager&) = delete;
  LevelManager& operator=(const LevelManager&) = delete;

  // Takes the factory (owned) and loads the list.
  void init(ILevelFactory* factory, const char* path);
  // Reads the list; a missing, empty or malformed file gives 0 levels. Returns whether a
  // usable list was read.
  bool load(const char* path);

  // The level of list entry i (number i + 1), owned by the caller; null out of range or
  // without a factory.
  ILevel* getLevel(int i);
  // Makes level n current; the same number again resets it in place.
  bool setCurrentLevel(int n);
  bool gotoNextLevel();

  const std::string& getName() const { return _name; }

  std::string _name;
  int _levelCount = 0;
  ILevel* _currentLevel = nullptr;
  rapidjson::Document _document;
  ILevelFactory* _levelFactory = nullptr;

 private:
  void deleteCurrentLevel();
};

// Managers by name (the game uses one, "normal").
class LevelManagerFactory {
 public:
  static LevelManager* get(const std::string& name);
  // Returns the manager already under the name (deleting the unused factory), or builds,
  // loads and registers a new one.
  static LevelManager* create(const std::string& name, ILevelFactory* factory, const char* path);
  // Deletes every manager and empties the registry.
  static void release();

 private:
  static std::map<std::string, LevelManager*> _map;
  // The splash loader thread creates; the main thread reads after it has finished.
  static std::mutex _mutex;
};

}  // namespace pro
