/*
 * Checks how touches reach two kinds of listeners: one-by-one listeners, which are asked about
 * each touch singly, and all-at-once listeners, which get what is left as a set. A one-by-one
 * listener claims a touch by returning true from began, and without that claim it gets no later
 * phase; if it also swallows, the touch is hidden from the listeners below. Claims and live
 * touches are kept in the dispatcher from one event to the next, so the tests play gestures
 * through and compare the full journal. There "+" means claimed, "-" refused, and the numbers in
 * brackets are the ids in the set.
 */
#include <gtest/gtest.h>

#include "engine/base/Log.h"
#include "tests/engine/events/EventTestKit.h"

using namespace evtest;

namespace {

// scene
//  ├ board        full screen, all-at-once (the island's pan and pinch)
//  ├ popupLayer   z 10
//  │   └ popup    (340,160) 600x400, swallowing, claims all but its pass-through corner
//  │       └ button  (250,300) in the popup, 100x50, swallowing, claims inside
//  └ trail        z 100, claims every touch without swallowing
struct PopupFixture {
  // The claim tests and the popup code capture this, so a fixture must stay where it was built and
  // outlive the input sent to it.
  Scene* scene = nullptr;
  Node *board, *popupLayer, *popup, *button, *trail;
  Journal j;
  explicit PopupFixture(Stage& stage, bool popupOpen) {
    scene = stage.show(nullptr);
    board = box(scene, {}, {1280, 720});
    popupLayer = box(scene, {}, {1280, 720}, 10);
    trail = box(scene, {}, {1280, 720}, 100);
    // Built without a parent, and its listeners are registered before it joins the tree. They stay
    // silent until popupLayer takes the popup, which is what the "popup closed" case relies on.
    popup = box(nullptr, {340, 160}, {600, 400});
    button = box(popup, {250, 300}, {100, 50});
    allAtOnce(board, j, "board");
    oneByOne(popup, j, "popup", true, [this](Touch* t) {
      // The corner is measured in popup coordinates. A touch at (390, 210) becomes (50, 50),
      // inside the 100x100 corner, and is refused; (800, 300) becomes (460, 140) and is claimed.
      Vec2 local = popup->toLocal(t->location());
      return !Rect(0, 0, 100, 100).containsPoint(local);  // the pass-through corner
    });
    oneByOne(button, j, "button", true, [this](Touch* t) { return inside(button, t); });
    oneByOne(trail, j, "trail", false);
    if (popupOpen) popupLayer->addChild(popup);
  }
};

}  // namespace

TEST(TouchDispatch, PopupFixtureTable) {
  struct Case {
    const char* name;
    bool popupOpen;
    Vec2 at;
    Journal expected;
  };
  // On screen the button spans (590, 460) to (690, 510), so (640, 485) is its centre. The trail is
  // on top and hears each phase first but lets it pass. A "button.began-" before the popup's entry
  // shows that the child is asked before its parent, and that a refusal hands the touch on.
  const std::vector<Case> cases = {
      {"on the button", true, {640, 485},
       {"trail.began+", "button.began+", "trail.moved", "button.moved", "trail.ended", "button.ended"}},
      {"on the popup background", true, {800, 300},
       {"trail.began+", "button.began-", "popup.began+", "trail.moved", "popup.moved", "trail.ended",
        "popup.ended"}},
      {"in the pass-through corner", true, {390, 210},
       {"trail.began+", "button.began-", "popup.began-", "board.began[0]", "trail.moved", "board.moved[0]",
        "trail.ended", "board.ended[0]"}},
      {"popup closed", false, {640, 485},
       {"trail.began+", "board.began[0]", "trail.moved", "board.moved[0]", "trail.ended", "board.ended[0]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    PopupFixture f(stage, c.popupOpen);
    stage.down(0, c.at);
    // The small shift makes a real move. Later phases go by the claim made in began, so the claim
    // tests are not run again here.
    stage.move(0, c.at + Vec2(3, 0));
    stage.up(0, c.at + Vec2(3, 0));
    EXPECT_EQ(f.j, c.expected);
    // Lifting the finger must also remove the touch from the dispatcher, or its id would still
    // count as down.
    EXPECT_EQ(events().liveTouchCount(), 0u);
  }
}

TEST(TouchDispatch, SwallowedTouchLeavesTheAllAtOnceSetInEveryPhase) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* board = box(scene, {}, {1280, 720});
  Node* piece = box(scene, {0, 0}, {640, 720});
  Journal j;
  allAtOnce(board, j, "board");
  oneByOne(piece, j, "piece", true, [piece](Touch* t) { return inside(piece, t); });

  // Both fingers go down in one event. Touch 1 at x 100 is inside the 640 wide piece and gets
  // swallowed, touch 2 at x 900 is refused, so the board's set holds just id 2.
  stage.downAll({{1, {100, 100}}, {2, {900, 100}}});
  EXPECT_EQ(j, (Journal{"piece.began+", "piece.began-", "board.began[2]"}));
  j.clear();
  // The split made in began lasts: touch 1 stays with the piece and out of the board's set, while
  // touch 2 keeps reaching the board.
  stage.moveAll({{1, {120, 100}}, {2, {920, 100}}});
  EXPECT_EQ(j, (Journal{"piece.moved", "board.moved[2]"}));
  j.clear();
  stage.upAll({{1, {120, 100}}, {2, {920, 100}}});
  EXPECT_EQ(j, (Journal{"piece.ended", "board.ended[2]"}));
}

// A claimer that starts swallowing mid-gesture (a scroll view taking the drag) hides the
// later phases from the listeners below.
TEST(TouchDispatch, SwallowingDecidedInMovedHidesLaterPhases) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* board = box(scene, {}, {1280, 720});
  Node* scroll = box(scene, {}, {1280, 720});
  Journal j;
  allAtOnce(board, j, "board");
  // Starts without swallowing, so at first the board below follows the gesture too.
  TouchListener* l = oneByOne(scroll, j, "scroll", false);
  l->onMoved = [&j, l](Touch* t, Event*) {
    j.push_back("scroll.moved");
    // The first move is 5 away from the start and leaves the flag alone, the second is 30 away and
    // sets it. The flag counts at once: the board already misses the move in which it was set.
    if (t->location().distance(t->startLocation()) > 10) l->setSwallow(true);
  };
  stage.down(0, {100, 100});
  stage.move(0, {105, 100});
  stage.move(0, {130, 100});
  // The board gets neither this end nor a cancel, although it saw the began. A listener below a
  // scrolling node cannot count on a closing phase.
  stage.up(0, {130, 100});
  EXPECT_EQ(j, (Journal{"scroll.began+", "board.began[0]", "scroll.moved", "board.moved[0]", "scroll.moved",
                        "scroll.ended"}));
}

TEST(TouchDispatch, StackedClaimersAndTwoListenersOnOneNode) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* board = box(scene, {}, {1280, 720});
  Node* piece = box(scene, {}, {1280, 720});
  // All three siblings have the same z, so the one added last lies on top and the trail is asked
  // first.
  Node* trail = box(scene, {}, {1280, 720});
  Journal j;
  allAtOnce(board, j, "board");
  oneByOne(piece, j, "first", true);   // registered first on piece: sees it first and swallows
  // Never appears in the journal: swallowing also hides the touch from later listeners on the same
  // node, not just from nodes below.
  oneByOne(piece, j, "second", false);
  oneByOne(trail, j, "trail", false);
  stage.down(0, {10, 10});
  stage.move(0, {20, 10});
  stage.up(0, {20, 10});
  EXPECT_EQ(j, (Journal{"trail.began+", "first.began+", "trail.moved", "first.moved", "trail.ended",
                        "first.ended"}));
}

TEST(TouchDispatch, StopPropagationEndsOneEventOnly) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* board = box(scene, {}, {1280, 720});
  Node* piece = box(scene, {}, {1280, 720});
  Node* overlay = box(scene, {}, {1280, 720});
  Journal j;
  allAtOnce(board, j, "board");
  oneByOne(piece, j, "piece", false);
  bool stopBegan = true;
  TouchListener* story = TouchListener::createOneByOne();
  // Always refuses, so it journals began and nothing else. The stopBegan flag is read by
  // reference, which lets the second half of the test turn the stopping off.
  story->onBegan = [&](Touch*, Event* e) {
    j.push_back("story.began");
    if (stopBegan) e->stopPropagation();
    return false;
  };
  events().addListener(story, overlay);

  // Stopped in began without a claim: nobody below sees the began, nobody holds the touch,
  // and its later phases start again from scratch.
  stage.down(0, {10, 10});
  EXPECT_EQ(j, (Journal{"story.began"}));
  // The touch is live even though the began was cut short. The board needs no claim and gets the
  // move and the end without a began, while the piece was never asked and stays out.
  stage.move(0, {20, 10});
  stage.up(0, {20, 10});
  EXPECT_EQ(j, (Journal{"story.began", "board.moved[0]", "board.ended[0]"}));

  // Stopped in a claimer's moved: that move only.
  stopBegan = false;
  j.clear();
  // Drops the first listener by its node, so that the piece does not journal twice once the
  // replacement is added.
  events().removeListeners(piece);
  TouchListener* p = oneByOne(piece, j, "piece", false);
  int moves = 0;
  p->onMoved = [&](Touch*, Event* e) {
    j.push_back("piece.moved");
    // Only the first of two moves is stopped, so the journal holds two "piece.moved" but one
    // "board.moved[0]". The claim survives the stop, and the end reaches both.
    if (++moves == 1) e->stopPropagation();
  };
  stage.down(0, {10, 10});
  stage.move(0, {20, 10});
  stage.move(0, {30, 10});
  stage.up(0, {30, 10});
  EXPECT_EQ(j, (Journal{"story.began", "piece.began+", "board.began[0]", "piece.moved", "piece.moved",
                        "board.moved[0]", "piece.ended", "board.ended[0]"}));
}

TEST(TouchDispatch, StopPropagationCoversEveryTouchOfTheEvent) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* board = box(scene, {}, {1280, 720});
  Node* top = box(scene, {}, {1280, 720});
  Journal j;
  allAtOnce(board, j, "board");
  TouchListener* l = TouchListener::createOneByOne();
  l->onBegan = [&j](Touch* t, Event* e) {
    j.push_back("top.began" + std::to_string(t->id()));
    e->stopPropagation();
    return false;
  };
  events().addListener(l, top);
  // Two touches in one event, yet the handler runs once. Stopping at touch 1 also cancels the
  // delivery of touch 2 to this same listener, and the board gets no set at all.
  stage.downAll({{1, {10, 10}}, {2, {50, 10}}});
  EXPECT_EQ(j, (Journal{"top.began1"}));
}

// The listener list is a snapshot per event; what a handler changes applies to the next event.
TEST(TouchDispatch, ChangesDuringDispatchTable) {
  struct Fixture {
    Scene* scene;
    Node *topNode, *lowNode, *newNode;
    TouchListener *top, *low;
    Journal j;
  };
  struct Case {
    const char* name;
    // Run from inside the top listener's first began, while the dispatcher is still walking its
    // snapshot.
    std::function<void(Fixture&)> inFirstBegan;
    Journal firstTap, secondTap;
  };
  // A tap is a down and an up, so no moved entries are expected.
  const Journal full = {"top.began+", "low.began+", "board.began[0]", "top.ended", "low.ended", "board.ended[0]"};
  const Journal withoutLow = {"top.began+", "board.began[0]", "top.ended", "board.ended[0]"};
  const std::vector<Case> cases = {
      {"nothing", [](Fixture&) {}, full, full},
      {"removes the lower listener", [](Fixture& f) { events().removeListener(f.low); }, withoutLow, withoutLow},
      {"removes the lower node from the tree", [](Fixture& f) { f.lowNode->removeFromParent(false); }, withoutLow,
       withoutLow},
      {"disables the lower listener", [](Fixture& f) { f.low->setEnabled(false); }, withoutLow, withoutLow},
      {"removes and adds back the lower listener",
       [](Fixture& f) {
         // The new registration is not part of the snapshot, so low misses this began. Without a
         // claim it gets no end either, and it is back to normal from the second tap on.
         events().removeListener(f.low);
         events().addListener(f.low, f.lowNode);
       },
       withoutLow, full},
      {"adds a listener above itself",
       [](Fixture& f) { oneByOne(f.newNode, f.j, "new", false); },
       full,
       {"new.began+", "top.began+", "low.began+", "board.began[0]", "new.ended", "top.ended", "low.ended",
        "board.ended[0]"}},
      {"removes itself",
       [](Fixture& f) { events().removeListener(f.top); },
       {"top.began+", "low.began+", "board.began[0]", "low.ended", "board.ended[0]"},
       {"low.began+", "board.began[0]", "low.ended", "board.ended[0]"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    Fixture f;
    f.scene = stage.show(nullptr);
    Node* board = box(f.scene, {}, {1280, 720});
    f.lowNode = box(f.scene, {}, {1280, 720}, 1);
    f.topNode = box(f.scene, {}, {1280, 720}, 2);
    f.newNode = box(f.scene, {}, {1280, 720}, 3);
    // Some cases take low off its parent or out of the dispatcher. This reference and the two
    // below keep the objects alive until the test is done with them.
    RefPtr<Node> keepLow(f.lowNode);
    allAtOnce(board, f.j, "board");
    f.low = oneByOne(f.lowNode, f.j, "low", false);
    f.top = oneByOne(f.topNode, f.j, "top", false);
    RefPtr<TouchListener> keepTop(f.top), keepLow2(f.low);
    bool first = true;
    // Writes the same text as the helper's handler and claims the touch. In the case that removes
    // itself the claim is lost despite the true returned here, so no "top.ended" follows. keepTop
    // keeps the listener, and this lambda with it, alive while it runs.
    f.top->onBegan = [&](Touch*, Event*) {
      f.j.push_back("top.began+");
      // The change is made in the first tap only; the second tap shows its lasting effect.
      if (first) c.inFirstBegan(f);
      first = false;
      return true;
    };
    stage.tap({10, 10});
    EXPECT_EQ(f.j, c.firstTap);
    f.j.clear();
    stage.tap({10, 10});
    EXPECT_EQ(f.j, c.secondTap);
  }
}

TEST(TouchDispatch, ClaimIsLostWhenTheNodeLeavesTheTree) {
  struct Case {
    const char* name;
    // Runs between the down and the move, while the piece holds the touch.
    std::function<void(Node* piece, Node* parent, TouchListener*)> between;
  };
  const std::vector<Case> cases = {
      {"removed and put back", [](Node* piece, Node* parent, TouchListener*) {
         piece->removeFromParent(false);
         parent->addChild(piece);
       }},
      {"moved to another parent", [](Node* piece, Node* parent, TouchListener*) {
         piece->removeFromParent(false);
         // With the piece taken out, the first child left is the board, so the piece returns one
         // level deeper in the same scene.
         parent->children().front()->addChild(piece);
       }},
      {"listener removed and added again", [](Node* piece, Node*, TouchListener* l) {
         RefPtr<TouchListener> keep(l);  // the dispatcher held the only reference
         events().removeListener(l);
         events().addListener(l, piece);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    Scene* scene = stage.show(nullptr);
    Node* board = box(scene, {}, {1280, 720});
    Node* piece = box(scene, {}, {1280, 720});
    RefPtr<Node> keep(piece);
    Journal j;
    allAtOnce(board, j, "board");
    TouchListener* l = oneByOne(piece, j, "piece", true);
    stage.down(0, {10, 10});
    EXPECT_TRUE(events().hasClaimed(l, 0));
    c.between(piece, scene, l);
    // The claim must be gone right away, before another event arrives. Being back in the tree does
    // not restore it.
    EXPECT_FALSE(events().hasClaimed(l, 0));
    stage.move(0, {20, 10});
    stage.up(0, {20, 10});
    // The touch is no longer swallowed: the board gets the rest of the gesture.
    EXPECT_EQ(j, (Journal{"piece.began+", "board.moved[0]", "board.ended[0]"}));
  }
}

// Claims end with the touch: the next touch with the same id starts unclaimed.
TEST(TouchDispatch, ClaimEndsWithItsTouch) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* piece = box(scene, {}, {1280, 720});
  Journal j;
  allAtOnce(scene, j, "board");
  int began = 0;
  // Claims the first touch and refuses the second. Both taps use id 0, so a leftover claim would
  // show as a second "piece.ended".
  TouchListener* l = oneByOne(piece, j, "piece", true, [&began](Touch*) { return ++began == 1; });
  stage.tap({10, 10});
  EXPECT_FALSE(events().hasClaimed(l, 0));
  stage.tap({10, 10});
  EXPECT_EQ(j, (Journal{"piece.began+", "piece.ended", "piece.began-", "board.began[0]", "board.ended[0]"}));
}

// Pausing or disabling silences a claimer without taking its touch: it misses the phases
// while silenced (they pass on below) and gets the end once live again.
TEST(TouchDispatch, SilencedClaimerKeepsItsTouch) {
  for (bool pauseIt : {true, false}) {
    SCOPED_TRACE(pauseIt ? "paused through the dispatcher" : "disabled");
    Stage stage;
    Scene* scene = stage.show(nullptr);
    Node* piece = box(scene, {}, {1280, 720});
    Journal j;
    allAtOnce(scene, j, "board");
    TouchListener* l = oneByOne(piece, j, "piece", true);
    stage.down(0, {10, 10});
    // The two ways of silencing must give the same journal. Unlike leaving the tree, neither drops
    // the claim.
    pauseIt ? events().pauseListeners(piece) : l->setEnabled(false);
    stage.move(0, {20, 10});
    pauseIt ? events().resumeListeners(piece) : l->setEnabled(true);
    // The piece is live again and swallows the end, so the board is left with a lone move.
    stage.up(0, {20, 10});
    EXPECT_EQ(j, (Journal{"piece.began+", "board.moved[0]", "piece.ended"}));
  }
}

TEST(TouchDispatch, ClaimerLeavingTheTreeDuringAnotherHandlerMissesThatPhase) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* piece = box(scene, {}, {1280, 720});
  Node* top = box(scene, {}, {1280, 720});
  RefPtr<Node> keep(piece);
  Journal j;
  oneByOne(piece, j, "piece", false);
  TouchListener* t = oneByOne(top, j, "top", false);
  // The top node hears the end first and removes the piece in the middle of the dispatch. The
  // piece then gets neither an end nor a cancel, so ended is not a dependable place for its
  // cleanup.
  t->onEnded = [&](Touch*, Event*) {
    j.push_back("top.ended");
    piece->removeFromParent();
  };
  stage.tap({10, 10});
  EXPECT_EQ(j, (Journal{"top.began+", "piece.began+", "top.ended"}));
}

TEST(TouchDispatch, TouchCarriesItsHistory) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  // Copies the values at the time of each call. The same Touch object is updated through the
  // gesture, so pointers alone would not show the earlier states.
  struct Seen {
    Touch* touch;
    int id;
    Vec2 loc, prev, start, view, prevView, delta;
  };
  std::vector<Seen> seen;
  auto rec = [&seen](Touch* t) {
    seen.push_back({t, t->id(), t->location(), t->previousLocation(), t->startLocation(), t->viewLocation(),
                    t->previousViewLocation(), t->delta()});
  };
  TouchListener* l = TouchListener::createOneByOne();
  l->onBegan = [&](Touch* t, Event*) { rec(t); return true; };
  l->onMoved = [&](Touch* t, Event*) { rec(t); };
  l->onEnded = [&](Touch* t, Event*) { rec(t); };
  events().addListener(l, scene);

  stage.down(3, {100, 200});
  stage.move(3, {110, 250});
  stage.up(3, {120, 260});
  ASSERT_EQ(seen.size(), 3u);
  // The pointers are only compared, not read, because the touch is no longer live at this point.
  EXPECT_EQ(seen[0].touch, seen[2].touch);  // one live object from began to end
  for (const Seen& s : seen) {
    EXPECT_EQ(s.id, 3);
    EXPECT_EQ(s.start, Vec2(100, 200));
  }
  // began: nothing moved yet; view y is design height - y.
  EXPECT_EQ(seen[0].loc, Vec2(100, 200));
  EXPECT_EQ(seen[0].prev, Vec2(100, 200));
  EXPECT_EQ(seen[0].view, Vec2(100, 520));
  EXPECT_EQ(seen[0].delta, Vec2(0, 0));
  EXPECT_EQ(seen[1].loc, Vec2(110, 250));
  EXPECT_EQ(seen[1].prev, Vec2(100, 200));
  EXPECT_EQ(seen[1].view, Vec2(110, 470));
  EXPECT_EQ(seen[1].prevView, Vec2(100, 520));
  // The delta is in design coordinates with y up: 250 - 200 = 50, while the view y drops from 520
  // to 470.
  EXPECT_EQ(seen[1].delta, Vec2(10, 50));
  // The up carries a position of its own, so the end has a delta too, measured from the last move.
  EXPECT_EQ(seen[2].loc, Vec2(120, 260));
  EXPECT_EQ(seen[2].prev, Vec2(110, 250));
  EXPECT_EQ(seen[2].delta, Vec2(10, 10));
  EXPECT_EQ(events().liveTouchCount(), 0u);
}

TEST(TouchDispatch, SyntheticTouchUsesTheDesignHeight) {
  Stage stage;
  // Set after the Stage so that this height is the one in use: view y is 640 - 40 = 600, where a
  // height of 720 would give 680.
  Director::instance().setDesignResolution({960, 640});
  Touch* t = Touch::at({5, 40}, 9);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->id(), 9);
  EXPECT_EQ(t->location(), Vec2(5, 40));
  EXPECT_EQ(t->startLocation(), Vec2(5, 40));
  EXPECT_EQ(t->viewLocation(), Vec2(5, 600));
  EXPECT_EQ(t->delta(), Vec2(0, 0));
  EXPECT_EQ(Touch::at({1, 1})->id(), 0);
}

TEST(TouchDispatch, PinchAndASecondFingerReachAllAtOnceListeners) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Journal j;
  allAtOnce(scene, j, "board");
  oneByOne(box(scene, {}, {1280, 720}), j, "trail", false);
  // Spreads two fingers from 200 to 300 apart in two steps. Each step is one moved event with both
  // ids: the trail is called once per finger, then the board once with the set.
  stage.h.pinch({640, 360}, 200, 300, 2);
  EXPECT_EQ(j, (Journal{"trail.began+", "trail.began+", "board.began[1,2]", "trail.moved", "trail.moved",
                        "board.moved[1,2]", "trail.moved", "trail.moved", "board.moved[1,2]", "trail.ended",
                        "trail.ended", "board.ended[1,2]"}));
  j.clear();
  // A second finger coming down is a began event with that touch alone; a cancel reaches claimers.
  stage.down(1, {100, 100});
  stage.down(2, {200, 100});
  stage.moveAll({{1, {110, 100}}, {2, {210, 100}}});
  // A cancel takes ids without positions. It ends the touches just as an up does, so none may stay
  // live.
  stage.input([] { events().touchesCancelled({1, 2}); });
  EXPECT_EQ(j, (Journal{"trail.began+", "board.began[1]", "trail.began+", "board.began[2]", "trail.moved",
                        "trail.moved", "board.moved[1,2]", "trail.cancelled", "trail.cancelled",
                        "board.cancelled[1,2]"}));
  EXPECT_EQ(events().liveTouchCount(), 0u);
}

TEST(TouchDispatch, PhasesOfUnknownTouchesAreIgnoredAndLogged) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Journal j;
  allAtOnce(scene, j, "board");
  stage.move(7, {1, 1});
  stage.up(7, {1, 1});
  stage.cancel(7);
  EXPECT_TRUE(j.empty());
  // One message for each of the three calls above; none of them may create a touch.
  EXPECT_EQ(stage.h.log().count("touch 7"), 3);
  // A began for a touch still down restarts it: the old claims go.
  Journal k;
  TouchListener* l = oneByOne(scene, k, "piece", true);
  stage.down(4, {1, 1});
  // Refuses from now on, so the claim checked below could only be a leftover from the first down.
  l->onBegan = [](Touch*, Event*) { return false; };
  stage.down(4, {2, 2});
  EXPECT_FALSE(events().hasClaimed(l, 4));
  EXPECT_EQ(events().touch(4)->startLocation(), Vec2(2, 2));
}
