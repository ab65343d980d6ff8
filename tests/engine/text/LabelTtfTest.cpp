// TTF labels on the null backend: fixed metrics (0.6 x size, 1.0 x size for CJK, line
// height 1.25 x size), wrapping, alignment in the box, font switching and fallback.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/text/FontCache.h"
#include "engine/text/Label.h"
#include "engine/text/Utf8.h"

using namespace engine;

namespace {

// Size 20: advance 12, CJK advance 20, line height 25.
const FontSpec kFont{"fonts/absent.ttf", 20, 0};

// A zero in either axis of the box leaves that axis unconstrained, so the content size there comes
// from the measured text. A nonzero axis is reported back as given, even when the text is smaller.
struct MetricsCase {
  const char* name;
  std::string text;
  Size box;
  Size expected;
  size_t lines;
};

}  // namespace

// The expected sizes follow from the size 20 metrics: "ab 日本" is 3 x 12 + 2 x 20 = 76 wide. In a
// box 50 wide, "abcdefghij" fits four letters per line (48), giving 4 + 4 + 2 and a height of 3 x
// 25 = 75.
TEST(LabelTtf, NullMetricsGiveTheContentSize) {
  Harness h;
  const std::vector<MetricsCase> cases = {
      {"empty", "", {}, {0, 0}, 0},
      {"one line", "abc", {}, {36, 25}, 1},
      {"hard break", "ab\ncd", {}, {24, 50}, 2},
      {"trailing newline", "ab\n", {}, {24, 50}, 2},
      {"CR LF is one break", "ab\r\ncd", {}, {24, 50}, 2},
      {"lone CR breaks", "ab\rcd", {}, {24, 50}, 2},
      {"CJK", "日本語", {}, {60, 25}, 1},
      {"mixed", "ab 日本", {}, {76, 25}, 1},
      {"wrap at spaces, box width only", "hello world foo", {80, 0}, {80, 75}, 3},
      {"wrap keeps what fits", "ab cd ef", {60, 0}, {60, 50}, 2},
      {"full box", "abc", {100, 200}, {100, 200}, 1},
      {"CJK wraps at any character", "日本語日本語", {50, 0}, {50, 75}, 3},
      {"Latin then CJK breaks before the ideograph", "ab日本語", {50, 0}, {50, 50}, 2},
      {"Hangul words", "안녕 하세요", {50, 0}, {50, 75}, 3},
      {"long word is split", "abcdefghij", {50, 0}, {50, 75}, 3},
      {"exact fit does not wrap", "abcde", {60, 0}, {60, 25}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Label* l = Label::createTtf(c.text, kFont, c.box);
    ASSERT_NE(l, nullptr);
    EXPECT_FLOAT_EQ(l->contentSize().width, c.expected.width);
    // Empty text must measure zero high with no lines, while a trailing newline does open a
    // second, empty line that adds its 25 to the height.
    EXPECT_FLOAT_EQ(l->contentSize().height, c.expected.height);
    EXPECT_EQ(l->lines().size(), c.lines);
  }
}

TEST(LabelTtf, WrappedLinesDropTheSpacesAtTheBreak) {
  Harness h;
  // "ab cd" is 5 x 12 = 60 and fits the box exactly, so the break falls on the double space and
  // both spaces belong to neither line.
  Label* l = Label::createTtf("ab cd  ef", kFont, {60, 0});
  ASSERT_EQ(l->lines().size(), 2u);
  std::u32string cps = utf8::decode(l->string());
  // Line begin and end are a half-open range of code point indices, so the UTF-8 string has to be
  // decoded before slicing. Byte offsets would agree only for ASCII text.
  auto lineText = [&](size_t i) { return cps.substr(l->lines()[i].begin, l->lines()[i].end - l->lines()[i].begin); };
  EXPECT_EQ(lineText(0), U"ab cd");
  EXPECT_EQ(lineText(1), U"ef");
  EXPECT_FLOAT_EQ(l->lines()[0].rect.size.width, 60);
  EXPECT_FLOAT_EQ(l->lines()[1].rect.size.width, 24);
}

TEST(LabelTtf, AlignmentPlacesLinesInTheBox) {
  Harness h;
  // Rectangles are in the label's space with y pointing up, so the first line has the larger y.
  struct Case {
    HAlign h;
    VAlign v;
    Rect line0, line1;
  };
  // "ab" is 24 wide, "cdef" 48; the two-line block is 50 high in a 200 x 100 box.
  const std::vector<Case> cases = {
      {HAlign::Left, VAlign::Top, {0, 75, 24, 25}, {0, 50, 48, 25}},
      {HAlign::Center, VAlign::Center, {88, 50, 24, 25}, {76, 25, 48, 25}},
      {HAlign::Right, VAlign::Bottom, {176, 25, 24, 25}, {152, 0, 48, 25}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.h) * 10 + static_cast<int>(c.v));
    Label* l = Label::createTtf("ab\ncdef", kFont, {200, 100}, c.h, c.v);
    ASSERT_EQ(l->lines().size(), 2u);
    EXPECT_EQ(l->lines()[0].rect, c.line0);
    EXPECT_EQ(l->lines()[1].rect, c.line1);
    // The text rectangle is the union of the line rectangles, not the box: 76..124 by 25..75 when
    // centred.
    EXPECT_EQ(l->textRect(), c.line0.unionWith(c.line1));
    // Changing the alignment later lays out the same way.
    Label* late = Label::createTtf("ab\ncdef", kFont, {200, 100});
    late->setAlignment(c.h, c.v);
    EXPECT_EQ(late->lines()[0].rect, c.line0);
    EXPECT_EQ(late->lines()[1].rect, c.line1);
  }
}

TEST(LabelTtf, SettersRelayOut) {
  Harness h;
  Label* l = Label::createTtf("abc", kFont);
  l->setFontSize(40);  // advance 24, line 50
  EXPECT_EQ(l->contentSize(), Size(72, 50));
  // Eleven code points at 24 each; the size set earlier stays in force when the string changes.
  l->setString("hello world");
  EXPECT_EQ(l->contentSize(), Size(264, 50));
  // "hello world" needs 264, so it breaks into two lines. Unlike a box, the maximum width only
  // limits wrapping: the content width is the widest line, 5 x 24 = 120, not 130.
  l->setMaxLineWidth(130);
  EXPECT_EQ(l->contentSize(), Size(120, 100));
  l->setDimensions({300, 0});  // the box width wins over the max line width
  EXPECT_EQ(l->contentSize(), Size(300, 50));
  // Clearing the box brings the earlier maximum width of 130 back into effect, hence the two lines
  // again.
  l->setDimensions({-5, std::nanf("")});  // nonsense boxes mean "no box"
  EXPECT_EQ(l->dimensions(), Size(0, 0));
  EXPECT_EQ(l->contentSize(), Size(120, 100));
}

TEST(LabelTtf, SetFontFileKeepsTextSizeAndColour) {
  Harness h;
  Label* l = Label::createTtf("Play", FontSpec{"fonts/latin.ttf", 30, 0}, {200, 0}, HAlign::Center);
  l->setColor(Rgb(250, 10, 20));
  l->setOpacity(128);
  FontFace* before = l->fontFace();
  Size size = l->contentSize();

  l->setFontFile("fonts/cjk.ttc");
  EXPECT_EQ(l->string(), "Play");
  EXPECT_EQ(l->font().file, "fonts/cjk.ttc");
  EXPECT_FLOAT_EQ(l->font().size, 30);
  EXPECT_EQ(l->color(), Rgb(250, 10, 20));
  EXPECT_EQ(l->opacity(), 128);
  EXPECT_EQ(l->hAlign(), HAlign::Center);
  // Null metrics depend on the font size and not on the file, so the size survives the switch: 200
  // from the box and 1.25 x 30 = 37.5 high.
  EXPECT_EQ(l->contentSize(), size);
  ASSERT_NE(l->fontFace(), nullptr);
  EXPECT_NE(l->fontFace(), before);  // a new face: the text is rasterised again
  EXPECT_EQ(l->fontFace()->file(), "fonts/cjk.ttc");
  EXPECT_EQ(l->kind(), Label::Kind::Ttf);
}

TEST(LabelTtf, MissingOrUnreadableFontFallsBackAndLogsOnce) {
  TempDir dir;
  { std::ofstream(dir.path() + "garbage.ttf") << "this is not a font"; }
  // With the temporary directory as content root, garbage.ttf resolves to a file that exists but
  // cannot be parsed, while fonts/nowhere.ttf does not exist at all. The directory is declared
  // before the harness so that it outlives it.
  HarnessOptions options;
  options.contentRoot = dir.path();
  Harness h(options);
  std::string system = FontCache::systemFontPath();

  for (const char* file : {"fonts/nowhere.ttf", "garbage.ttf"}) {
    SCOPED_TRACE(file);
    Label* a = Label::createTtf("abc", FontSpec{file, 20, 0});
    Label* b = Label::createTtf("abcd", FontSpec{file, 32, 0});
    // The third label reaches the bad file through the setter instead of creation. Its first font
    // is logged under its own name and so does not disturb the count below.
    Label* c = Label::createTtf("x", FontSpec{"other.ttf", 20, 0});
    c->setFontFile(file);
    for (Label* l : {a, b, c}) {
      ASSERT_NE(l->fontFace(), nullptr);
      EXPECT_TRUE(l->fontFace()->isFallback());
      EXPECT_EQ(l->fontFace()->path(), system);
    }
    EXPECT_EQ(a->contentSize(), Size(36, 25));  // layout does not need the file
    // Three labels at two sizes ask for the file, yet its name may appear once: the message is per
    // file, not per face or label.
    EXPECT_EQ(h.log().count(file), 1);
  }
  EXPECT_EQ(h.log().count("garbage.ttf\" is unreadable"), 1);
  EXPECT_EQ(h.log().count("nowhere.ttf\" is missing"), 1);
}

TEST(LabelTtf, ExistingFontIsUsedAsItIs) {
  Harness h;
  std::string system = FontCache::systemFontPath();
  if (system.empty()) GTEST_SKIP() << "no system font on this machine";
  Label* l = Label::createTtf("abc", FontSpec{system, 20, 0});
  EXPECT_FALSE(l->fontFace()->isFallback());
  EXPECT_EQ(l->fontFace()->path(), system);
  EXPECT_FALSE(h.log().contains("FontCache"));
  // Faces are shared by (file, size, face index).
  EXPECT_EQ(Label::createTtf("x", FontSpec{system, 20, 0})->fontFace(), l->fontFace());
  EXPECT_NE(Label::createTtf("x", FontSpec{system, 21, 0})->fontFace(), l->fontFace());
  EXPECT_NE(Label::createTtf("x", FontSpec{system, 20, 1})->fontFace(), l->fontFace());
}

TEST(LabelTtf, BadFontSizeFallsBackTo24) {
  Harness h;
  for (float size : {0.f, -3.f, std::nanf(""), 1e9f}) {
    Label* l = Label::createTtf("ab", FontSpec{"f.ttf", size, 0});
    EXPECT_FLOAT_EQ(l->font().size, 24);
    EXPECT_FLOAT_EQ(l->contentSize().width, 28.8f);
    EXPECT_FLOAT_EQ(l->contentSize().height, 30);
  }
}

TEST(LabelTtf, DrawsItsTextRectangleAndProbesAsAFilledRectangle) {
  Harness h;
  Node* root = Node::create();
  Label* l = Label::createTtf("ab\ncdef", kFont, {200, 100}, HAlign::Center, VAlign::Center);
  l->setColor(Rgb(255, 0, 0));
  l->setPosition(Vec2(640, 360));
  root->addChild(l);
  h.show(root);
  // Two lines of text still make a single quad, because the label draws its whole text rectangle
  // at once.
  EXPECT_EQ(h.lastFrameStats().quads, 1);
  EXPECT_EQ(h.lastFrameStats().drawCalls, 1);

  Renderer& r = Director::instance().renderer();
  // Text rectangle: x 76..124, y 25..75 in the label's space.
  EXPECT_EQ(r.probe(l, Vec2(100, 50)), Rgba(255, 0, 0, 255));
  // This point is left of "ab", which spans x 88..112, but inside the union of both lines, so it
  // counts as filled.
  EXPECT_EQ(r.probe(l, Vec2(80, 70)), Rgba(255, 0, 0, 255));
  EXPECT_EQ(r.probe(l, Vec2(10, 50)), Rgba(0, 0, 0, 0));   // inside the box, outside the text
  EXPECT_EQ(r.probe(l, Vec2(100, 90)), Rgba(0, 0, 0, 0));
  l->setString("");
  // The frame statistics describe the last drawn frame, so another one has to run before the quad
  // count can drop to zero.
  h.step();
  EXPECT_EQ(h.lastFrameStats().quads, 0);
  EXPECT_EQ(r.probe(l, Vec2(100, 50)), Rgba(0, 0, 0, 0));
}

TEST(Utf8, DecodesAndReplacesMalformedBytes) {
  struct Case {
    std::string in;
    std::u32string out;
  };
  const char32_t R = utf8::kReplacement;
  // Malformed input yields one replacement per byte, not one per sequence, and valid bytes after
  // it are kept. The stray continuation literal is written in two pieces because "a" is a hex
  // digit and would otherwise be read as part of the escape.
  const std::vector<Case> cases = {
      {"a", U"a"},
      {"\xC3\xA9", U"\u00E9"},
      {"\xE6\x97\xA5", U"\u65E5"},
      {"\xF0\x9F\x98\x80", U"\U0001F600"},
      {"\xC0\xAF", {R, R}},              // overlong '/'
      {"\xED\xA0\x80", {R, R, R}},       // a surrogate
      {"\xE6\x97", {R, R}},              // cut off
      {"\x80" "a", {R, U'a'}},           // stray continuation
      {"\xF4\x90\x80\x80", {R, R, R, R}},  // past U+10FFFF
      {"\xFF", {R}},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::decode(c.in), c.out) << c.in;
}
