/*
 * Checks how key, mouse and custom events travel from the dispatcher to listeners attached to
 * nodes. The dispatch tests build a Stage, attach listeners that append a short text to a Journal,
 * send input and compare the whole journal, so a wrong order, a missing call and an extra call all
 * show up. Listeners on child nodes hear an event before those on the scene beneath them, and
 * stopPropagation keeps that one event from whoever has not heard it yet. Journals are captured by
 * reference and cleared between rounds, so every comparison covers just the input sent since the
 * last clear.
 */
#include <gtest/gtest.h>

#include "tests/engine/events/EventTestKit.h"

using namespace evtest;

// Breaks the build as soon as an enumerator inserted ahead of these two shifts their values.
static_assert(static_cast<int>(KeyCode::Back) == 6 && static_cast<int>(KeyCode::Backspace) == 7,
              "the game checks these numbers");

TEST(KeyDispatch, BackKeyTable) {
  enum class Popups { None, OneStopping, OneNotStopping, NestedStopping, ClosingItself };
  struct Case {
    const char* name;
    Popups popups;
    // What each of two Back keys in a row must produce. The journal is cleared in between, so
    // secondBack shows the state the first key left behind.
    Journal firstBack, secondBack;
  };
  const std::vector<Case> cases = {
      {"no popup", Popups::None, {"scene:Back"}, {"scene:Back"}},
      {"popup stopping the key", Popups::OneStopping, {"popup:Back"}, {"popup:Back"}},
      {"popup not stopping it", Popups::OneNotStopping, {"popup:Back", "scene:Back"}, {"popup:Back", "scene:Back"}},
      {"nested popups: only the inner one", Popups::NestedStopping, {"inner:Back"}, {"inner:Back"}},
      // Stopping holds for that event only: once the popup is gone the scene hears Back.
      {"popup closing itself on Back", Popups::ClosingItself, {"popup:Back"}, {"scene:Back"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    Node* layer = box(nullptr, {}, {1280, 720});
    stage.show(layer);
    Journal j;
    keys(layer, j, "scene");
    if (c.popups != Popups::None) {
      Node* popup = box(layer, {}, {600, 400}, 10);
      // The last argument makes the listener stop the key. It is true for each popup kind except
      // OneNotStopping, where the scene below must hear Back as well.
      KeyListener* l = keys(popup, j, "popup", c.popups != Popups::OneNotStopping);
      // Replaces the handler that keys() installed but writes the same "popup:Back" text, so the
      // table can compare it like the other cases.
      if (c.popups == Popups::ClosingItself)
        l->onReleased = [&j, popup](KeyCode k, Event* e) {
          j.push_back(std::string("popup:") + keyCodeName(k));
          e->stopPropagation();
          // Comes last, so no line uses popup after its parent has let go of it. The key was
          // stopped before the removal, so the scene misses this Back and hears the next one.
          popup->removeFromParent();
        };
      // The outer popup stops the key too, yet it is missing from the expected journal: the inner
      // box is its child, hears Back first and ends the event there.
      if (c.popups == Popups::NestedStopping) keys(box(popup, {}, {300, 200}, 5), j, "inner", true);
    }
    stage.key(KeyCode::Back);
    EXPECT_EQ(j, c.firstBack);
    j.clear();
    stage.key(KeyCode::Back);
    EXPECT_EQ(j, c.secondBack);
  }
}

TEST(KeyDispatch, PressAndReleaseAreSeparateEvents) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* popup = box(scene, {}, {10, 10});
  Journal j;
  // The fourth argument stops releases, the fifth also journals presses. In the journal "^" marks
  // a press and ":" a release.
  keys(scene, j, "scene", false, true);
  keys(popup, j, "popup", true, true);  // stops releases only
  stage.press(KeyCode::Backspace);
  stage.release(KeyCode::Backspace);
  // The press passes the popup and reaches the scene, the release does not. A listener below can
  // therefore see a key go down and never see it come up.
  EXPECT_EQ(j, (Journal{"popup^Backspace", "scene^Backspace", "popup:Backspace"}));
}

TEST(KeyDispatch, KeyCodeHelpers) {
  // Lower and upper case letters map to the same kind of code, digits to theirs, and a character
  // outside both groups gives Unknown.
  const std::vector<std::pair<char, KeyCode>> chars = {
      {'a', KeyCode::A}, {'Z', KeyCode::Z}, {'q', KeyCode::Q}, {'0', KeyCode::Digit0},
      {'9', KeyCode::Digit9}, {'#', KeyCode::Unknown}, {' ', KeyCode::Unknown}};
  for (auto& [c, code] : chars) EXPECT_EQ(keyCodeForChar(c), code) << c;
  EXPECT_EQ(keyCodeForFunction(1), KeyCode::F1);
  EXPECT_EQ(keyCodeForFunction(12), KeyCode::F12);
  // The valid function keys run from 1 to 12. The neighbours 0 and 13 must give Unknown and not
  // the code next to F1 or F12 in the enum.
  EXPECT_EQ(keyCodeForFunction(0), KeyCode::Unknown);
  EXPECT_EQ(keyCodeForFunction(13), KeyCode::Unknown);
  EXPECT_STREQ(keyCodeName(KeyCode::F10), "F10");
  EXPECT_STREQ(keyCodeName(keyCodeForChar('m')), "M");
  // A number that matches no key still yields text, so any code can be put into a message.
  EXPECT_STREQ(keyCodeName(static_cast<KeyCode>(999)), "Unknown");
}

TEST(MouseDispatch, EachKindReachesItsHandlerTopmostFirst) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* top = box(scene, {}, {10, 10});
  Journal j;
  // Attaches one listener with all four handlers and returns it so the test can remove it later.
  // The handlers outlive this call, so they copy name and stopScroll and hold only the journal by
  // reference.
  auto listen = [&j](Node* n, const std::string& name, bool stopScroll) {
    MouseListener* l = MouseListener::create();
    l->onScroll = [&j, name, stopScroll](MouseEvent* e) {
      // The casts to int keep the text short and exact: 2 and not 2.000000.
      j.push_back(name + ".scroll " + std::to_string(static_cast<int>(e->scrollY())) + " at " +
                  std::to_string(static_cast<int>(e->location().x)));
      if (stopScroll) e->stopPropagation();
    };
    l->onDown = [&j, name](MouseEvent* e) { j.push_back(name + ".down " + std::to_string(static_cast<int>(e->button()))); };
    l->onUp = [&j, name](MouseEvent*) { j.push_back(name + ".up"); };
    l->onMove = [&j, name](MouseEvent*) { j.push_back(name + ".move"); };
    events().addListener(l, n);
    return l;
  };
  listen(scene, "board", false);
  MouseListener* t = listen(top, "top", false);
  // The point (30, 40) lies outside the 10x10 top node, and top still hears the scroll. Mouse
  // events are not filtered by node bounds, so a handler that cares about position must test it
  // itself.
  stage.h.scroll({30, 40}, 2);
  stage.input([] {
    // These events live on the stack and end with the lambda, so a handler must read what it needs
    // during the call and not keep the pointer.
    MouseEvent down(MouseEvent::Kind::Down, {1, 1}, MouseButton::Right);
    events().mouseEvent(down);
    MouseEvent move(MouseEvent::Kind::Move, {2, 2});
    events().mouseEvent(move);
    MouseEvent up(MouseEvent::Kind::Up, {2, 2}, MouseButton::Right);
    events().mouseEvent(up);
  });
  EXPECT_EQ(j, (Journal{"top.scroll 2 at 30", "board.scroll 2 at 30", "top.down 1", "board.down 1", "top.move",
                        "board.move", "top.up", "board.up"}));
  // A stopped scroll never reaches the board.
  events().removeListener(t);
  // Takes the place of the removed listener and stops scrolls only; its other handlers still let
  // their events through.
  listen(top, "top", true);
  j.clear();
  stage.h.scroll({30, 40}, -1);
  stage.step();
  EXPECT_EQ(j, (Journal{"top.scroll -1 at 30"}));
}

TEST(CustomDispatch, SynchronousByNameInPriorityOrder) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* top = box(scene, {}, {10, 10});
  Journal j;
  int payload = 42;
  // The outer lambda may capture by reference because it is called only inside this test. The
  // inner one is stored by the dispatcher, so it copies name and stop, which are gone once listen
  // returns.
  auto listen = [&](Node* n, const std::string& event, const std::string& name, bool stop) {
    events().addListener(CustomListener::create(event,
                                                [&j, name, stop](CustomEvent* e) {
                                                  j.push_back(name + ":" + e->name() + ":" +
                                                              std::to_string(*static_cast<int*>(e->userData())));
                                                  if (stop) e->stopPropagation();
                                                }),
                         n);
  };
  listen(scene, "event_renderer_recreated", "scene", false);
  listen(top, "event_renderer_recreated", "top", false);
  listen(top, "other", "other", false);
  // Passing the address of a local works because delivery ends before dispatchCustom returns. The
  // handler casts the untyped pointer back to int*, so sender and listener must agree on the type.
  events().dispatchCustom("event_renderer_recreated", &payload);
  // Delivered before dispatchCustom returned, only to that name.
  EXPECT_EQ(j, (Journal{"top:event_renderer_recreated:42", "scene:event_renderer_recreated:42"}));
  j.clear();
  // Sits on the same node as "other" but was registered later, so it runs second. Its stop then
  // keeps the event from "below" on the scene.
  listen(top, "other", "stopper", true);
  listen(scene, "other", "below", false);
  events().dispatchCustom("other", &payload);
  EXPECT_EQ(j, (Journal{"other:other:42", "stopper:other:42"}));
  j.clear();
  // No payload is passed, and the handlers made by listen read through that pointer. This works
  // only as long as no listener uses this name.
  events().dispatchCustom("nobody listens");
  EXPECT_TRUE(j.empty());
}

TEST(CustomDispatch, NestedDispatchFromAHandlerAndCurrentTarget) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* top = box(scene, {}, {10, 10});
  Journal j;
  events().addListener(CustomListener::create("outer",
                                              [&](CustomEvent* e) {
                                                // The current target is the node of the listener
                                                // being run, so it changes from top to scene within
                                                // the same event.
                                                EXPECT_EQ(e->currentTarget(), top);
                                                j.push_back("outer@top");
                                                // Runs the whole "inner" event before the outer
                                                // handler goes on, which is why "inner" stands
                                                // between the two outer entries. The outer event
                                                // must then carry on to the scene with its own
                                                // target intact.
                                                events().dispatchCustom("inner");
                                              }),
                       top);
  events().addListener(CustomListener::create("outer",
                                              [&](CustomEvent* e) {
                                                EXPECT_EQ(e->currentTarget(), scene);
                                                j.push_back("outer@scene");
                                              }),
                       scene);
  events().addListener(CustomListener::create("inner", [&](CustomEvent*) { j.push_back("inner"); }), scene);
  events().dispatchCustom("outer");
  EXPECT_EQ(j, (Journal{"outer@top", "inner", "outer@scene"}));
}
