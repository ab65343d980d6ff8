/*
 * Works out the player's language from an override or the environment, and maps between language
 * codes and enum values through one table. The override sits behind a mutex, so it can be changed
 * while other threads ask.
 */
#include "engine/platform/Language.h"

#include <cctype>
#include <cstdlib>
#include <mutex>

namespace engine {
namespace {

std::mutex overrideMutex;
std::optional<Language> languageOverride;

// Other has no row here, which is why languageCode() falls through to the empty string for it.
const struct {
  const char* code;
  Language language;
} kCodes[] = {
    {"en", Language::English}, {"zh", Language::Chinese}, {"fr", Language::French},
    {"it", Language::Italian}, {"de", Language::German},  {"es", Language::Spanish},
    {"nl", Language::Dutch},   {"ru", Language::Russian}, {"ko", Language::Korean},
    {"ja", Language::Japanese},
};

}  // namespace

Language languageFromLocale(const std::string& locale) {
  std::string code;
  for (char c : locale) {
    if (c == '_' || c == '-' || c == '.' || c == '@') break;
    // The cast matters: tolower() is undefined for negative char values, which bytes above 127 can
    // be.
    code += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  if (code == "c" || code == "posix") return Language::English;
  for (const auto& entry : kCodes) {
    if (code == entry.code) return entry.language;
  }
  return Language::Other;
}

Language systemLanguage() {
  {
    std::lock_guard<std::mutex> lock(overrideMutex);
    if (languageOverride) return *languageOverride;
  }
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(name);
    // The first variable with a value decides, even when its language is not in the table and
    // gives Other.
    if (value && *value) return languageFromLocale(value);
  }
  return Language::English;
}

void setLanguageOverride(std::optional<Language> language) {
  std::lock_guard<std::mutex> lock(overrideMutex);
  languageOverride = language;
}

std::string languageCode(Language language) {
  for (const auto& entry : kCodes) {
    if (entry.language == language) return entry.code;
  }
  return "";
}

}  // namespace engine
