/*
 * Keeps one theme index in step with the settings store and passes changes on to listeners. init
 * must come first, as it supplies the key and the count that reading and saving depend on. A
 * change is stored before listeners are told, so a handler already sees the new index.
 */
#include "framework/ThemeManager.h"

#include <vector>

#include "engine/platform/Settings.h"

namespace pro {

ThemeManager* ThemeManager::_instance = nullptr;

ThemeManager* ThemeManager::getInstance() {
  if (!_instance) _instance = new ThemeManager();
  return _instance;
}

// The destructor clears _instance, so a later getInstance builds a fresh manager that needs init
// again.
void ThemeManager::destroyInstance() { delete _instance; }

ThemeManager::~ThemeManager() {
  if (_instance == this) _instance = nullptr;
}

void ThemeManager::init(int count, const char* key) {
  _themeCount = count;
  _key = key && *key ? key : "cur_theme";
  readSettings();
}

void ThemeManager::readSettings() {
  int stored = engine::Settings::instance().getInt(_key, 0);
  // With 3 themes a stored 3 falls back to 0; with none, every value does.
  _currentTheme = stored >= 0 && stored < _themeCount ? stored : 0;
}

void ThemeManager::saveSettings() {
  auto& settings = engine::Settings::instance();
  settings.setInt(_key, _currentTheme);
  settings.flush();
}

bool ThemeManager::changeTheme(int i) {
  if (i == _currentTheme) return false;
  _currentTheme = i;
  saveSettings();
  onThemeChanged();
  return true;
}

void ThemeManager::onThemeChanged() {
  // A handler may unregister listeners; call only those still registered.
  std::vector<IThemed*> snapshot(_listeners.begin(), _listeners.end());
  for (IThemed* themed : snapshot)
    if (_listeners.contains(themed)) themed->onThemeChanged();
}

void ThemeManager::registerThemed(IThemed* themed) { _listeners.addUnique(themed); }

void ThemeManager::unregisterThemed(IThemed* themed) { _listeners.remove(themed); }

}  // namespace pro
