// TTF labels drawn for real in the GL modes: glyph shapes rather than a filled box, tinted by
// the node's colour, the fallback font for a missing file, no texture left behind on re-text.
#include <string>

#include "engine/render/Texture.h"
#include "engine/text/Label.h"
#include "engine/gl/GlTestKit.h"

using namespace engine;

namespace {

struct Coverage {
  int lit = 0, dark = 0;
  Rgba brightest{0, 0, 0, 0};
};

// Pixels of the label's text rectangle in the frame: lit ones and dark ones.
Coverage coverage(const Image& shot, const Label* label) {
  Coverage c;
  Rect r = label->nodeToWorldTransform().applyRect(label->textRect());
  for (int y = static_cast<int>(r.minY()) + 1; y < static_cast<int>(r.maxY()) - 1; ++y)
    for (int x = static_cast<int>(r.minX()) + 1; x < static_cast<int>(r.maxX()) - 1; ++x) {
      Rgba p = shot.pixel(x, shot.height - 1 - y);
      int v = p.r + p.g + p.b;
      if (v > 300) {
        ++c.lit;
        if (v > c.brightest.r + c.brightest.g + c.brightest.b) c.brightest = p;
      } else if (v < 30) {
        ++c.dark;
      }
    }
  return c;
}

}  // namespace

TEST(GlLabel, TtfTextIsDrawnAsGlyphsInTheNodeColour) {
  REQUIRE_GL();
  auto h = gltest::harness({256, 64});
  Label* label = Label::createTtf("Hello", FontSpec{"fonts/none-such.ttf", 32});
  label->setPosition(Vec2(128, 32));
  label->setColor(Rgb(255, 40, 40));
  h->show(label);
  Coverage c = coverage(h->screenshot(), label);
  // Glyphs, not a filled box: both ink and gaps inside the text rectangle.
  EXPECT_GT(c.lit, 40);
  EXPECT_GT(c.dark, 40);
  EXPECT_EQ(c.brightest.r, 255);
  EXPECT_LT(c.brightest.g, 60);
  EXPECT_EQ(h->log().count("none-such.ttf"), 1);  // the fallback is logged once
  h->step(3);
  EXPECT_EQ(h->log().count("none-such.ttf"), 1);
}

TEST(GlLabel, ReTextingKeepsOneTextureAndFollowsTheText) {
  REQUIRE_GL();
  auto h = gltest::harness({256, 64});
  Label* label = Label::createTtf("1", FontSpec{"", 32});
  label->setPosition(Vec2(128, 32));
  h->show(label);
  int litOne = coverage(h->screenshot(), label).lit;
  size_t live = Texture::liveCount();
  for (int i = 0; i < 50; ++i) {
    label->setString(std::to_string(i * 7919));
    h->step();
  }
  EXPECT_EQ(Texture::liveCount(), live);
  label->setString("8888");
  h->step();
  int litEights = coverage(h->screenshot(), label).lit;
  EXPECT_GT(litEights, 3 * litOne);  // four heavy digits ink more than one thin one
  label->setFontSize(16);
  h->step();
  EXPECT_LT(coverage(h->screenshot(), label).lit, litEights);
}
