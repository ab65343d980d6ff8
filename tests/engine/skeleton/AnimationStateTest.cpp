// Track entries: when complete and end fire, in which order, and what listeners may do.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/testing/LogCapture.h"
#include "tests/engine/skeleton/SkeletonFixtures.h"

using namespace engine;

namespace {

// Tests below count time in steps of this length, so frame f stands at f / 60 seconds: 30 steps
// finish the 0.5 s "half" and 60 finish the 1 s "one". Changing it would shift the expected frame
// numbers.
constexpr float kFrame = 1.f / 60;

// EXPECT rather than ASSERT, because the ASSERT macros return void and cannot stand in a function
// with a result. A failed parse is therefore reported here, and the null still reaches the caller.
RefPtr<SkeletonData> timedData() {
  auto data = SkeletonData::parse(skeleton_fixtures::kTimedJson, nullptr, 1, "timed.json");
  EXPECT_TRUE(data);
  return data;
}

// A skeleton and its state, with every event written as "frame name kind source".
struct Rig {
  // Keep this member order. The skeleton is built from the raw data pointer and the state from
  // both, and members are built top to bottom and destroyed in reverse, so each outlives what
  // points at it.
  RefPtr<SkeletonData> data = timedData();
  Skeleton skeleton{data.get()};
  AnimationState state{data.get(), &skeleton};
  std::vector<std::string> events;
  int frame = 0;

  // The listeners capture this, so a Rig must stay where it was built: a copy's listeners would
  // still write to the old object. They also hear entries that never went through watch().
  Rig() {
    state.setCompleteListener([this](TrackEntry& e) { note(e, "complete", "state"); });
    state.setEndListener([this](TrackEntry& e) { note(e, "end", "state"); });
  }
  // The stamp is the member that run() advances, so an event caused by a callback after the update
  // carries that same frame: clearing the track at frame 10 gives "10 one end entry".
  void note(TrackEntry& e, const char* kind, const char* source) {
    events.push_back(std::to_string(frame) + " " + e.animationName() + " " + kind + " " + source);
  }
  // Null passes straight through, and the entry is returned so that calls can wrap setAnimation
  // and addAnimation. A watched entry gives two lines for each event, its own before the state's.
  RefPtr<TrackEntry> watch(RefPtr<TrackEntry> e) {
    if (e) {
      e->setCompleteListener([this](TrackEntry& t) { note(t, "complete", "entry"); });
      e->setEndListener([this](TrackEntry& t) { note(t, "end", "entry"); });
    }
    return e;
  }
  // Frame 0 is update(0), as the game's wrapper does right after setAnimation; then 1/60 s frames.
  void run(int frames, const std::function<void(int)>& afterFrame = nullptr) {
    // Counts on the member, not a local, so that note() can read it. The bound is inclusive:
    // run(90) makes 91 updates, the first of zero length, and so advances 90 / 60 = 1.5 s.
    for (frame = 0; frame <= frames; ++frame) {
      state.update(frame == 0 ? 0.f : kFrame);
      // Called after the update, so an animation set here at frame 30 takes its first step at
      // frame 31, and "half" completes at frame 60.
      if (afterFrame) afterFrame(frame);
    }
  }
};

using Events = std::vector<std::string>;

// Each row compares the whole event list, so an unexpected event fails it just as a missing one
// does. A positive delay counts from the start of the entry ahead; zero or a negative one counts
// from its end, which for a looping entry is the end of a loop.
TEST(AnimationState, CompletionTable) {
  struct Case {
    const char* what;
    std::function<void(Rig&)> start;
    int frames;
    // Empty in rows that change nothing once the run has started.
    std::function<void(Rig&, int)> during;
    Events expected;
  } cases[] = {
      {"non-looping 1 s completes once and holds",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "one", false)); }, 120, nullptr,
       {"60 one complete entry", "60 one complete state"}},
      {"looping 0.5 s for 1.6 s completes every cycle",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "half", true)); }, 96, nullptr,
       {"30 half complete entry", "30 half complete state", "60 half complete entry", "60 half complete state",
        "90 half complete entry", "90 half complete state"}},
      {"zero-duration completes at its first update, update(0) included",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "zero", false)); }, 5, nullptr,
       {"0 zero complete entry", "0 zero complete state"}},
      {"looping zero-duration completes on every update",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "zero", true)); }, 2, nullptr,
       {"0 zero complete entry", "0 zero complete state", "1 zero complete entry", "1 zero complete state",
        "2 zero complete entry", "2 zero complete state"}},
      {"setAnimation mid-way ends the old entry at once",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "one", false)); }, 70,
       [](Rig& r, int f) {
         if (f == 30) r.watch(r.state.setAnimation(0, "half", false));
       },
       {"30 one end entry", "30 one end state", "60 half complete entry", "60 half complete state"}},
      {"addAnimation delay 0 follows the end of the current one",
       [](Rig& r) {
         r.watch(r.state.setAnimation(0, "half", false));
         r.watch(r.state.addAnimation(0, "one", false, 0));
       },
       100, nullptr,
       {"30 half complete entry", "30 half complete state", "30 half end entry", "30 half end state",
        "90 one complete entry", "90 one complete state"}},
      {"addAnimation delay 0.3 takes over at 0.3 s of the current one",
       [](Rig& r) {
         r.watch(r.state.setAnimation(0, "half", true));
         // 0.3 s is 18 frames, before the first loop ends at 30, so "half" ends without
         // completing. "one" then needs 60 frames: 18 + 60 = 78.
         r.watch(r.state.addAnimation(0, "one", false, 0.3f));
       },
       100, nullptr,
       {"18 half end entry", "18 half end state", "78 one complete entry", "78 one complete state"}},
      {"addAnimation with a negative delay starts before the end",
       [](Rig& r) {
         r.watch(r.state.setAnimation(0, "one", false));
         // The switch falls at 1 - 0.25 = 0.75 s, frame 45, so "one" ends without completing and
         // "half" completes at 45 + 30 = 75.
         r.watch(r.state.addAnimation(0, "half", false, -0.25f));
       },
       100, nullptr,
       {"45 one end entry", "45 one end state", "75 half complete entry", "75 half complete state"}},
      // Queued after the current entry ran past its end: only time after queueing carries over.
      {"addAnimation after a finished non-looping entry starts from its beginning",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "half", false)); }, 200,
       [](Rig& r, int f) {
         // Frame 120 is 2 s, 1.5 s past the end of "half". The switch comes with the next update,
         // and that step already counts for "one": 120 + 60 = 180. Were the 1.5 s handed over as
         // well, "one" would be past its end on arrival.
         if (f == 120) r.watch(r.state.addAnimation(0, "one", false, 0));
       },
       {"30 half complete entry", "30 half complete state", "121 half end entry", "121 half end state",
        "180 one complete entry", "180 one complete state"}},
      {"addAnimation after a looping entry waits for the next loop end",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "half", true)); }, 130,
       [](Rig& r, int f) {
         // Frame 40 lies in the second loop, which runs from 30 to 60. The switch waits for 60,
         // and "one" completes at 120.
         if (f == 40) r.watch(r.state.addAnimation(0, "one", false, 0));
       },
       {"30 half complete entry", "30 half complete state", "60 half complete entry", "60 half complete state",
        "60 half end entry", "60 half end state", "120 one complete entry", "120 one complete state"}},
      {"addAnimation with a negative delay after a finished entry starts from its beginning",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "half", false)); }, 130,
       [](Rig& r, int f) {
         // The switch point, 0.5 - 0.25 s, was passed at frame 15, so the next update switches and
         // "one" completes at 60 + 60 = 120.
         if (f == 60) r.watch(r.state.addAnimation(0, "one", false, -0.25f));
       },
       {"30 half complete entry", "30 half complete state", "61 half end entry", "61 half end state",
        "120 one complete entry", "120 one complete state"}},
      {"addAnimation with a delay already passed starts from its beginning",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "half", true)); }, 110,
       [](Rig& r, int f) {
         // The delay counts from the start of the entry, not of the current loop: 0.3 s was frame
         // 18, already gone, so the switch comes at 41 and not at 48.
         if (f == 40) r.watch(r.state.addAnimation(0, "one", false, 0.3f));
       },
       {"30 half complete entry", "30 half complete state", "41 half end entry", "41 half end state",
        "100 one complete entry", "100 one complete state"}},
      {"addAnimation behind a queued looping entry follows its first loop",
       [](Rig& r) { r.watch(r.state.setAnimation(0, "half", false)); }, 150,
       [](Rig& r, int f) {
         if (f != 60) return;
         // Two entries are queued in one frame. The second takes its place from the first, not
         // from the finished current entry: the queued loop runs from 60 to 90, and "one" from 90
         // to 150.
         r.watch(r.state.addAnimation(0, "half", true, 0));
         r.watch(r.state.addAnimation(0, "one", false, 0));
       },
       {"30 half complete entry", "30 half complete state", "61 half end entry", "61 half end state",
        "90 half complete entry", "90 half complete state", "90 half end entry", "90 half end state",
        "150 one complete entry", "150 one complete state"}},
      {"addAnimation on an empty track starts at once",
       [](Rig& r) { r.watch(r.state.addAnimation(0, "half", false, 5)); }, 40, nullptr,
       {"30 half complete entry", "30 half complete state"}},
      {"tracks send in index order",
       [](Rig& r) {
         r.watch(r.state.setAnimation(1, "half", false));
         r.watch(r.state.setAnimation(0, "half", false));
       },
       40, nullptr,
       {"30 half complete entry", "30 half complete state", "30 half complete entry", "30 half complete state"}},
      {"clearTrack ends the entry and drops the queue silently",
       [](Rig& r) {
         r.watch(r.state.setAnimation(0, "one", false));
         // Watched although it never starts, so that any event from the dropped entry would show
         // up in the list.
         r.watch(r.state.addAnimation(0, "half", false, 0));
       },
       100,
       [](Rig& r, int f) {
         if (f == 10) r.state.clearTrack(0);
       },
       {"10 one end entry", "10 one end state"}},
      {"time scale 2 halves the time",
       [](Rig& r) {
         r.state.setTimeScale(2);
         r.watch(r.state.setAnimation(0, "one", false));
       },
       40, nullptr, {"30 one complete entry", "30 one complete state"}},
      {"time scale 0 stops time",
       [](Rig& r) {
         r.state.setTimeScale(0);
         r.watch(r.state.setAnimation(0, "half", false));
       },
       60, nullptr, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Rig r;
    c.start(r);
    // The wrapper binds this row's Rig. A row without a callback must pass an empty function
    // instead, since run() tests for that, while a wrapper around an empty one would throw when
    // called.
    r.run(c.frames, c.during ? [&](int f) { c.during(r, f); } : std::function<void(int)>());
    EXPECT_EQ(r.events, c.expected);
  }
}

TEST(AnimationState, EntryStateAfterCompletionAndEnd) {
  Rig r;
  auto once = r.state.setAnimation(0, "one", false);
  EXPECT_TRUE(once->isCurrent());
  EXPECT_EQ(once->trackTime(), 0);
  EXPECT_EQ(once->trackIndex(), 0);
  EXPECT_FALSE(once->loop());
  EXPECT_FLOAT_EQ(once->animationDuration(), 1);
  r.run(90);
  EXPECT_TRUE(once->isCurrent());  // completed, not ended
  EXPECT_EQ(r.state.current(0), once);
  // Track time runs on past the 1 s duration of a non-looping entry: 90 steps give 1.5 s. The
  // tolerance covers the rounding summed over those steps.
  EXPECT_NEAR(once->trackTime(), 1.5f, 1e-4);
  r.state.clearTracks();
  EXPECT_FALSE(once->isCurrent());
  EXPECT_EQ(r.state.current(0), nullptr);
  // Drops the end event of the first clear, so that the check below sees just what the repeated
  // clears send.
  r.events.clear();
  r.state.clearTracks();  // nothing current: no second end
  r.state.clearTrack(0);
  EXPECT_TRUE(r.events.empty());
}

TEST(AnimationState, ListenersMayReplaceTheAnimationOrThemselves) {
  Rig r;
  auto first = r.watch(r.state.setAnimation(0, "half", false));
  RefPtr<TrackEntry> second;
  // Replaces the complete listener that watch() set; the end listener from watch() stays and
  // reports below.
  first->setCompleteListener([&](TrackEntry& e) {
    r.note(e, "complete", "entry");
    second = r.watch(r.state.setAnimation(0, "one", true));  // ends `first` from inside its event
  });
  // "first" completes at frame 30 and is replaced from inside that event. Its end must wait until
  // both complete listeners have run, which is why the two end lines come last.
  r.run(31);
  EXPECT_EQ(r.events, (Events{"30 half complete entry", "30 half complete state", "30 half end entry",
                              "30 half end state"}));
  ASSERT_TRUE(second);
  EXPECT_TRUE(second->isCurrent());
  EXPECT_EQ(r.state.current(0), second);

  // A listener that clears itself (an empty function) while it runs.
  int calls = 0;
  second->setCompleteListener([&](TrackEntry& e) {
    ++calls;
    // This drops the function that is running at this moment, so the state has to keep the
    // callable alive until it returns.
    e.setCompleteListener(nullptr);
  });
  r.state.setCompleteListener(nullptr);
  // 200 steps are over 3.3 s, enough for the looping 1 s animation to complete three times, so a
  // count of 1 shows that the listener really went.
  for (int i = 0; i < 200; ++i) r.state.update(kFrame);
  EXPECT_EQ(calls, 1);
}

TEST(AnimationState, UnknownAnimationOrTrackGivesNullAndALogLine) {
  LogCapture log;
  Rig r;
  EXPECT_EQ(r.state.setAnimation(0, "fly", false), nullptr);
  EXPECT_EQ(r.state.addAnimation(0, "fly", false, 0), nullptr);
  EXPECT_TRUE(log.contains("no animation 'fly'"));
  EXPECT_EQ(r.state.setAnimation(-1, "one", false), nullptr);
  EXPECT_EQ(r.state.setAnimation(100000, "one", false), nullptr);
  EXPECT_TRUE(log.contains("track 100000 out of range"));
  EXPECT_EQ(r.state.current(7), nullptr);
  r.state.clearTrack(5);  // never used: nothing happens
  EXPECT_TRUE(r.events.empty());
}

TEST(AnimationState, AnEntryOutlivesItsStateAndSendsNothingThen) {
  RefPtr<TrackEntry> kept;
  // Counted outside the Rig, so the listeners may still write here while the Rig is being
  // destroyed.
  int ends = 0;
  {
    Rig r;
    kept = r.state.setAnimation(0, "one", true);
    kept->setEndListener([&](TrackEntry&) { ++ends; });
    r.state.setEndListener([&](TrackEntry&) { ++ends; });
    // 10 steps are about 0.17 s of a 1 s animation, so the entry is still current when the scope
    // closes.
    r.run(10);
  }  // the state goes with its entry current
  EXPECT_EQ(ends, 0);
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->isCurrent());
  EXPECT_EQ(kept->animationName(), "one");  // the entry keeps its data alive
  EXPECT_NEAR(kept->trackTime(), 10 * kFrame, 1e-5);
}

}  // namespace
