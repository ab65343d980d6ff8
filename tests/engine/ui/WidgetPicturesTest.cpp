// What widgets show: picture states, sizes, stretching, cropping, flips, tint and shader
// states, checked through the CPU pixel probe.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderState.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/Picture.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using namespace uitest;

namespace {

// The renderer is reached through the Director singleton. The point is in the node's own space,
// from its lower left corner: the slider test probes (20, 2) on a slider that stands at (400,
// 300).
Rgba probe(Node* n, Vec2 p) { return Director::instance().renderer().probe(n, p); }

// Base of the picture tests. The harness is a member, so it exists before SetUp puts frames into
// the FrameCache singleton and outlives the test body. GoogleTest builds a new fixture for each
// test, so the frames are registered anew each time.
class Pictures : public ::testing::Test {
 protected:
  void SetUp() override {
    addSolid("normal", 40, 20, kRed);
    addSolid("pressed", 60, 30, kGreen);
    addSolid("disabled", 10, 10, kBlue);
    // Four 25-point stripes: A B C D.
    addStripes("stripes", 100, 10, {kRed, kGreen, kBlue, kYellow});
  }
  Harness h;
};

}  // namespace

// Each row builds a fresh button, sets its flags and probes it without a scene or a frame step. An
// empty name leaves that picture out, and the button then falls back to its normal picture.
TEST_F(Pictures, ButtonShowsThePictureOfItsState) {
  struct Case {
    const char* name;
    const char* pressed;
    const char* disabled;
    bool highlighted, enabled;
    Rgba shown;
  } cases[] = {
      {"normal", "pressed", "disabled", false, true, kRed},
      {"highlighted", "pressed", "disabled", true, true, kGreen},
      {"disabled", "pressed", "disabled", false, false, kBlue},
      {"highlighted without a pressed picture", "", "disabled", true, true, kRed},
      {"disabled without a disabled picture", "pressed", "", false, false, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<ui::Button> b = ui::Button::create("normal", c.pressed, c.disabled);
    b->setEnabled(c.enabled);
    b->setHighlighted(c.highlighted);
    // Whatever picture is shown fills the normal picture's box.
    EXPECT_EQ(b->contentSize(), Size(40, 20));
    EXPECT_EQ(probe(b.get(), Vec2(20, 10)), c.shown);
    // The corner shows that the 10 x 10 disabled picture is stretched over the whole 40 x 20 box;
    // at its own size it would not reach (39, 19).
    EXPECT_EQ(probe(b.get(), Vec2(39, 19)), c.shown);
    EXPECT_EQ(probe(b.get(), Vec2(50, 10)), kClear);
  }
}

TEST_F(Pictures, PressingShowsThePressedPictureUntilRelease) {
  RefPtr<ui::Button> b = ui::Button::create("normal", "pressed");
  b->setPosition(Vec2(100, 100));
  h.show(b.get());
  h.touchDown(0, Vec2(100, 100));
  h.step();
  EXPECT_EQ(b->shownPicture()->name(), "pressed");
  h.touchUp(0, Vec2(100, 100));
  h.step();
  EXPECT_EQ(b->shownPicture()->name(), "normal");
}

TEST_F(Pictures, CustomSizeIsKeptOrFollowsThePicture) {
  RefPtr<ui::Button> b = ui::Button::create("normal");
  b->setKeepCustomSize(true);
  b->setContentSize(Size(80, 80));
  b->setNormalPicture("stripes");
  EXPECT_EQ(b->contentSize(), Size(80, 80));
  // Clearing the flag takes the size of the current normal picture at once, here the 100 x 10
  // stripes, with no new call to setContentSize.
  b->setKeepCustomSize(false);
  EXPECT_EQ(b->contentSize(), Size(100, 10));
  b->setPressedPicture("pressed");  // only the normal picture sizes the button
  EXPECT_EQ(b->contentSize(), Size(100, 10));
}

// A stripe is 25 wide at natural size and 50 wide when stretched to 200. So x = 30 is green in the
// first case but red when stretched, and 130 / 50 lands in the third stripe. A flip mirrors x
// within the current width: 10 reads as 90 of 100, and 190 reads as 10 of 200.
TEST_F(Pictures, PictureStretchesToACustomSizeAndFlips) {
  struct Case {
    const char* name;
    bool custom, flipX;
    float x;
    Rgba colour;
  } cases[] = {
      {"natural size", false, false, 30, kGreen},
      {"natural size, beyond the picture", false, false, 150, kClear},
      {"stretched to 200 wide", true, false, 30, kRed},
      {"stretched to 200 wide, third stripe", true, false, 130, kBlue},
      {"flipped", false, true, 10, kYellow},
      {"flipped, stretched", true, true, 190, kRed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<ui::Picture> p = ui::Picture::create("stripes");
    if (c.custom) {
      p->setKeepCustomSize(true);
      p->setContentSize(Size(200, 20));
    }
    p->setFlippedX(c.flipX);
    EXPECT_EQ(probe(p.get(), Vec2(c.x, 5)), c.colour);
  }
  // Flips and blend survive a picture change (timelines swap pictures).
  RefPtr<ui::Picture> swapped = ui::Picture::create("stripes");
  swapped->setFlippedX(true);
  swapped->setBlendFunc(BlendFunc::Additive);
  // Going to another frame and back makes two real changes. At x = 10 an unflipped picture would
  // show red, so yellow proves the flip is still there.
  swapped->setPicture("pressed");
  swapped->setPicture("stripes");
  EXPECT_EQ(probe(swapped.get(), Vec2(10, 5)), kYellow);
  EXPECT_TRUE(swapped->picture().sprite()->blendFunc() == BlendFunc::Additive);
  // A file that is missing shows its placeholder at the placeholder's size.
  RefPtr<ui::Picture> missing = ui::Picture::create("no/such/picture.png");
  EXPECT_EQ(missing->contentSize(), Size(64, 64));
  EXPECT_NE(probe(missing.get(), Vec2(32, 32)).a, 0);
}

TEST_F(Pictures, ImageSourcePicksFrameOrFile) {
  // "stripes" exists only as a frame: as a file it is a 64 x 64 placeholder.
  struct Case {
    ui::ImageSource source;
    Size size;
  } cases[] = {{ui::ImageSource::Auto, {100, 10}},
               {ui::ImageSource::Frame, {100, 10}},
               {ui::ImageSource::File, {64, 64}}};
  for (const Case& c : cases) {
    RefPtr<ui::Picture> p = ui::Picture::create("stripes", c.source);
    EXPECT_EQ(p->contentSize(), c.size);
  }
  h.log().clear();
  RefPtr<ui::Picture> p = ui::Picture::create("not_a_frame.png", ui::ImageSource::Frame);
  EXPECT_EQ(p->contentSize(), Size(64, 64));
  EXPECT_EQ(h.log().count("not_a_frame.png"), 2);  // no frame; no file either
}

// Cropping keeps each stripe where it is in the full picture. At 50 percent from the left, x = 30
// is still in the 25..50 stripe and green; scaled to half width, the stripes would be 12.5 wide
// and x = 30 would be blue. From the right, 25 percent leaves x 75..100, so 80 is yellow and 70 is
// clear. A percent of 150 acts as 100.
TEST_F(Pictures, LoadingBarCropsWithoutScaling) {
  using D = ui::LoadingBar::Direction;
  struct Case {
    D direction;
    float percent;
    float x;
    Rgba colour;
  } cases[] = {
      {D::Left, 50, 30, kGreen},  {D::Left, 50, 60, kClear},  {D::Left, 100, 90, kYellow},
      {D::Left, 0, 5, kClear},    {D::Right, 50, 60, kBlue},  {D::Right, 50, 30, kClear},
      {D::Right, 25, 80, kYellow}, {D::Right, 25, 70, kClear}, {D::Left, 150, 95, kYellow},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.direction == D::Left ? "left " : "right ") << c.percent << " at " << c.x);
    RefPtr<ui::LoadingBar> bar = ui::LoadingBar::create("stripes");
    bar->setDirection(c.direction);
    bar->setPercent(c.percent);
    EXPECT_EQ(bar->contentSize(), Size(100, 10));
    EXPECT_EQ(probe(bar.get(), Vec2(c.x, 5)), c.colour);
  }
}

TEST_F(Pictures, LoadingBarPercentIsClampedAndDrivenByProgressTo) {
  RefPtr<ui::LoadingBar> bar = ui::LoadingBar::create("stripes", 10);
  EXPECT_EQ(bar->percent(), 10);
  bar->setPercent(-5);
  EXPECT_EQ(bar->percent(), 0);
  bar->setPercent(250);
  EXPECT_EQ(bar->percent(), 100);
  bar->setPercent(20);
  h.show(bar.get());
  // The action starts from the bar's present 20 percent. Halfway through its 0.5 s it is at 20 +
  // 50 / 2 = 45, and the second advance runs past the end, where the bar must stop at exactly 70.
  bar->runAction(ProgressTo::create(0.5f, 70));
  h.advance(0.25);
  EXPECT_NEAR(bar->percent(), 45, 0.5);
  h.advance(0.5);
  EXPECT_FLOAT_EQ(bar->percent(), 70);
}

TEST_F(Pictures, CheckBoxClickTogglesAndReportsButSetSelectedIsSilent) {
  // Both pictures are opaque and of equal size, so the centre pixel is green exactly when the mark
  // is drawn over the box.
  addSolid("box", 40, 40, kRed);
  addSolid("mark", 40, 40, kGreen);
  RefPtr<ui::CheckBox> box = ui::CheckBox::create("box", "mark");
  box->setPosition(Vec2(100, 100));
  std::vector<ui::CheckBoxEvent> events;
  int clicks = 0;
  box->onEvent([&](Ref* sender, ui::CheckBoxEvent e) {
    EXPECT_EQ(sender, box.get());
    events.push_back(e);
  });
  box->onClick([&](Ref*) { ++clicks; });
  h.show(box.get());
  EXPECT_EQ(box->contentSize(), Size(40, 40));
  EXPECT_EQ(probe(box.get(), Vec2(20, 20)), kRed);

  h.tap(Vec2(100, 100));
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(probe(box.get(), Vec2(20, 20)), kGreen);
  h.tap(Vec2(100, 100));
  EXPECT_FALSE(box->isSelected());
  EXPECT_EQ(events, (std::vector<ui::CheckBoxEvent>{ui::CheckBoxEvent::Selected, ui::CheckBoxEvent::Unselected}));
  EXPECT_EQ(clicks, 2);

  box->setSelected(true);
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(events.size(), 2u);
  // A release outside is no click and no toggle.
  h.drag(Vec2(100, 100), Vec2(300, 300), 2);
  EXPECT_TRUE(box->isSelected());
  EXPECT_EQ(events.size(), 2u);
  h.tap(Vec2(100, 100));
  EXPECT_EQ(events.back(), ui::CheckBoxEvent::Unselected);
}

TEST_F(Pictures, SliderDragMovesThePercent) {
  addSolid("bar", 200, 20, kRed);
  addSolid("progress", 200, 20, kGreen);
  // The ball is taller than the bar. At 0 percent its centre is on the bar's left end, so it
  // covers x 290..310 and y 280..320 and can be grabbed at y = 315.
  addSolid("ball", 20, 40, kBlue);
  RefPtr<ui::Slider> s = ui::Slider::create("bar", "progress", "ball");
  s->setPosition(Vec2(400, 300));  // the bar spans x 300..500, y 290..310
  std::vector<int> reported;
  s->onPercentChanged([&](Ref* sender, int p) {
    EXPECT_EQ(sender, s.get());
    reported.push_back(p);
  });
  h.show(s.get());
  EXPECT_EQ(s->contentSize(), Size(200, 20));

  // Grab the ball above the bar (inside the ball only) and drag it to the middle.
  h.drag(Vec2(300, 315), Vec2(400, 315), 4);
  EXPECT_EQ(s->percent(), 50);
  // The drag moves in four steps of 25 points, each 12.5 percent of the 200-point bar: 12.5, 25,
  // 37.5 and 50, with halves rounded up. The press itself reports nothing.
  EXPECT_EQ(reported, (std::vector<int>{13, 25, 38, 50}));
  // In the slider's own space the ball's centre is at (100, 10); taking off half its 20 x 40 size
  // gives the corner (90, -10).
  EXPECT_EQ(s->ballRect(), Rect(90, -10, 20, 40));

  // Past the end it stops at 100; the finger may leave the bar.
  h.drag(Vec2(400, 300), Vec2(700, 400), 3);
  EXPECT_EQ(s->percent(), 100);
  EXPECT_EQ(reported.back(), 100);

  size_t before = reported.size();
  s->setPercent(130);
  EXPECT_EQ(s->percent(), 100);
  s->setPercent(30);
  EXPECT_EQ(reported.size(), before);  // code changes report nothing

  // The progress picture covers the bar up to the percent; the ball sits at it.
  EXPECT_EQ(probe(s.get(), Vec2(20, 2)), kGreen);
  // At 30 percent the progress ends at x = 60 and the ball covers 50..70, so x = 20 and x = 150
  // are clear of the ball.
  EXPECT_EQ(probe(s.get(), Vec2(150, 2)), kRed);
  EXPECT_EQ(probe(s.get(), Vec2(60, 10)), kBlue);

  // A touch far from both is not claimed.
  h.tap(Vec2(400, 350));
  EXPECT_EQ(reported.size(), before);
}

TEST_F(Pictures, WidgetsCascadeOpacityAndColourToPicturesAndChildren) {
  RefPtr<ui::Widget> panel = ui::Widget::create();
  panel->setOpacity(128);
  panel->setColor(Rgb(255, 0, 0));
  auto* pic = ui::Picture::create("stripes");  // the yellow stripe shows the tint best
  panel->addChild(pic);
  auto* plain = Node::create();
  pic->addChild(plain);
  EXPECT_EQ(pic->displayedOpacity(), 128);
  EXPECT_EQ(plain->displayedOpacity(), 128);
  EXPECT_EQ(plain->displayedColor(), Rgb(255, 0, 0));
  // The probe ignores the probed node's own look but not its ancestors'.
  Rgba c = probe(pic, Vec2(90, 5));
  // Yellow times the red tint loses its green. The red value carries the opacity as well, 255 *
  // 128 / 255 = 128, and the tolerance of 1 allows for rounding.
  EXPECT_NEAR(c.r, 128, 1);
  EXPECT_EQ(c.g, 0);
  EXPECT_NEAR(c.a, 128, 1);
}

TEST_F(Pictures, ShaderStateOnAWidgetReachesItsPictures) {
  RefPtr<ui::Button> b = ui::Button::create("normal", "pressed");
  b->setPosition(Vec2(100, 100));
  h.show(b.get());
  b->setShaderState(ShaderState::greyState());
  h.step();
  ASSERT_NE(b->normalPicture().sprite(), nullptr);
  EXPECT_EQ(b->normalPicture().sprite()->customShaderState(), ShaderState::greyState());
  // The standard state counts as no override, so the sprite goes back to reporting null instead of
  // that state.
  b->setShaderState(ShaderState::standardState());
  h.step();
  EXPECT_EQ(b->normalPicture().sprite()->customShaderState(), nullptr);
}
