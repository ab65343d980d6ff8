// Small screenshots (64 x 64, one point per pixel) compared with committed goldens at +-2 per
// channel, each also checked for the property it is about, so a golden made from a wrong
// picture does not pass.
#include <cmath>
#include <functional>

#include "engine/render/ClippingNode.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "engine/gl/GlTestKit.h"

using namespace engine;

namespace {

// Frame pixel at design point (x, y): screenshots are top row first, design y is up.
Rgba at(const Image& shot, int x, int y) { return shot.pixel(x, shot.height - 1 - y); }

// Quadrants red, green, blue, yellow (top-left, top-right, bottom-left, bottom-right).
Texture* quadrantTexture(int size) {
  Image img = Image::filled(size, size);
  const Rgba colours[4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}, {255, 255, 0, 255}};
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) img.setPixel(x, y, colours[(y >= size / 2) * 2 + (x >= size / 2)]);
  return Texture::create(std::move(img), "quadrants");
}

// Opaque inside a radius, transparent outside, with a soft ring in between; a glow's
// colour fades with its alpha (black where transparent).
Texture* discTexture(int size, bool glow = false) {
  Image img = Image::filled(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(x + 0.5f - size / 2.f, y + 0.5f - size / 2.f) / (size / 2.f);
      float a = std::clamp((1.0f - d) * 4, 0.f, 1.f);
      auto v = static_cast<uint8_t>(std::lround(a * 255));
      img.setPixel(x, y, glow ? Rgba(v, v, v, v) : Rgba(255, 255, 255, v));
    }
  return Texture::create(std::move(img), "disc");
}

Sprite* centred(Sprite* s) {
  s->setPosition(Vec2(32, 32));
  return s;
}

}  // namespace

TEST(GlGolden, Screens) {
  REQUIRE_GL();
  struct Case {
    const char* golden;
    std::function<Node*()> build;
    std::function<void(const Image&)> check;
  };
  const Case cases[] = {
      {"placeholder_sprite", [] { return centred(Sprite::create("missing/golden.png")); },
       [](const Image& shot) {
         // Drawn 1:1, it is the placeholder picture itself.
         Image expected = Image::placeholder("missing/golden.png");
         int off = 0;
         for (int y = 0; y < 64; ++y)
           for (int x = 0; x < 64; ++x) off += !gltest::near(shot.pixel(x, y), expected.pixel(x, y));
         EXPECT_EQ(off, 0) << "pixels unlike the placeholder";
       }},
      {"grey_sprite",
       [] {
         Sprite* s = centred(Sprite::createWithTexture(quadrantTexture(48)));
         s->setShaderState(ShaderState::greyState());
         return s;
       },
       [](const Image& shot) {
         EXPECT_TRUE(gltest::near(at(shot, 16, 48), Rgba(76, 76, 76, 255)));    // red
         EXPECT_TRUE(gltest::near(at(shot, 48, 48), Rgba(150, 150, 150, 255)));  // green
         EXPECT_TRUE(gltest::near(at(shot, 16, 16), Rgba(29, 29, 29, 255)));    // blue
         EXPECT_TRUE(gltest::near(at(shot, 4, 4), Rgba(0, 0, 0, 255)));         // outside
       }},
      {"additive_over_black",
       [] {
         Node* root = Node::create();
         auto* left = ColorLayer::create(Rgba(160, 0, 40, 255), 40, 64);
         root->addChild(left);
         Sprite* glow = Sprite::createWithTexture(discTexture(40, true));
         glow->setPosition(Vec2(40, 32));
         glow->setColor(Rgb(0, 120, 200));
         glow->setBlendFunc(BlendFunc::Additive);
         root->addChild(glow);
         return root;
       },
       [](const Image& shot) {
         EXPECT_TRUE(gltest::near(at(shot, 30, 32), Rgba(160, 120, 240, 255)));  // sums
         EXPECT_TRUE(gltest::near(at(shot, 50, 32), Rgba(0, 120, 200, 255)));    // over black
         EXPECT_TRUE(gltest::near(at(shot, 58, 50), Rgba(0, 0, 0, 255)));  // the glow's dark corner
       }},
      {"inverted_threshold_clip",
       [] {
         Sprite* stencil = centred(Sprite::createWithTexture(discTexture(48)));
         auto* clip = ClippingNode::create(stencil);
         clip->setAlphaThreshold(0.5f);
         clip->setInverted(true);
         clip->addChild(ColorLayer::create(Rgba(30, 60, 220, 255), 64, 64));
         return clip;
       },
       [](const Image& shot) {
         EXPECT_TRUE(gltest::near(at(shot, 32, 32), Rgba(0, 0, 0, 255)));     // inside the disc
         EXPECT_TRUE(gltest::near(at(shot, 2, 2), Rgba(30, 60, 220, 255)));  // outside it
         // The soft ring: drawn only where the stencil alpha is at most one half.
         EXPECT_TRUE(gltest::near(at(shot, 32 + 22, 32), Rgba(30, 60, 220, 255)));
         EXPECT_TRUE(gltest::near(at(shot, 32 + 19, 32), Rgba(0, 0, 0, 255)));
       }},
      {"bottom_filling_progress",
       [] {
         Sprite* s = Sprite::createWithTexture(quadrantTexture(48));
         ProgressTimer* p = ProgressTimer::create(s);
         p->setMidpoint(Vec2(0.5f, 0));
         p->setFillRate(Vec2(0, 1));
         p->setPercentage(40);
         p->setPosition(Vec2(32, 32));
         return p;
       },
       [](const Image& shot) {
         // 40 % of 48 from the bottom edge at y 8: rows 8..27 show the bottom quadrants.
         EXPECT_TRUE(gltest::near(at(shot, 16, 10), Rgba(0, 0, 255, 255)));
         EXPECT_TRUE(gltest::near(at(shot, 48, 26), Rgba(255, 255, 0, 255)));
         EXPECT_TRUE(gltest::near(at(shot, 16, 29), Rgba(0, 0, 0, 255)));
         EXPECT_TRUE(gltest::near(at(shot, 48, 50), Rgba(0, 0, 0, 255)));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    auto h = gltest::harness();
    h->show(c.build());
    Image shot = h->screenshot();
    ASSERT_EQ(shot.width, 64);
    ASSERT_EQ(shot.height, 64);
    c.check(shot);
    EXPECT_TRUE(gltest::matchesGolden(shot, c.golden));
  }
}

// Harness and engine screenshots and the director's capture are the same picture, top row first.
TEST(GlGolden, ScreenshotIsTopRowFirst) {
  REQUIRE_GL();
  auto h = gltest::harness({64, 32});
  Node* root = Node::create();
  auto* top = ColorLayer::create(Rgba(255, 0, 0, 255), 64, 4);
  top->setPosition(Vec2(0, 28));
  root->addChild(top);
  h->show(root);
  Image shot = h->screenshot();
  ASSERT_EQ(shot.height, 32);
  EXPECT_EQ(shot.pixel(10, 0), Rgba(255, 0, 0, 255));
  EXPECT_EQ(shot.pixel(10, 31), Rgba(0, 0, 0, 255));
  EXPECT_EQ(Director::instance().captureScreen().pixels, shot.pixels);
}

// Exact fit: a frame of twice the design size stretches the picture.
TEST(GlGolden, FrameStretchesTheDesign) {
  REQUIRE_GL();
  HarnessOptions o;
  o.backend = Backend::Offscreen;
  o.frameSize = {128, 32};
  Harness h(o);
  Director::instance().setDesignResolution(Size(64, 64));
  auto* layer = ColorLayer::create(Rgba(0, 255, 0, 255), 32, 32);  // the bottom-left quarter
  h.show(layer);
  Image shot = h.screenshot();
  ASSERT_EQ(shot.width, 128);
  EXPECT_EQ(shot.pixel(63, 31), Rgba(0, 255, 0, 255));
  EXPECT_EQ(shot.pixel(64, 31), Rgba(0, 0, 0, 255));
  EXPECT_EQ(shot.pixel(63, 15), Rgba(0, 0, 0, 255));
  EXPECT_EQ(shot.pixel(0, 16), Rgba(0, 255, 0, 255));
}
