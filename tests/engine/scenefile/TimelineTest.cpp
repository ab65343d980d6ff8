// Timelines: stepping, the end-of-range order, callbacks that replay, remove or stop,
// binding by child names, every property and ease.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/actions/Ease.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Picture.h"
#include "tests/engine/scenefile/SceneFileFixture.h"

using namespace engine;

namespace {

// Rotation of "a" is ten times the frame, so every applied frame can be read back.
const char* kCounter = R"({"scene":1,"root":{"name":"root","children":[{"name":"a"}]},
  "timeline":{"fps":60,"animations":[{"name":"grow","start":0,"end":4},{"name":"hold","start":6,"end":6},
                                     {"name":"tail","start":8,"end":10}],
    "tracks":[{"target":"a","property":"rotation","keys":[{"frame":0,"value":0},{"frame":10,"value":100}]}]}})";

// Turns the rotation of "a" back into a frame number as text. Rotation 15 becomes 1500 / 1000 and
// prints as "1.5". A whole frame prints without a decimal point, so 40 gives "4" and matches the
// literals in the case table.
std::string frameText(float rotation) {
  std::ostringstream s;
  s << std::lround(rotation * 100) / 1000.0;  // the frame, to 1/100
  return s.str();
}

// Compares each axis with a tolerance, because interpolated positions are floats and need not hit
// the written decimals exactly.
void expectNear(Vec2 got, Vec2 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4);
  EXPECT_NEAR(got.y, want.y, 1e-4);
}

}  // namespace

class TimelineRun : public SceneFileFixture {};

// Runs each case on a freshly parsed tree and timeline, and compares one string per step: the
// frame read from the node, followed by the callbacks that fired in that step. In the plain cases
// this pins the order at the end of a range, where the named end callback comes before the
// last-frame callback.
TEST_F(TimelineRun, EndOfRangeTable) {
  struct Case {
    const char* name;
    // Called after the timeline runs on root, before the first step; may install callbacks.
    std::function<void(Timeline&, Node& root, std::string& events)> setup;
    // Decides which side of runAction the setup falls on. In both orders bindFrame is checked
    // after setup and before the first step, so it also proves that play and playRange show their
    // start frame at once.
    bool beforeRun;                   // setup runs before the timeline is bound
    const char* bindFrame;            // the frame shown right after binding
    // The recorders append their text with a leading space, so a step without callbacks is just
    // the number, and one at the end of "grow" reads "4 end:grow last". The length of the list
    // sets how many steps are run.
    std::vector<const char*> frames;  // per step: "frame events"
  } cases[] = {
      {"play once",
       [](Timeline& t, Node&, std::string&) { t.play("grow", false); },
       false, "0",
       {"1", "2", "3", "4 end:grow last", "4", "4"}},
      {"play looped",
       [](Timeline& t, Node&, std::string&) { t.play("grow", true); },
       false, "0",
       {"1", "2", "3", "0 end:grow last", "1", "2", "3", "0 end:grow last"}},
      {"zero-length",
       [](Timeline& t, Node&, std::string&) { t.play("hold", false); },
       false, "6",
       {"6 end:hold last", "6", "6"}},
      {"zero-length looped fires every frame",
       [](Timeline& t, Node&, std::string&) { t.play("hold", true); },
       false, "6",
       {"6 end:hold last", "6 end:hold last", "6 end:hold last"}},
      {"range without a name: only the last-frame callback",
       [](Timeline& t, Node&, std::string&) { t.playRange(1, 3, false); },
       false, "1",
       {"2", "3 last", "3"}},
      {"range to the end of the timeline",
       [](Timeline& t, Node&, std::string&) { t.playRange(8, false); },
       false, "8",
       {"9", "10 last", "10"}},
      {"end callback calling play skips the old range's last-frame callback",
       [](Timeline& t, Node&, std::string& events) {
         // This replaces the default recorder for "grow", so it has to write the event text
         // itself. The new play takes effect within the same step: the frame read back is already
         // 8, the start of "tail", and no " last" follows. Frame 10 then reports the end of "tail"
         // through the recorder that is still in place.
         t.onAnimationEnd("grow", [&t, &events] {
           events += " end:grow";
           t.play("tail", false);
         });
         t.play("grow", true);
       },
       false, "0",
       {"1", "2", "3", "8 end:grow", "9", "10 end:tail last", "10"}},
      {"end callback removing the node stops the timeline",
       [](Timeline& t, Node& root, std::string& events) {
         // The range is looped, yet the expected frame stays at 4 instead of wrapping to 0,
         // because removing the node ends the run before the wrap. The local RefPtr to the root
         // keeps the tree alive, so the rotation can still be read in the later steps.
         t.onAnimationEnd("grow", [&root, &events] {
           events += " end:grow";
           root.removeFromParent();
         });
         t.play("grow", true);
       },
       false, "0",
       {"1", "2", "3", "4 end:grow", "4", "4"}},
      {"last-frame callback stopping the timeline",
       [](Timeline& t, Node& root, std::string& events) {
         // Only the last-frame callback is replaced here, so the default recorder still writes "
         // end:grow" first. Stopping from inside the callback also prevents the wrap, which is why
         // the looped range rests on 4.
         t.onLastFrame([&t, &root, &events] {
           events += " last";
           root.stopAction(&t);
         });
         t.play("grow", true);
       },
       false, "0",
       {"1", "2", "3", "4 end:grow last", "4"}},
      {"pauseAt before any step",
       [](Timeline& t, Node&, std::string&) { t.pauseAt(7); },
       true, "7",
       {"7", "7"}},
      {"pause holds the frame",
       [](Timeline& t, Node&, std::string&) {
         // Pausing after play keeps the start frame 8 on show, and the two steps that follow
         // neither move it nor fire a callback.
         t.play("tail", false);
         t.pause();
       },
       false, "8",
       {"8", "8"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> root(SceneFile::parse(kCounter, "counter.csb"));
    ASSERT_TRUE(root);
    h().show(root);
    RefPtr<Timeline> t = SceneFile::parseTimeline(kCounter, "counter.csb");
    ASSERT_TRUE(t);
    // The callbacks hold a reference to this string, so they must not fire once the iteration is
    // over. Taking the root out of the scene at the bottom of the loop sees to that.
    std::string events;
    // Default recorders; a case may replace them.
    t->onAnimationEnd("grow", [&] { events += " end:grow"; });
    t->onAnimationEnd("hold", [&] { events += " end:hold"; });
    t->onAnimationEnd("tail", [&] { events += " end:tail"; });
    t->onLastFrame([&] { events += " last"; });
    Node* a = root->child("a");
    if (c.beforeRun) {
      c.setup(*t, *root, events);  // before binding: binding shows that frame
      root->runAction(t);
    } else {
      root->runAction(t);
      c.setup(*t, *root, events);
    }
    EXPECT_EQ(frameText(a->rotation()), c.bindFrame);
    for (size_t i = 0; i < c.frames.size(); ++i) {
      // Clearing before the step keeps the comparison to what this one step fired.
      events.clear();
      h().step();
      EXPECT_EQ(frameText(a->rotation()) + events, c.frames[i]) << "step " << i + 1;
    }
    // In the case whose callback has already removed the root, this is a second removal, made on a
    // node without a parent.
    root->removeFromParent();
    h().step();
  }
}

// Covers how time maps to frames: the part of a step that runs past the end of a loop must not be
// lost, and speed multiplies the frames covered per step.
TEST_F(TimelineRun, LoopCarriesTheOvershootAndSpeedScalesTime) {
  RefPtr<Node> root(SceneFile::parse(kCounter, "counter.csb"));
  h().show(root);
  RefPtr<Timeline> t = SceneFile::parseTimeline(kCounter, "counter.csb");
  root->runAction(t);
  t->play("grow", true);
  t->setSpeed(1.5f);  // 1.5 frames per step
  std::vector<float> seen;
  for (int i = 0; i < 4; ++i) {
    h().step();
    seen.push_back(t->currentFrame());
  }
  // 1.5, 3, then 4.5 wraps to 0.5 (the overshoot carried), then 2
  const float want[] = {1.5f, 3, 0.5f, 2};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(seen[i], want[i], 1e-4) << i;
  // The last frame seen is 2, and the track gives ten degrees per frame, hence 20.
  EXPECT_NEAR(root->child("a")->rotation(), 20, 1e-3);
  EXPECT_TRUE(t->isPlaying());
  EXPECT_FLOAT_EQ(t->speed(), 1.5f);
  // A one-shot of 60 frames at speed 2 lasts (60 - 0) / (60 x 2) = 0.5 s.
  RefPtr<Timeline> slow = SceneFile::parseTimeline(
      R"({"scene":1,"root":{},"timeline":{"speed":2,"animations":[{"name":"x","start":0,"end":60}]}})", "x");
  ASSERT_TRUE(slow);
  // The step counter is declared outside the loop so that the callback can record the step it
  // fires in. At two frames per step, 60 frames take 30 steps. The ten steps after that would
  // raise the recorded number if the one-shot fired again.
  int ended = 0, at = 0;
  slow->onAnimationEnd("x", [&] { ended = at; });
  // Two timelines now run on the same node. This one has no tracks, so it only counts time.
  root->runAction(slow);
  slow->play("x", false);
  for (at = 1; at <= 40; ++at) h().step();
  EXPECT_EQ(ended, 30);
}

TEST_F(TimelineRun, CallbacksPersistAndCanBeCleared) {
  RefPtr<Node> root(SceneFile::parse(kCounter, "counter.csb"));
  h().show(root);
  RefPtr<Timeline> t = SceneFile::parseTimeline(kCounter, "counter.csb");
  root->runAction(t);
  int ends = 0, lasts = 0;
  t->onAnimationEnd("grow", [&] { ++ends; });
  t->onLastFrame([&] { ++lasts; });
  t->play("grow", true);
  // The loop is four frames long, so 12 steps reach its end at steps 4, 8 and 12, which gives
  // three calls of each callback.
  h().step(12);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(lasts, 3);
  // Passing nullptr clears a callback. The next 8 steps cross the loop end twice, so a callback
  // left in place would show up in the counts.
  t->onAnimationEnd("grow", nullptr);
  t->onLastFrame(nullptr);
  h().step(8);
  EXPECT_EQ(ends, 3);
  EXPECT_EQ(lasts, 3);
  // A callback that clears itself while running is safe.
  t->onLastFrame([&] {
    // The count is raised before the clear, so nothing captured is used after the stored function
    // has been replaced. The 8 steps below reach the loop end twice but add only one call, taking
    // the count from 3 to 4.
    ++lasts;
    t->onLastFrame(nullptr);
  });
  h().step(8);
  EXPECT_EQ(lasts, 4);
}

// A failed play must leave the current range running: "tail" starts at 8, shows 9 after the first
// step, and reaches 10 after the step that follows the bad call.
TEST_F(TimelineRun, PlayingAMissingNameDoesNothing) {
  RefPtr<Node> root(SceneFile::parse(kCounter, "counter.csb"));
  h().show(root);
  RefPtr<Timeline> t = SceneFile::parseTimeline(kCounter, "counter.csb");
  root->runAction(t);
  t->play("tail", false);
  h().step();
  t->play("nope", true);
  EXPECT_TRUE(h().log().contains("no animation 'nope'"));
  EXPECT_FALSE(t->hasAnimation("nope"));
  // Looking up a missing animation yields an empty range from 0 to 0, so a caller has to use
  // hasAnimation to tell it from a real one.
  EXPECT_EQ(t->animation("nope").start, 0);
  EXPECT_EQ(t->animation("nope").end, 0);
  h().step();
  EXPECT_NEAR(t->currentFrame(), 10, 1e-4);  // "tail" went on
  // The document gives no duration, so it comes from the content: the last key and the end of
  // "tail" are both at frame 10.
  EXPECT_EQ(t->duration(), 10);
}

// Track targets are paths resolved from the node the timeline runs on, not from the tree it was
// authored with. The same file is therefore run on another tree, on a subtree and on a detached
// tree.
TEST_F(TimelineRun, BindingByChildNames) {
  // File A is authored for the whole dialog; file B is another tree with the same names.
  write("a.csb", R"({"scene":1,"root":{"name":"dlg","children":[
      {"name":"panel","children":[{"name":"btn","children":[{"name":"icon"}]}]}]},
    "timeline":{"animations":[{"name":"go","start":0,"end":2}],"tracks":[
      {"target":"panel/btn/icon","property":"position","keys":[{"frame":0,"value":[0,0]},{"frame":2,"value":[20,40]}]},
      {"target":"","property":"opacity","keys":[{"frame":0,"value":255},{"frame":2,"value":55}]},
      {"target":"panel/missing","property":"rotation","keys":[{"frame":0,"value":90}]}]}})");
  write("b.csb", R"({"scene":1,"root":{"name":"other","children":[{"name":"decor"},
      {"name":"panel","children":[{"name":"btn","children":[{"name":"icon","position":[7,7]}]}]}]}})");
  RefPtr<Node> b(SceneFile::load("b.csb"));
  RefPtr<Node> a(SceneFile::load("a.csb"));
  ASSERT_TRUE(a && b);
  // Both trees hang under one holder, so the same child names exist twice in the scene. A lookup
  // that began above the running node could pick the wrong ones.
  Node* holder = Node::create();
  holder->addChild(a);
  holder->addChild(b);
  h().show(holder);

  RefPtr<Timeline> onB = SceneFile::loadTimeline("a.csb");
  b->runAction(onB);
  EXPECT_EQ(onB->boundTrackCount(), 2u);  // the unresolved track is ignored
  onB->play("go", false);
  // Two steps reach frame 2, where the last keys sit, so the values can be compared exactly.
  h().step(2);
  EXPECT_EQ(b->childAt("panel/btn/icon")->position(), Vec2(20, 40));
  EXPECT_EQ(b->opacity(), 55);
  EXPECT_EQ(a->childAt("panel/btn/icon")->position(), Vec2(0, 0));  // A untouched

  // On a subtree of A: "panel/btn/icon" no longer resolves from "panel", but its first name
  // is the running node's own, so the rest is resolved from it.
  Node* panel = a->child("panel");
  RefPtr<Timeline> onPanel = SceneFile::loadTimeline("a.csb");
  panel->runAction(onPanel);
  onPanel->play("go", false);
  // One step reaches frame 1, halfway between the keys: the position is half of (20, 40), and the
  // opacity is 255 - 200 / 2 = 155.
  h().step();
  expectNear(a->childAt("panel/btn/icon")->position(), Vec2(10, 20));
  EXPECT_EQ(panel->opacity(), 155);  // "" is the running node itself
  EXPECT_EQ(a->opacity(), 255);

  // A timeline runs on a detached subtree too: binding applies its frame at once.
  RefPtr<Node> loose(SceneFile::load("b.csb"));
  RefPtr<Timeline> onLoose = SceneFile::loadTimeline("a.csb");
  // The frame is chosen before binding, and no step follows. The position (10, 20) checked below
  // can only come from runAction applying frame 1.
  onLoose->pauseAt(1);
  loose->runAction(onLoose);
  expectNear(loose->childAt("panel/btn/icon")->position(), Vec2(10, 20));
  loose->stopAllActions();
}

TEST_F(TimelineRun, PauseAndResume) {
  RefPtr<Node> root(SceneFile::parse(kCounter, "counter.csb"));
  h().show(root);
  RefPtr<Timeline> t = SceneFile::parseTimeline(kCounter, "counter.csb");
  root->runAction(t);
  t->play("grow", false);
  h().step();
  t->pause();
  EXPECT_FALSE(t->isPlaying());
  // Steps taken while paused must not be saved up: after resume, a single step goes from frame 1
  // to 2, not to 4.
  h().step(2);
  EXPECT_NEAR(t->currentFrame(), 1, 1e-4);
  t->resume();
  EXPECT_TRUE(t->isPlaying());
  h().step();
  EXPECT_NEAR(t->currentFrame(), 2, 1e-4);
  EXPECT_NEAR(root->child("a")->rotation(), 20, 1e-3);
  // pauseAt on a bound timeline stops it and shows the frame at once.
  t->pauseAt(9);
  // Frame 9 lies outside "grow", which ends at 4, so pauseAt is not limited to the range that was
  // playing.
  EXPECT_FALSE(t->isPlaying());
  EXPECT_NEAR(root->child("a")->rotation(), 90, 1e-3);
  t->resume();  // pauseAt stopped the range: nothing to resume
  h().step();
  EXPECT_NEAR(t->currentFrame(), 9, 1e-4);
}

TEST_F(TimelineRun, ANodeRemovedFromTheBoundTreeIsSkipped) {
  RefPtr<Node> root(SceneFile::parse(kCounter, "counter.csb"));
  h().show(root);
  RefPtr<Timeline> t = SceneFile::parseTimeline(kCounter, "counter.csb");
  root->runAction(t);
  // Looping matters here. The four steps in total reach the end of "grow", where a one-shot would
  // stop, and isPlaying would then say nothing about the removed child.
  t->play("grow", true);
  h().step();
  root->child("a")->removeFromParent();
  h().step(3);  // the child is destroyed at the frame end; the timeline goes on without it
  EXPECT_TRUE(t->isPlaying());
}

// Each case puts one track on a single node, moves to one frame in one step and checks the value
// applied there. The ease names are then checked against easeValue.
TEST_F(TimelineRun, PropertiesAndEases) {
  auto ease = [](EaseKind k, float t) { return easeValue(k, t); };
  struct Case {
    const char* track;  // one track on "n", keys at frames 0 and 8
    float frame;
    // Without an ease the values blend linearly. At frame 2 of 8 the fraction is 0.25, so opacity
    // going from 255 to 0 is 191.25 and reads as 191. Visibility does not blend: it holds the
    // earlier key until frame 8 is reached.
    std::function<void(Node&)> check;
  } cases[] = {
      {R"("property":"position","keys":[{"frame":0,"value":[0,10]},{"frame":8,"value":[80,90]}])", 2,
       [](Node& n) { expectNear(n.position(), Vec2(20, 30)); }},
      {R"("property":"scale","keys":[{"frame":0,"value":1},{"frame":8,"value":[3,5]}])", 4,
       [](Node& n) {
         // A single number as the scale value stands for both axes, so the blend runs from (1, 1)
         // to (3, 5) and is (2, 3) halfway.
         EXPECT_FLOAT_EQ(n.scaleX(), 2);
         EXPECT_FLOAT_EQ(n.scaleY(), 3);
       }},
      {R"("property":"rotation","keys":[{"frame":0,"value":0,"ease":"step"},{"frame":8,"value":80}])", 7,
       [](Node& n) { EXPECT_EQ(n.rotation(), 0); }},
      {R"("property":"opacity","keys":[{"frame":0,"value":255},{"frame":8,"value":0}])", 2,
       [](Node& n) { EXPECT_EQ(n.opacity(), 191); }},
      {R"("property":"color","keys":[{"frame":0,"value":[0,100,200]},{"frame":8,"value":[80,100,0]}])", 4,
       [](Node& n) { EXPECT_EQ(n.color(), Rgb(40, 100, 100)); }},
      {R"("property":"visible","keys":[{"frame":0,"value":true},{"frame":8,"value":false}])", 7.5f,
       [](Node& n) { EXPECT_TRUE(n.isVisible()); }},
      {R"("property":"visible","keys":[{"frame":0,"value":true},{"frame":8,"value":false}])", 8,
       [](Node& n) { EXPECT_FALSE(n.isVisible()); }},
      // before the first key the first value holds, after the last the last
      {R"("property":"rotation","keys":[{"frame":2,"value":20},{"frame":8,"value":80}])", 1,
       [](Node& n) { EXPECT_EQ(n.rotation(), 20); }},
      {R"("property":"rotation","keys":[{"frame":0,"value":20},{"frame":6,"value":80}])", 7,
       [](Node& n) { EXPECT_EQ(n.rotation(), 80); }},
      // keys out of order are sorted
      {R"("property":"rotation","keys":[{"frame":8,"value":80},{"frame":0,"value":0}])", 4,
       [](Node& n) { EXPECT_FLOAT_EQ(n.rotation(), 40); }},
  };
  // Pairs the name written in the document with the enum value it must select.
  struct EaseCase {
    const char* name;
    EaseKind kind;
  } eases[] = {{"sineIn", EaseKind::SineIn},       {"sineOut", EaseKind::SineOut},
               {"sineInOut", EaseKind::SineInOut}, {"backOut", EaseKind::BackOut},
               {"backInOut", EaseKind::BackInOut}, {"bounceIn", EaseKind::BounceIn},
               {"bounceOut", EaseKind::BounceOut}};
  auto run = [&](const std::string& track, float frame) {
    std::string json = R"({"scene":1,"root":{"children":[{"name":"n"}]},"timeline":{"tracks":[{"target":"n",)" +
                       track + "}]}}";
    RefPtr<Node> root(SceneFile::parse(json, "props"));
    RefPtr<Timeline> t = SceneFile::parseTimeline(json, "props");
    EXPECT_TRUE(root && t);
    // ASSERT macros return void and cannot be used in a lambda that returns a value. The failure
    // is recorded above, and an empty pointer tells the caller to skip its check.
    if (!root || !t) return RefPtr<Node>();
    h().show(root);
    root->runAction(t);
    t->playRange(0, 8, false);
    t->setSpeed(frame);  // one step of 1/60 s moves by `frame` frames
    h().step();
    // The result is a RefPtr because the local pointers to the root and the timeline go away on
    // return, while the caller still reads the node.
    return RefPtr<Node>(root->child("n"));
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.track);
    if (RefPtr<Node> n = run(c.track, c.frame)) c.check(*n);
  }
  for (auto& e : eases) {
    SCOPED_TRACE(e.name);
    // The ease is set on the first key and shapes the stretch from that key to the next one.
    std::string track = std::string(R"("property":"rotation","keys":[{"frame":0,"value":0,"ease":")") + e.name +
                        R"("},{"frame":8,"value":100}])";
    if (RefPtr<Node> n = run(track, 2)) {
      // Frame 2 of 8 is a fraction of 0.25, and the values run from 0 to 100, so the rotation is
      // 100 times the eased fraction. This proves that the name selects the right curve, not that
      // the curve itself is right.
      EXPECT_NEAR(n->rotation(), 100 * ease(e.kind, 0.25f), 1e-3);
    }
  }
}

TEST_F(TimelineRun, ImageTrackIsSteppedOnSpritesAndPictures) {
  // The two images differ in size, so contentSize tells which one a node is showing.
  writePng("one.png", 10, 10);
  writePng("two.png", 30, 20);
  const char* doc = R"({"scene":1,"root":{"children":[
      {"type":"Sprite","name":"s","image":"one.png"},{"type":"Picture","name":"p","image":"one.png"},
      {"name":"plain"}]},
    "timeline":{"tracks":[
      {"target":"s","property":"image","keys":[{"frame":0,"value":"one.png"},{"frame":4,"value":"two.png"}]},
      {"target":"p","property":"image","keys":[{"frame":0,"value":"one.png"},{"frame":4,"value":"two.png"}]},
      {"target":"plain","property":"image","keys":[{"frame":0,"value":"two.png"}]}]}})";
  RefPtr<Node> root(SceneFile::parse(doc, "img"));
  RefPtr<Timeline> t = SceneFile::parseTimeline(doc, "img");
  ASSERT_TRUE(root && t);
  h().show(root);
  root->runAction(t);
  EXPECT_EQ(t->boundTrackCount(), 2u);  // a plain node has no image to set
  t->playRange(0, 6, false);
  // Images cannot be blended, so frame 3 still shows the first one, and the change comes in the
  // step that reaches the key at frame 4.
  h().step(3);
  EXPECT_EQ(root->child("s")->contentSize(), Size(10, 10));
  EXPECT_EQ(root->child("p")->contentSize(), Size(10, 10));
  h().step();
  EXPECT_EQ(root->child("s")->contentSize(), Size(30, 20));
  EXPECT_EQ(root->child("p")->contentSize(), Size(30, 20));
}

// A faulty part is dropped with a log message while the rest of the timeline is kept, except that
// a wrong fps discards its animations too.
TEST_F(TimelineRun, BadTimelinesTable) {
  struct Case {
    const char* timeline;
    // Shows which parts survived, as only accepted ones count. With a bad key at 50 and a good one
    // at 7 the duration is 7, and with a rejected duration of -3 it falls back to the animation's
    // end at 4.
    int duration;
    size_t animations;  // of "a", "b"
    const char* logged;
  } cases[] = {
      {R"({"fps":30,"animations":[{"name":"a","start":0,"end":5}]})", 0, 0, "fps must be 60"},
      {R"([])", 0, 0, "'timeline' must be an object"},
      {R"({"animations":[{"name":"a","start":3,"end":1},{"name":"b","start":0,"end":9}]})", 9, 1,
       "an animation needs"},
      {R"({"animations":[{"name":"a","start":0.5,"end":4}]})", 0, 0, "an animation needs"},
      {R"({"animations":{"a":1}})", 0, 0, "'animations' must be an array"},
      {R"({"duration":-3,"animations":[{"name":"a","start":0,"end":4}]})", 4, 1, "'duration' must be"},
      {R"({"duration":30,"speed":"fast"})", 30, 0, "'speed' must be"},
      {R"({"tracks":[{"target":"x","property":"size","keys":[{"frame":0,"value":1}]}]})", 0, 0,
       "unknown property 'size'"},
      {R"({"tracks":[{"target":"x","property":"scale","keys":[{"frame":50,"value":"big"},{"frame":7,"value":2}]}]})",
       7, 0, "a key needs"},
      {R"({"tracks":[{"target":3,"property":"scale","keys":[]}]})", 0, 0, "needs a string 'target'"},
      {R"({"tracks":[{"target":"x","property":"scale","keys":[{"frame":1,"value":2,"ease":"wobble"}]}]})", 1, 0,
       "unknown ease 'wobble'"},
      {R"({"tracks":[7]})", 0, 0, "must be an object"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.timeline);
    // Without this, a message left by an earlier case could satisfy the check below.
    h().log().clear();
    std::string doc = std::string(R"({"scene":1,"root":{},"timeline":)") + c.timeline + "}";
    RefPtr<Timeline> t = SceneFile::parseTimeline(doc, "bad");
    ASSERT_TRUE(t);  // a bad timeline never loses the scene
    EXPECT_EQ(t->duration(), c.duration);
    EXPECT_EQ((t->hasAnimation("a") ? 1u : 0u) + (t->hasAnimation("b") ? 1u : 0u), c.animations);
    EXPECT_TRUE(h().log().contains(c.logged));
    RefPtr<Node> root(SceneFile::parse(doc, "bad"));
    ASSERT_TRUE(root);
    h().show(root);
    // What is left of the timeline must still run. Where the duration is 0 this plays a
    // zero-length range, and the tracks aimed at "x" find no such node. Nothing is checked
    // afterwards: getting through the steps is the test.
    root->runAction(t);
    t->playRange(0, false);
    h().step(3);
  }
}
