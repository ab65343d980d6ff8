/*
 * Turns one KEY=VALUE text into a typed value and writes such values to the settings store. The
 * type found while parsing is kept in the variant and later picks the setter.
 */
#include "engine/app/SettingPreset.h"

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "engine/platform/Settings.h"

namespace engine {
namespace {

std::optional<int> wholeNumber(const std::string& s) {
  size_t digits = s[0] == '-' ? 1 : 0;
  // Refuses a lone "-", which has no digits.
  if (digits == s.size()) return std::nullopt;
  for (size_t i = digits; i < s.size(); ++i)
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  errno = 0;
  long long v = std::strtoll(s.c_str(), nullptr, 10);
  // errno covers numbers too long even for a long long; the range test covers the rest, so
  // "3000000000" is refused here and ends up as a string.
  if (errno || v < INT_MIN || v > INT_MAX) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

std::optional<SettingPreset> parseSettingPreset(const std::string& text, std::string* error) {
  // The first '=' divides the text, so "a=b=c" gives the key "a" and the value "b=c".
  size_t eq = text.find('=');
  auto fail = [error](const char* why) {
    if (error) *error = why;
    return std::nullopt;
  };
  if (eq == std::string::npos) return fail("KEY=VALUE has no '='");
  if (eq == 0) return fail("KEY=VALUE has an empty key");
  SettingPreset p;
  p.key = text.substr(0, eq);
  std::string value = text.substr(eq + 1);
  // Only these exact spellings are a bool; "True" stays a string.
  if (value == "true" || value == "false") {
    p.value = value == "true";
  } else if (std::optional<int> n = value.empty() ? std::nullopt : wholeNumber(value)) {
    p.value = *n;
  } else {
    p.value = value;
  }
  return p;
}

// Does not flush; that is left to the caller.
void applySettingPresets(const std::vector<SettingPreset>& presets) {
  Settings& s = Settings::instance();
  for (const SettingPreset& p : presets) {
    if (const bool* b = std::get_if<bool>(&p.value)) s.setBool(p.key, *b);
    else if (const int* i = std::get_if<int>(&p.value)) s.setInt(p.key, *i);
    else s.setString(p.key, std::get<std::string>(p.value));
  }
}

}  // namespace engine
