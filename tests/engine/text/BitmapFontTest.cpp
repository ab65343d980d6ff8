// Bitmap fonts: the BMFont text parser, glyph layout with kerning, fallbacks, drawing from
// the page textures, and re-texting without creating textures.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "engine/render/GraphicsDevice.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/text/BitmapFont.h"
#include "engine/text/Label.h"

using namespace engine;

namespace {

// A (22 wide advance), V (20) and a space; "AV" kerns by -3. Line height 32.
const char* kFnt =
    "info face=\"Test Font\" size=32 bold=0 padding=0,0,0,0\r\n"
    "common lineHeight=32 base=26 scaleW=64 scaleH=64 pages=1 packed=0\r\n"
    "page id=0 file=\"test.png\"\r\n"
    "chars count=3\r\n"
    "char id=65 x=0 y=0 width=20 height=24 xoffset=1 yoffset=4 xadvance=22 page=0 chnl=15\r\n"
    "char id=86 x=20 y=8 width=18 height=24 xoffset=0 yoffset=4 xadvance=20 page=0 chnl=15\r\n"
    "char id=32 x=0 y=0 width=0 height=0 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=15\r\n"
    "kernings count=1\r\n"
    "kerning first=65 second=86 amount=-3\r\n";

// Content folder with "fonts/test.fnt" and its page next to it.
struct FontFixture {
  // Tests create the fixture before their Harness, which needs this folder as its content root.
  // Locals are destroyed in reverse order, so the font files also outlast the harness.
  TempDir dir;
  FontFixture() {
    std::string folder = dir.path() + "fonts/";
    std::string cmd = "mkdir -p '" + folder + "'";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ofstream(folder + "test.fnt") << kFnt;
    // White, so that a label's colour comes through unchanged in probes, and 64 by 64 to match
    // scaleW and scaleH in the font text.
    EXPECT_TRUE(Image::filled(64, 64, Rgba(255, 255, 255, 255)).savePng(folder + "test.png"));
  }
  HarnessOptions options() const {
    HarnessOptions o;
    o.contentRoot = dir.path();
    return o;
  }
};

std::vector<Rect> glyphRects(const Label* l) {
  std::vector<Rect> out;
  for (const auto& g : l->glyphs()) out.push_back(g.rect);
  return out;
}

}  // namespace

TEST(BitmapFont, TwoLinesWithAKerningPairGiveTheGlyphPositions) {
  FontFixture f;
  Harness h(f.options());
  struct Case {
    const char* name;
    std::string text;
    // The slack of a line is the widest line less its own width, here 42 - 39 = 3. Left alignment
    // adds nothing to x, centre adds 1.5 and right adds 3, so the first A sits at 1, 2.5 or 4.
    HAlign align;
    // The width is the widest line's and the height is 32 for each line. A space counts towards
    // the width: 22 + 8 + 20 = 50.
    Size size;
    std::vector<char32_t> chars;
    // Rectangles count y upwards from the label's bottom, while the font's offsets count down from
    // the top of the line. In a label 64 high, the first line's glyphs start at 64 - 4 - 24 = 36
    // and the second line's at 32 - 4 - 24 = 4. In x, kerning pulls V to 22 - 3 = 19, even when
    // skipped characters stand between the pair.
    std::vector<Rect> rects;
  };
  // "AV" is 22 - 3 + 20 = 39 wide, "VA" 42 (no pair that way); lines 32 high, offsets y-down.
  const std::vector<Case> cases = {
      {"left", "AV\nVA", HAlign::Left, {42, 64}, {U'A', U'V', U'V', U'A'},
       {{1, 36, 20, 24}, {19, 36, 18, 24}, {0, 4, 18, 24}, {21, 4, 20, 24}}},
      {"centre", "AV\nVA", HAlign::Center, {42, 64}, {U'A', U'V', U'V', U'A'},
       {{2.5f, 36, 20, 24}, {20.5f, 36, 18, 24}, {0, 4, 18, 24}, {21, 4, 20, 24}}},
      {"right", "AV\nVA", HAlign::Right, {42, 64}, {U'A', U'V', U'V', U'A'},
       {{4, 36, 20, 24}, {22, 36, 18, 24}, {0, 4, 18, 24}, {21, 4, 20, 24}}},
      {"unknown characters are skipped", "A?\xE2\x82\xAC" "V", HAlign::Left, {39, 32}, {U'A', U'V'},
       {{1, 4, 20, 24}, {19, 4, 18, 24}}},
      {"space advances without a quad", "A V", HAlign::Left, {50, 32}, {U'A', U'V'},
       {{1, 4, 20, 24}, {30, 4, 18, 24}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Label* l = Label::createBitmap("fonts/test.fnt", c.text, c.align);
    ASSERT_EQ(l->kind(), Label::Kind::Bitmap);
    EXPECT_EQ(l->contentSize(), c.size);
    // Has to hold before the loop, which indexes the glyphs by the length of the expected list.
    ASSERT_EQ(l->glyphs().size(), c.chars.size());
    for (size_t i = 0; i < c.chars.size(); ++i) EXPECT_EQ(l->glyphs()[i].codePoint, c.chars[i]) << i;
    EXPECT_EQ(glyphRects(l), c.rects);
  }
  // Skipped characters are reported by code point, here the question mark and the euro sign, which
  // occur in one row only.
  EXPECT_EQ(h.log().count("U+003F"), 1);
  EXPECT_EQ(h.log().count("U+20AC"), 1);
}

TEST(BitmapFont, WrapsAtTheMaxLineWidth) {
  FontFixture f;
  Harness h(f.options());
  // Unwrapped, the text would be 39 + 8 + 39 = 86 wide, so it breaks at the space. The space then
  // adds nothing to the first line, since the label is 39 wide and not 47.
  Label* l = Label::createBitmap("fonts/test.fnt", "AV AV", HAlign::Left, 45);
  ASSERT_EQ(l->lines().size(), 2u);
  EXPECT_EQ(l->contentSize(), Size(39, 64));
  // The second "A" starts the second line.
  EXPECT_EQ(l->glyphs()[2].rect, Rect(1, 4, 20, 24));
  // The texture rectangle keeps the numbers of the .fnt file, with y counted down the page; only
  // the label rectangle is turned to count upwards.
  EXPECT_EQ(l->glyphs()[2].textureRect, Rect(0, 0, 20, 24));
  EXPECT_EQ(l->glyphs()[1].textureRect, Rect(20, 8, 18, 24));
}

TEST(BitmapFont, PagesAreLoadedRelativeToTheFontAndFontsAreShared) {
  FontFixture f;
  Harness h(f.options());
  BitmapFont* font = BitmapFont::load("fonts/test.fnt");
  ASSERT_NE(font, nullptr);
  // The same pointer, not an equal copy: the second load returns the font that is already there.
  EXPECT_EQ(BitmapFont::load("fonts/test.fnt"), font);
  ASSERT_EQ(font->pageCount(), 1u);
  ASSERT_NE(font->page(0), nullptr);
  EXPECT_FALSE(font->page(0)->isPlaceholder());
  // An index past the last page gives null rather than a placeholder.
  EXPECT_EQ(font->page(1), nullptr);
  EXPECT_EQ(font->data().face, "Test Font");
  EXPECT_EQ(font->data().base, 26);
  // The first argument is the character before, the second the one measured: V advances 20 - 3 =
  // 17 after A. The reverse pair has no kerning, so A keeps its full 22.
  EXPECT_FLOAT_EQ(font->advance(U'A', U'V'), 17);
  EXPECT_FLOAT_EQ(font->advance(U'V', U'A'), 22);
  // Zero stands for no character before, and a character the font lacks takes up no width.
  EXPECT_FLOAT_EQ(font->advance(0, U'?'), 0);
}

// Built pictures and text content live under different search roots: the page, named relative
// to the font's folder, is found in whichever root holds it.
TEST(BitmapFont, PagesAreFoundUnderAnySearchRoot) {
  FontFixture f;
  Harness h(f.options());
  TempDir built;
  Files::instance().addSearchPath(built.path(), true);
  // The same folder name exists under both roots, but the font goes only into the first and its
  // page only into the second.
  ASSERT_EQ(std::system(("mkdir -p '" + f.dir.path() + "fonts2' '" + built.path() + "fonts2'").c_str()), 0);
  std::ofstream(f.dir.path() + "fonts2/test.fnt") << kFnt;
  ASSERT_TRUE(Image::filled(32, 16, Rgba(255, 255, 255, 255)).savePng(built.path() + "fonts2/test.png"));
  BitmapFont* font = BitmapFont::load("fonts2/test.fnt");
  ASSERT_NE(font, nullptr);
  ASSERT_NE(font->page(0), nullptr);
  EXPECT_FALSE(font->page(0)->isPlaceholder());
  // The font declares 64 by 64, so 32 by 16 can only come from the picture file itself.
  EXPECT_EQ(font->page(0)->size(), Size(32, 16));
}

TEST(BitmapFont, MissingFntFallsBackToTheSystemFontAt24) {
  FontFixture f;
  Harness h(f.options());
  // Runs twice so that the count after the loop can show that a repeated request for the same
  // missing font is reported only once.
  for (int i = 0; i < 2; ++i) {
    Label* l = Label::createBitmap("fonts/missing.fnt", "abc");
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->kind(), Label::Kind::Ttf);
    // The label still names the file that was asked for, although it draws with the fallback font.
    EXPECT_EQ(l->fntFile(), "fonts/missing.fnt");
    EXPECT_FLOAT_EQ(l->font().size, 24);
    // Each character measures 0.6 of the font size here, so three at 24 come to 43.2.
    EXPECT_FLOAT_EQ(l->contentSize().width, 3 * 0.6f * 24);
    EXPECT_FLOAT_EQ(l->contentSize().height, 30);
    EXPECT_TRUE(l->glyphs().empty());
  }
  EXPECT_EQ(h.log().count("Label: bitmap font \"fonts/missing.fnt\""), 1);

  // Switching a TTF label to a missing .fnt lands on the same fallback.
  Label* ttf = Label::createTtf("abc", FontSpec{"x.ttf", 40, 0});
  ttf->setFontFile("fonts/missing.fnt");
  EXPECT_EQ(ttf->kind(), Label::Kind::Ttf);
  // The label's own size of 40 is given up for the fallback's 24.
  EXPECT_FLOAT_EQ(ttf->font().size, 24);
  EXPECT_EQ(ttf->string(), "abc");
  // And a present one makes it a bitmap label with the same text.
  ttf->setFontFile("fonts/test.fnt");
  EXPECT_EQ(ttf->kind(), Label::Kind::Bitmap);
  EXPECT_EQ(ttf->glyphs().size(), 0u);  // the test font has no lower-case letters
  // The emptied label recovers as soon as its text has characters the font knows.
  ttf->setString("AV");
  EXPECT_EQ(ttf->contentSize(), Size(39, 32));

  // A file that is there but is no font falls back the same way.
  { std::ofstream(f.dir.path() + "fonts/junk.fnt") << "\x01\x02 nothing useful\n"; }
  Label* junk = Label::createBitmap("fonts/junk.fnt", "abc");
  EXPECT_EQ(junk->kind(), Label::Kind::Ttf);
  EXPECT_EQ(h.log().count("Label: bitmap font \"fonts/junk.fnt\""), 1);
}

TEST(BitmapFont, MissingPageGivesAPlaceholderOfTheDeclaredSize) {
  FontFixture f;
  std::string text = kFnt;
  // The 8 is the length of "test.png", so exactly the name is replaced and the quotes round it
  // stay.
  text.replace(text.find("test.png"), 8, "gone.png");
  { std::ofstream(f.dir.path() + "fonts/nopage.fnt") << text; }
  Harness h(f.options());
  Label* l = Label::createBitmap("fonts/nopage.fnt", "AV");
  ASSERT_EQ(l->kind(), Label::Kind::Bitmap);
  Texture* page = l->bitmapFont()->page(0);
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->isPlaceholder());
  // With no picture to measure, the size comes from scaleW and scaleH. Glyph coordinates are
  // divided by the page size, so another size would shift every glyph on the texture.
  EXPECT_EQ(page->size(), Size(64, 64));
  EXPECT_EQ(l->glyphs().size(), 2u);
}

TEST(BitmapFont, DrawsGlyphQuadsFromThePageAndProbesAsARectangle) {
  FontFixture f;
  Harness h(f.options());
  Node* root = Node::create();
  Label* l = Label::createBitmap("fonts/test.fnt", "AV\nVA", HAlign::Left);
  l->setColor(Rgb(0, 0, 255));
  l->setPosition(Vec2(200, 200));
  root->addChild(l);
  h.show(root);
  // One quad for each of the four letters; the line break adds none.
  EXPECT_EQ(h.lastFrameStats().quads, 4);
  EXPECT_EQ(h.lastFrameStats().drawCalls, 1);  // one page: one batch

  // Probe points are in the label's own coordinates, so its position at (200, 200) plays no part
  // in them.
  Renderer& r = Director::instance().renderer();
  EXPECT_EQ(r.probe(l, Vec2(20.5f, 35)), Rgba(0, 0, 255, 255));  // between glyph rows: still the rectangle
  EXPECT_EQ(r.probe(l, Vec2(41, 60)), Rgba(0, 0, 255, 255));     // one rectangle round both lines
  EXPECT_EQ(r.probe(l, Vec2(43, 10)), Rgba(0, 0, 0, 0));         // past the 42-wide text
  EXPECT_EQ(r.probe(l, Vec2(10, 65)), Rgba(0, 0, 0, 0));
}

TEST(BitmapFont, RetextingAPooledLabelCreatesNoTextures) {
  FontFixture f;
  Harness h(f.options());
  Node* root = Node::create();
  RefPtr<Label> l = Label::createBitmap("fonts/test.fnt", "A");
  root->addChild(l.get());
  h.show(root);
  // The baseline is taken after the first frame, when the page is loaded and drawn, so later
  // growth can only come from changing the text.
  Texture* page = l->bitmapFont()->page(0);
  size_t textures = TextureCache::instance().size();
  size_t live = Texture::liveCount();
  int pageRefs = page->referenceCount();
  // Mixes long, empty, two-line and unknown text, so that the glyph list both grows and shrinks
  // between rounds.
  const char* texts[] = {"AVA", "", "V\nA", "AAAAAAAAAAAAAAAA", "?", "A V A"};
  for (int i = 0; i < 300; ++i) {
    l->setString(texts[i % 6]);
    l->setColor(Rgb(static_cast<uint8_t>(i), 100, 200));
    // Draws only every fiftieth round, so most texts are replaced before they reach the screen, as
    // in a pooled label that changes several times a frame.
    if (i % 50 == 0) h.step();
  }
  h.step();
  EXPECT_EQ(TextureCache::instance().size(), textures);
  EXPECT_EQ(Texture::liveCount(), live);
  // An unchanged count shows that replacing the text leaves no extra reference on the page behind,
  // which would keep it alive after the label.
  EXPECT_EQ(page->referenceCount(), pageRefs);
  EXPECT_EQ(l->bitmapFont()->page(0), page);
}

// Draws the line between the two outcomes: without a usable common line the whole file is refused,
// while a bad char, kerning or page line is dropped and counted and the rest still loads.
TEST(BitmapFontData, MalformedFilesAreRejectedOrTrimmed) {
  const std::string common = "common lineHeight=32 base=26 scaleW=64 scaleH=64 pages=1\n";
  const std::string goodChar = "char id=65 x=0 y=0 width=20 height=24 xoffset=1 yoffset=4 xadvance=22 page=0\n";
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    size_t glyphs;
    // Counts lines that were recognised but had unusable values. Lines of an unknown kind are
    // passed over without being counted, as the junk row shows.
    int skipped;
  };
  // The binary row passes its length because its bytes include zeros, at which a plain C string
  // would end.
  const std::vector<Case> cases = {
      {"empty", "", false, 0, 0},
      {"binary format", std::string("BMF\x03\x01\x00\x00", 7), false, 0, 0},
      {"no common line", "info face=x\n" + goodChar, false, 0, 0},
      {"zero line height", "common lineHeight=0\n", false, 0, 0},
      {"line height not a number", "common lineHeight=3x2\n", false, 0, 0},
      {"too many pages", "common lineHeight=32 pages=99999\n", false, 0, 0},
      {"scale overflow", "common lineHeight=32 scaleW=99999999999999999999999\n", false, 0, 0},
      {"minimal", common, true, 0, 0},
      {"good char", common + goodChar, true, 1, 0},
      {"negative x", common + "char id=66 x=-5 y=0 width=2 height=2\n" + goodChar, true, 1, 1},
      {"id past unicode", common + "char id=99999999999 x=0\n", true, 0, 1},
      {"char on an undeclared page", common + "char id=66 page=3\n", true, 0, 1},
      {"huge advance", common + "char id=66 xadvance=2147483647\n", true, 0, 1},
      {"char without id", common + "char x=1\n", true, 0, 1},
      {"bad kerning", common + goodChar + "kerning first=65 second=86 amount=lots\n", true, 1, 1},
      {"page id out of range", common + "page id=7 file=\"a.png\"\n", true, 0, 1},
      {"unterminated quote", "info face=\"abc\n" + common, true, 0, 0},
      {"no trailing newline", common + "char id=65 x=0 y=0 width=20 height=24", true, 1, 0},
      {"junk lines ignored", "%%%\n===\n \t\n" + common + "foo bar=baz\n", true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    // Starts at -1 so that rows expecting 0 fail if the parser never writes the count.
    int skipped = -1;
    auto d = BitmapFontData::parse(c.text, &error, &skipped);
    ASSERT_EQ(d.has_value(), c.ok) << error;
    if (!c.ok) {
      EXPECT_FALSE(error.empty());
      // A refused file leaves the optional empty, and the checks below dereference it.
      continue;
    }
    EXPECT_EQ(d->glyphs.size(), c.glyphs);
    EXPECT_EQ(skipped, c.skipped);
    EXPECT_EQ(d->lineHeight, 32);
  }
  // Both output pointers may be left out. The pair is kept although this text has no char line for
  // V, and it applies in the written order only.
  auto kerned = BitmapFontData::parse(common + goodChar + "kerning first=65 second=86 amount=-3\n");
  ASSERT_TRUE(kerned);
  EXPECT_EQ(kerned->kerningBetween(U'A', U'V'), -3);
  EXPECT_EQ(kerned->kerningBetween(U'V', U'A'), 0);
  // The open quote ends with its line; otherwise it would swallow the common line after it and the
  // file would be refused.
  auto quoted = BitmapFontData::parse("info face=\"abc\n" + common);
  ASSERT_TRUE(quoted);
  EXPECT_EQ(quoted->face, "abc");
}

namespace {

// Stands in for the null device and keeps what each draw call was given, so that the test can look
// at positions and texture coordinates after the frame is over.
class RecordingDevice : public NullDevice {
 public:
  std::vector<Batch> batches;
  std::vector<std::vector<Vertex>> vertices;
  void draw(const Batch& b) override {
    NullDevice::draw(b);
    batches.push_back(b);
    // A batch only points at its vertices, so they are copied out during the call; the pointer
    // need not be valid later. Entry i here belongs to batch i.
    vertices.emplace_back(b.vertices, b.vertices + b.vertexCount);
  }
};

}  // namespace

TEST(BitmapFont, GlyphQuadsSampleTheirRectangleOfThePage) {
  FontFixture f;
  Harness h(f.options());
  Renderer& renderer = Director::instance().renderer();
  auto device = std::make_unique<RecordingDevice>();
  // Taken before the move, because the renderer owns the device from then on and the test still
  // has to read the recordings.
  RecordingDevice* rec = device.get();
  renderer.setDevice(std::move(device));

  Node* root = Node::create();
  Label* l = Label::createBitmap("fonts/test.fnt", "AV", HAlign::Left);
  // With the anchor in the corner, every expected position is simply the glyph's label rectangle
  // plus 100 on both axes.
  l->setAnchorPoint(Vec2(0, 0));
  l->setPosition(Vec2(100, 100));
  l->setColor(Rgb(10, 20, 30));
  l->setOpacity(128);
  root->addChild(l);
  h.show(root);
  ASSERT_EQ(rec->batches.size(), 1u);
  EXPECT_EQ(rec->batches[0].state.texture, l->bitmapFont()->page(0));
  const std::vector<Vertex>& v = rec->vertices[0];
  ASSERT_EQ(v.size(), 8u);  // two quads: bottom-left, bottom-right, top-left, top-right
  // "A": rect (1, 4, 20, 24) in the label, (0, 0, 20, 24) on the 64 x 64 page.
  EXPECT_EQ(v[0].position, Vec2(101, 104));
  // The opposite corner of the same quad: 101 + 20 across and 104 + 24 up.
  EXPECT_EQ(v[3].position, Vec2(121, 128));
  // The v coordinate runs down the page while positions run up, so the bottom vertex takes the
  // larger value, 24/64, and the top one 0.
  EXPECT_EQ(v[0].uv, Vec2(0, 24.f / 64));
  EXPECT_EQ(v[3].uv, Vec2(20.f / 64, 0));
  // "V": kerned to x 19; (20, 8, 18, 24) on the page.
  EXPECT_EQ(v[4].position, Vec2(119, 104));
  // The bottom edge of V on the page is 8 + 24 = 32; its top right corner, checked next, is at x
  // 20 + 18 = 38 and y 8.
  EXPECT_EQ(v[4].uv, Vec2(20.f / 64, 32.f / 64));
  EXPECT_EQ(v[7].uv, Vec2(38.f / 64, 8.f / 64));
  // Opacity goes into alpha alone; the colour channels are not multiplied by it.
  EXPECT_EQ(v[0].color, Rgba(10, 20, 30, 128));
  // Comes last because rec and v refer to the recording device, which the renderer gives up here.
  renderer.setDevice(nullptr);
}
