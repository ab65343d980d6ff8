// Sprite sheets: both plist formats, trimmed frames, missing textures and bad sheets.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "engine/render/Texture.h"
#include "engine/sprites/FrameCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// Both arguments are raw XML placed inside their own dict. An empty string leaves the key with an
// empty dict, which the "no frames" case counts on when it cuts that entry out of the text.
std::string plist(const std::string& frames, const std::string& metadata) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>\n<key>frames</key><dict>" + frames +
         "</dict>\n<key>metadata</key><dict>" + metadata + "</dict></dict></plist>\n";
}

// One frame that fills its original size and one that was trimmed. The second has no
// "sourceColorRect", so loading must manage without it. The declared size matches the 64 x 32
// picture written by SetUp.
const std::string kFormat2 = plist(
    "<key>items/a.png</key><dict>"
    "<key>frame</key><string>{{2,4},{20,30}}</string><key>offset</key><string>{0,0}</string>"
    "<key>rotated</key><false/><key>sourceColorRect</key><string>{{0,0},{20,30}}</string>"
    "<key>sourceSize</key><string>{20,30}</string></dict>"
    "<key>items/trim.png</key><dict>"
    "<key>frame</key><string>{{30,0},{10,12}}</string><key>offset</key><string>{3,-2}</string>"
    "<key>rotated</key><false/><key>sourceSize</key><string>{24,20}</string></dict>",
    "<key>format</key><integer>2</integer><key>textureFileName</key><string>sheet.png</string>"
    "<key>size</key><string>{64,32}</string>");

// Uses this format's own key names. "items/a.png" repeats a name from the other sheet and gives
// only its rectangle, which tests both replacement and the defaults. The texture "other.png" is
// never written.
const std::string kFormat3 = plist(
    "<key>b.png</key><dict>"
    "<key>aliases</key><array/><key>spriteOffset</key><string>{-1,2}</string>"
    "<key>spriteSize</key><string>{8,6}</string><key>spriteSourceSize</key><string>{12,12}</string>"
    "<key>textureRect</key><string>{{16,16},{8,6}}</string><key>textureRotated</key><false/></dict>"
    "<key>items/a.png</key><dict><key>textureRect</key><string>{{0,0},{4,4}}</string></dict>",
    "<key>format</key><integer>3</integer><key>realTextureFileName</key><string>other.png</string>"
    "<key>size</key><string>{128,64}</string>");

class Sheets : public ::testing::Test {
 protected:
  // The files are written before the harness is created with their directory as its content root.
  void SetUp() override {
    write("sheets/two.plist", kFormat2);
    write("sheets/three.plist", kFormat3);
    Image img = Image::filled(64, 32, Rgba(10, 20, 30, 255));
    ASSERT_TRUE(img.savePng(content.path() + "sheets/sheet.png"));
    HarnessOptions o;
    o.contentRoot = content.path();
    h = std::make_unique<Harness>(o);
  }
  // Creates the folder when needed and replaces a file of the same name, which the tests that
  // write a sheet twice rely on. The stream is closed at the end of its statement, so the text can
  // be read straight away.
  void write(const std::string& name, const std::string& text) {
    std::string full = content.path() + name;
    std::string dir = full.substr(0, full.find_last_of('/'));
    ASSERT_EQ(system(("mkdir -p '" + dir + "'").c_str()), 0);
    std::ofstream(full) << text;
  }
  // Declared before the harness, so it is destroyed after it. The harness sits behind a pointer
  // because its options need this directory's path, which SetUp fills in.
  TempDir content;
  std::unique_ptr<Harness> h;
};

}  // namespace

TEST_F(Sheets, ParseTable) {
  FrameCache& fc = FrameCache::instance();
  ASSERT_TRUE(fc.addSheet("sheets/two.plist"));
  struct Case {
    const char* frame;
    Rect rect;
    Size original;
    Vec2 offset;
    // The trimmed picture is centred in the original size and then shifted by the offset, so it
    // equals `rect` in size but not in position.
    Rect picture;  // inside a sprite's content box
  };
  // Checked before the second sheet is added, because that sheet replaces "items/a.png".
  const Case before[] = {
      {"items/a.png", {2, 4, 20, 30}, {20, 30}, {0, 0}, {0, 0, 20, 30}},
      {"items/trim.png", {30, 0, 10, 12}, {24, 20}, {3, -2}, {10, 2, 10, 12}},  // (24-10)/2+3, (20-12)/2-2
  };
  for (const auto& c : before) {
    SpriteFrame* f = fc.frame(c.frame);
    ASSERT_NE(f, nullptr) << c.frame;
    EXPECT_EQ(f->rect(), c.rect) << c.frame;
    EXPECT_EQ(f->originalSize(), c.original) << c.frame;
    EXPECT_EQ(f->offset(), c.offset) << c.frame;
    Sprite* s = Sprite::createWithFrame(f);
    EXPECT_EQ(s->contentSize(), c.original) << c.frame;
    EXPECT_EQ(s->pictureRect(), c.picture) << c.frame;
    EXPECT_FALSE(f->texture()->isPlaceholder());
  }

  // Format 3 with a missing texture: a placeholder of the declared size keeps the rectangles.
  ASSERT_TRUE(fc.addSheet("sheets/three.plist"));
  SpriteFrame* b = fc.frame("b.png");
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->rect(), Rect(16, 16, 8, 6));
  EXPECT_EQ(b->originalSize(), Size(12, 12));
  EXPECT_EQ(b->offset(), Vec2(-1, 2));
  EXPECT_TRUE(b->texture()->isPlaceholder());
  EXPECT_EQ(b->texture()->size(), Size(128, 64));
  // The texture's name is resolved against the folder of the sheet, and the placeholder is kept in
  // the cache under that path.
  EXPECT_EQ(b->texture(), TextureCache::instance().get("sheets/other.png"));
  // Two frames and the lookup above use the missing texture, but it is reported only once.
  EXPECT_EQ(h->log().count("sheets/other.png"), 1);

  // The later sheet replaced the earlier frame of the same name.
  EXPECT_EQ(fc.frame("items/a.png")->rect(), Rect(0, 0, 4, 4));
  // Only the frame with the same name was replaced, and the rest of the first sheet stays.
  EXPECT_EQ(fc.frame("items/trim.png")->rect(), Rect(30, 0, 10, 12));
  EXPECT_EQ(fc.frame("nothing.png"), nullptr);
  EXPECT_FALSE(fc.hasFrame("nothing.png"));
  EXPECT_TRUE(fc.hasFrame("b.png"));
}

TEST_F(Sheets, ASheetIsReadOnce) {
  FrameCache& fc = FrameCache::instance();
  ASSERT_TRUE(fc.addSheet("sheets/two.plist"));
  // Changes the file under a path that is already loaded. The second addSheet still succeeds, but
  // "late.png" must not appear, which shows that the file was not read again.
  write("sheets/two.plist", plist("<key>late.png</key><dict><key>frame</key><string>{{0,0},{1,1}}</string></dict>",
                                  "<key>format</key><integer>2</integer>"));
  ASSERT_TRUE(fc.addSheet("sheets/two.plist"));
  EXPECT_FALSE(fc.hasFrame("late.png"));
  EXPECT_TRUE(fc.hasFrame("items/trim.png"));
}

TEST_F(Sheets, BadSheetsAndFramesAreRefusedWithALogLine) {
  struct Case {
    const char* name;
    std::string text;
    // Tells a fault in the sheet from a fault in one frame: the first refuses the whole sheet, the
    // second only drops or repairs that frame. Several accepted cases have empty metadata, so a
    // sheet without a "format" entry is let through.
    bool accepted;
    const char* frame;  // expected present (if accepted) or absent
    bool framePresent;
    const char* logged;
  };
  // In the "no frames" case the 31 characters cut out are the 30 of the empty entry and the line
  // break after it.
  const Case cases[] = {
      {"not xml", "<plist><dict><key>frames", false, "", false, "not a property list"},
      {"no frames", plist("", "").replace(plist("", "").find("<key>frames</key><dict></dict>"), 31, ""), false, "",
       false, "no \"frames\""},
      {"frames is an array",
       "<plist><dict><key>frames</key><array/></dict></plist>", false, "", false, "no \"frames\""},
      {"format 1", plist("", "<key>format</key><integer>1</integer>"), false, "", false, "formats 2 and 3"},
      {"format as a string", plist("", "<key>format</key><string>2</string>"), false, "", false, "formats 2 and 3"},
      {"rotated frame skipped",
       plist("<key>r.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string><key>rotated</key><true/></dict>"
             "<key>ok.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string></dict>",
             "<key>format</key><integer>2</integer>"),
       true, "r.png", false, "rotated"},
      {"frame rect of the wrong type",
       plist("<key>w.png</key><dict><key>frame</key><integer>4</integer></dict>", ""), true, "w.png", false,
       "no usable"},
      {"frame that is not a dict", plist("<key>s.png</key><string>x</string>", ""), true, "s.png", false,
       "not a dict"},
      {"negative size", plist("<key>n.png</key><dict><key>frame</key><string>{{0,0},{-4,4}}</string></dict>", ""),
       true, "n.png", false, "no usable"},
      {"bad offset keeps the frame",
       plist("<key>o.png</key><dict><key>frame</key><string>{{0,0},{4,4}}</string>"
             "<key>offset</key><real>3</real></dict>", ""),
       true, "o.png", true, "bad \"offset\""},
  };
  for (const auto& c : cases) {
    // The cases share one path, and a sheet that was accepted would not be read again, so the
    // cache has to forget it first.
    FrameCache::instance().clear();
    // Emptied so that the message found below can only come from this case.
    h->log().clear();
    write("bad.plist", c.text);
    EXPECT_EQ(FrameCache::instance().addSheet("bad.plist"), c.accepted) << c.name;
    // An empty name marks the sheets that are refused as a whole, where there is no frame to look
    // up.
    if (*c.frame) {
      EXPECT_EQ(FrameCache::instance().hasFrame(c.frame), c.framePresent) << c.name;
    }
    EXPECT_TRUE(h->log().contains(c.logged)) << c.name;
  }
  // A file that doesn't exist is refused like a malformed one.
  EXPECT_FALSE(FrameCache::instance().addSheet("absent.plist"));
}
