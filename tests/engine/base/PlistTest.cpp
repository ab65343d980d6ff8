/*
 * Checks the property list reader with a sprite sheet read by key and index, typed accessors with
 * defaults, and documents that must be refused. A parse gives a tree of PlistValue, or a result
 * that tests false along with an error message. Lookups in the tree can be chained, because a
 * failed one gives a None value that can be indexed again. Points, sizes and rects are stored as
 * strings in braces, so the tests pass those strings to separate parsers that return an empty
 * optional for malformed text.
 */
#include <gtest/gtest.h>

#include "engine/base/Plist.h"

using engine::PlistValue;
using Type = engine::PlistValue::Type;

namespace {

// Holds dicts, arrays, strings, integers, reals, both booleans, a date and data in one document.
// The escaped ampersand, the padded string and the empty array are there for checks of their own
// below.
const char* kSheet = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
  <key>frames</key>
  <dict>
    <key>cloud 1.png</key>
    <dict>
      <key>frame</key><string>{{2, 4},{100,50}}</string>
      <key>offset</key><string>{-1.5,0}</string>
      <key>rotated</key><false/>
      <key>sourceSize</key><string>{104,54}</string>
    </dict>
  </dict>
  <key>metadata</key>
  <dict>
    <key>format</key><integer>2</integer>
    <key>size</key><string>{512,256}</string>
    <key>textureFileName</key><string>clouds &amp; sky.png</string>
    <key>scale</key><real>0.5</real>
    <key>premultiplied</key><true/>
    <key>made</key><date>2024-05-01T10:00:00Z</date>
    <key>blob</key><data>AAEC</data>
    <key>list</key><array><integer>-3</integer><real>1e2</real><string> padded </string><array/></array>
  </dict>
</dict>
</plist>)";

TEST(Plist, ReadsASpriteSheetTree) {
  std::string error;
  auto doc = engine::parsePlist(kSheet, &error);
  ASSERT_TRUE(doc) << error;
  ASSERT_TRUE(doc->isDict());
  const PlistValue& frame = (*doc)["frames"]["cloud 1.png"];
  // Counts key and value pairs, not XML elements: the eight children of this dict make four
  // entries.
  EXPECT_EQ(frame.size(), 4u);
  EXPECT_EQ(engine::parsePlistRect(frame.getString("frame")), engine::Rect(2, 4, 100, 50));
  EXPECT_EQ(engine::parsePlistPoint(frame.getString("offset")), engine::Vec2(-1.5f, 0));
  // The default is the opposite of the stored false, so a getter that missed the key would fail
  // here.
  EXPECT_FALSE(frame.getBool("rotated", true));

  const PlistValue& meta = (*doc)["metadata"];
  EXPECT_EQ(meta.getInt("format"), 2);
  EXPECT_EQ(meta.getString("textureFileName"), "clouds & sky.png");
  EXPECT_EQ(meta.getFloat("scale"), 0.5f);
  EXPECT_TRUE(meta.getBool("premultiplied"));
  EXPECT_EQ(meta["made"].type(), Type::Date);
  EXPECT_EQ(meta.getString("made"), "2024-05-01T10:00:00Z");
  // The key is kept even though its value is None, so None alone does not mean that a key is
  // absent; has tells the two apart.
  EXPECT_TRUE(meta.has("blob"));
  EXPECT_TRUE(meta["blob"].isNone());  // embedded data is not read
  const PlistValue& list = meta["list"];
  ASSERT_EQ(list.size(), 4u);
  EXPECT_EQ(list[0].asInt(), -3);
  EXPECT_EQ(list[1].asDouble(), 100.0);
  EXPECT_EQ(list[2].asString(), " padded ");  // string text is kept as written
  EXPECT_TRUE(list[3].isArray());
  EXPECT_EQ(list[3].size(), 0u);
  // Document order is kept.
  EXPECT_EQ(meta.entries().front().first, "format");
}

TEST(Plist, AccessorsGiveDefaultsForMissingKeysAndWrongTypes) {
  auto doc = engine::parsePlist(R"(<plist><dict>
      <key>i</key><integer>7</integer><key>r</key><real>2.75</real><key>s</key><string>12</string>
      <key>t</key><true/><key>d</key><dict/><key>big</key><integer>9000000000</integer>
      <key>huge</key><real>1e300</real></dict></plist>)");
  ASSERT_TRUE(doc);
  const PlistValue& d = *doc;
  // Numbers and booleans convert into each other: 7 and 2.75 read as true, and true reads as 1 and
  // 1.0. Strings convert in neither direction, so "12" gives the numeric defaults and the integer
  // 7 gives "def".
  struct Case {
    const char* key;
    int asInt;
    double asDouble;
    bool asBool;
    std::string asString;
  } cases[] = {
      {"i", 7, 7.0, true, "def"},
      {"r", 2, 2.75, true, "def"},            // real -> int truncates
      {"s", -1, -1.0, false, "12"},           // a string is not a number
      {"t", 1, 1.0, true, "def"},
      {"d", -1, -1.0, false, "def"},
      {"big", -1, 9e9, true, "def"},          // beyond int: default, not a wrapped value
      {"huge", -1, 1e300, true, "def"},
      {"missing", -1, -1.0, false, "def"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(d.getInt(c.key, -1), c.asInt);
    EXPECT_EQ(d.getDouble(c.key, -1.0), c.asDouble);
    EXPECT_EQ(d.getBool(c.key, false), c.asBool);
    EXPECT_EQ(d.getString(c.key, "def"), c.asString);
  }
  // The full value is still in the tree; only the narrowing to int is refused, as 9000000000 is
  // above 2147483647.
  EXPECT_EQ(d["big"].asInt64(), 9000000000LL);
  EXPECT_EQ(d.getFloat("huge", -1.f), -1.f);  // beyond float: not an infinity
  // Indexing the wrong kind of value, or out of range, is harmless.
  EXPECT_TRUE(d["i"]["x"].isNone());
  // The cast selects lookup by position. A bare 0 is also a null pointer constant and could match
  // a key parameter instead.
  EXPECT_TRUE(d[size_t(3)].isNone());
  // The dict under "d" is empty, so "a" already gives None, and each further step indexes that
  // None.
  EXPECT_TRUE(d["d"]["a"]["b"][size_t(0)].isNone());
  EXPECT_EQ(d["i"].size(), 0u);
}

TEST(Plist, MalformedDocumentsAreRejectedWithAMessage) {
  // Each entry must fail and also fill in the message. A number has to use up its whole text, so
  // "12abc" is not read as 12 nor "1,5" as 1. The last entry puts the unknown element inside a
  // dict in an array, to show that an inner error fails the whole parse.
  const char* bad[] = {
      "",
      "not xml at all",
      "<plist><dict><key>a</key>",                           // truncated
      "<plist></plist>",                                     // no value
      "<plist><dict><key>a</key></dict></plist>",            // key without value
      "<plist><dict><string>x</string></dict></plist>",      // value without key
      "<plist><integer>12abc</integer></plist>",
      "<plist><integer></integer></plist>",
      "<plist><integer>99999999999999999999</integer></plist>",  // overflows int64
      "<plist><real>1,5</real></plist>",
      "<plist><real>nan</real></plist>",
      "<plist><blob/></plist>",                              // unknown element
      "<plist><array><dict><key>k</key><bogus/></dict></array></plist>",
  };
  for (const char* xml : bad) {
    SCOPED_TRACE(xml);
    std::string error;
    EXPECT_FALSE(engine::parsePlist(xml, &error));
    EXPECT_FALSE(error.empty());
  }
  // Nesting far beyond any real file fails cleanly instead of exhausting the stack.
  std::string deep;
  // The arrays are never closed, so the text is malformed anyway; the point is that the parser
  // returns at all after 100000 opening tags.
  for (int i = 0; i < 100000; ++i) deep += "<array>";
  EXPECT_FALSE(engine::parsePlist(deep));
  // A bare value without the <plist> wrapper is accepted.
  auto bare = engine::parsePlist("<integer> +5 </integer>");
  ASSERT_TRUE(bare);
  // Spaces around an integer and a leading plus are accepted, whereas string text keeps its
  // padding.
  EXPECT_EQ(bare->asInt(), 5);
  // A repeated key keeps the last value.
  auto dup = engine::parsePlist("<dict><key>a</key><integer>1</integer><key>a</key><integer>2</integer></dict>");
  ASSERT_TRUE(dup);
  // One entry shows that the second value replaced the first instead of being added beside it.
  EXPECT_EQ(dup->size(), 1u);
  EXPECT_EQ(dup->getInt("a"), 2);
}

TEST(Plist, BraceStrings) {
  // Spaces are allowed around braces and numbers, but the comma is required, both numbers must be
  // finite, and nothing may follow the closing brace. The last row is a well-formed rect, which
  // must not pass as a point.
  struct PointCase {
    const char* text;
    std::optional<engine::Vec2> point;
  } points[] = {
      {"{1,2}", engine::Vec2(1, 2)},
      {" { -3.5 , 4e1 } ", engine::Vec2(-3.5f, 40)},
      {"{0,0}", engine::Vec2(0, 0)},
      {"{1,2", std::nullopt},
      {"{1 2}", std::nullopt},
      {"{1,2}x", std::nullopt},
      {"{,2}", std::nullopt},
      {"{a,b}", std::nullopt},
      {"{inf,1}", std::nullopt},
      {"", std::nullopt},
      {"{{1,2},{3,4}}", std::nullopt},
  };
  for (const auto& c : points) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::parsePlistPoint(c.text), c.point);
  }
  EXPECT_EQ(engine::parsePlistSize("{512, 256}"), engine::Size(512, 256));
  EXPECT_FALSE(engine::parsePlistSize("{512}"));

  // A rect is two pairs inside an outer pair of braces, with a comma between them. The refused
  // rows lack the last brace, lack that comma, list four flat numbers, or have one brace too many.
  struct RectCase {
    const char* text;
    std::optional<engine::Rect> rect;
  } rects[] = {
      {"{{2,4},{100,50}}", engine::Rect(2, 4, 100, 50)},
      {"{ {2, 4} , {100, 50} }", engine::Rect(2, 4, 100, 50)},
      {"{{2,4},{100,50}", std::nullopt},
      {"{{2,4}{100,50}}", std::nullopt},
      {"{2,4,100,50}", std::nullopt},
      {"{{2,4},{100,50}}}", std::nullopt},
  };
  for (const auto& c : rects) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(engine::parsePlistRect(c.text), c.rect);
  }
}

}  // namespace
