#pragma once
// Analytics wrappers for the host's second analytics class; nothing in the game calls them.
// Each reaches a static method of the host class "GAHelper" through the bridge.
#include <cstdint>
#include <string>
#include <vector>

struct LevelAnalytics {
  int64_t timeMillis = 0;
  int remain = 0;  // moves left (level up) or targets left (end, quit)
  std::vector<int> startBooster;
  std::vector<int> levelBooster;
  std::vector<int> generateElems;
  std::vector<int> activeElems;
};

class FirebaseAnalyticsHelper {
 public:
  static void logEvent(const std::string& name, const std::string& key, const std::string& value);
  static void logLevelStart(int level);
  static void logLevelUp(const LevelAnalytics& data);
  static void logLevelEnd(const LevelAnalytics& data);
  static void logLevelQuit(const LevelAnalytics& data);
  static void setCurrentScene(const std::string& name);
  static void setCurrentDialog(const std::string& name);
  static void clickButton(const std::string& name);
  static void spendCoin(const std::string& item, int amount, const std::string& place);
  static void earnCoin(const std::string& item, int amount, const std::string& place);

  // The JSON text of a level record; remainKey is "remainMove" or "remainTargets".
  static std::string levelJson(const LevelAnalytics& data, const char* remainKey);

 private:
  static void logLevelEndAndQuit(const char* method, const LevelAnalytics& data);
};
