/*
 * Checks how locale strings become languages, which number and code each language has, and how the
 * system language is chosen from the environment. The first two tests are pure table checks. The
 * last changes environment variables and a process-wide override, so its fixture saves, clears and
 * restores them around the test.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>

#include "engine/platform/Language.h"

using engine::Language;

namespace {

// The part before the separator must be exactly two letters, in either case: "DE_at" is German,
// but "eng", "e" and "_DE" are Other. "C" and "POSIX" count as English, while an empty string does
// not.
TEST(Language, LocaleMapping) {
  struct Case {
    const char* locale;
    Language language;
  } cases[] = {
      {"en_US.UTF-8", Language::English}, {"en", Language::English},
      {"zh_CN.UTF-8", Language::Chinese}, {"zh_TW", Language::Chinese},
      {"zh-Hant-TW", Language::Chinese},  {"fr_FR", Language::French},
      {"it_IT.UTF-8", Language::Italian}, {"de_DE.UTF-8", Language::German},
      {"DE_at", Language::German},        {"es_ES@euro", Language::Spanish},
      {"nl_NL", Language::Dutch},         {"ru_RU.KOI8-R", Language::Russian},
      {"ko_KR.UTF-8", Language::Korean},  {"ja_JP.eucJP", Language::Japanese},
      {"ja", Language::Japanese},         {"C", Language::English},
      {"C.UTF-8", Language::English},     {"POSIX", Language::English},
      {"pt_BR.UTF-8", Language::Other},   {"", Language::Other},
      {"eng", Language::Other},           {"e", Language::Other},
      {"_DE", Language::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    EXPECT_EQ(engine::languageFromLocale(c.locale), c.language);
  }
}

// The numbers are pinned one by one, so reordering or inserting an enumerator fails here. Other
// stands apart at 100, with an empty code.
TEST(Language, CodesAndTheirFixedNumbers) {
  const std::map<Language, std::pair<int, std::string>> expected = {
      {Language::English, {0, "en"}}, {Language::Chinese, {1, "zh"}}, {Language::French, {2, "fr"}},
      {Language::Italian, {3, "it"}}, {Language::German, {4, "de"}},  {Language::Spanish, {5, "es"}},
      {Language::Dutch, {6, "nl"}},   {Language::Russian, {7, "ru"}}, {Language::Korean, {8, "ko"}},
      {Language::Japanese, {9, "ja"}}, {Language::Other, {100, ""}},
  };
  for (const auto& [language, numberAndCode] : expected) {
    SCOPED_TRACE(numberAndCode.second);
    EXPECT_EQ(static_cast<int>(language), numberAndCode.first);
    EXPECT_EQ(engine::languageCode(language), numberAndCode.second);
    if (language != Language::Other) {
      EXPECT_EQ(engine::languageFromLocale(engine::languageCode(language)), language);
    }
  }
}

// Sets or clears the three locale variables for one test and puts them back afterwards.
class LocaleEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : kNames) {
      const char* v = getenv(n);
      // An empty optional means the variable was unset, which differs from set to "". The text is
      // copied because changing the environment can invalidate getenv's pointer.
      saved_[n] = v ? std::optional<std::string>(v) : std::nullopt;
      unsetenv(n);
    }
    engine::setLanguageOverride(std::nullopt);
  }
  void TearDown() override {
    for (const auto& [n, v] : saved_) {
      if (v) setenv(n.c_str(), v->c_str(), 1);
      else unsetenv(n.c_str());
    }
    engine::setLanguageOverride(std::nullopt);
  }
  // Listed from highest to lowest precedence; the test below fills its values array in the same
  // order.
  static constexpr const char* kNames[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  std::map<std::string, std::optional<std::string>> saved_;
};

// "C" in LC_ALL is a real setting and hides the German LANG, whereas "" is skipped. With nothing
// set the result is English, but an unsupported language such as sv_SE gives Other.
TEST_F(LocaleEnv, SystemLanguageTakesTheFirstSetVariableAndTheOverrideWins) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    Language expected;
  } cases[] = {
      {nullptr, nullptr, nullptr, Language::English},
      {nullptr, nullptr, "de_DE.UTF-8", Language::German},
      {nullptr, "ja_JP.UTF-8", "de_DE.UTF-8", Language::Japanese},
      {"ko_KR", "ja_JP.UTF-8", "de_DE.UTF-8", Language::Korean},
      {"", "", "fr_FR", Language::French},  // empty counts as unset
      {"C", nullptr, "de_DE", Language::English},
      {nullptr, nullptr, "sv_SE", Language::Other},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-")
                                    << " " << (c.lang ? c.lang : "-"));
    const char* values[] = {c.lcAll, c.lcMessages, c.lang};
    for (int i = 0; i < 3; ++i) {
      // A null entry unsets the variable, while "" sets it to an empty value, so both situations
      // are covered.
      if (values[i]) setenv(kNames[i], values[i], 1);
      else unsetenv(kNames[i]);
    }
    EXPECT_EQ(engine::systemLanguage(), c.expected);
    engine::setLanguageOverride(Language::Chinese);
    EXPECT_EQ(engine::systemLanguage(), Language::Chinese);
    engine::setLanguageOverride(std::nullopt);
    // Clearing the override must bring back the answer from the environment, not the last
    // overridden one.
    EXPECT_EQ(engine::systemLanguage(), c.expected);
  }
}

}  // namespace
