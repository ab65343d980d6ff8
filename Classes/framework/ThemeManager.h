#pragma once
// Stored theme index with change listeners. The game runs with no themes, so the index
// stays 0 and nothing registers.
#include <string>

#include "framework/List.h"

namespace pro {

class IThemed {
 public:
  virtual ~IThemed() = default;
  virtual void onThemeChanged() = 0;
};

class ThemeManager {
 public:
  static ThemeManager* getInstance();
  // Deletes the singleton (application shutdown, tests).
  static void destroyInstance();

  // Keeps the count and key ("cur_theme" when empty) and reads the stored index.
  void init(int count, const char* key);
  // Reads the stored index; 0 when it is outside 0 to count - 1.
  void readSettings();
  void saveSettings();

  // False when i is already current; otherwise stores it and tells every listener.
  bool changeTheme(int i);
  void onThemeChanged();

  void registerThemed(IThemed* themed);
  void unregisterThemed(IThemed* themed);

  int getThemeCount() const { return _themeCount; }
  int getCurrentTheme() const { return _currentTheme; }
  const std::string& getKey() const { return _key; }
  const List<IThemed*>& getListeners() const { return _listeners; }

  ~ThemeManager();

  static ThemeManager* _instance;

 private:
  ThemeManager() = default;
  ThemeManager(const ThemeManager&) = delete;
  ThemeManager& operator=(const ThemeManager&) = delete;

  int _themeCount = 0;
  int _currentTheme = 0;
  std::string _key;
  List<IThemed*> _listeners;
};

}  // namespace pro
