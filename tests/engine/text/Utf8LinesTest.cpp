// The code points labels lay out and draw: a CR, alone or before LF, is one line break.
#include <gtest/gtest.h>

#include "engine/text/Utf8.h"

using namespace engine;

TEST(Utf8Lines, CarriageReturnsBecomeOneBreak) {
  struct Case {
    const char* text;
    std::u32string want;
  } cases[] = {
      {"", U""},
      {"a\nb", U"a\nb"},
      {"a\rb", U"a\nb"},
      {"a\r\nb", U"a\nb"},
      {"a\r\r\nb", U"a\n\nb"},
      {"a\n\rb", U"a\n\nb"},
      {"\r", U"\n"},
      {"\xC3\xA9\r\n", U"\u00E9\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::decodeLines(c.text), c.want) << c.text;
}
