#pragma once
// Every visible text is looked up by its English source text in the current language's
// dictionary. The language is chosen at launch (stored index, else the device language,
// else English) and switched by the language dialog; registered screens re-label then.
#include <map>
#include <string>

#include "engine/platform/Language.h"
#include "framework/List.h"

namespace pro {

// The seven languages the game ships, by index: codes and files.
constexpr int gLanguageCount = 7;
extern const engine::Language gLanguageTypes[gLanguageCount];
extern const char* const gszLanguageFiles[gLanguageCount];

// Fonts of the localised labels: one with CJK glyphs, one for the Latin languages.
extern const char* const gszFontCJK;
extern const char* const gszFontLatin;

using TextMap = std::map<std::string, std::string>;

// Told when the language changes. Not owned by the registry, so no virtual destructor;
// objects unregister themselves before they go.
class ILocalized {
 public:
  virtual void onLanguageChanged() = 0;

 protected:
  ~ILocalized() = default;
};

// Reads one language file. A file that cannot be read or parsed leaves the map untouched
// and returns false, so a broken file is never half-loaded.
class ILocalFileLoader {
 public:
  virtual ~ILocalFileLoader() = default;
  virtual bool load(const char* path, TextMap& map) = 0;
};

// <Dictionaries><Dictionary><AnyName Key="..." Value="..."/>...</Dictionary></Dictionaries>
class XmlLocalFileLoader : public ILocalFileLoader {
 public:
  bool load(const char* path, TextMap& map) override;
  // The same on text already read; path only names the source in log lines.
  static bool parse(const std::string& text, const char* path, TextMap& map);
};

// A flat JSON object of string members.
class JsonLocalFileLoader : public ILocalFileLoader {
 public:
  bool load(const char* path, TextMap& map) override;
  static bool parse(const std::string& text, const char* path, TextMap& map);
};

// "key = text" lines; "//" starts a comment line.
class TextLocalFileLoader : public ILocalFileLoader {
 public:
  bool load(const char* path, TextMap& map) override;
  static void parse(const std::string& text, TextMap& map);
};

class Localization {
 public:
  static Localization* getInstance();
  // Deletes the singleton (application shutdown, tests).
  static void destroyInstance();
  // Null while none exists: for objects that unregister on their way out.
  static Localization* peekInstance() { return _instance; }

  // Takes the loader (owned from now on); key "" means "cur_lang_index".
  void init(int count, const engine::Language* codes, const char* const* paths,
            ILocalFileLoader* loader, const char* key);

  // The text of key in the current language; "" (and remembered) when it has none.
  std::string getString(const char* key);
  std::string getString(const std::string& key) { return getString(key.c_str()); }

  // English while no language is chosen.
  engine::Language getCurrentLanguage() const;
  int getCurrentIndex() const { return _currentIndex; }
  int getLanguageCount() const { return _languageCount; }
  // English for an index outside 0 to count - 1.
  engine::Language getSupportedLanguage(int index) const;
  // -1 when the code is not one of ours.
  int getSupportedLanguageIndex(engine::Language code) const;

  // False when the index is out of range or already current; otherwise loads, stores,
  // flushes and tells every listener once.
  bool changeLanguage(int index);
  bool changeLanguage(engine::Language code);

  void registerLocalized(ILocalized* localized);
  void unregisterLocalized(ILocalized* localized);
  int getListenerCount() const { return _listeners.size(); }

  // The steps of init and changeLanguage on their own.
  void readSettings();
  void saveSettings();
  void loadData(int index);
  void onLanguageChanged();

  // The label font for a language and for the current one.
  static const char* getFontFile(engine::Language code);
  const char* getFontFile() const { return getFontFile(getCurrentLanguage()); }
  static bool isCJK(engine::Language code);

  const std::string& getKey() const { return _key; }
  const TextMap& getTexts() const { return _texts; }

  ~Localization();

  static Localization* _instance;

 private:
  Localization() = default;
  Localization(const Localization&) = delete;
  Localization& operator=(const Localization&) = delete;
  void clearPaths();

  List<engine::Language> _languageCodes;
  List<char*> _languagePaths;
  int _languageCount = 0;
  ILocalFileLoader* _loader = nullptr;
  std::string _key = "cur_lang_index";
  int _currentIndex = -1;
  TextMap _texts;
  List<ILocalized*> _listeners;
};

}  // namespace pro
