// Sprite creation paths, frame changes and the frame-else-file-else-placeholder rule.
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

// Counts initWithTexture calls: no creation path may bypass it.
struct CountingSprite : Sprite {
  int inits = 0;
  // Forwards to the base after counting, so the sprite is really set up and its size can be
  // checked as well.
  bool initWithTexture(Texture* t, const Rect& r) override {
    ++inits;
    return Sprite::initWithTexture(t, r);
  }
};

class Sprites : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every source has its own size: 32 by 16 for the file, 8 by 8 for the atlas, 2 by 2 for the
    // frame that shares the file's name. The content size alone therefore shows which one a sprite
    // came from.
    ASSERT_TRUE(Image::filled(32, 16, Rgba(1, 2, 3, 255)).savePng(content.path() + "file.png"));
    ASSERT_TRUE(Image::filled(8, 8, Rgba(9, 9, 9, 255)).savePng(content.path() + "atlas.png"));
    // "file.png" is also a frame name in the sheet.
    std::ofstream(content.path() + "atlas.plist")
        << "<plist><dict><key>frames</key><dict>"
           "<key>framed.png</key><dict><key>frame</key><string>{{0,0},{4,2}}</string></dict>"
           "<key>file.png</key><dict><key>frame</key><string>{{4,4},{2,2}}</string></dict>"
           "<key>big.png</key><dict><key>frame</key><string>{{0,0},{6,6}}</string>"
           "<key>sourceSize</key><string>{10,10}</string></dict>"
           "</dict><key>metadata</key><dict><key>format</key><integer>2</integer>"
           "<key>textureFileName</key><string>atlas.png</string></dict></dict></plist>";
    HarnessOptions o;
    o.contentRoot = content.path();
    h = std::make_unique<Harness>(o);
    // Comes after the harness is built with the content root, because the sheet is named relative
    // to that folder.
    ASSERT_TRUE(FrameCache::instance().addSheet("atlas.plist"));
  }
  // Declared before the harness, so it is destroyed after it: the folder outlives everything that
  // reads from it.
  TempDir content;
  std::unique_ptr<Harness> h;
};

}  // namespace

TEST_F(Sprites, CreateWithFrameNameTable) {
  Texture* atlas = TextureCache::instance().get("atlas.png");
  ASSERT_NE(atlas, nullptr);
  struct Case {
    const char* name;
    bool fromAtlas, placeholder;
    Size size;
    int logLines;
  } cases[] = {
      {"framed.png", true, false, {4, 2}, 0},
      {"file.png", true, false, {2, 2}, 0},  // the frame wins over the file of that name
      {"atlas.png", false, false, {8, 8}, 0},  // a file only
      {"neither.png", false, true, {64, 64}, 1},
  };
  for (const auto& c : cases) {
    // Cleared for each row, so the count further down belongs to this name alone.
    h->log().clear();
    Sprite* s = Sprite::createWithFrameName(c.name);
    ASSERT_NE(s, nullptr) << c.name;
    // The texture alone proves nothing, since atlas.png can also be loaded as a plain file. The
    // sprite must hold the cached frame too.
    EXPECT_EQ(s->texture() == atlas && s->frame() == FrameCache::instance().frame(c.name), c.fromAtlas) << c.name;
    EXPECT_EQ(s->texture()->isPlaceholder(), c.placeholder) << c.name;
    EXPECT_EQ(s->contentSize(), c.size) << c.name;
    EXPECT_EQ(h->log().count(c.name), c.logLines) << c.name;
  }
  // Asking again for the missing one logs nothing more.
  h->log().clear();
  Sprite::createWithFrameName("neither.png");
  EXPECT_EQ(h->log().count("neither.png"), 0);
  // create(file) never consults the frame cache.
  EXPECT_EQ(Sprite::create("file.png")->contentSize(), Size(32, 16));
}

TEST_F(Sprites, EveryCreationPathEndsInInitWithTexture) {
  Texture* atlas = TextureCache::instance().get("atlas.png");
  struct Path {
    const char* name;
    std::function<bool(CountingSprite*)> init;
    // The size follows the source: big.png reports its untrimmed 10 by 10, not the 6 by 6 cut from
    // the atlas, and an empty rectangle with a texture stands for the whole 8 by 8 picture.
    Size size;
  } paths[] = {
      {"empty", [](CountingSprite* s) { return s->init(); }, {0, 0}},
      {"file", [](CountingSprite* s) { return s->init(std::string("file.png")); }, {32, 16}},
      {"file and rect", [](CountingSprite* s) { return s->init("file.png", Rect(0, 0, 5, 6)); }, {5, 6}},
      {"frame name", [](CountingSprite* s) { return s->initWithFrameName("big.png"); }, {10, 10}},
      {"frame", [](CountingSprite* s) { return s->init(FrameCache::instance().frame("framed.png")); }, {4, 2}},
      {"texture", [atlas](CountingSprite* s) { return s->init(atlas, Rect()); }, {8, 8}},
  };
  for (const auto& p : paths) {
    // A bare new runs no factory function, so the counter starts at 0 and the path under test
    // makes the only calls.
    RefPtr<CountingSprite> s = RefPtr<CountingSprite>::adopt(new CountingSprite);
    ASSERT_TRUE(p.init(s.get())) << p.name;
    // Exactly one: 0 would mean the path went round the override, and 2 that it set the sprite up
    // twice.
    EXPECT_EQ(s->inits, 1) << p.name;
    EXPECT_EQ(s->contentSize(), p.size) << p.name;
  }
}

TEST_F(Sprites, SetFrameKeepsPlacementAndTakesTheNewSize) {
  Node* parent = Node::create();
  Sprite* s = Sprite::createWithFrameName("framed.png");
  parent->addChild(s, 5);
  s->setPosition(Vec2(30, 40));
  s->setScale(2, 3);
  s->setFlippedX(true);
  s->setFrame(FrameCache::instance().frame("big.png"));
  EXPECT_EQ(s->contentSize(), Size(10, 10));
  // The texture rectangle is the trimmed 6 by 6 area in the atlas, while the content size above is
  // the untrimmed 10 by 10.
  EXPECT_EQ(s->textureRect(), Rect(0, 0, 6, 6));
  EXPECT_EQ(s->position(), Vec2(30, 40));
  EXPECT_EQ(s->scaleX(), 2);
  EXPECT_EQ(s->scaleY(), 3);
  EXPECT_EQ(s->localZOrder(), 5);
  EXPECT_EQ(s->parent(), parent);
  EXPECT_TRUE(s->isFlippedX());

  EXPECT_TRUE(s->setFrameName("framed.png"));
  EXPECT_EQ(s->contentSize(), Size(4, 2));
  EXPECT_TRUE(s->setFrameName("atlas.png"));  // no frame: the file
  EXPECT_EQ(s->textureRect(), Rect(0, 0, 8, 8));
  EXPECT_FALSE(s->setFrameName("gone.png"));  // neither: placeholder, reported
  EXPECT_TRUE(s->texture()->isPlaceholder());
  // Falling back to the placeholder swaps the picture only; the placement is still the one set at
  // the start.
  EXPECT_EQ(s->position(), Vec2(30, 40));

  s->setTexture("file.png");
  EXPECT_EQ(s->contentSize(), Size(32, 16));
  // An explicit rectangle carries no trimming, so the content takes its size and the picture fills
  // the box from its corner.
  s->setTextureRect(Rect(1, 1, 3, 3));
  EXPECT_EQ(s->contentSize(), Size(3, 3));
  EXPECT_EQ(s->pictureRect(), Rect(0, 0, 3, 3));
}

TEST_F(Sprites, FlippedTrimmedPictureMirrorsInsideItsBox) {
  Sprite* s = Sprite::createWithFrame(SpriteFrame::create(TextureCache::instance().get("atlas.png"),
                                                          Rect(0, 0, 4, 2), Size(10, 8), Vec2(2, 1)));
  EXPECT_EQ(s->pictureRect(), Rect(5, 4, 4, 2));  // (10-4)/2+2, (8-2)/2+1
  // Mirroring moves the picture to the other side of the untrimmed box: x becomes 10 - 5 - 4 = 1.
  // Flipping y as well gives 8 - 4 - 2 = 2 and leaves x at 1.
  s->setFlippedX(true);
  EXPECT_EQ(s->pictureRect(), Rect(1, 4, 4, 2));
  s->setFlippedY(true);
  EXPECT_EQ(s->pictureRect(), Rect(1, 2, 4, 2));
}
