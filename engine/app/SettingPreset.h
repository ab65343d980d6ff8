#pragma once
// One "KEY=VALUE" a scripted run writes into the settings store before the game starts, so
// a player's profile ("past the tutorial", "500 diamonds") is one line of a test.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

struct SettingPreset {
  std::string key;
  std::variant<bool, int, std::string> value;
};

// "true"/"false" become a bool, a whole number that fits an int an int, anything else a
// string (the value may be empty). nullopt with the reason in *error when there is no '='
// or the key is empty.
std::optional<SettingPreset> parseSettingPreset(const std::string& text, std::string* error);
// Writes each one to Settings::instance(), in order (a later one of the same key wins).
void applySettingPresets(const std::vector<SettingPreset>& presets);

}  // namespace engine
