/*
 * Turns text keys into strings of the current language and tells registered objects when the
 * language changes. init() copies the language table, takes over a loader, picks an index from the
 * saved setting or the device, and loads that file. changeLanguage() loads another file, saves the
 * choice and then notifies. The loaders read XML, JSON or plain key=value text into a map. Codes
 * and paths are parallel lists, so one index names both a language and its file.
 */
#include "framework/Localization.h"

#include <cstring>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <tinyxml2.h>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"
#include "engine/platform/Settings.h"

namespace pro {

// Runs in step with gszLanguageFiles: index 2 is German here and de.xml there. The saved setting
// is such an index, so with these tables a reordering would change what a stored choice means; new
// languages belong at the end of both.
const engine::Language gLanguageTypes[gLanguageCount] = {
    engine::Language::English, engine::Language::Japanese, engine::Language::German,
    engine::Language::French,  engine::Language::Chinese,  engine::Language::Korean,
    engine::Language::Spanish,
};

const char* const gszLanguageFiles[gLanguageCount] = {
    "merge/texts/en.xml", "merge/texts/jp.xml", "merge/texts/de.xml", "merge/texts/fr.xml",
    "merge/texts/cn.xml", "merge/texts/ko.xml", "merge/texts/es.xml",
};

const char* const gszFontCJK = "merge/fonts/heiti_s_t.ttc";
const char* const gszFontLatin = "merge/fonts/Poetsen One.ttf";

namespace {

// Settings key used when init() gets a null or empty one.
const char* kDefaultKey = "cur_lang_index";

// Leaves out untouched on failure. An empty file counts as read; whether that is acceptable is up
// to the parser.
bool readFile(const char* path, std::string& out) {
  if (!path || !*path) {
    engine::log::warn("Localization: no language file named");
    return false;
  }
  std::optional<std::string> text = engine::Files::instance().read(path);
  if (!text) {
    engine::log::warn("Localization: language file \"%s\" is missing or unreadable", path);
    return false;
  }
  out = std::move(*text);
  return true;
}

// Returns a new[] array that clearPaths() frees with delete[]. Null becomes "", and n + 1 bytes
// carry the terminator along.
char* copyString(const char* s) {
  if (!s) s = "";
  size_t n = std::strlen(s);
  char* copy = new char[n + 1];
  std::memcpy(copy, s, n + 1);
  return copy;
}

}  // namespace

// ---- loaders ----

bool XmlLocalFileLoader::load(const char* path, TextMap& map) {
  std::string text;
  return readFile(path, text) && parse(text, path, map);
}

bool XmlLocalFileLoader::parse(const std::string& text, const char* path, TextMap& map) {
  // Blanks inside keys matter: keys are compared byte for byte.
  tinyxml2::XMLDocument doc(true, tinyxml2::PRESERVE_WHITESPACE);
  if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
    engine::log::warn("Localization: \"%s\" is not valid XML (line %d: %s); not loaded", path,
                      doc.ErrorLineNum(), doc.ErrorStr());
    return false;
  }
  const tinyxml2::XMLElement* root = doc.FirstChildElement("Dictionaries");
  const tinyxml2::XMLElement* dict = root ? root->FirstChildElement("Dictionary") : nullptr;
  if (!dict) {
    engine::log::warn("Localization: \"%s\" has no Dictionaries/Dictionary element; not loaded",
                      path);
    return false;
  }
  // Collect first so a bad entry rejects the whole file.
  std::vector<std::pair<std::string, std::string>> pairs;
  // The element's name is not checked, only its two attributes.
  for (const tinyxml2::XMLElement* e = dict->FirstChildElement(); e; e = e->NextSiblingElement()) {
    const char* key = e->Attribute("Key");
    const char* value = e->Attribute("Value");
    if (!key || !value) {
      engine::log::warn("Localization: \"%s\" line %d: entry without Key or Value; not loaded",
                        path, e->GetLineNum());
      return false;
    }
    pairs.emplace_back(key, value);
  }
  // Reached only when each entry was complete. Of two equal keys, the later one wins.
  for (auto& p : pairs) map[p.first] = std::move(p.second);
  return true;
}

bool JsonLocalFileLoader::load(const char* path, TextMap& map) {
  std::string text;
  return readFile(path, text) && parse(text, path, map);
}

bool JsonLocalFileLoader::parse(const std::string& text, const char* path, TextMap& map) {
  rapidjson::Document doc;
  doc.Parse(text.data(), text.size());
  if (doc.HasParseError()) {
    engine::log::warn("Localization: \"%s\" is not valid JSON (offset %zu: %s); not loaded", path,
                      doc.GetErrorOffset(), rapidjson::GetParseError_En(doc.GetParseError()));
    return false;
  }
  if (!doc.IsObject()) {
    engine::log::warn("Localization: \"%s\" is not a JSON object; not loaded", path);
    return false;
  }
  // A first pass that only checks types, so a non-string value rejects the file before the map is
  // touched.
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it) {
    if (!it->value.IsString()) {
      engine::log::warn("Localization: \"%s\": value of \"%s\" is not a string; not loaded", path,
                        it->name.GetString());
      return false;
    }
  }
  // Lengths are passed explicitly so that a string with an embedded zero character is not cut
  // short.
  for (auto it = doc.MemberBegin(); it != doc.MemberEnd(); ++it)
    map[std::string(it->name.GetString(), it->name.GetStringLength())] =
        std::string(it->value.GetString(), it->value.GetStringLength());
  return true;
}

// Fails only when the file cannot be read; a file without one usable line loads as an empty map.
bool TextLocalFileLoader::load(const char* path, TextMap& map) {
  std::string text;
  if (!readFile(path, text)) return false;
  parse(text, map);
  return true;
}

// Splits at the first '=', so "play = Go = now" gives key "play" and value "Go = now". Blanks
// before the key and after the value are kept.
void TextLocalFileLoader::parse(const std::string& text, TextMap& map) {
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without a newline ends at the text's size; pos then passes it and the loop
    // stops.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Comments count only from the first column: an indented "//a=b" is stored as an entry.
    if (line.compare(0, 2, "//") == 0) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq);
    size_t keyEnd = key.find_last_not_of(" \t");
    // A key of nothing but blanks becomes "" and is still stored.
    key.erase(keyEnd == std::string::npos ? 0 : keyEnd + 1);
    size_t valueStart = line.find_first_not_of(" \t", eq + 1);
    map[key] = valueStart == std::string::npos ? std::string() : line.substr(valueStart);
  }
}

// ---- Localization ----

Localization* Localization::_instance = nullptr;

Localization* Localization::getInstance() {
  if (!_instance) _instance = new Localization();
  return _instance;
}

// The destructor resets _instance, so the next getInstance() builds a new object. Deleting null
// does nothing.
void Localization::destroyInstance() { delete _instance; }

Localization::~Localization() {
  delete _loader;
  _loader = nullptr;
  clearPaths();
  _languageCodes.clear();
  _texts.clear();
  _listeners.clear();
  if (_instance == this) _instance = nullptr;
}

// The list frees only its own array, so the copied strings must be deleted before it is cleared.
void Localization::clearPaths() {
  for (char* p : _languagePaths) delete[] p;
  _languagePaths.clear();
}

// May be called again: the old table is dropped first, and the loader, owned from here on,
// replaces the previous one. The table, loader and key must be set before readSettings() and
// loadData(), which use them. Listeners are not told.
void Localization::init(int count, const engine::Language* codes, const char* const* paths,
                        ILocalFileLoader* loader, const char* key) {
  _languageCodes.clear();
  clearPaths();
  if (count < 0 || (count > 0 && (!codes || !paths))) {
    engine::log::error("Localization: init with %d languages and no tables; none kept", count);
    count = 0;
  }
  _languageCount = count;
  for (int i = 0; i < count; ++i) {
    _languageCodes.add(codes[i]);
    _languagePaths.add(copyString(paths[i]));
  }
  if (loader != _loader) {
    delete _loader;
    _loader = loader;
  }
  _key = key && *key ? key : kDefaultKey;
  readSettings();
  // With no languages the index falls back to 0 and 0 < 0 fails, so nothing is loaded.
  if (_currentIndex >= 0 && _currentIndex < _languageCount && _loader) loadData(_currentIndex);
}

// The default of -1 marks a missing setting. With 7 languages a stored 9 is out of range too, so
// the device language is tried, then index 0. This fallback is not saved, so the next start
// follows the device again until changeLanguage() stores a choice.
void Localization::readSettings() {
  int stored = engine::Settings::instance().getInt(_key, -1);
  if (stored >= 0 && stored < _languageCount) {
    _currentIndex = stored;
    return;
  }
  int device = getSupportedLanguageIndex(engine::systemLanguage());
  _currentIndex = device >= 0 ? device : 0;
}

void Localization::saveSettings() {
  auto& settings = engine::Settings::instance();
  settings.setInt(_key, _currentIndex);
  if (!settings.flush()) engine::log::warn("Localization: could not flush the language choice");
}

void Localization::loadData(int index) {
  if (index < 0 || index >= _languageCount || !_loader) return;
  // A broken file leaves the dictionary empty rather than half-filled or stale.
  _texts.clear();
  TextMap loaded;
  if (_loader->load(_languagePaths[index], loaded)) _texts = std::move(loaded);
  // Which table a run reads its captions from, for scripted sessions in each language.
  engine::log::info("Localization: language %d, %zu texts from \"%s\"", index, _texts.size(),
                    _languagePaths[index]);
}

void Localization::onLanguageChanged() {
  // A listener may unregister itself or others (a screen closing): call only those still in.
  std::vector<ILocalized*> snapshot(_listeners.begin(), _listeners.end());
  // The pointer is only compared before the call, so a listener that unregistered and was
  // destroyed during the round is not touched. One registered during the round is not called.
  for (ILocalized* l : snapshot)
    if (_listeners.contains(l)) l->onLanguageChanged();
}

// Returns a copy, which stays valid when a language change replaces the dictionary.
std::string Localization::getString(const char* key) {
  if (!key) return std::string();
  return _texts[key];  // a missing key stays in the map as "" so it is not looked for again
}

// English stands in when the index has no table entry, as with an empty language list.
engine::Language Localization::getCurrentLanguage() const {
  if (_currentIndex < 0 || _currentIndex >= _languageCount) return engine::Language::English;
  return _languageCodes[_currentIndex];
}

engine::Language Localization::getSupportedLanguage(int index) const {
  if (index < 0 || index >= _languageCount) return engine::Language::English;
  return _languageCodes[index];
}

int Localization::getSupportedLanguageIndex(engine::Language code) const {
  for (int i = 0; i < _languageCount; ++i)
    if (_languageCodes[i] == code) return i;
  return -1;
}

// The texts and the index change before the listeners run, so a listener that calls getString()
// gets the new language. True means the index changed; a file that could not be loaded leaves the
// dictionary empty.
bool Localization::changeLanguage(int index) {
  if (index < 0 || index >= _languageCount || index == _currentIndex) return false;
  loadData(index);
  _currentIndex = index;
  saveSettings();
  onLanguageChanged();
  return true;
}

// A code missing from the table gives -1 and changes nothing.
bool Localization::changeLanguage(engine::Language code) {
  if (code == getCurrentLanguage()) return false;
  int index = getSupportedLanguageIndex(code);
  return index >= 0 && changeLanguage(index);
}

// Null and repeated registrations are ignored, so one unregister is enough. The pointer is not
// owned and must be unregistered before its object is destroyed.
void Localization::registerLocalized(ILocalized* localized) { _listeners.addUnique(localized); }

void Localization::unregisterLocalized(ILocalized* localized) { _listeners.remove(localized); }

bool Localization::isCJK(engine::Language code) {
  return code == engine::Language::Chinese || code == engine::Language::Korean ||
         code == engine::Language::Japanese;
}

// Any code outside the three CJK languages gets the Latin font.
const char* Localization::getFontFile(engine::Language code) {
  return isCJK(code) ? gszFontCJK : gszFontLatin;
}

}  // namespace pro
