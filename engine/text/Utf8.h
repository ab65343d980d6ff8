#pragma once
// UTF-8 decoding for labels. Malformed input never fails: bad bytes become U+FFFD.
#include <cstdint>
#include <string>

namespace engine {
namespace utf8 {

constexpr char32_t kReplacement = 0xFFFD;

// Overlong forms, surrogates, values past U+10FFFF and cut-off sequences decode to U+FFFD
// (one per bad byte), so every input gives a sequence of valid code points.
std::u32string decode(const std::string& text);

// decode, then a CR (alone or before LF) becomes one "\n": language files turn "\\n" into
// CR LF, and labels lay out and draw the same code points.
std::u32string decodeLines(const std::string& text);

// Han, kana, Hangul, CJK punctuation and full-width forms: lines may break around any of them.
bool isCjk(char32_t cp);

}  // namespace utf8
}  // namespace engine
