// The text atlas: pages, regions in their forms, and malformed input.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/platform/Files.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// The first page spells regions out with xy, size, orig and offset, then uses the short form:
// bounds is x, y, width, height, and offsets is the offset followed by the original size. The
// second page has CRLF line ends, a tab indent and fewer header lines. A blank line separates the
// pages.
const char* kTwoPages =
    "\n"
    "hero.png\n"
    "size: 256, 128\n"
    "format: RGBA8888\n"
    "filter: Linear, Linear\n"
    "repeat: none\n"
    "head\n"
    "  rotate: false\n"
    "  xy: 10, 20\n"
    "  size: 30, 40\n"
    "  orig: 50, 60\n"
    "  offset: 5, 7\n"
    "  index: -1\n"
    "body\n"
    "  bounds: 1, 2, 3, 4\n"
    "  offsets: 1, 1, 5, 6\n"
    "\r\n"
    "hero2.png\r\n"
    "size: 64, 64\r\n"
    "arm\r\n"
    "\tbounds: 0, 32, 16, 32\r\n";

TEST(SkeletonAtlas, ReadsPagesAndRegionsInBothForms) {
  // Captures the whole parse, so the final check also shows that format, filter, repeat and index
  // pass without a complaint.
  LogCapture log;
  auto atlas = SkeletonAtlas::parse(kTwoPages, "spine/hero.atlas");
  ASSERT_TRUE(atlas);
  ASSERT_EQ(atlas->pages().size(), 2u);
  EXPECT_EQ(atlas->pages()[0].name, "hero.png");
  EXPECT_EQ(atlas->pages()[0].file, "spine/hero.png");  // beside the atlas file
  EXPECT_EQ(atlas->pages()[0].width, 256);
  EXPECT_EQ(atlas->pages()[0].height, 128);
  EXPECT_EQ(atlas->pages()[1].file, "spine/hero2.png");

  // The columns after the name follow the order of bounds and then offsets, whichever form the
  // region was written in.
  struct Case {
    const char* name;
    int page, x, y, w, h, ox, oy, ow, oh;
  } cases[] = {
      {"head", 0, 10, 20, 30, 40, 5, 7, 50, 60},
      {"body", 0, 1, 2, 3, 4, 1, 1, 5, 6},
      {"arm", 1, 0, 32, 16, 32, 0, 0, 16, 32},  // untrimmed: the original is the packed size
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const AtlasRegion* r = atlas->findRegion(c.name);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->page, c.page);
    EXPECT_EQ(r->x, c.x);
    EXPECT_EQ(r->y, c.y);
    EXPECT_EQ(r->width, c.w);
    EXPECT_EQ(r->height, c.h);
    EXPECT_EQ(r->offsetX, c.ox);
    EXPECT_EQ(r->offsetY, c.oy);
    EXPECT_EQ(r->originalWidth, c.ow);
    EXPECT_EQ(r->originalHeight, c.oh);
  }
  EXPECT_EQ(atlas->findRegion("missing"), nullptr);
  EXPECT_TRUE(log.lines().empty());
}

TEST(SkeletonAtlas, ByteOrderMarkAndBlanksInNames) {
  // The three leading bytes are the UTF-8 byte order mark, which must not become part of the page
  // name. The last hex escape ends before "P" because that is no hex digit; a name starting with A
  // to F would be swallowed by it.
  auto atlas = SkeletonAtlas::parse("\xEF\xBB\xBFPolar bear.png\nsize: 8, 8\nleft paw\n  bounds: 0, 0, 8, 8\n",
                                    "spine/Polar bear.atlas");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->pages()[0].file, "spine/Polar bear.png");
  EXPECT_NE(atlas->findRegion("left paw"), nullptr);
}

TEST(SkeletonAtlas, RotatedRegionIsDroppedWithALogLine) {
  LogCapture log;
  // A rotated region costs just itself, not the atlas. "true" and "180" count as rotated, "false"
  // and "0" do not, and the regions after a dropped one are still read.
  auto atlas = SkeletonAtlas::parse(
      "p.png\nsize: 64, 64\nturned\n  rotate: true\n  bounds: 0, 0, 8, 8\nflat\n  rotate: false\n"
      "  bounds: 8, 0, 8, 8\nupside\n  rotate: 180\n  bounds: 0, 8, 8, 8\nzero\n  rotate: 0\n"
      "  bounds: 8, 8, 8, 8\n",
      "p.atlas");
  ASSERT_TRUE(atlas);
  EXPECT_EQ(atlas->findRegion("turned"), nullptr);
  EXPECT_EQ(atlas->findRegion("upside"), nullptr);
  ASSERT_NE(atlas->findRegion("flat"), nullptr);
  ASSERT_NE(atlas->findRegion("zero"), nullptr);
  EXPECT_EQ(log.count("'turned' is rotated"), 1);
  EXPECT_EQ(log.count("'upside' is rotated"), 1);
}

TEST(SkeletonAtlas, MalformedTextIsRejectedWithTheLine) {
  struct Case {
    const char* what;
    // A std::string because the binary row holds a NUL. It is built with an explicit length of 9;
    // without that it would stop after the 6 bytes of "p.png" and its line break.
    std::string text;
    const char* logged;
  } cases[] = {
      {"empty", "", "no pages"},
      {"only blank lines", "\n\n  \n", "no pages"},
      {"bounds not numbers", "p.png\nr\n  bounds: a, b, c, d\n", "line 3: bad value for 'bounds'"},
      {"bounds too short", "p.png\nr\n  bounds: 1, 2, 3\n", "line 3"},
      {"bounds too long", "p.png\nr\n  bounds: 1, 2, 3, 4, 5\n", "line 3"},
      {"negative size", "p.png\nr\n  size: -4, 4\n", "line 3"},
      {"huge number", "p.png\nr\n  bounds: 0, 0, 99999999999999999999, 4\n", "line 3"},
      {"region without size", "p.png\nr\n  xy: 1, 2\n", "region 'r' has no bounds or size"},
      {"property before a region", "p.png\n  bounds: 0, 0, 1, 1\n", "outside a region"},
      {"line without a colon", "p.png\nr\n  bounds 0, 0, 1, 1\n", "expected 'key: value'"},
      {"bad rotate value", "p.png\nr\n  rotate: sideways\n  bounds: 0, 0, 1, 1\n", "bad value for 'rotate'"},
      {"bad page size", "p.png\nsize: big\nr\n  bounds: 0, 0, 1, 1\n", "bad page size"},
      {"page line where a page name goes", "size: 4, 4\n", "expected a page image name"},
      {"binary", std::string("p.png\n\0\x01r", 9), "not a text file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture log;
    EXPECT_FALSE(SkeletonAtlas::parse(c.text, "bad.atlas"));
    // The first captured line is printed on a mismatch. The check for an empty list is needed
    // because indexing an empty vector is undefined.
    EXPECT_TRUE(log.contains(c.logged)) << (log.lines().empty() ? "(nothing logged)" : log.lines()[0]);
  }
}

TEST(SkeletonAtlas, LoadsThroughTheSearchPathsAndRejectsAMissingFile) {
  TempDir dir;
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before load() reads it.
  std::ofstream(dir.path() + "curtain.atlas") << "curtain.png\nsize: 64, 64\ncover\n  bounds: 0, 0, 64, 64\n";
  // Files is shared by the whole process, so the search path has to be reset at the end or later
  // tests would look in this directory.
  Files::instance().setSearchPaths({dir.path()});
  auto atlas = SkeletonAtlas::load("curtain.atlas");
  ASSERT_TRUE(atlas);
  // The page path is built from the name given to load(), which has no directory part, and not
  // from the place where the file was found.
  EXPECT_EQ(atlas->pages()[0].file, "curtain.png");
  EXPECT_NE(atlas->findRegion("cover"), nullptr);
  // Starts after the successful load, so the name must come from the failed one.
  LogCapture log;
  EXPECT_FALSE(SkeletonAtlas::load("nowhere.atlas"));
  EXPECT_TRUE(log.contains("nowhere.atlas"));
  Files::instance().reset();
}

}  // namespace
