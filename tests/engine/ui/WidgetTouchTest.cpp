// Touch behaviour shared by every widget: claiming, highlight, click and phases.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using uitest::PhaseLog;

namespace {

struct Step {
  enum Kind { Down, Move, Up } kind;
  Vec2 at;
};

// Steps a frame after each event, so a caller can check the state as it is after the last one.
void play(Harness& h, const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    if (s.kind == Step::Down) h.touchDown(0, s.at);
    if (s.kind == Step::Move) h.touchMove(0, s.at);
    if (s.kind == Step::Up) h.touchUp(0, s.at);
    h.step();
  }
}

// A root with a catch-all listener below everything, and a 64 x 64 button centred at (200, 200)
// (the placeholder of a missing picture).
struct ButtonScene {
  // Declared first so that it is built before the nodes and destroyed after the RefPtrs below have
  // let go of them.
  Harness h;
  RefPtr<Node> root = Node::create();
  // Sits between root and button so that a case can hide an ancestor of the button while root,
  // which carries the catch-all listener, stays visible.
  RefPtr<Node> holder = Node::create();
  RefPtr<ui::Button> button = ui::Button::create("missing_btn.png");
  int clicks = 0;
  int belowBegan = 0;
  PhaseLog phases;

  // The handlers capture this, so a ButtonScene must stay where it was built; the tests use it as
  // a local and never copy it.
  ButtonScene() {
    auto* below = TouchListener::createOneByOne();
    below->onBegan = [this](Touch*, Event*) {
      ++belowBegan;
      // Claims the touch. Root is drawn beneath the button, so this runs only for touches that
      // nothing above has swallowed.
      return true;
    };
    Director::instance().events().addListener(below, root.get());
    root->addChild(holder.get());
    button->setPosition(Vec2(200, 200));
    holder->addChild(button.get());
    button->onClick([this](Ref* sender) {
      EXPECT_EQ(sender, button.get());
      ++clicks;
    });
    phases.attach(button.get());
    h.show(root.get());
  }
};

}  // namespace

// Each row gets a scene of its own. setup changes it before the first touch, and afterFirstStep
// runs once while the finger is down; either may be null. phases is the full PhaseLog text: a
// release inside an enabled button gives E and a click, one outside gives C and no click.
TEST(WidgetTouch, ButtonTable) {
  // The button covers 168..232 on both axes. So in2 is still inside, out is not, and the x = 240
  // used in a row below is 8 points past the edge.
  const Vec2 in(200, 200), in2(210, 190), out(400, 400);
  struct Case {
    const char* name;
    std::function<void(ButtonScene&)> setup;
    std::vector<Step> steps;
    std::function<void(ButtonScene&)> afterFirstStep;
    int clicks;
    const char* phases;
    bool reachesBelow;
  } cases[] = {
      {"tap inside", nullptr, {{Step::Down, in}, {Step::Up, in}}, nullptr, 1, "B E", false},
      {"press inside, release outside", nullptr,
       {{Step::Down, in}, {Step::Move, out}, {Step::Up, out}}, nullptr, 0, "B M C", false},
      {"release back inside", nullptr,
       {{Step::Down, in}, {Step::Move, out}, {Step::Move, in2}, {Step::Up, in2}}, nullptr, 1, "B M M E", false},
      {"disabled", [](ButtonScene& s) { s.button->setEnabled(false); },
       {{Step::Down, in}, {Step::Up, in}}, nullptr, 0, "", true},
      {"hidden ancestor", [](ButtonScene& s) { s.holder->setVisible(false); },
       {{Step::Down, in}, {Step::Up, in}}, nullptr, 0, "", true},
      {"not touch-enabled picture on top",
       [](ButtonScene& s) {
         auto* cover = ui::Picture::create("missing_cover.png");
         cover->setKeepCustomSize(true);
         // Centred at (640, 360), a cover of this size reaches from (0, 0) to (1280, 720) and so
         // lies over the button.
         cover->setContentSize(Size(1280, 720));
         cover->setPosition(Vec2(640, 360));
         s.root->addChild(cover, 10);
       },
       {{Step::Down, in}, {Step::Up, in}}, nullptr, 1, "B E", false},
      {"touch-enabled picture on top swallows",
       [](ButtonScene& s) {
         auto* cover = ui::Picture::create("missing_cover.png");
         cover->setKeepCustomSize(true);
         cover->setContentSize(Size(1280, 720));
         cover->setPosition(Vec2(640, 360));
         // The one difference from the row before: now the cover takes the touch, so neither the
         // button nor the listener below sees it.
         cover->setTouchEnabled(true);
         s.root->addChild(cover, 10);
       },
       {{Step::Down, in}, {Step::Up, in}}, nullptr, 0, "", false},
      {"outside the content rectangle", nullptr, {{Step::Down, Vec2(240, 200)}, {Step::Up, Vec2(240, 200)}},
       nullptr, 0, "", true},
      {"not swallowing", [](ButtonScene& s) { s.button->setSwallow(false); },
       {{Step::Down, in}, {Step::Up, in}}, nullptr, 1, "B E", true},
      {"disabled while held", nullptr, {{Step::Down, in}, {Step::Up, in}},
       [](ButtonScene& s) { s.button->setEnabled(false); }, 0, "B C", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonScene s;
    if (c.setup) c.setup(s);
    for (size_t i = 0; i < c.steps.size(); ++i) {
      play(s.h, {c.steps[i]});
      if (i == 0 && c.afterFirstStep) c.afterFirstStep(s);
    }
    EXPECT_EQ(s.clicks, c.clicks);
    EXPECT_EQ(s.phases.text, c.phases);
    EXPECT_EQ(s.belowBegan > 0, c.reachesBelow);
    EXPECT_FALSE(s.button->isHighlighted());
  }
}

TEST(WidgetTouch, HighlightFollowsTheFingerWhileHeld) {
  ButtonScene s;
  play(s.h, {{Step::Down, Vec2(200, 200)}});
  EXPECT_TRUE(s.button->isHighlighted());
  // Outside the box, but the button keeps the touch: moving back in lights it again without a new
  // press.
  play(s.h, {{Step::Move, Vec2(300, 200)}});
  EXPECT_FALSE(s.button->isHighlighted());
  play(s.h, {{Step::Move, Vec2(220, 220)}});
  EXPECT_TRUE(s.button->isHighlighted());
  play(s.h, {{Step::Up, Vec2(220, 220)}});
  EXPECT_FALSE(s.button->isHighlighted());
}

// The game disables a button inside its click handler to refuse a double tap.
TEST(WidgetTouch, DisablingInTheClickHandlerRefusesTheNextTap) {
  ButtonScene s;
  // This replaces the handler set by ButtonScene. If both ran, the first tap would count twice.
  s.button->onClick([&](Ref*) {
    ++s.clicks;
    s.button->setEnabled(false);
  });
  s.h.tap(Vec2(200, 200));
  s.h.tap(Vec2(200, 200));
  EXPECT_EQ(s.clicks, 1);
  s.button->setEnabled(true);
  s.h.tap(Vec2(200, 200));
  EXPECT_EQ(s.clicks, 2);
}

// A widget removed while pressed loses the touch silently; it must accept touches again.
TEST(WidgetTouch, RemovedWhilePressedWorksAfterReturning) {
  ButtonScene s;
  play(s.h, {{Step::Down, Vec2(200, 200)}});
  // The scene's RefPtr keeps the button alive while it is out of the tree. The release below
  // arrives in that time, so the one click counted at the end comes from the later tap.
  s.button->removeFromParent(false);
  play(s.h, {{Step::Up, Vec2(200, 200)}});
  s.holder->addChild(s.button.get());
  s.h.step();
  s.h.tap(Vec2(200, 200));
  EXPECT_EQ(s.clicks, 1);
}

TEST(WidgetTouch, TouchDisabledWhilePressedCancelsAtOnce) {
  ButtonScene s;
  play(s.h, {{Step::Down, Vec2(200, 200)}});
  s.button->setTouchEnabled(false);
  // No frame is stepped in between: the cancel is sent from within setTouchEnabled. The later
  // release must not add another phase.
  EXPECT_EQ(s.phases.text, "B C");
  EXPECT_FALSE(s.button->isHighlighted());
  play(s.h, {{Step::Up, Vec2(200, 200)}});
  EXPECT_EQ(s.phases.text, "B C");
  EXPECT_EQ(s.clicks, 0);
  s.button->setTouchEnabled(true);
  s.h.tap(Vec2(200, 200));
  EXPECT_EQ(s.clicks, 1);
}

// At scale 1 the 100 x 20 widget covers x 250..350 and y 290..310; turned by 90 degrees it covers
// x 290..310 and y 250..350. Scaled by (2, 0.5) it covers x 200..400 and y 295..305, so x = 390
// hits and y = 307 misses. The edge itself counts, as at the corner (350, 310).
TEST(WidgetTouch, HitTestUsesTheContentRectangleInTheWidgetsOwnSpace) {
  Harness h;
  struct Case {
    const char* name;
    float sx, sy, rotation;
    Vec2 point;
    bool hit;
  } cases[] = {
      {"plain, inside", 1, 1, 0, {340, 300}, true},
      {"plain, above", 1, 1, 0, {300, 340}, false},
      {"rotated 90, above", 1, 1, 90, {300, 340}, true},
      {"rotated 90, right", 1, 1, 90, {340, 300}, false},
      {"scaled (2, 0.5), far right", 2, 0.5f, 0, {390, 300}, true},
      {"scaled (2, 0.5), just above", 2, 0.5f, 0, {300, 307}, false},
      {"edge counts", 1, 1, 0, {350, 310}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<ui::Widget> w = ui::Widget::create();
    w->setContentSize(Size(100, 20));
    w->setPosition(Vec2(300, 300));
    w->setScale(c.sx, c.sy);
    w->setRotation(c.rotation);
    EXPECT_EQ(w->hitTest(c.point), c.hit);
  }
  // A zero scale hits nothing.
  RefPtr<ui::Widget> flat = ui::Widget::create();
  flat->setContentSize(Size(100, 20));
  // Such a transform has no inverse that could bring a point into the widget's space.
  flat->setScale(0);
  EXPECT_FALSE(flat->hitTest(Vec2(0, 0)));
}

TEST(WidgetTouch, TouchEnabledDefaultsPerTypeAndOnlyEnabledOnesRegister) {
  Harness h;
  EventDispatcher& d = Director::instance().events();
  struct Case {
    const char* name;
    ui::Widget* w;
    bool touch;
  } cases[] = {
      {"Widget", ui::Widget::create(), false},   {"Picture", ui::Picture::create(), false},
      {"Button", ui::Button::create(), true},    {"CheckBox", ui::CheckBox::create(), true},
      {"Slider", ui::Slider::create(), true},    {"ScrollView", ui::ScrollView::create(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.w->isTouchEnabled(), c.touch);
    // Registration follows the touch flag: none of these widgets is in a scene. Switching the flag
    // adds or removes the one listener.
    EXPECT_EQ(d.listenerCount(c.w), c.touch ? 1u : 0u);
    EXPECT_TRUE(c.w->isSwallow());
    EXPECT_TRUE(c.w->cascadeOpacity());
    EXPECT_TRUE(c.w->cascadeColor());
    c.w->setTouchEnabled(!c.touch);
    EXPECT_EQ(d.listenerCount(c.w), c.touch ? 0u : 1u);
  }
}

TEST(WidgetTouch, NestedButtonsFollowDrawOrder) {
  Harness h;
  RefPtr<ui::Button> outer = ui::Button::create("missing_outer.png");  // 64 x 64
  outer->setPosition(Vec2(300, 300));
  auto* inner = ui::Button::create("missing_inner.png");
  inner->setKeepCustomSize(true);
  inner->setContentSize(Size(20, 20));
  inner->setPosition(Vec2(32, 32));  // centred in the outer one
  outer->addChild(inner);
  int outerClicks = 0, innerClicks = 0;
  outer->onClick([&](Ref*) { ++outerClicks; });
  inner->onClick([&](Ref*) { ++innerClicks; });
  h.show(outer.get());
  // The inner button covers 290..310 on both axes and is drawn over its parent, so it gets the tap
  // first and swallows it.
  h.tap(Vec2(300, 300));
  EXPECT_EQ(innerClicks, 1);
  EXPECT_EQ(outerClicks, 0);
  // Inside the outer button, which covers 268..332, but outside the inner one.
  h.tap(Vec2(275, 275));
  EXPECT_EQ(innerClicks, 1);
  EXPECT_EQ(outerClicks, 1);
}
