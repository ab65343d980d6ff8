#include "match/pieces/SpawnManager.h"

#include "engine/base/Log.h"
#include "engine/base/Thread.h"

SpawnManager* SpawnManager::_instance = nullptr;

SpawnManager* SpawnManager::getInstance() {
  if (!_instance) _instance = new SpawnManager();
  return _instance;
}

SpawnManager::~SpawnManager() {
  if (_instance == this) _instance = nullptr;
}

void SpawnManager::preloadResources() {
  if (!engine::isMainThread()) {
    engine::log::error("SpawnManager::preloadResources: called off the main thread; refused");
    return;
  }
  ++_preloadRuns;
}
