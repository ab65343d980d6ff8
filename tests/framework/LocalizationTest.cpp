/*
 * Tests the localization singleton from choosing a language at start-up to changing it, looking up
 * texts and picking a font, and tests the XML, JSON and plain text loaders on their own. A fixture
 * writes seven small language files that each name their own index, so a lookup shows which file
 * was loaded. The settings store is shared state: tests put an index there before init and read it
 * back after a change. The singleton outlives a test unless destroyed, which the fixture does in
 * its destructor.
 */
#include "framework/Localization.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

using engine::Language;
using pro::Localization;
using pro::TextMap;

namespace {

// The stream closes on return, so the file is complete when the caller loads it. Binary mode keeps
// the bytes as given.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// Keys and texts go in without escaping, so they must not contain characters special to XML, such
// as & or a double quote.
std::string dictionary(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Dictionaries>\n<Dictionary>\n";
  for (auto& p : pairs) xml += "<String Key=\"" + p.first + "\" Value=\"" + p.second + "\"/>\n";
  return xml + "</Dictionary>\n</Dictionaries>\n";
}

// Seven language files in a content folder, each naming its own language under "lang",
// initialised with the game's language codes.
class LocalizationFixture {
 public:
  // -100 stands for no stored index. It differs from the out-of-range values the tests store on
  // purpose, such as -5.
  explicit LocalizationFixture(Language device, int storedIndex = -100)
      : harness_(options(device)) {
    for (int i = 0; i < pro::gLanguageCount; ++i) {
      names_.push_back("lang" + std::to_string(i) + ".xml");
      // lang3.xml, for example, holds "3" under "lang" and "play3" under "Play".
      writeFile(content_.path() + names_.back(),
                dictionary({{"lang", std::to_string(i)}, {"Play", "play" + std::to_string(i)}}));
    }
    // Runs once the harness is up and before init, which is when the stored index is read.
    if (storedIndex != -100) engine::Settings::instance().setInt("cur_lang_index", storedIndex);
  }
  // The body runs before the members are destroyed, so the singleton goes while the harness and
  // the folder still exist.
  ~LocalizationFixture() { Localization::destroyInstance(); }

  Localization* init() {
    // This array of pointers is gone once the function returns, while the names stay with the
    // fixture. Later language changes work only if init has copied the table.
    std::vector<const char*> paths;
    for (auto& n : names_) paths.push_back(n.c_str());
    Localization* l = Localization::getInstance();
    l->init(pro::gLanguageCount, pro::gLanguageTypes, paths.data(), new pro::XmlLocalFileLoader,
            "");
    return l;
  }
  const std::string& content() const { return content_.path(); }
  engine::Harness& harness() { return harness_; }

 private:
  engine::HarnessOptions options(Language device) {
    engine::HarnessOptions o;
    o.language = device;
    o.contentRoot = content_.path();
    return o;
  }
  engine::TempDir content_;  // made before the harness, which searches it
  engine::Harness harness_;
  std::vector<std::string> names_;
};

// Reopening the store without flushing forgets unflushed writes: what survives was flushed.
int flushedInt(const std::string& key) {
  auto& s = engine::Settings::instance();
  // The path has to be taken before the reset so that the same file can be opened again. A key
  // that never reached the file reads as -1.
  std::string path = s.path();
  s.reset();
  s.open(path);
  return s.getInt(key, -1);
}

// Counts its notifications. onCall lets a test change the registrations in the middle of one.
struct Listener : pro::ILocalized {
  int calls = 0;
  std::function<void()> onCall;
  void onLanguageChanged() override {
    ++calls;
    if (onCall) onCall();
  }
};

}  // namespace

TEST(LocalizationStart, StoredIndexElseDeviceElseEnglish) {
  struct Case {
    const char* name;
    int stored;  // -100: nothing stored
    Language device;
    int index;
  };
  // A stored index counts only from 0 to 6. Otherwise the device language is looked up in the
  // table, and a language not found there, such as Russian, gives 0 for English.
  const Case cases[] = {
      {"nothing stored, Korean device", -100, Language::Korean, 5},
      {"nothing stored, Japanese device", -100, Language::Japanese, 1},
      {"nothing stored, Russian device", -100, Language::Russian, 0},
      {"nothing stored, unknown device language", -100, Language::Other, 0},
      {"stored French beats the device", 3, Language::Korean, 3},
      {"stored 0 is English, not unset", 0, Language::German, 0},
      {"stored 9 is out of range", 9, Language::German, 2},
      {"stored -5 is out of range", -5, Language::Spanish, 6},
      {"stored 7 is one past the end", 7, Language::Chinese, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case has its own fixture, whose destructor removes the singleton, so every init starts
    // afresh.
    LocalizationFixture f(c.device, c.stored);
    Localization* l = f.init();
    EXPECT_EQ(l->getCurrentIndex(), c.index);
    EXPECT_EQ(l->getCurrentLanguage(), pro::gLanguageTypes[c.index]);
    EXPECT_EQ(l->getString("lang"), std::to_string(c.index));  // that language's file is loaded
    // The start-up choice is not written back; only a change by the player is.
    EXPECT_EQ(engine::Settings::instance().getInt("cur_lang_index", -100), c.stored);
  }
}

TEST(LocalizationStart, CustomKeyAndTablesKept) {
  LocalizationFixture f(Language::English);
  engine::Settings::instance().setInt("my_lang", 2);
  const char* paths[] = {"lang0.xml", "lang2.xml"};
  const Language codes[] = {Language::English, Language::German};
  Localization* l = Localization::getInstance();
  l->init(2, codes, paths, new pro::XmlLocalFileLoader, "my_lang");
  // 2 is outside this two-language table: the device rule picks English.
  EXPECT_EQ(l->getCurrentIndex(), 0);
  EXPECT_EQ(l->getLanguageCount(), 2);
  // German is at 1 in this table and at 2 in the game's, so the lookup must use the table passed
  // to init.
  EXPECT_EQ(l->getSupportedLanguageIndex(Language::German), 1);
  EXPECT_EQ(l->getSupportedLanguageIndex(Language::Korean), -1);
  EXPECT_EQ(l->getSupportedLanguage(7), Language::English);  // out of range is safe
  // Position 1 here is lang2.xml, so the text reads "2" while the stored index is 1.
  EXPECT_TRUE(l->changeLanguage(1));
  EXPECT_EQ(l->getString("lang"), "2");
  EXPECT_EQ(flushedInt("my_lang"), 1);
}

TEST(LocalizationChange, StoresFlushesAndNotifiesEachListenerOnce) {
  LocalizationFixture f(Language::English);
  Localization* l = f.init();
  Listener a, b, c;
  l->registerLocalized(&a);
  l->registerLocalized(&b);
  // If a second entry were made, a change of language would call this listener twice.
  l->registerLocalized(&a);  // twice: still one entry
  l->registerLocalized(nullptr);
  l->registerLocalized(&c);
  l->unregisterLocalized(&c);
  EXPECT_EQ(l->getListenerCount(), 2);

  ASSERT_TRUE(l->changeLanguage(2));
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(b.calls, 1);
  EXPECT_EQ(c.calls, 0);
  EXPECT_EQ(l->getCurrentLanguage(), Language::German);
  EXPECT_EQ(l->getString("Play"), "play2");
  // Read back from the reopened file, so the change must have been flushed and not merely set.
  EXPECT_EQ(flushedInt("cur_lang_index"), 2);

  // Already current, out of range, or by a code that is current or not ours: no change.
  EXPECT_FALSE(l->changeLanguage(2));
  EXPECT_FALSE(l->changeLanguage(7));
  EXPECT_FALSE(l->changeLanguage(-1));
  // The overload taking a language turns it into an index first. German is current already, and
  // Russian has no index.
  EXPECT_FALSE(l->changeLanguage(Language::German));
  EXPECT_FALSE(l->changeLanguage(Language::Russian));
  // Refused changes must not notify anyone, so the count still stands at 1 after five of them.
  EXPECT_EQ(a.calls, 1);
  EXPECT_EQ(l->getCurrentIndex(), 2);

  EXPECT_TRUE(l->changeLanguage(Language::Korean));
  EXPECT_EQ(l->getCurrentIndex(), 5);
  EXPECT_EQ(a.calls, 2);
  EXPECT_EQ(flushedInt("cur_lang_index"), 5);
}

TEST(LocalizationChange, ListenerThatUnregistersOthersDuringTheCall) {
  LocalizationFixture f(Language::English);
  Localization* l = f.init();
  Listener first, second, third;
  // A screen that closes another one when the language changes.
  first.onCall = [&] {
    // The listener removes itself and the next one while the notification is still going through
    // the list.
    l->unregisterLocalized(&first);
    l->unregisterLocalized(&second);
  };
  l->registerLocalized(&first);
  l->registerLocalized(&second);
  l->registerLocalized(&third);
  ASSERT_TRUE(l->changeLanguage(1));
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 0);  // gone before its turn
  // The third must still be reached, although the two entries before it have left the list by
  // then.
  EXPECT_EQ(third.calls, 1);
  EXPECT_EQ(l->getListenerCount(), 1);
}

TEST(LocalizationText, MissingKeyIsEmptyAndRemembered) {
  LocalizationFixture f(Language::English);
  Localization* l = f.init();
  EXPECT_EQ(l->getString("Play"), "play0");
  EXPECT_EQ(l->getString("no such key"), "");
  // The failed lookup has stored the key with an empty text, so looking up a key can change the
  // map.
  EXPECT_EQ(l->getTexts().count("no such key"), 1u);
  EXPECT_EQ(l->getString("no such key"), "");
  // The cast selects the overload for C strings, where null gives an empty text.
  EXPECT_EQ(l->getString(static_cast<const char*>(nullptr)), "");
}

TEST(LocalizationText, BeforeInitEverythingIsEmptyAndEnglish) {
  engine::Harness h;
  Localization* l = Localization::getInstance();
  // -1 means that no language has been chosen yet, while the language itself already reads as
  // English.
  EXPECT_EQ(l->getCurrentIndex(), -1);
  EXPECT_EQ(l->getCurrentLanguage(), Language::English);
  EXPECT_EQ(l->getString("Play"), "");
  // Index 0 is refused as well, because without init there is no language table.
  EXPECT_FALSE(l->changeLanguage(0));
  Localization::destroyInstance();
  EXPECT_EQ(Localization::_instance, nullptr);
}

TEST(LocalizationXml, KeysKeepBlanksLineBreaksAndEntities) {
  TextMap map;
  // Two element names are used because only the Key and Value attributes count. Line breaks in
  // keys are written as character references, since an XML parser may turn raw ones in attributes
  // into blanks.
  const std::string xml =
      "<Dictionaries><Dictionary>"
      "<S Key=\" The pickax\" Value=\"  two  blanks  \"/>"
      "<Other Key=\"a&#10;b\" Value=\"x&amp;y &lt;z&gt; &quot;q&quot;\"/>"
      "<S Key=\"crlf&#13;&#10;\" Value=\"Reset after \"/>"
      "<S Key=\"dup\" Value=\"first\"/>"
      "<S Key=\"dup\" Value=\"second\"/>"
      "</Dictionary><Dictionary><S Key=\"ignored\" Value=\"second dictionary\"/></Dictionary>"
      "</Dictionaries>";
  ASSERT_TRUE(pro::XmlLocalFileLoader::parse(xml, "inline", map));
  EXPECT_EQ(map.at(" The pickax"), "  two  blanks  ");
  EXPECT_EQ(map.at("a\nb"), "x&y <z> \"q\"");
  EXPECT_EQ(map.at("crlf\r\n"), "Reset after ");
  EXPECT_EQ(map.at("dup"), "second");  // the later element wins
  EXPECT_EQ(map.count("ignored"), 0u);
  // The four are the pickax key, the one with a line feed, the one with CR LF, and "dup", whose
  // two elements share one entry.
  EXPECT_EQ(map.size(), 4u);
}

TEST(LocalizationXml, BrokenFilesAreRejectedWhole) {
  struct Case {
    const char* name;
    const char* text;  // null: no file at all
    const char* logged;
  };
  const Case cases[] = {
      {"missing file", nullptr, "missing"},
      {"empty file", "", "not valid XML"},
      {"not XML", "Key=Value", "not valid XML"},
      {"cut off", "<Dictionaries><Dictionary><S Key=\"a\" Value=\"b\"/>", "not valid XML"},
      {"no Dictionaries root", "<Texts><Dictionary><S Key=\"a\" Value=\"b\"/></Dictionary></Texts>",
       "no Dictionaries/Dictionary"},
      {"no Dictionary", "<Dictionaries><S Key=\"a\" Value=\"b\"/></Dictionaries>",
       "no Dictionaries/Dictionary"},
      {"entry without Value after good ones",
       "<Dictionaries><Dictionary><S Key=\"a\" Value=\"b\"/><S Key=\"c\"/></Dictionary>"
       "</Dictionaries>",
       "without Key or Value"},
      {"entry without Key",
       "<Dictionaries><Dictionary><S Value=\"b\"/><S Key=\"a\" Value=\"b\"/></Dictionary>"
       "</Dictionaries>",
       "without Key or Value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LocalizationFixture f(Language::English);
    // The fixture has already written a good lang3.xml, so each case replaces it or, for the
    // missing file, deletes it.
    if (c.text) writeFile(f.content() + "lang3.xml", c.text);
    else std::remove((f.content() + "lang3.xml").c_str());

    // The entry already in the map shows that a failed load leaves its target alone. One case has
    // a good entry before the bad one, so entries must not reach the map before the whole file has
    // been accepted.
    TextMap map{{"kept", "as it was"}};
    pro::XmlLocalFileLoader loader;
    EXPECT_FALSE(loader.load("lang3.xml", map));
    EXPECT_EQ(map.size(), 1u);
    EXPECT_TRUE(f.harness().log().contains("lang3.xml"));
    EXPECT_TRUE(f.harness().log().contains(c.logged));

    // Switching to that language leaves no text of the previous one behind.
    Localization* l = f.init();
    ASSERT_EQ(l->getString("Play"), "play0");
    // The change succeeds although the file cannot be loaded: the index moves to 3 and the texts
    // are empty.
    EXPECT_TRUE(l->changeLanguage(3));
    EXPECT_EQ(l->getString("Play"), "");
    EXPECT_EQ(l->getCurrentIndex(), 3);
    // The fixture's destructor calls this again, so it must accept that no instance exists.
    Localization::destroyInstance();
  }
}

TEST(LocalizationOtherLoaders, JsonObjectOfStrings) {
  TextMap map;
  // "Play" occurs twice and the later value wins, as with the XML loader.
  EXPECT_TRUE(pro::JsonLocalFileLoader::parse(R"({"Play":"Jouer","a\nb":"c","Play":"Rejouer"})",
                                              "inline", map));
  EXPECT_EQ(map.at("Play"), "Rejouer");
  EXPECT_EQ(map.at("a\nb"), "c");

  // An array instead of an object, a text cut short, a number after a good entry, and no text at
  // all. The third shows that one bad value rejects the whole object.
  for (const char* bad : {"[\"Play\"]", "{\"Play\":", "{\"ok\":\"x\",\"n\":5}", ""}) {
    SCOPED_TRACE(bad);
    TextMap untouched{{"kept", "yes"}};
    EXPECT_FALSE(pro::JsonLocalFileLoader::parse(bad, "inline", untouched));
    EXPECT_EQ(untouched.size(), 1u);
  }
}

TEST(LocalizationOtherLoaders, TextLinesTrimAroundTheEquals) {
  TextMap map;
  pro::TextLocalFileLoader::parse(
      "  key with blanks  \t=  \ttext with blanks  \r\n"
      "// comment = not a pair\n"
      "no equals sign here\n"
      "a=b=c\n"
      "empty=\n"
      "last=line without newline",
      map);
  // Blanks and tabs next to the equals sign are dropped, those at the outer ends of the line stay,
  // and the carriage return is not part of the text.
  EXPECT_EQ(map.at("  key with blanks"), "text with blanks  ");
  // Only the first equals sign separates key and text; later ones belong to the text.
  EXPECT_EQ(map.at("a"), "b=c");
  EXPECT_EQ(map.at("empty"), "");
  EXPECT_EQ(map.at("last"), "line without newline");
  EXPECT_EQ(map.count("// comment "), 0u);
  // The comment line and the line without an equals sign add nothing, while "empty" counts with
  // its empty text.
  EXPECT_EQ(map.size(), 4u);
}

TEST(LocalizationFont, CjkLanguagesTakeTheCjkFont) {
  const std::pair<Language, const char*> cases[] = {
      {Language::English, "merge/fonts/Poetsen One.ttf"},
      {Language::Japanese, "merge/fonts/heiti_s_t.ttc"},
      {Language::German, "merge/fonts/Poetsen One.ttf"},
      {Language::French, "merge/fonts/Poetsen One.ttf"},
      {Language::Chinese, "merge/fonts/heiti_s_t.ttc"},
      {Language::Korean, "merge/fonts/heiti_s_t.ttc"},
      {Language::Spanish, "merge/fonts/Poetsen One.ttf"},
      {Language::Other, "merge/fonts/Poetsen One.ttf"},
  };
  // This overload takes the language as an argument and needs no instance; the one below follows
  // the current language.
  for (auto& c : cases) EXPECT_STREQ(Localization::getFontFile(c.first), c.second);

  LocalizationFixture f(Language::Korean);
  Localization* l = f.init();
  EXPECT_STREQ(l->getFontFile(), "merge/fonts/heiti_s_t.ttc");
  // Index 6 is Spanish, so the font has to change along with the language.
  l->changeLanguage(6);
  EXPECT_STREQ(l->getFontFile(), "merge/fonts/Poetsen One.ttf");
}
