/*
 * These tests follow a popup from its show animation through button, key, touch and time-out
 * handling to its close animation, removal and close listeners. The fixture puts touch and key
 * listeners on the scene root and counts what gets past the popup, while results_ collects the
 * codes that close listeners receive. Time moves only when the harness steps frames, so the checks
 * on animation and timers depend on exact frame counts. Most tests set a popup's options before
 * showing it, trigger a close, then step past the animation and compare the results.
 */
#include "framework/Popup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"
#include "engine/ui/Button.h"
#include "framework/Util.h"

using engine::KeyCode;
using engine::Node;
using engine::RefPtr;
using engine::Vec2;
using pro::Popup;
using pro::PopupResult;

namespace {

constexpr int kShowFrames = 12;  // 0.2 s at 60 frames per second
// The middle of the 1280 x 720 design area.
const Vec2 kButtonAt(640, 360);
// Misses the button, yet lies within the 300 x 300 hot rect that the touch test places at the
// origin.
const Vec2 kOutside(100, 100);

// A scene root with its own touch and key listeners standing for the board below a popup.
class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = Node::create();
    // The pointer is kept so that tests can ask whether a modal popup has paused this listener.
    board_ = engine::TouchListener::createOneByOne();
    board_->onBegan = [this](engine::Touch*, engine::Event*) {
      ++boardTouches_;
      return true;
    };
    auto* keys = engine::KeyListener::create();
    keys->onReleased = [this](KeyCode, engine::Event*) { ++boardKeys_; };
    // Both listeners are tied to root_, so pausing the root's input silences them too.
    events().addListener(board_, root_);
    events().addListener(keys, root_);
    h_.show(root_);
  }

  static engine::EventDispatcher& events() { return engine::Director::instance().events(); }

  // A 200 x 100 button in the middle of the popup.
  engine::ui::Button* addButton(Popup* p, std::function<void()> onClick) {
    auto* b = engine::ui::Button::create();
    b->setKeepCustomSize(true);
    b->setContentSize(engine::Size(200, 100));
    b->setPosition(kButtonAt);
    // The wrapper drops the sender argument. It calls fn unconditionally, so callers pass a real
    // function even when the click should do nothing.
    b->onClick([fn = std::move(onClick)](engine::Ref*) { fn(); });
    p->addChild(b);
    return b;
  }

  // Shown on the root at z 100 and stepped through its show animation.
  RefPtr<Popup> open(const std::function<void(Popup*)>& setup = nullptr) {
    // The reference keeps the popup alive after it leaves the scene, so tests can still read its
    // parent and close result.
    RefPtr<Popup> p(Popup::create());
    // Options are applied before show(), so they are in force from the first frame. Listeners
    // added here also come before the fixture's own.
    if (setup) setup(p.get());
    p->addCloseListener([this](int r) { results_.push_back(r); });
    p->show(root_, 100);
    h_.step(kShowFrames);
    return p;
  }

  // One frame more than the 12 of the animation, because a close begun between steps may need the
  // extra one to be removed.
  void finishClose() { h_.step(kShowFrames + 1); }

  engine::Harness h_;
  Node* root_ = nullptr;
  engine::TouchListener* board_ = nullptr;
  int boardTouches_ = 0;
  int boardKeys_ = 0;
  // Tests that open several popups in a loop clear this for each case, so one entry means exactly
  // one close report.
  std::vector<int> results_;
};

TEST_F(PopupTest, ShowsAndClosesWithTheDefaultAnimation) {
  // Shown by hand rather than through open(), because the states before and during the animation
  // are checked as well.
  RefPtr<Popup> p(Popup::create());
  ASSERT_NE(p->_mask, nullptr);
  EXPECT_FALSE(p->_mask->isVisible());
  EXPECT_EQ(p->_mask->localZOrder(), Popup::kMaskZ);
  EXPECT_EQ(p->_mask->colorRgba(), engine::Rgba(0, 0, 0, 180));
  int shows = 0;
  p->_onShowCallback = [&] { ++shows; };
  auto* button = addButton(p.get(), [] {});
  p->show(root_, 100);
  EXPECT_EQ(p->parent(), root_);
  EXPECT_EQ(p->localZOrder(), 100);
  EXPECT_FLOAT_EQ(p->scaleX(), 0.1f);
  EXPECT_EQ(button->displayedOpacity(), 0);  // children fade with the popup

  // Eleven of the twelve frames: the popup is growing but the show callback has not run. The
  // single step after it completes the animation and runs the callback.
  h_.step(kShowFrames - 1);
  EXPECT_EQ(shows, 0);
  EXPECT_GT(p->scaleX(), 0.1f);
  h_.step();
  EXPECT_EQ(shows, 1);
  EXPECT_FLOAT_EQ(p->scaleX(), 1);
  EXPECT_EQ(button->displayedOpacity(), 255);

  // A listener may be added while the popup is already on screen.
  p->addCloseListener([this](int r) { results_.push_back(r); });
  p->close();
  h_.step(kShowFrames - 1);
  EXPECT_EQ(p->parent(), root_);
  EXPECT_TRUE(results_.empty());
  // The twelfth frame ends the animation, removes the popup and reports the result, all within
  // that one step.
  h_.step();
  EXPECT_EQ(p->parent(), nullptr);
  EXPECT_FLOAT_EQ(p->scaleX(), 0.1f);
  EXPECT_EQ(p->opacity(), 0);
  EXPECT_EQ(results_, std::vector<int>{0});
  // The close animation must not run the show callback a second time.
  EXPECT_EQ(shows, 1);

  // Only a visible mask is drawn (no GL here: the renderer's counts stand in for pixels).
  h_.step();
  EXPECT_EQ(h_.lastFrameStats().quads, 0);
  RefPtr<Popup> masked(Popup::createWithMask(true, engine::Rgba(10, 20, 30, 40)));
  EXPECT_TRUE(masked->_mask->isVisible());
  EXPECT_EQ(masked->_mask->colorRgba(), engine::Rgba(10, 20, 30, 40));
  masked->show(root_, 100);
  h_.step();
  // The mask counts as drawn from the first frame, well before the show animation ends.
  EXPECT_EQ(h_.lastFrameStats().quads, 1);
}

TEST_F(PopupTest, CloseResultTellsHowItClosed) {
  // setup runs before the popup is shown, trigger once it is fully open; expected is the code that
  // the listener must receive.
  struct Case {
    const char* name;
    std::function<void(Popup*)> setup;
    std::function<void(Popup*)> trigger;
    int expected;
  };
  auto tapButton = [this](Popup*) { h_.tap(kButtonAt); };
  const std::vector<Case> cases = {
      {"button, no result", [this](Popup* p) { addButton(p, [p] { p->close(); }); }, tapButton, 0},
      {"button, own code",
       [this](Popup* p) {
         // The code is stored before close() is called, since a value written after closing has
         // begun does not reach the listeners.
         addButton(p, [p] {
           p->_closeResult = 5;
           p->close();
         });
       },
       tapButton, 5},
      {"back key", [](Popup* p) { p->_backKeyClose = true; },
       [this](Popup*) { h_.key(KeyCode::Back); }, int(PopupResult::BackKey)},
      {"backspace", [](Popup* p) { p->_backKeyClose = true; },
       [this](Popup*) { h_.key(KeyCode::Backspace); }, int(PopupResult::BackKey)},
      {"touch outside", [](Popup* p) { p->_touchClose = true; },
       [this](Popup*) { h_.tap(kOutside); }, int(PopupResult::TouchClose)},
      {"time-out",
       [](Popup* p) {
         p->_autoClose = true;
         p->_autoCloseTime = 0.5f;
       },
       [this](Popup*) { h_.advance(0.5); }, int(PopupResult::Timeout)},
      {"default", nullptr, [](Popup* p) { p->close(); }, int(PopupResult::Closed)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results_.clear();
    RefPtr<Popup> p = open(c.setup);
    // Guards against a popup that closed during its own show animation, which would make the
    // trigger meaningless.
    ASSERT_TRUE(results_.empty());
    c.trigger(p.get());
    EXPECT_TRUE(p->isClosing());
    finishClose();
    EXPECT_EQ(results_, std::vector<int>{c.expected});
    // The code also stays readable on the popup after it has been removed.
    EXPECT_EQ(p->_closeResult, c.expected);
    EXPECT_EQ(p->parent(), nullptr);
  }
}

TEST_F(PopupTest, ListenersRunInOrderAndMayChangeTheResultForLaterOnes) {
  RefPtr<Popup> p = open();  // the fixture's listener is first
  std::vector<int> later;
  // The result is read afresh for each listener: this one receives 0 and stores 9, so the next
  // receives 9, while the fixture's earlier one saw 0.
  p->addCloseListener([&](int r) {
    later.push_back(r);
    p->_closeResult = 9;
  });
  p->addCloseListener([&](int r) { later.push_back(r); });
  p->close();
  finishClose();
  EXPECT_EQ(results_, std::vector<int>{0});
  EXPECT_EQ(later, (std::vector<int>{0, 9}));
}

TEST_F(PopupTest, TouchesAreSwallowedPassedThroughOrTakenByChildren) {
  // The first fields set up the popup and the tap; board, hot and clicks are the expected counts
  // for the board, the hot rect callback and the button, and closes tells whether the tap closes
  // the popup.
  struct Case {
    const char* name;
    bool touchClose, hotRect;
    engine::Rect rect;
    Vec2 at;
    int board, hot, clicks;
    bool closes;
  };
  // kOutside at (100, 100) falls inside nearTap and outside elsewhere. With touch close and the
  // hot rect both on, a tap inside the rect runs the callback and leaves the popup open, while one
  // outside it closes the popup; the board hears the tap in both cases.
  const engine::Rect nearTap(0, 0, 300, 300), elsewhere(1000, 600, 100, 100);
  const std::vector<Case> cases = {
      {"swallowed", false, false, nearTap, kOutside, 0, 0, 0, false},
      {"hot rect passes through", true, true, nearTap, kOutside, 1, 1, 0, false},
      {"hot rect switched off", false, false, nearTap, kOutside, 0, 0, 0, false},
      {"outside close passes through", true, true, elsewhere, kOutside, 1, 0, 0, true},
      {"child first", true, false, nearTap, kButtonAt, 0, 0, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    boardTouches_ = 0;
    results_.clear();
    int hot = 0, clicks = 0;
    RefPtr<Popup> p = open([&](Popup* pp) {
      pp->_touchClose = c.touchClose;
      pp->_hotRectEnabled = c.hotRect;
      pp->_hotRect = c.rect;
      pp->_hotRectCallback = [&] { ++hot; };
      addButton(pp, [&] { ++clicks; });
    });
    h_.tap(c.at);
    EXPECT_EQ(boardTouches_, c.board);
    EXPECT_EQ(hot, c.hot);
    EXPECT_EQ(clicks, c.clicks);
    EXPECT_EQ(p->isClosing(), c.closes);
    // Cases that leave the popup open close it here, so that it cannot swallow the next case's
    // tap.
    if (!p->isClosing()) p->close();
    finishClose();
    EXPECT_EQ(p->parent(), nullptr);
  }
  // With the popup gone the board hears touches again.
  boardTouches_ = 0;
  h_.tap(kOutside);
  EXPECT_EQ(boardTouches_, 1);
}

TEST_F(PopupTest, EveryKeyReleaseIsConsumedWhileOpen) {
  // A release is consumed whether or not it closes: Back with the option off, or a letter with it
  // on, leaves the popup open but still must not reach the board.
  const struct {
    KeyCode key;
    bool backKeyClose, closes;
  } cases[] = {
      {KeyCode::Back, false, false},
      {engine::keyCodeForChar('a'), true, false},
      {KeyCode::Back, true, true},
      {KeyCode::Backspace, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(engine::keyCodeName(c.key));
    RefPtr<Popup> p = open([&](Popup* pp) { pp->_backKeyClose = c.backKeyClose; });
    h_.key(c.key);
    EXPECT_EQ(p->isClosing(), c.closes);
    // The counter is not reset between cases, so it must stay at 0 through all of them; the Back
    // key after the loop then brings it to 1.
    EXPECT_EQ(boardKeys_, 0);
    if (!p->isClosing()) p->close();
    finishClose();
  }
  h_.key(KeyCode::Back);
  EXPECT_EQ(boardKeys_, 1);
}

TEST_F(PopupTest, TimeOutCountsFromTheEndOfTheShowAnimation) {
  RefPtr<Popup> p(Popup::create());
  p->_autoClose = true;
  p->_autoCloseTime = 3.5f;
  uint64_t shownAt = 0;
  p->_onShowCallback = [&] { shownAt = engine::Director::instance().frameNumber(); };
  p->show(root_, 100);
  // The limit of 400 leaves room for the 12 show frames plus 210 frames of waiting.
  ASSERT_TRUE(h_.runUntil([&] { return p->isClosing(); }, 400));
  ASSERT_GT(shownAt, 0u);
  // 3.5 s at 60 frames per second is 210 frames, counted from the show callback and not from
  // show().
  EXPECT_EQ(engine::Director::instance().frameNumber() - shownAt, 210u);
  // The elapsed time is back at zero once the time-out has begun the close.
  EXPECT_FLOAT_EQ(p->_autoCloseElapsed, 0);
}

TEST_F(PopupTest, ModalPausesTheParentsInputUntilClosed) {
  Node* sibling = Node::create();
  // It has no callbacks because only its paused state is examined. It shows that the pause covers
  // the parent's other children as well as the parent itself.
  auto* siblingListener = engine::TouchListener::createOneByOne();
  events().addListener(siblingListener, sibling);
  root_->addChild(sibling);
  RefPtr<Popup> p = open([](Popup* pp) { pp->_modal = true; });
  EXPECT_TRUE(board_->isPaused());
  EXPECT_TRUE(siblingListener->isPaused());
  p->close();
  finishClose();
  EXPECT_FALSE(board_->isPaused());
  EXPECT_FALSE(siblingListener->isPaused());

  // Without the modal flag the board is not paused; the popup holds touches back only by
  // swallowing them.
  RefPtr<Popup> plain = open();
  EXPECT_FALSE(board_->isPaused());
  plain->close();
  finishClose();
}

// A modal popup resumes only what it paused: a sibling popup still closing keeps its buttons
// deaf, and an earlier modal popup keeps the board paused until it closes itself.
TEST_F(PopupTest, ModalCloseResumesOnlyWhatItPaused) {
  int siblingClicks = 0;
  RefPtr<Popup> sibling = open([&](Popup* pp) {
    addButton(pp, [&siblingClicks] { ++siblingClicks; });
  });
  RefPtr<Popup> modal = open([](Popup* pp) { pp->_modal = true; });
  EXPECT_TRUE(board_->isPaused());
  // The given action replaces the default animation: 1 s is 60 frames, so the sibling is still
  // closing when the modal popup is gone after 13.
  sibling->close(engine::Delay::create(1.0f));  // a long close animation
  modal->close();
  finishClose();
  ASSERT_TRUE(sibling->isClosing());
  ASSERT_NE(sibling->parent(), nullptr);
  EXPECT_FALSE(board_->isPaused());
  h_.tap(kButtonAt);
  // The closing sibling swallows this tap without acting on it: its button stays silent, and the
  // board, already resumed, hears nothing either, as the last check of the test confirms.
  EXPECT_EQ(siblingClicks, 0);
  h_.step(60);
  EXPECT_EQ(sibling->parent(), nullptr);

  // Two modal popups, one over the other.
  int firstClicks = 0;
  RefPtr<Popup> first = open([&](Popup* pp) {
    pp->_modal = true;
    addButton(pp, [&firstClicks] { ++firstClicks; });
  });
  RefPtr<Popup> second = open([](Popup* pp) { pp->_modal = true; });
  h_.tap(kButtonAt);  // the second one swallows it
  EXPECT_EQ(firstClicks, 0);
  second->close();
  finishClose();
  // The first popup paused the board, so closing the second must not wake it. The first popup's
  // own button does work again, as the next tap shows.
  EXPECT_TRUE(board_->isPaused());
  h_.tap(kButtonAt);
  EXPECT_EQ(firstClicks, 1);
  first->close();
  finishClose();
  EXPECT_FALSE(board_->isPaused());
  EXPECT_EQ(boardTouches_, 0);
}

// Fault mended: during the 0.2 s close nothing may close it again or act on its buttons.
TEST_F(PopupTest, ButtonTappedDuringTheCloseAnimationCountsOnce) {
  int clicks = 0, beforeClose = 0;
  RefPtr<Popup> p = open([&](Popup* pp) {
    pp->_backKeyClose = true;
    pp->_touchClose = true;
    pp->_beforeCloseCallback = [&] { ++beforeClose; };
    // This action runs straight from the tap, without a bounce, so the popup is already closing
    // when tap() returns.
    addButton(pp, [&clicks, pp] {
      ++clicks;  // a pay or claim button
      pp->_closeResult = 5;
      pp->close();
    });
  });
  h_.tap(kButtonAt);
  ASSERT_TRUE(p->isClosing());
  // The same spot is tapped again while the popup animates out. It must neither click nor count as
  // another way of closing.
  h_.tap(kButtonAt);
  EXPECT_EQ(clicks, 1);
  finishClose();
  EXPECT_EQ(results_, std::vector<int>{5});
  EXPECT_EQ(beforeClose, 1);
}

// A button action waits for the 0.12 s bounce. A close begun meanwhile has told the
// before-close callback and the listeners how the popup ended: the action must not run after.
TEST_F(PopupTest, PendingButtonActionDoesNotRunOnceClosingBegan) {
  struct Case {
    const char* name;
    // Called two frames after the tap, while the button's action is still pending.
    std::function<void(Popup*)> during;  // within the bounce; none: let the action run
    int wantPaid;
    int wantResult;
  };
  const std::vector<Case> cases = {
      {"untouched", nullptr, 1, 5},
      {"back key", [this](Popup*) { h_.key(KeyCode::Back); }, 0, -2},
      {"touch outside", [this](Popup*) { h_.tap(kOutside); }, 0, -3},
      {"time-out", [this](Popup* p) {
         // The popup has been open longer than 0.01 s by now, so lowering the limit makes the
         // timer expire on the following frames.
         p->_autoCloseTime = 0.01f;
         h_.step(2);
       }, 0, -4},
      {"close from code", [](Popup* p) { p->close(); }, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results_.clear();
    int paid = 0, beforeClose = 0;
    RefPtr<Popup> p = open([&](Popup* pp) {
      pp->_backKeyClose = true;
      pp->_touchClose = true;
      pp->_autoClose = true;
      // Long enough never to expire by itself here; the time-out case shortens it.
      pp->_autoCloseTime = 100;
      pp->_beforeCloseCallback = [&] { ++beforeClose; };
      // Created with an empty action first, because the real one needs the pointer b to start the
      // bounce.
      engine::ui::Button* b = addButton(pp, [] {});
      b->onClick([&paid, b, pp](engine::Ref*) {
        pro::Util::doButtonClick(b, [&paid, pp] {
          ++paid;  // a pay button: pays, then closes
          pp->_closeResult = 5;
          pp->close();
        });
      });
    });
    h_.tap(kButtonAt);
    // Two frames are about 0.03 s, well within the 0.12 s bounce, so the action cannot have run
    // yet.
    h_.step(2);
    EXPECT_FALSE(p->isClosing());
    if (c.during) c.during(p.get());
    // Brings the total to at least 10 frames, where the bounce needs about 7.2. In the untouched
    // case the action has then run and begun the close that finishClose() completes.
    h_.step(8);  // past the bounce
    finishClose();
    EXPECT_EQ(paid, c.wantPaid);
    // One report only, carrying the code of whichever close came first.
    EXPECT_EQ(results_, std::vector<int>{c.wantResult});
    EXPECT_EQ(beforeClose, 1);
  }
}

TEST_F(PopupTest, SecondCloseIsIgnoredAndTheFirstResultStands) {
  struct Case {
    const char* name;
    std::function<void(Popup*)> second;
  };
  const std::vector<Case> cases = {
      {"back key", [this](Popup*) { h_.key(KeyCode::Back); }},
      {"touch outside", [this](Popup*) { h_.tap(kOutside); }},
      {"time-out", [this](Popup* p) {
         p->_autoCloseTime = 0.01f;
         h_.step(3);
       }},
      {"close from code", [](Popup* p) {
         // Changing the stored code after the first close() has no effect: the listener still
         // receives 5.
         p->_closeResult = 8;
         p->close();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    results_.clear();
    int beforeClose = 0;
    RefPtr<Popup> p = open([&](Popup* pp) {
      pp->_backKeyClose = true;
      pp->_touchClose = true;
      pp->_autoClose = true;
      pp->_autoCloseTime = 100;
      pp->_beforeCloseCallback = [&] { ++beforeClose; };
    });
    p->_closeResult = 5;
    p->close();
    // Nothing is stepped between the two closes, so the second always falls at the start of the
    // close animation.
    c.second(p.get());
    finishClose();
    EXPECT_EQ(results_, std::vector<int>{5});
    EXPECT_EQ(beforeClose, 1);
    EXPECT_EQ(boardTouches_, 0);  // still shields the board while it animates out
  }
}

TEST_F(PopupTest, ClosedWhileShowingNeverRunsOnShow) {
  RefPtr<Popup> p(Popup::create());
  int shows = 0;
  p->_autoClose = true;
  // Three frames, shorter than the show animation. Were the timer to run during it, the popup
  // would time out before the close() after five frames and report a different code.
  p->_autoCloseTime = 0.05f;
  p->_onShowCallback = [&] { ++shows; };
  p->addCloseListener([this](int r) { results_.push_back(r); });
  p->show(root_, 100);
  h_.step(5);
  p->close();
  // 36 frames outlast what is left of the show animation and the whole close, so a late show
  // callback would be noticed.
  h_.step(kShowFrames * 3);
  EXPECT_EQ(shows, 0);
  EXPECT_EQ(results_, std::vector<int>{0});
  EXPECT_EQ(p->parent(), nullptr);
}

// A dialog with the usual static pointer, set in init and cleared in the destructor.
class InstanceDialog : public Popup {
 public:
  static InstanceDialog* _instance;
  static InstanceDialog* create(bool clearOnLeave) {
    auto* d = engine::create<InstanceDialog>();
    // Opting in hands the static pointer to the popup, which then clears it on leaving the scene
    // instead of waiting for the destructor.
    if (d && clearOnLeave) d->clearInstanceOnLeave(_instance);
    return d;
  }
  bool init() override {
    // The pointer is set only once the base has initialised, so a failed init never publishes a
    // half-built dialog.
    if (!Popup::init()) return false;
    _instance = this;
    return true;
  }
  ~InstanceDialog() override {
    // The check keeps an older dialog's destruction from wiping a pointer that already names a
    // newer one.
    if (_instance == this) _instance = nullptr;
  }
};
InstanceDialog* InstanceDialog::_instance = nullptr;

TEST_F(PopupTest, OptInClearsTheInstanceWhenThePopupLeaves) {
  for (bool optIn : {true, false}) {
    SCOPED_TRACE(optIn ? "opted in" : "default");
    // Held by a plain pointer on purpose: a counted reference would keep the dialog alive past the
    // frame in which it leaves. It must not be used after finishClose().
    InstanceDialog* d = InstanceDialog::create(optIn);
    ASSERT_EQ(InstanceDialog::_instance, d);
    // Both start as true, so in the opted-in case a callback that never ran fails the test.
    bool seenInListener = true, seenLaterInFrame = true;
    d->addCloseListener([&](int) {
      seenInListener = InstanceDialog::_instance != nullptr;
      // Posted work runs later in the same frame, after the actions.
      engine::Director::instance().mainQueue().post(
          [&] { seenLaterInFrame = InstanceDialog::_instance != nullptr; });
    });
    d->show(root_, 100);
    h_.step(kShowFrames);
    d->close();
    finishClose();
    // Opted in, the pointer is already null when listeners run. By default it stays set through
    // the listeners and the posted work, until the object is destroyed.
    EXPECT_EQ(seenInListener, !optIn);
    EXPECT_EQ(seenLaterInFrame, !optIn);
    // Destroyed at the end of the frame either way.
    EXPECT_EQ(InstanceDialog::_instance, nullptr);
  }
}

TEST_F(PopupTest, ShowIsRefusedWithoutParentOrTwice) {
  RefPtr<Popup> p(Popup::create());
  // A null parent is ignored and does not use up the one show: the next call still works.
  p->show(nullptr, 0);
  EXPECT_EQ(p->parent(), nullptr);
  p->show(root_, 100);
  Node* other = Node::create();
  root_->addChild(other);
  // The second call leaves the popup under its first parent and writes a log message instead of
  // moving it.
  p->show(other, 0);
  EXPECT_EQ(p->parent(), root_);
  EXPECT_TRUE(h_.log().contains("shown once"));
}

}  // namespace
