// The window's input mapping, fed synthetic SDL events (no window needed): what each SDL
// input becomes, in design points, with pairs and the pinch rules kept.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <string>
#include <vector>

#include "engine/app/Desktop.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/View.h"
#include "engine/testing/Harness.h"

using namespace engine;
using K = DesktopInputEvent::Kind;

namespace {

// Builds a press or a release, depending on type. The value initialisation zeroes the fields that
// are not set, here and in the helpers below.
SDL_Event button(Uint32 type, int x, int y, Uint8 which = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  e.button.button = which;
  e.button.x = x;
  e.button.y = y;
  return e;
}
SDL_Event motion(int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}
// Carries its own pointer position in mouseX and mouseY, so a test needs no motion event before
// it. Positive notches count as scrolling away from the user.
SDL_Event wheel(int notches, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = notches;
  e.wheel.mouseX = x;
  e.wheel.mouseY = y;
  e.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
  return e;
}
// The repeat field stays 0, which marks a fresh press; tests of held keys set it to 1 on the
// result.
SDL_Event key(Uint32 type, SDL_Keycode sym) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = sym;
  return e;
}
SDL_Event window(Uint8 what) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = what;
  return e;
}
SDL_Event quit() {
  SDL_Event e{};
  e.type = SDL_QUIT;
  return e;
}

// Turns events into a space-separated list, so a case can compare kinds and their order as one
// string. No events give an empty string.
std::string kinds(const std::vector<DesktopInputEvent>& events) {
  // Indexed by the enum's numeric value, so the names must stay in the same order as
  // DesktopInputEvent::Kind and cover all of it; a new kind in the middle would shift the later
  // names.
  static const char* names[] = {"TouchDown", "TouchMove", "TouchUp", "TouchCancel", "PinchDown", "PinchMove",
                                "PinchUp", "MouseDown", "MouseUp", "MouseMove", "Scroll", "KeyPress",
                                "KeyRelease", "Background", "Foreground", "Quit", "RecreateRenderer", "Resized"};
  std::string s;
  for (const auto& e : events) s += std::string(s.empty() ? "" : " ") + names[static_cast<int>(e.kind)];
  return s;
}

}  // namespace

// Views are created autoreleased and no harness drains the pool here.
class DesktopInputViews : public ::testing::Test {
 protected:
  // The RefPtrs in the tests have let go by now, so draining here drops the pool's own reference
  // to the views.
  void TearDown() override { ReleasePool::instance().drain(); }
};

TEST_F(DesktopInputViews, MappingTable) {
  // A 640 x 360 window showing the 1280 x 720 design: one window pixel is two points.
  RefPtr<View> view = View::createHeadless(Size(640, 360));
  view->setDesignResolution(Size(1280, 720));
  struct Case {
    const char* name;
    std::vector<SDL_Event> events;
    std::string expected;  // kinds made by the last event
  };
  // Several rows come in pairs that differ in earlier events alone, such as motion with and
  // without a held button, because the translation depends on remembered state.
  const Case cases[] = {
      {"left button down", {button(SDL_MOUSEBUTTONDOWN, 10, 10)}, "TouchDown MouseDown"},
      {"motion while held", {button(SDL_MOUSEBUTTONDOWN, 10, 10), motion(20, 20)}, "TouchMove MouseMove"},
      {"motion, nothing held", {motion(20, 20)}, "MouseMove"},
      {"left button up", {button(SDL_MOUSEBUTTONDOWN, 10, 10), button(SDL_MOUSEBUTTONUP, 12, 10)},
       "TouchUp MouseUp"},
      {"right button is only a mouse event", {button(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)}, "MouseDown"},
      {"focus lost while held", {button(SDL_MOUSEBUTTONDOWN, 10, 10), window(SDL_WINDOWEVENT_FOCUS_LOST)},
       "TouchCancel"},
      {"focus lost, nothing held", {window(SDL_WINDOWEVENT_FOCUS_LOST)}, ""},
      {"wheel", {wheel(2, 100, 100)}, "Scroll"},
      {"ctrl + wheel pinches", {key(SDL_KEYDOWN, SDLK_LCTRL), wheel(1, 100, 100)}, "PinchDown PinchMove PinchUp"},
      {"ctrl + wheel while touch 0 is down",
       {key(SDL_KEYDOWN, SDLK_LCTRL), button(SDL_MOUSEBUTTONDOWN, 5, 5), wheel(1, 100, 100)}, ""},
      {"ctrl released", {key(SDL_KEYDOWN, SDLK_LCTRL), key(SDL_KEYUP, SDLK_LCTRL), wheel(1, 100, 100)}, "Scroll"},
      {"escape is back", {key(SDL_KEYDOWN, SDLK_ESCAPE)}, "KeyPress KeyRelease"},
      {"backspace", {key(SDL_KEYDOWN, SDLK_BACKSPACE)}, "KeyPress KeyRelease"},
      {"minimised", {window(SDL_WINDOWEVENT_MINIMIZED)}, "Background"},
      {"minimised twice: one background", {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_MINIMIZED)}, ""},
      {"restored after minimised", {window(SDL_WINDOWEVENT_MINIMIZED), window(SDL_WINDOWEVENT_RESTORED)},
       "Foreground"},
      {"restored without minimise", {window(SDL_WINDOWEVENT_RESTORED)}, ""},
      {"window close", {window(SDL_WINDOWEVENT_CLOSE)}, "Background Quit"},
      {"quit while in the background", {window(SDL_WINDOWEVENT_MINIMIZED), quit()}, "Quit"},
      {"quit", {quit()}, "Background Quit"},
      {"resized", {window(SDL_WINDOWEVENT_SIZE_CHANGED)}, "Resized"},
  };
  for (const auto& c : cases) {
    // A new DesktopInput for each case, so held buttons, Ctrl and the background state do not leak
    // from one row into the next.
    DesktopInput input;
    std::vector<DesktopInputEvent> out;
    // The result is overwritten on each pass, so the earlier events just set up state and the
    // comparison sees what the last one produced.
    for (const SDL_Event& e : c.events) out = input.translate(e, *view, Vec2(1, 1));
    EXPECT_EQ(kinds(out), c.expected) << c.name;
  }
}

TEST_F(DesktopInputViews, PositionsKeysAndPinchGeometry) {
  RefPtr<View> view = View::createHeadless(Size(640, 360));
  view->setDesignResolution(Size(1280, 720));
  DesktopInput input;
  // Window (10, 20), y down, is design (20, 680), y up.
  auto down = input.translate(button(SDL_MOUSEBUTTONDOWN, 10, 20), *view, Vec2(1, 1));
  ASSERT_FALSE(down.empty());
  // x is 10 * 2 = 20, and y is flipped after scaling: 720 - 20 * 2 = 680.
  EXPECT_EQ(down[0].point, Vec2(20, 680));
  // The second event of the pair is the MouseDown, where the left button is number 0 although SDL
  // counts it as 1.
  EXPECT_EQ(down[1].button, 0);
  // Lifts touch 0 again. The same input object is used for the pinch further down, and Ctrl +
  // wheel yields nothing while that touch is held.
  input.translate(button(SDL_MOUSEBUTTONUP, 10, 20), *view, Vec2(1, 1));
  // High DPI: window coordinates are scaled to drawable pixels first.
  RefPtr<View> retina = View::createHeadless(Size(1280, 720));
  retina->setDesignResolution(Size(1280, 720));
  // The factor of 2 turns (10, 20) into drawable pixel (20, 40), and this view has one point per
  // pixel, so y is 720 - 40 = 680.
  auto hi = input.translate(motion(10, 20), *retina, Vec2(2, 2));
  EXPECT_EQ(hi[0].point, Vec2(20, 680));

  auto keys = input.translate(key(SDL_KEYDOWN, SDLK_ESCAPE), *view, Vec2(1, 1));
  ASSERT_EQ(keys.size(), 2u);
  EXPECT_EQ(keys[0].key, KeyCode::Back);
  EXPECT_EQ(keys[1].key, KeyCode::Back);
  SDL_Event repeat = key(SDL_KEYDOWN, SDLK_ESCAPE);
  // Marks the press as auto-repeat from a held key, which must not produce a second press and
  // release.
  repeat.key.repeat = 1;
  EXPECT_TRUE(input.translate(repeat, *view, Vec2(1, 1)).empty());

  auto scroll = input.translate(wheel(-3, 100, 100), *view, Vec2(1, 1));
  ASSERT_EQ(scroll.size(), 1u);
  EXPECT_EQ(scroll[0].scrollY, -3);
  // The scroll keeps the pointer's position, converted like a touch: (100 * 2, 720 - 100 * 2).
  EXPECT_EQ(scroll[0].point, Vec2(200, 520));

  // The pinch: touches at the pointer -+ 100 px, then -+ 110 px (away) or -+ 100 / 1.1 px.
  input.translate(key(SDL_KEYDOWN, SDLK_RCTRL), *view, Vec2(1, 1));
  auto away = input.translate(wheel(1, 320, 180), *view, Vec2(1, 1));
  ASSERT_EQ(away.size(), 3u);
  // The pointer is in the middle of the window, so the first touch is at pixel 220, which is 440
  // in design points; y is 720 - 180 * 2 = 360.
  EXPECT_EQ(away[0].point, Vec2(440, 360));   // (320 - 100) px
  EXPECT_EQ(away[0].second, Vec2(840, 360));  // (320 + 100) px
  // The spread is measured between the touches: 110 px on either side makes 220 px, or 440 points,
  // up from 400 at the start.
  EXPECT_NEAR(away[1].second.x - away[1].point.x, 2 * 2 * 110, 1e-3);
  // The fingers lift where the move left them, so the release adds no further movement to the
  // gesture.
  EXPECT_EQ(away[2].point, away[1].point);
  auto towards = input.translate(wheel(-1, 320, 180), *view, Vec2(1, 1));
  ASSERT_EQ(towards.size(), 3u);
  // The other direction divides by 1.1: about 90.9 px on either side, so the touches end roughly
  // 363.6 points apart.
  EXPECT_NEAR(towards[1].second.x - towards[1].point.x, 2 * 2 * 100 / 1.1f, 1e-3);
}

// Every key arrives once, pressed then released, with its own code; keys the engine has no
// code for arrive as Unknown rather than not at all.
TEST_F(DesktopInputViews, KeysArriveWithTheirOwnCodes) {
  RefPtr<View> view = View::createHeadless(Size(640, 360));
  struct Case {
    SDL_Keycode sym;
    KeyCode code;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, KeyCode::Back},  {SDLK_BACKSPACE, KeyCode::Backspace}, {SDLK_RETURN, KeyCode::Enter},
      {SDLK_KP_ENTER, KeyCode::Enter}, {SDLK_SPACE, KeyCode::Space},     {SDLK_TAB, KeyCode::Tab},
      {SDLK_LEFT, KeyCode::Left},    {SDLK_RIGHT, KeyCode::Right},         {SDLK_UP, KeyCode::Up},
      {SDLK_DOWN, KeyCode::Down},    {SDLK_F1, KeyCode::F1},               {SDLK_F12, KeyCode::F12},
      {SDLK_a, KeyCode::A},          {SDLK_z, KeyCode::Z},                 {SDLK_0, KeyCode::Digit0},
      {SDLK_9, KeyCode::Digit9},     {SDLK_LSHIFT, KeyCode::Unknown},      {SDLK_PAGEUP, KeyCode::Unknown},
  };
  for (const auto& c : cases) {
    DesktopInput input;
    auto out = input.translate(key(SDL_KEYDOWN, c.sym), *view, Vec2(1, 1));
    ASSERT_EQ(kinds(out), "KeyPress KeyRelease") << SDL_GetKeyName(c.sym);
    EXPECT_EQ(out[0].key, c.code) << SDL_GetKeyName(c.sym);
    EXPECT_EQ(out[1].key, c.code) << SDL_GetKeyName(c.sym);
    SDL_Event repeat = key(SDL_KEYDOWN, c.sym);
    repeat.key.repeat = 1;
    EXPECT_TRUE(input.translate(repeat, *view, Vec2(1, 1)).empty()) << SDL_GetKeyName(c.sym) << " repeated";
    // The release was already sent together with the press, so letting go of the key must add
    // nothing; otherwise listeners would see two releases.
    EXPECT_TRUE(input.translate(key(SDL_KEYUP, c.sym), *view, Vec2(1, 1)).empty()) << SDL_GetKeyName(c.sym);
  }
  // F9 rebuilds the renderer in debug builds and is an ordinary key otherwise.
  DesktopInput input;
  // The two builds expect different results, so this check sits outside the table and is chosen at
  // compile time.
  auto f9 = input.translate(key(SDL_KEYDOWN, SDLK_F9), *view, Vec2(1, 1));
#ifndef NDEBUG
  EXPECT_EQ(kinds(f9), "RecreateRenderer");
#else
  ASSERT_EQ(kinds(f9), "KeyPress KeyRelease");
  EXPECT_EQ(f9[0].key, KeyCode::F9);
#endif
}

namespace {
// Records background and foreground calls in order, so the test can tell a missing call from a
// repeated one.
struct RecordingApp : Application {
  std::vector<std::string> calls;
  bool launch() override { return true; }
  void enterBackground() override { calls.push_back("background"); }
  void enterForeground() override { calls.push_back("foreground"); }
};
}  // namespace

// Translated inputs reach the engine like the harness's own: touches (the pinch as touches 1
// and 2 in one frame), keys, the application's background and foreground, and quit.
TEST(DesktopInput, ApplyDrivesTheEngine) {
  Harness h;
  RecordingApp app;
  h.launch(app);
  Node* node = Node::create();
  h.show(node);
  std::vector<std::string> seen;
  auto* touches = TouchListener::createAllAtOnce();
  // The listener receives all touches of a phase in one list, and the log keeps their ids, which
  // shows both pinch touches arriving side by side.
  touches->onTouchesBegan = [&](const std::vector<Touch*>& list, Event*) {
    for (Touch* t : list) seen.push_back("began " + std::to_string(t->id()));
  };
  touches->onTouchesMoved = [&](const std::vector<Touch*>& list, Event*) {
    for (Touch* t : list) seen.push_back("moved " + std::to_string(t->id()));
  };
  touches->onTouchesEnded = [&](const std::vector<Touch*>& list, Event*) {
    for (Touch* t : list) seen.push_back("ended " + std::to_string(t->id()));
  };
  Director::instance().events().addListener(touches, node);
  auto* keys = KeyListener::create();
  // Listens for releases alone, so one key press leaves a single entry in the log.
  keys->onReleased = [&](KeyCode code, Event*) { seen.push_back("key " + std::to_string(static_cast<int>(code))); };
  Director::instance().events().addListener(keys, node);

  View& view = *Director::instance().view();
  DesktopInput input;
  // Sends one event through translate and apply, as a window loop would. The result tells whether
  // to keep running and turns false on quit.
  auto feed = [&](const SDL_Event& e) { return input.apply(input.translate(e, view, Vec2(1, 1)), h.engine()); };
  EXPECT_TRUE(feed(key(SDL_KEYDOWN, SDLK_LCTRL)));
  EXPECT_TRUE(feed(wheel(1, 640, 360)));
  EXPECT_TRUE(seen.empty());  // queued for the next frame's input step
  // One frame delivers the whole pinch. Begin, move and end are separate phases in the log, in
  // that order, with both touches in each.
  h.step();
  // Ctrl itself is a key without a code of its own, delivered in the order it came.
  EXPECT_EQ(seen, (std::vector<std::string>{"key 0", "began 1", "began 2", "moved 1", "moved 2", "ended 1",
                                            "ended 2"}));
  seen.clear();
  feed(button(SDL_MOUSEBUTTONDOWN, 10, 10));
  feed(key(SDL_KEYDOWN, SDLK_ESCAPE));
  h.step();
  // The press and the Escape key were queued in one frame and come out in the order they were fed;
  // 6 is the numeric value of KeyCode::Back.
  EXPECT_EQ(seen, (std::vector<std::string>{"began 0", "key 6"}));
  EXPECT_TRUE(feed(window(SDL_WINDOWEVENT_MINIMIZED)));
  EXPECT_TRUE(feed(window(SDL_WINDOWEVENT_RESTORED)));
  // Closing yields Background and then Quit, so the app still gets its background call before
  // apply reports that the loop should end.
  EXPECT_FALSE(feed(window(SDL_WINDOWEVENT_CLOSE)));
  // The third entry comes from the close. The restore in between matters: a close while still
  // minimised would have added no second "background".
  EXPECT_EQ(app.calls, (std::vector<std::string>{"background", "foreground", "background"}));
}
