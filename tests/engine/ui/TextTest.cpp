// The text widget: a label whose size, font and colour the widget manages.
#include <gtest/gtest.h>

#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;

// Null-mode metrics: 0.6 x size per code point, lines 1.25 x size tall.
TEST(TextWidget, SizeFollowsTheTextUnlessABoxOrCustomSizeIsGiven) {
  Harness h;
  RefPtr<ui::Text> t = ui::Text::create("abc", "", 20);
  EXPECT_FALSE(t->isTouchEnabled());
  EXPECT_EQ(t->contentSize(), Size(36, 25));
  t->setString("abcd");
  EXPECT_EQ(t->string(), "abcd");
  EXPECT_EQ(t->contentSize(), Size(48, 25));
  t->setFontSize(40);
  EXPECT_EQ(t->contentSize(), Size(96, 50));
  t->setString("");
  // The height for empty text is left to the label; the widget only has to agree with it.
  EXPECT_EQ(t->contentSize(), t->label()->contentSize());
  EXPECT_EQ(t->contentSize().width, 0);

  t->setFontSize(20);
  t->setString("ab cd");
  // "ab" is 24 wide and fits in 30, "ab cd" is 60 and does not. The width comes from the box, the
  // height from two lines of 25.
  t->setBox(Size(30, 0));  // wraps into two lines
  EXPECT_EQ(t->contentSize(), Size(30, 50));
  EXPECT_EQ(t->label()->lines().size(), 2u);
  t->setBox(Size());
  EXPECT_EQ(t->contentSize(), Size(60, 25));

  // A kept custom size becomes the label's box, so new text wraps inside it instead of resizing
  // the widget. Each word is 24 wide, giving three lines.
  t->setKeepCustomSize(true);
  t->setContentSize(Size(30, 100));
  t->setString("ab cd ef");
  EXPECT_EQ(t->contentSize(), Size(30, 100));
  EXPECT_EQ(t->label()->dimensions(), Size(30, 100));
  EXPECT_EQ(t->label()->lines().size(), 3u);
}

TEST(TextWidget, FontFileChangesKeepTextSizeAndColour) {
  Harness h;
  RefPtr<ui::Text> t = ui::Text::create("Shop", "fonts/latin.ttf", 32);
  t->setTextColor(Rgba(10, 20, 30, 255));
  t->setFontFile("fonts/cjk.ttc");
  EXPECT_EQ(t->fontFile(), "fonts/cjk.ttc");
  EXPECT_EQ(t->label()->font().file, "fonts/cjk.ttc");
  EXPECT_EQ(t->string(), "Shop");
  EXPECT_EQ(t->label()->font().size, 32);
  EXPECT_EQ(t->textColor(), Rgba(10, 20, 30, 255));
  // Four code points at size 32 give 76.8 x 40, whichever file is set.
  EXPECT_EQ(t->contentSize(), Size(4 * 0.6f * 32, 1.25f * 32));
}

TEST(TextWidget, DrawsInTheTextColourTimesTheWidgetsLook) {
  Harness h;
  RefPtr<ui::Widget> parent = ui::Widget::create();
  auto* t = ui::Text::create("abc", "", 20);
  parent->addChild(t);
  t->setTextColor(Rgba(0, 255, 0, 255));
  Renderer& r = Director::instance().renderer();
  // The text covers x 0..36 and y 0..25, so the second probe at x 50 falls outside it.
  EXPECT_EQ(r.probe(t, Vec2(10, 10)), uitest::kGreen);
  EXPECT_EQ(r.probe(t, Vec2(50, 10)), uitest::kClear);
  // The parent's opacity multiplies the text colour's alpha: 255 x 102 / 255 = 102 here, and 128 x
  // 102 / 255 = 51.2 below. The tolerance of 1 absorbs rounding.
  parent->setOpacity(102);
  EXPECT_NEAR(r.probe(t, Vec2(10, 10)).a, 102, 1);
  t->setTextColor(Rgba(0, 255, 0, 128));
  EXPECT_NEAR(r.probe(t, Vec2(10, 10)).a, 51, 1);
}
