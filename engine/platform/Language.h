#pragma once
// The player's language. The numbers are fixed: the game stores them and picks its CJK
// font by them (1, 8 and 9).
#include <optional>
#include <string>

namespace engine {

enum class Language {
  English = 0,
  Chinese = 1,
  French = 2,
  Italian = 3,
  German = 4,
  Spanish = 5,
  Dutch = 6,
  Russian = 7,
  Korean = 8,
  Japanese = 9,
  Other = 100
};

// The override when one is set, else the locale of LC_ALL, LC_MESSAGES or LANG (the first
// that is set and not empty). The C locale ("C", "POSIX", "C.UTF-8") and no locale at all
// give English: that locale's messages are English. A language we have no value for gives
// Other. Any thread.
Language systemLanguage();
// The harness pins the language with this; nullopt goes back to the environment.
void setLanguageOverride(std::optional<Language> language);
// Maps a locale or language tag ("de_DE.UTF-8", "pt-BR", "zh_Hant_TW", "ja") by its
// language code, ignoring case; "" gives Other.
Language languageFromLocale(const std::string& locale);
// "en", "zh", "fr", "it", "de", "es", "nl", "ru", "ko", "ja"; "" for Other.
std::string languageCode(Language language);

}  // namespace engine
