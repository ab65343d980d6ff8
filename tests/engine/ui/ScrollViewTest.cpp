// Scroll view: inner sizing and clamping, children in the inner container, dragging and the
// interception of touches claimed by widgets inside it.
#include <gtest/gtest.h>

#include <string>

#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "engine/ui/Picture.h"
#include "engine/ui/ScrollView.h"
#include "tests/engine/ui/UiTestKit.h"

using namespace engine;
using uitest::PhaseLog;

namespace {

// A 400 x 300 view at (100, 100) over a 400 x 900 container, with a 300 x 80 button row near
// the top of the container (world centre (300, 350) while the container is top-aligned).
struct ListScene {
  Harness h;
  RefPtr<ui::ScrollView> scroll = ui::ScrollView::create();
  RefPtr<ui::Button> button = ui::Button::create("missing_row.png");
  int clicks = 0;
  PhaseLog phases;

  ListScene() {
    scroll->setPosition(Vec2(100, 100));
    scroll->setContentSize(Size(400, 300));
    scroll->setInnerSize(Size(400, 900));
    button->setKeepCustomSize(true);
    button->setContentSize(Size(300, 80));
    button->setPosition(Vec2(200, 850));
    scroll->addChild(button.get(), 0, "1");
    button->onClick([this](Ref*) { ++clicks; });
    phases.attach(button.get());
    h.show(scroll.get());
  }
};

}  // namespace

TEST(ScrollView, SetInnerSizeTable) {
  Harness h;
  struct Case {
    const char* name;
    Size requested;
    Size size;
    Vec2 position;
  } cases[] = {
      {"smaller", {200, 100}, {400, 300}, {0, 0}},
      {"equal", {400, 300}, {400, 300}, {0, 0}},
      {"larger", {500, 900}, {500, 900}, {0, -600}},
      {"wider only", {1000, 50}, {1000, 300}, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<ui::ScrollView> s = ui::ScrollView::create();
    s->setContentSize(Size(400, 300));
    s->setInnerPosition(Vec2(-50, -50));  // wherever it was, sizing re-places it at the top
    s->setInnerSize(c.requested);
    EXPECT_EQ(s->innerSize(), c.size);
    EXPECT_EQ(s->inner()->contentSize(), c.size);
    EXPECT_EQ(s->innerPosition(), c.position);
    EXPECT_EQ(s->inner()->position(), c.position);
  }
  // The view size given after the inner size keeps the rule.
  RefPtr<ui::ScrollView> late = ui::ScrollView::create();
  late->setInnerSize(Size(400, 900));
  late->setContentSize(Size(400, 300));
  EXPECT_EQ(late->innerPosition(), Vec2(0, -600));
  EXPECT_EQ(late->anchorPoint(), Vec2(0, 0));
}

TEST(ScrollView, InnerPositionIsClamped) {
  Harness h;
  RefPtr<ui::ScrollView> s = ui::ScrollView::create();
  s->setContentSize(Size(400, 300));
  s->setInnerSize(Size(600, 900));
  struct Case {
    Vec2 asked, got;
  } cases[] = {
      {{-100, -300}, {-100, -300}}, {{50, 20}, {0, 0}}, {{-900, -900}, {-200, -600}}, {{-200, -600}, {-200, -600}},
  };
  for (const Case& c : cases) {
    s->setInnerPosition(c.asked);
    EXPECT_EQ(s->innerPosition(), c.got);
  }
}

TEST(ScrollView, ChildrenLiveInTheInnerContainer) {
  Harness h;
  RefPtr<Node> root = Node::create();
  auto* scroll = ui::ScrollView::create();
  root->addChild(scroll, 0, "scroll");
  auto* row = Node::create();
  scroll->addChild(row, 0, "row");
  auto* tagged = Node::create();
  scroll->addChild(tagged, 3, 7);
  EXPECT_EQ(row->parent(), scroll->inner());
  EXPECT_EQ(tagged->localZOrder(), 3);
  EXPECT_EQ(scroll->child("row"), row);
  EXPECT_EQ(scroll->childByTag(7), tagged);
  EXPECT_EQ(scroll->childCount(), 2u);
  EXPECT_EQ(scroll->children().front().get(), row);
  // Generic node code finds rows the same way.
  Node* asNode = scroll;
  EXPECT_EQ(asNode->child("row"), row);
  EXPECT_EQ(root->childAt("scroll/row"), row);
  asNode->addChild(Node::create(), 0, "late");
  EXPECT_EQ(scroll->child("late")->parent(), scroll->inner());
  scroll->removeChild(row);
  EXPECT_EQ(row->parent(), nullptr);
  EXPECT_EQ(scroll->child("row"), nullptr);
  scroll->removeAllChildren();
  EXPECT_EQ(scroll->childCount(), 0u);
  EXPECT_NE(scroll->inner()->parent(), nullptr);  // the container itself stays
}

TEST(ScrollView, DragTable) {
  const Vec2 onButton(300, 350), empty(150, 150);
  struct Case {
    const char* name;
    Vec2 innerStart;
    ui::ScrollView::Direction direction;
    Vec2 from, delta;
    int clicks;
    const char* phases;
    Vec2 inner;
  } cases[] = {
      {"tap on a child button", {0, -600}, ui::ScrollView::Direction::Vertical, onButton, {0, 0}, 1, "B E",
       {0, -600}},
      {"drag 5 points then release", {0, -600}, ui::ScrollView::Direction::Vertical, onButton, {0, 5}, 1,
       "B M M M M M M E", {0, -600}},
      {"drag exactly 10 points", {0, -600}, ui::ScrollView::Direction::Vertical, onButton, {0, 10}, 1,
       "B M M M M M M E", {0, -600}},
      {"drag 30 points then release", {0, -600}, ui::ScrollView::Direction::Vertical, onButton, {0, 30}, 0,
       "B M M C", {0, -570}},
      {"drag past the end", {0, -600}, ui::ScrollView::Direction::Vertical, onButton, {0, -60}, 0, "B M C",
       {0, -600}},
      {"drag past the top", {0, -20}, ui::ScrollView::Direction::Vertical, empty, {0, 60}, 0, "", {0, 0}},
      {"drag on the empty view", {0, -600}, ui::ScrollView::Direction::Vertical, empty, {0, 30}, 0, "",
       {0, -570}},
      {"vertical ignores sideways motion", {0, -600}, ui::ScrollView::Direction::Vertical, onButton, {-40, 30},
       0, "B M C", {0, -570}},
      {"both axes", {0, -600}, ui::ScrollView::Direction::Both, onButton, {-40, 30}, 0, "B M C", {-40, -570}},
      {"horizontal", {0, -600}, ui::ScrollView::Direction::Horizontal, onButton, {-40, 30}, 0, "B M C",
       {-40, -600}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ListScene s;
    s.scroll->setInnerSize(Size(600, 900));
    s.scroll->setInnerPosition(c.innerStart);
    s.scroll->setDirection(c.direction);
    if (c.delta == Vec2(0, 0))
      s.h.tap(c.from);
    else
      s.h.drag(c.from, c.from + c.delta, 6);
    EXPECT_EQ(s.clicks, c.clicks);
    EXPECT_EQ(s.phases.text, c.phases);
    EXPECT_EQ(s.scroll->innerPosition(), c.inner);
    EXPECT_FALSE(s.button->isHighlighted());
    EXPECT_FALSE(s.scroll->isDragging());
  }
}

// A drag beyond ten points belongs to the scroll view; a short one is still a click.
TEST(ScrollView, DragBeyondTenPointsCancelsTheChildClick) {
  Harness h;
  RefPtr<ui::ScrollView> root = ui::ScrollView::create();
  root->setName("scroll");
  root->setContentSize(Size(400, 300));
  root->setInnerSize(Size(400, 900));
  auto* row = ui::Button::create("btn.png");
  row->setKeepCustomSize(true);
  row->setContentSize(Size(300, 80));
  row->setPosition(Vec2(200, 850));
  root->addChild(row, 0, "1");
  h.show(root.get());
  auto* button = static_cast<ui::Button*>(static_cast<Node*>(root.get())->child("1"));
  ASSERT_EQ(button, row);
  int clicks = 0;
  button->onClick([&](Ref*) { ++clicks; });
  Vec2 p = button->worldPosition();
  h.drag(p, p + Vec2(0, 30), 6);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(button->worldPosition(), p + Vec2(0, 30));  // the row moved up with the finger
  p = button->worldPosition();
  h.drag(p, p + Vec2(0, 5), 6);
  EXPECT_EQ(clicks, 1);
}

TEST(ScrollView, ChildrenClaimOnlyInsideTheVisibleRectangle) {
  ListScene s;
  // The row straddles the bottom edge of the view (world y 100): y 80..120.
  s.button->setPosition(Vec2(200, 600));
  s.h.tap(Vec2(300, 90));
  EXPECT_EQ(s.clicks, 0);
  s.h.tap(Vec2(300, 110));
  EXPECT_EQ(s.clicks, 1);
}

TEST(ScrollView, ADisabledViewDoesNotTakeTheGesture) {
  ListScene s;
  s.scroll->setEnabled(false);
  s.h.drag(Vec2(300, 350), Vec2(300, 420), 6);
  EXPECT_EQ(s.scroll->innerPosition(), Vec2(0, -600));
  EXPECT_EQ(s.phases.text, "B M M M M M M C");  // released outside the row: no click either
}

TEST(ScrollView, ClipsItsContentToTheView) {
  Harness h;
  uitest::addSolid("solid", 100, 100, uitest::kRed);
  struct Case {
    bool clip;
    Rgba outside;
  } cases[] = {{true, uitest::kClear}, {false, uitest::kRed}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    RefPtr<ui::ScrollView> s = ui::ScrollView::create();
    s->setContentSize(Size(100, 100));
    s->setClippingEnabled(c.clip);
    auto* pic = ui::Picture::create("solid");
    pic->setPosition(Vec2(100, 50));  // spans x 50..150: half outside the view
    s->addChild(pic);
    Renderer& r = Director::instance().renderer();
    EXPECT_EQ(r.probe(s.get(), Vec2(75, 50)), uitest::kRed);
    EXPECT_EQ(r.probe(s.get(), Vec2(125, 50)), c.outside);
  }
}

// A child that does not swallow lets the view's own listener see the touch too: the gesture
// must still move the container once, by the finger's distance.
TEST(ScrollView, ANonSwallowingChildIsFollowedOnce) {
  ListScene s;
  s.button->setSwallow(false);
  s.h.drag(Vec2(300, 350), Vec2(300, 380), 6);
  EXPECT_EQ(s.scroll->innerPosition(), Vec2(0, -570));
  EXPECT_EQ(s.clicks, 0);
  EXPECT_EQ(s.phases.text, "B M M C");
}

// A row removed while its touch is held must not leave the view waiting for that touch.
TEST(ScrollView, RemovingTheTouchedRowEndsItsGesture) {
  ListScene s;
  s.h.touchDown(0, Vec2(300, 350));
  s.h.step();
  s.button->removeFromParent();
  s.h.step();
  s.h.touchUp(0, Vec2(300, 350));
  s.h.step();
  s.h.touchDown(1, Vec2(150, 150));
  s.h.step();
  s.h.touchMove(1, Vec2(150, 190));
  s.h.step();
  s.h.touchUp(1, Vec2(150, 190));
  s.h.step();
  EXPECT_EQ(s.scroll->innerPosition(), Vec2(0, -560));
}

// Disabled in the middle of a drag, the view never hears that touch end; once enabled
// again another finger must be able to scroll.
TEST(ScrollView, DisablingMidDragDoesNotBlockTheNextFinger) {
  ListScene s;
  s.h.touchDown(0, Vec2(300, 350));
  s.h.step();
  s.h.touchMove(0, Vec2(300, 380));
  s.h.step();
  EXPECT_TRUE(s.scroll->isDragging());
  s.scroll->setEnabled(false);
  s.h.touchUp(0, Vec2(300, 380));
  s.h.step();
  EXPECT_FALSE(s.scroll->isDragging());
  s.scroll->setEnabled(true);
  s.h.touchDown(1, Vec2(300, 380));
  s.h.step();
  s.h.touchMove(1, Vec2(300, 420));
  s.h.step();
  s.h.touchUp(1, Vec2(300, 420));
  s.h.step();
  EXPECT_EQ(s.scroll->innerPosition(), Vec2(0, -530));
  EXPECT_EQ(s.clicks, 0);
}

// An icon button on a row button, both claiming one finger: a drag takes it from both.
TEST(ScrollView, ADragCancelsEveryWidgetHoldingTheTouch) {
  ListScene s;
  auto* icon = ui::Button::create("missing_icon.png");  // 64 x 64 in the row's middle
  icon->setPosition(Vec2(150, 40));
  icon->setSwallow(false);
  s.button->addChild(icon);
  int iconClicks = 0;
  icon->onClick([&](Ref*) { ++iconClicks; });
  s.h.drag(Vec2(300, 350), Vec2(300, 380), 6);
  EXPECT_EQ(iconClicks, 0);
  EXPECT_EQ(s.clicks, 0);
  EXPECT_EQ(s.scroll->innerPosition(), Vec2(0, -570));
  s.h.tap(Vec2(300, 380));  // the row moved up by 30 with the finger
  EXPECT_EQ(iconClicks, 1);
  EXPECT_EQ(s.clicks, 1);
}
