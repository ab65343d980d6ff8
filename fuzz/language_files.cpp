// The language files on arbitrary bytes, each input given to all three readers (XML, JSON
// and "key = text" lines); every key and text they kept is walked.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/Log.h"
#include "framework/Localization.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool quiet = [] {
    engine::log::setStderrEnabled(false);
    return true;
  }();
  (void)quiet;
  std::string text(reinterpret_cast<const char*>(data), size);
  pro::TextMap xml, json, lines;
  pro::XmlLocalFileLoader::parse(text, "fuzz.xml", xml);
  pro::JsonLocalFileLoader::parse(text, "fuzz.json", json);
  pro::TextLocalFileLoader::parse(text, lines);
  size_t total = 0;
  for (const pro::TextMap* map : {&xml, &json, &lines})
    for (const auto& [key, value] : *map) total += key.size() + value.size();
  (void)total;
  engine::log::resetOnce();
  return 0;
}
