// Frame order, the registration rule, keyed schedules, intervals and the main-thread queue.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// A node whose per-frame update appends to a log and can run a hook once.
struct Updater : Node {
  // May stay null when a test cares about the hook alone; update() checks before writing.
  std::vector<std::string>* log = nullptr;
  std::function<void()> hook;
  std::string tagName = "update";
  float lastDt = -1;
  // The hook is moved to a local and the member cleared before the call. That makes it run once,
  // and lets it install a new hook on this same node without destroying the function being
  // executed.
  void update(float dt) override {
    lastDt = dt;
    if (log) log->push_back(tagName);
    if (hook) {
      auto h = std::move(hook);
      hook = nullptr;
      h();
    }
  }
};

// The node is autoreleased, so it must join a tree or be held by a RefPtr before the frame ends. A
// null log is allowed.
Updater* makeUpdater(std::vector<std::string>* log) {
  auto* u = new Updater;
  u->autorelease();
  u->log = log;
  return u;
}

}  // namespace

// All four pieces of work are registered before the step, so they share one frame and the log
// shows the phase order itself.
TEST(FrameOrder, OneFrameRunsUpdateTimerActionQueue) {
  Harness h;
  std::vector<std::string> log;
  Updater* n = makeUpdater(&log);
  h.show(n);
  n->scheduleUpdate();
  n->schedule([&](float) { log.push_back("timer"); }, "t");
  n->runAction(Call::create([&] { log.push_back("action"); }));
  Director::instance().mainQueue().post([&] { log.push_back("queue"); });
  h.step();
  EXPECT_EQ(log, (std::vector<std::string>{"update", "timer", "action", "queue"}));
}

// Work registered inside each phase of frame N first runs in frame N+1.
TEST(FrameOrder, RegisteredInsideAPhaseRunsOneFrameLater) {
  enum class Phase { Update, Timer, Action, Queue };
  enum class What { Update, Timer, Action };
  struct Case {
    Phase phase;
    What what;
  } cases[] = {
      {Phase::Update, What::Timer},  {Phase::Update, What::Action}, {Phase::Timer, What::Update},
      {Phase::Timer, What::Timer},   {Phase::Timer, What::Action},  {Phase::Action, What::Update},
      {Phase::Action, What::Timer},  {Phase::Action, What::Action}, {Phase::Queue, What::Update},
      {Phase::Queue, What::Timer},   {Phase::Queue, What::Action},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "phase " << int(c.phase) << " registers " << int(c.what));
    Harness h;
    // The host triggers the registration and the target receives the work. Using two nodes keeps
    // the host's own schedule from being mistaken for the work under test.
    Updater* host = makeUpdater(nullptr);
    Scene* scene = h.show(host);
    Updater* target = makeUpdater(nullptr);
    scene->addChild(target);
    // Zero means that it has not happened yet.
    uint64_t registeredIn = 0, ranIn = 0;
    auto registerWork = [&] {
      registeredIn = Director::instance().frameNumber();
      // Records the first run only, so later frames cannot overwrite the number being compared.
      auto mark = [&] {
        if (!ranIn) ranIn = Director::instance().frameNumber();
      };
      switch (c.what) {
        case What::Update:
          target->hook = mark;
          target->scheduleUpdate();
          break;
        // The mark is captured by value because it is local to registerWork and gone when the
        // timer fires. The delay of 0 makes the timer due in the first frame that considers it.
        case What::Timer: target->scheduleOnce([mark](float) { mark(); }, 0, "probe"); break;
        case What::Action: target->runAction(Call::create(mark)); break;
      }
    };
    switch (c.phase) {
      case Phase::Update:
        host->hook = registerWork;
        host->scheduleUpdate();
        break;
      case Phase::Timer: host->scheduleOnce([&](float) { registerWork(); }, 0, "reg"); break;
      case Phase::Action: host->runAction(Call::create(registerWork)); break;
      case Phase::Queue: Director::instance().mainQueue().post(registerWork); break;
    }
    // One frame to register, one to run the work, and a spare that would reveal work starting a
    // frame too late.
    h.step(3);
    ASSERT_NE(registeredIn, 0u);
    EXPECT_EQ(ranIn, registeredIn + 1);
  }
}

TEST(FrameOrder, InputRegisteredWorkStartsInTheFrameAboutToStart) {
  Harness h;
  Updater* n = makeUpdater(nullptr);
  h.show(n);
  uint64_t ran = 0;
  uint64_t before = Director::instance().frameNumber();
  // Input is handled before the frame's phases begin, so a timer registered from it fires in that
  // same frame, unlike one registered from inside a phase.
  Director::instance().queueInput([&] { n->scheduleOnce([&](float) { ran = Director::instance().frameNumber(); }, 0, "k"); });
  h.step();
  EXPECT_EQ(ran, before + 1);
}

// Lower priorities run first and ties keep the order of registration. After the two changes below,
// b and e share -1, a has 0, d has 5 and c has moved to 10, which gives b, e, a, d, c.
TEST(FrameOrder, UpdatesByPriorityThenRegistration) {
  Harness h;
  std::vector<std::string> log;
  Scene* scene = h.show();
  struct Reg {
    const char* name;
    int priority;
  } regs[] = {{"a", 0}, {"b", -1}, {"c", 0}, {"d", 5}, {"e", -1}};
  std::vector<Updater*> nodes;
  for (auto& r : regs) {
    Updater* u = makeUpdater(&log);
    u->tagName = r.name;
    scene->addChild(u);
    u->scheduleUpdate(r.priority);
    nodes.push_back(u);
  }
  nodes[0]->scheduleUpdate(0);   // same priority: no-op, keeps its place
  nodes[2]->scheduleUpdate(10);  // another priority moves it
  h.step();
  EXPECT_EQ(log, (std::vector<std::string>{"b", "e", "a", "d", "c"}));
}

TEST(Scheduler, KeyedScheduleTable) {
  enum class Script { NewKey, SameKeyTwiceInOneFrame, SameKeyAfterFiring, UnscheduleInsideCallback,
                      NodeRemovedBeforeFiring };
  struct Case {
    Script script;
    std::vector<std::string> expected;  // over 10 frames of 1/60 s
  } cases[] = {
      {Script::NewKey, {"first"}},
      {Script::SameKeyTwiceInOneFrame, {"second"}},
      {Script::SameKeyAfterFiring, {"first", "second"}},
      {Script::UnscheduleInsideCallback, {"tick"}},
      {Script::NodeRemovedBeforeFiring, {}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.script));
    Harness h;
    std::vector<std::string> calls;
    Node* n = Node::create();
    h.show(n);
    switch (c.script) {
      case Script::NewKey:
        // 0.05 s is three frames of 1/60 s, so the ten frames below leave ample time for a wrong
        // second call to show up.
        n->scheduleOnce([&](float) { calls.push_back("first"); }, 0.05f, "k");
        break;
      case Script::SameKeyTwiceInOneFrame:
        n->scheduleOnce([&](float) { calls.push_back("first"); }, 0.05f, "k");
        // The same key replaces the pending entry together with its callback, so "first" is never
        // called.
        n->scheduleOnce([&](float) { calls.push_back("second"); }, 0.05f, "k");
        break;
      case Script::SameKeyAfterFiring:
        // A one-shot timer may reuse its own key from inside its callback: the new entry survives
        // the end of the old one and fires later. The node pointer is captured by value because
        // the callback needs it in a later frame.
        n->scheduleOnce([&, n](float) {
          calls.push_back("first");
          n->scheduleOnce([&](float) { calls.push_back("second"); }, 0, "k");
        }, 0, "k");
        break;
      case Script::UnscheduleInsideCallback:
        n->schedule([&, n](float) {
          calls.push_back("tick");
          // Removing the running timer from its own callback is allowed and stops it after this
          // call; otherwise it would tick in all ten frames.
          n->unschedule("tick");
        }, "tick");
        break;
      case Script::NodeRemovedBeforeFiring:
        n->scheduleOnce([&](float) { calls.push_back("fired"); }, 0.05f, "k");
        // Removal with the default arguments also drops the node's schedules, so the pending
        // callback is never reached.
        n->removeFromParent();
        break;
    }
    h.step(10);
    EXPECT_EQ(calls, c.expected);
  }
}

TEST(Scheduler, ReplacedKeyRestartsItsCountInTheNextFrame) {
  Harness h;
  Node* n = Node::create();
  h.show(n);
  uint64_t fired = 0;
  n->scheduleOnce([&](float) { fired = 1; }, 0.1f, "k");
  // 0.1 s takes six frames, so the old timer is one frame from firing when its key is replaced.
  h.step(5);  // halfway
  uint64_t replacedAt = Director::instance().frameNumber();
  n->scheduleOnce([&](float) { fired = Director::instance().frameNumber(); }, 0.1f, "k");
  h.step(10);
  EXPECT_EQ(fired, replacedAt + 6);  // six fresh frames, not the one left of the old count
}

TEST(Scheduler, RepeatingTimerFiresWithTheAccumulatedSum) {
  Harness h;
  Node* n = Node::create();
  h.show(n);
  uint64_t start = Director::instance().frameNumber();
  std::vector<std::pair<uint64_t, float>> calls;
  // The callback receives the time gathered since its last call, not the last frame's dt. At 1/60
  // s a frame, 0.3 s is 18 frames, so 60 frames give calls at 18, 36 and 54, with the next due at
  // 72.
  n->schedule([&](float dt) { calls.push_back({Director::instance().frameNumber() - start, dt}); }, 0.3f, "r");
  h.step(60);
  ASSERT_EQ(calls.size(), 3u);
  uint64_t frames[] = {18, 36, 54};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(calls[i].first, frames[i]);
    EXPECT_NEAR(calls[i].second, 0.3f, 1e-5);
  }
  // twelve frames reach 0.2 s on the twelfth; the excess of a long frame is dropped
  calls.clear();
  n->schedule([&](float dt) { calls.push_back({Director::instance().frameNumber() - start, dt}); }, 0.2f, "r");
  // Set after scheduling, which works because the callback captured start by reference and reads
  // it when it fires.
  start = Director::instance().frameNumber();
  h.step(12);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].first, 12u);
  calls.clear();
  // Half a second spans two and a half intervals of 0.2 s, yet there is one call, and it reports
  // the whole 0.5 s.
  h.step(1, 0.5);  // one long frame: at most one call
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_NEAR(calls[0].second, 0.5f, 1e-5);
}

TEST(Scheduler, PausedOrDetachedNodesDoNotAdvanceAndPauseIsNotRecursive) {
  Harness h;
  std::vector<std::string> log;
  Updater* parent = makeUpdater(&log);
  // Keeps the parent alive through the detached frame, when its autoreleased reference ends, and
  // again while it is out of the tree later on.
  RefPtr<Node> keep(parent);
  parent->tagName = "parent";
  Updater* child = makeUpdater(&log);
  child->tagName = "child";
  parent->addChild(child);
  parent->scheduleUpdate();  // before entering: starts when it enters
  child->scheduleUpdate();
  int timer = 0;
  parent->schedule([&](float) { ++timer; }, "t");
  // Schedules exist but nothing is in a running tree, so neither updates nor the timer may
  // advance.
  h.step();
  EXPECT_TRUE(log.empty());
  Scene* scene = h.show(parent);
  (void)scene;
  log.clear();
  timer = 0;
  parent->pause();
  h.step();
  // Pausing the parent does not reach the child, which keeps updating.
  EXPECT_EQ(log, std::vector<std::string>{"child"});
  EXPECT_EQ(timer, 0);
  // leaving and re-entering the tree resumes an explicitly paused node
  parent->removeFromParent(false);
  // The node was removed without cleanup, so its update and timer survive and continue once it
  // enters again. Entering also lifts the explicit pause.
  Director::instance().runningScene()->addChild(parent);
  EXPECT_FALSE(parent->isPaused());
  log.clear();
  h.step();
  EXPECT_EQ(log, (std::vector<std::string>{"parent", "child"}));
  EXPECT_EQ(timer, 1);
}

TEST(Scheduler, TimerFiresBeforeAnActionOfEqualLength) {
  Harness h;
  std::vector<std::string> log;
  Node* n = Node::create();
  h.show(n);
  n->runAction(Sequence::create(Delay::create(0.25f), Call::create([&] { log.push_back("action"); })));
  // Registered after the action on purpose: both fall due in the fifteenth frame, and the timer
  // still goes first because its phase precedes the action phase.
  n->scheduleOnce([&](float) { log.push_back("timer"); }, 0.25f, "k");
  h.step(20);
  EXPECT_EQ(log, (std::vector<std::string>{"timer", "action"}));
}

TEST(MainQueue, PostedWorkWaitsForTheNextFrameAndNotWhilePaused) {
  Harness h;
  h.show();
  MainQueue& q = Director::instance().mainQueue();
  std::vector<uint64_t> ran;
  q.post([&] {
    ran.push_back(Director::instance().frameNumber());
    // Posted while the queue is being run, so it is left for the next frame. Without that rule,
    // work that keeps reposting itself would never let a frame end.
    q.post([&] { ran.push_back(Director::instance().frameNumber()); });
  });
  h.step(3);
  ASSERT_EQ(ran.size(), 2u);
  EXPECT_EQ(ran[1], ran[0] + 1);
  ran.clear();
  Director::instance().pause();
  q.post([&] { ran.push_back(Director::instance().frameNumber()); });
  h.step(3);
  // Pausing holds posted work back without discarding it; the single step after resume() runs it.
  EXPECT_TRUE(ran.empty());
  Director::instance().resume();
  h.step();
  EXPECT_EQ(ran.size(), 1u);
}

TEST(MainQueue, PostingFromEightThreadsRunsEachItemOnceInPerThreadOrder) {
  Harness h;
  h.show();
  constexpr int kThreads = 8, kItems = 2000;
  // One list per posting thread. The posted callbacks fill them on the main thread, so they need
  // no lock.
  std::vector<std::vector<int>> seen(kThreads);  // main thread only
  std::atomic<int> started{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      started.fetch_add(1);
      // The inner callback copies t and i because both change or end before it runs, while the
      // list is shared by reference.
      for (int i = 0; i < kItems; ++i)
        Director::instance().mainQueue().post([&seen, t, i] { seen[t].push_back(i); });
    });
  }
  // frames keep running while the threads post
  while (started.load() < kThreads) h.step();
  // The threads may still be posting during these frames, which exercises posting and running at
  // the same time.
  for (int i = 0; i < 50; ++i) h.step();
  for (auto& th : threads) th.join();
  // With all threads joined no new items can arrive, so this one frame must run whatever is left.
  h.step();
  for (int t = 0; t < kThreads; ++t) {
    // A lost or repeated item changes the size, and the loop below catches a wrong order. The
    // assertion stops here on a short list, before it is indexed out of range.
    ASSERT_EQ(seen[t].size(), size_t(kItems)) << t;
    for (int i = 0; i < kItems; ++i) ASSERT_EQ(seen[t][i], i) << t;
  }
  EXPECT_EQ(Director::instance().mainQueue().size(), 0u);
}
