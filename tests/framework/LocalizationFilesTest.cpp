// The seven shipped language files: same keys everywhere, a text for every key.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "engine/platform/Settings.h"
#include "engine/testing/Harness.h"
#include "framework/Localization.h"

namespace {

// Sums up the format marks of a text in a form that can be compared: "Level %d" gives "1 %d, 1 %",
// while "100%" gives "0 %d, 1 %". Unequal numbers reveal a percent sign that is not part of a %d.
std::string countLabel(const std::string& value) {
  size_t n = 0;
  for (size_t p = value.find("%d"); p != std::string::npos; p = value.find("%d", p + 2)) ++n;
  return std::to_string(n) + " %d, " +
         std::to_string(std::count(value.begin(), value.end(), '%')) + " %";
}

// Loads every language file once for each test. The harness is initialised first because its
// options set the folder in which the loader finds the files.
class LocalizationFiles : public ::testing::Test {
 protected:
  LocalizationFiles() : harness_(options()) {
    for (int i = 0; i < pro::gLanguageCount; ++i) {
      pro::XmlLocalFileLoader loader;
      // Only records the result. Each test decides what a failed load means, since gtest's ASSERT
      // macros cannot be used in a constructor.
      loaded_[i] = loader.load(pro::gszLanguageFiles[i], maps_[i]);
    }
  }
  static engine::HarnessOptions options() {
    engine::HarnessOptions o;
    o.contentRoot = PW_RESOURCES_DIR;
    return o;
  }
  engine::Harness harness_;
  pro::TextMap maps_[pro::gLanguageCount];
  bool loaded_[pro::gLanguageCount] = {};
};

}  // namespace

TEST_F(LocalizationFiles, AllSevenHoldTheSameKeysWithText) {
  // File 0 is the yardstick for all the others, so comparing makes no sense without it. The
  // minimum size keeps a nearly empty yardstick from passing.
  ASSERT_TRUE(loaded_[0]) << pro::gszLanguageFiles[0];
  EXPECT_GT(maps_[0].size(), 400u);
  std::set<std::string> english;
  // The keys are copied before the loop because maps_[0][...] below adds an entry for any key
  // English lacks. Compared with the map itself, such a key would no longer stand out as extra.
  for (auto& kv : maps_[0]) english.insert(kv.first);

  for (int i = 0; i < pro::gLanguageCount; ++i) {
    SCOPED_TRACE(pro::gszLanguageFiles[i]);
    ASSERT_TRUE(loaded_[i]);
    std::set<std::string> keys;
    for (auto& kv : maps_[i]) {
      keys.insert(kv.first);
      EXPECT_FALSE(kv.second.empty()) << "no text for \"" << kv.first << "\"";
      // Formats get exactly one %d; nothing else may carry a % the code would format.
      EXPECT_EQ(countLabel(kv.second), countLabel(maps_[0][kv.first])) << kv.first;
    }
    // The two loops look in both directions: the first finds keys this language lacks, the second
    // keys that only it has.
    for (auto& k : english)
      EXPECT_TRUE(keys.count(k)) << "missing \"" << k << "\"";
    for (auto& k : keys)
      EXPECT_TRUE(english.count(k)) << "not in en.xml: \"" << k << "\"";
  }
}

TEST_F(LocalizationFiles, KeysTheCodeFormatsOrSpellsOddly) {
  // printf formats: one %d each, in every language.
  for (const char* key : {"Level", "Streak:", "%d Continue!", "%d Buy", "Magic Island Des"}) {
    for (int i = 0; i < pro::gLanguageCount; ++i) {
      SCOPED_TRACE(std::string(key) + " in " + pro::gszLanguageFiles[i]);
      // Has to come before the next line, where operator[] would create a missing key with an
      // empty text.
      ASSERT_EQ(maps_[i].count(key), 1u);
      EXPECT_EQ(countLabel(maps_[i][key]), "1 %d, 1 %");
    }
  }
  // Keys compared byte for byte: blanks, line feeds and misspellings as the code has them.
  const pro::TextMap& en = maps_[0];
  for (const char* key : {" The pickax can remove a block.", "Reset after ",
                          "An alpaca needs help. Let's  open the cage.",
                          "If you quit now, you will\nlose your winning streaks.",
                          "The Rainbow Bomb will remove\n all the blocks of the color\n you chosen "
                          "from the field.",
                          "Make new bulidings", "Sliver Box", "Grass11"}) {
    EXPECT_EQ(en.count(key), 1u) << "\"" << key << "\"";
  }
  EXPECT_EQ(en.at("Level"), "Level %d");
  EXPECT_EQ(en.at("AdsIsNotReady"), "Video is not ready yet");
  EXPECT_EQ(en.at("Play"), "Play");
  // Map 4 is Chinese and map 2 German, following the order of the file table. The blank at the end
  // of the German text is part of it.
  EXPECT_EQ(maps_[4].at("Play"), "开始");
  EXPECT_EQ(maps_[2].at("Reset after "), "Zurückgesetzt in ");
}

TEST_F(LocalizationFiles, EnglishIsTheKeyAndTheOthersAreTranslated) {
  // The only English texts that differ from their key: id-like keys and the formats.
  std::set<std::string> ownText = {"AdsIsNotReady", "NewTask", "Grass11", "Butterfly_house",
                                   "Unicorn_house", "Unicorn_res", "MagicBall", "chinese",
                                   "language", "OpenGame", "MakeAnyMerges", "MergeFiveObjects",
                                   "UseMagicStick", "CollectFoods", "CompleteOrder",
                                   "OpenChests", "CollectGolds", "BuyEnergy", "WatchAds",
                                   "SpendDiamond", "Level", "Streak:", "Magic Island Des"};
  // Adds the numbered keys, witch_dialog_1 to witch_dialog_18 and AnimalDes_1 to AnimalDes_11.
  for (int i = 1; i <= 18; ++i) ownText.insert("witch_dialog_" + std::to_string(i));
  for (int i = 1; i <= 11; ++i) ownText.insert("AnimalDes_" + std::to_string(i));
  const pro::TextMap& en = maps_[0];
  // Keys in the set must have a text of their own, and the next loop requires all other keys to be
  // their own English text. A new id-like key therefore has to be added to the set.
  for (const std::string& key : ownText) {
    ASSERT_EQ(en.count(key), 1u) << key;
    EXPECT_NE(en.at(key), key) << "id-like key shown as it stands: " << key;
  }
  for (const auto& kv : en)
    EXPECT_TRUE(ownText.count(kv.first) || kv.second == kv.first)
        << "English text differs from its key: " << kv.first;

  // A copied English file would pass the key checks: nearly every text must differ.
  for (int i = 1; i < pro::gLanguageCount; ++i) {
    SCOPED_TRACE(pro::gszLanguageFiles[i]);
    size_t same = 0;
    // Each comparison adds 0 or 1. at() throws for a key that English lacks instead of adding it.
    for (const auto& kv : maps_[i]) same += kv.second == en.at(kv.first);
    // Fewer than one text in twenty may equal the English one: with 400 texts, 19 pass and 20
    // fail.
    EXPECT_LT(same * 20, maps_[i].size()) << same << " texts are the English ones";
  }
}

TEST_F(LocalizationFiles, TheGameStartsInEachLanguage) {
  // Through the singleton as the application sets it up: every file loads in full.
  for (int i = 0; i < pro::gLanguageCount; ++i) {
    SCOPED_TRACE(pro::gszLanguageFiles[i]);
    pro::Localization* l = pro::Localization::getInstance();
    // Must be stored before init, which reads it to choose the language.
    engine::Settings::instance().setInt("cur_lang_index", i);
    l->init(pro::gLanguageCount, pro::gLanguageTypes, pro::gszLanguageFiles,
            new pro::XmlLocalFileLoader, "cur_lang_index");
    // Compared before getString is called, because looking up a missing key adds it to the texts
    // and would change the size.
    EXPECT_EQ(l->getTexts().size(), maps_[0].size());
    EXPECT_EQ(l->getString("Shop"), maps_[i].at("Shop"));
    // Each round needs a new instance, so that nothing loaded for the previous language remains.
    pro::Localization::destroyInstance();
  }
}
