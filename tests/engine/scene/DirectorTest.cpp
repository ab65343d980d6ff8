// Scene stack hooks, covered scenes, pause and resume, the view, and the render visit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Records every life hook as "<name>.<hook>".
template <class Base>
struct Hooked : Base {
  // Must be set before the node can enter a tree, because the hooks write through it without a
  // null check.
  Log* log = nullptr;
  // The base call comes first and passes the event on to the children, so their entries land in
  // the log ahead of the parent's: "Sa.enter", "Sb.enter", then "S.enter". The other hooks keep
  // the same order.
  void onEnter() override {
    Base::onEnter();
    // Base depends on the template parameter, so name() is found only through this->.
    log->push_back(this->name() + ".enter");
  }
  void onEnterTransitionDidFinish() override {
    Base::onEnterTransitionDidFinish();
    log->push_back(this->name() + ".finish");
  }
  void onExitTransitionDidStart() override {
    Base::onExitTransitionDidStart();
    log->push_back(this->name() + ".exitStart");
  }
  void onExit() override {
    Base::onExit();
    log->push_back(this->name() + ".exit");
  }
  void cleanup() override {
    Base::cleanup();
    log->push_back(this->name() + ".cleanup");
  }
};

// The creation reference goes to the autorelease pool, so the caller has to put the node into a
// tree, or hand the scene to the director, before the frame ends. The log and name are set before
// the node is returned, hence before any hook can fire.
template <class T>
T* make(Log* log, const std::string& name) {
  auto* n = new Hooked<T>;
  n->init();
  n->autorelease();
  n->log = log;
  n->setName(name);
  return n;
}

// A scene with two children: S, S/a, S/b.
Scene* family(Log* log, const std::string& name) {
  Scene* s = make<Scene>(log, name);
  s->addChild(make<Node>(log, name + "a"));
  s->addChild(make<Node>(log, name + "b"));
  return s;
}

}  // namespace

TEST(SceneStack, HookOrderTable) {
  enum class Op { Run, Replace, Push, Pop, AddToRunning, AddDetachedThenAttach };
  // The three stack operations differ in cleanup. Replace cleans up the old scene before the new
  // one enters, Push leaves out cleanup because the covered scene stays on the stack, and Pop
  // cleans up the top scene and then enters the covered one again, including its finish hook.
  struct Case {
    Op op;
    Log expected;
  } cases[] = {
      {Op::Run, {"Sa.enter", "Sb.enter", "S.enter", "Sa.finish", "Sb.finish", "S.finish"}},
      {Op::Replace,
       {"Sa.exitStart", "Sb.exitStart", "S.exitStart", "Sa.exit", "Sb.exit", "S.exit", "Sa.cleanup",
        "Sb.cleanup", "S.cleanup", "Ta.enter", "Tb.enter", "T.enter", "Ta.finish", "Tb.finish", "T.finish"}},
      {Op::Push,
       {"Sa.exitStart", "Sb.exitStart", "S.exitStart", "Sa.exit", "Sb.exit", "S.exit", "Ta.enter", "Tb.enter",
        "T.enter", "Ta.finish", "Tb.finish", "T.finish"}},
      {Op::Pop,
       {"Ta.exitStart", "Tb.exitStart", "T.exitStart", "Ta.exit", "Tb.exit", "T.exit", "Ta.cleanup",
        "Tb.cleanup", "T.cleanup", "Sa.enter", "Sb.enter", "S.enter", "Sa.finish", "Sb.finish", "S.finish"}},
      {Op::AddToRunning, {"Pa.enter", "Pb.enter", "P.enter", "Pa.finish", "Pb.finish", "P.finish"}},
      {Op::AddDetachedThenAttach, {"Pa.enter", "Pb.enter", "P.enter", "Pa.finish", "Pb.finish", "P.finish"}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(int(c.op));
    Log log;  // outlives the harness: shutdown exits the scenes
    Harness h;
    Director& d = Director::instance();
    Scene* s = family(&log, "S");
    d.runScene(s);
    // Other operations need S already running, so its own enter hooks are spent in this frame. Run
    // skips the step because those hooks are what it wants to observe.
    if (c.op != Op::Run) h.step();
    // Pop needs a second scene on top, with S covered beneath it.
    if (c.op == Op::Pop) {
      d.pushScene(family(&log, "T"));
      h.step();
    }
    // Drops the hooks recorded while setting up, so that the log holds just what the operation
    // causes.
    log.clear();
    switch (c.op) {
      case Op::Run: break;
      case Op::Replace: d.replaceScene(family(&log, "T")); break;
      case Op::Push: d.pushScene(family(&log, "T")); break;
      case Op::Pop: d.popScene(); break;
      case Op::AddToRunning: {
        Node* p = make<Node>(&log, "P");
        p->addChild(make<Node>(&log, "Pa"));
        p->addChild(make<Node>(&log, "Pb"));
        d.runningScene()->addChild(p);
        EXPECT_EQ(log, c.expected);  // at once, not at the frame's scene-change step
        break;
      }
      case Op::AddDetachedThenAttach: {
        Node* p = make<Node>(&log, "P");
        // A plain node without hooks, so the log shows P's subtree alone.
        Node* holder = Node::create();
        holder->addChild(p);
        p->addChild(make<Node>(&log, "Pa"));
        p->addChild(make<Node>(&log, "Pb"));
        // Adding children under a parent that is not running fires no hooks; they wait until the
        // whole branch is attached to a running scene.
        EXPECT_TRUE(log.empty());
        d.runningScene()->addChild(holder);
        break;
      }
    }
    // Stack operations only file a request, so nothing may be logged before the step. The two
    // adding cases are left out because their hooks have already fired by now.
    if (c.op == Op::Run || c.op == Op::Replace || c.op == Op::Push || c.op == Op::Pop) {
      EXPECT_TRUE(log.empty()) << "scene changes wait for the frame";
    }
    // Applies a pending scene change. For the adding cases it checks the opposite: one more frame
    // must not enter or finish the nodes a second time.
    h.step();
    EXPECT_EQ(log, c.expected);
  }
}

TEST(SceneStack, CoveredSceneIsInertAndComesBackOnPop) {
  Harness h;
  Director& d = Director::instance();
  struct Counting : Scene {
    int updates = 0, finishes = 0;
    void update(float) override { ++updates; }
    void onEnterTransitionDidFinish() override {
      Scene::onEnterTransitionDidFinish();
      ++finishes;
    }
  };
  RefPtr<Counting> below(new Counting);
  // The object starts with one reference and the RefPtr adds its own. Dropping the first leaves
  // the RefPtr as sole owner until the director takes the scene.
  below->release();
  below->init();
  int timer = 0, touches = 0;
  float moved = 0;
  below->scheduleUpdate();
  below->schedule([&](float) { ++timer; }, "t");
  Node* mover = Node::create();
  below->addChild(mover);
  // Ten seconds is far longer than the test runs, so the mover cannot reach its end and any
  // standstill comes from the scene being covered.
  mover->runAction(MoveBy::create(10, {100, 0}));
  auto* listener = TouchListener::createAllAtOnce();
  listener->onTouchesBegan = [&](const std::vector<Touch*>&, Event*) { ++touches; };
  d.events().addListener(listener, below);
  d.runScene(below);
  h.step();
  h.tap({10, 10});
  EXPECT_EQ(touches, 1);
  int updates = below->updates;
  moved = mover->position().x;

  d.pushScene(Scene::create());
  h.step();
  // Baselines are read after the step, not before it: the frame that applies the push still runs
  // updates, timers and actions for the old scene before the change. That is also why the frozen
  // position below exceeds the one saved earlier.
  int timerAtPush = timer, updatesAtPush = below->updates;
  h.step(10);
  h.tap({10, 10});
  EXPECT_EQ(below->updates, updatesAtPush);
  EXPECT_EQ(timer, timerAtPush);
  EXPECT_EQ(touches, 1);
  float frozen = mover->position().x;
  EXPECT_GT(frozen, moved);
  h.step(5);
  // Exact equality is intended, since a covered scene's actions must not advance at all.
  EXPECT_EQ(mover->position().x, frozen);

  d.popScene();
  // Two frames are needed: the first applies the pop after its update phases have passed, and the
  // second is the first to update the returning scene.
  h.step(2);
  h.tap({10, 10});
  EXPECT_GT(below->updates, updates);
  EXPECT_GT(timer, timerAtPush);
  EXPECT_EQ(touches, 2);
  EXPECT_GT(mover->position().x, frozen);
  // Once for the original run and once for the return after the pop.
  EXPECT_EQ(below->finishes, 2);
  EXPECT_EQ(d.runningScene(), below.get());
}

TEST(SceneStack, ChangeFromPostedWorkAppliesInTheSameFrameAndRenders) {
  Harness h;
  Director& d = Director::instance();
  struct Drawn : Node {
    int* draws;
    void draw(Renderer&, const Affine&, uint32_t) override { ++*draws; }
  };
  h.show();
  int draws = 0;
  Scene* next = Scene::create();
  auto* marker = new Drawn;
  marker->draws = &draws;
  next->addChild(marker);
  // The parent holds its own reference by now, so the creation reference can go and the marker
  // lives as long as its scene.
  marker->release();
  Scene* seenAfterPost = nullptr;
  // The queue runs after updates, timers and actions but before the scene change, so a replacement
  // requested here is applied and drawn within the same frame.
  d.mainQueue().post([&] {
    d.replaceScene(next);
    seenAfterPost = d.runningScene();  // still the old one until step 4
  });
  Scene* old = d.runningScene();
  h.step();
  EXPECT_EQ(seenAfterPost, old);
  EXPECT_EQ(d.runningScene(), next);
  // One draw from one step shows that rendering follows the change and that the new scene doesn't
  // wait for another frame.
  EXPECT_EQ(draws, 1);
}

TEST(SceneStack, PoppingTheLastSceneIsRefused) {
  Harness h;
  Scene* s = h.show();
  Director::instance().popScene();
  // The step gives a deferred change the chance to happen, so the checks below show that the
  // request was dropped, not merely postponed.
  h.step();
  EXPECT_EQ(Director::instance().runningScene(), s);
  EXPECT_TRUE(s->isRunning());
  EXPECT_TRUE(h.log().contains("last scene"));
}

TEST(SceneStack, ReplacedSceneLivesUntilTheFrameEnds) {
  Harness h;
  Director& d = Director::instance();
  Scene* first = h.show();
  // A weak pointer observes the scene without extending its life, which a RefPtr here would do.
  WeakPtr<Scene> weak(first);
  bool aliveInStep4 = false;
  Scene* second = Scene::create();
  // Runs while the second scene enters. By then the first has exited, so isRunning() is false, but
  // the object still exists. The expired() test goes first so that get() is not used on a dead
  // scene.
  second->setOnEnterCallback([&] { aliveInStep4 = !weak.expired() && !weak.get()->isRunning(); });
  d.replaceScene(second);
  h.step();
  EXPECT_TRUE(aliveInStep4);
  EXPECT_TRUE(weak.expired());
}

TEST(DirectorPause, StopsTheFramePhasesAndResumesWithDtZero) {
  Harness h;
  struct DtLog : Node {
    std::vector<float> dts;
    void update(float dt) override { dts.push_back(dt); }
  };
  auto* n = new DtLog;
  n->autorelease();
  h.show(n);
  n->scheduleUpdate();
  int timer = 0, keys = 0;
  n->schedule([&](float) { ++timer; }, "t");
  auto* kl = KeyListener::create();
  kl->onPressed = [&](KeyCode, Event*) { ++keys; };
  Director::instance().events().addListener(kl, n);
  h.step();
  Director& d = Director::instance();
  d.pause();
  // The log and the timer count are emptied after pausing, so whatever they hold later comes from
  // the paused frames or from the resume.
  n->dts.clear();
  timer = 0;
  n->runAction(MoveBy::create(1, {60, 0}));
  h.step(5);
  h.key(KeyCode::Back);  // input is still dispatched while paused
  EXPECT_TRUE(n->dts.empty());
  EXPECT_EQ(timer, 0);
  EXPECT_EQ(n->position().x, 0);
  EXPECT_EQ(keys, 1);
  // The two nodes are the scene and its one child.
  EXPECT_EQ(d.renderer().lastFrameNodesDrawn(), 2);  // frames still render
  RefPtr<Scene> other(Scene::create());
  Scene* before = d.runningScene();
  d.pushScene(other);  // scene changes still apply
  h.step();
  EXPECT_EQ(d.runningScene(), other.get());
  d.popScene();
  h.step();
  EXPECT_EQ(d.runningScene(), before);
  d.resume();
  h.step(2);
  ASSERT_EQ(n->dts.size(), 2u);
  EXPECT_EQ(n->dts[0], 0.0f);
  EXPECT_FLOAT_EQ(n->dts[1], 1.0f / 60);
  // A timer without an interval fires every frame, including the first one after the resume whose
  // dt is 0.
  EXPECT_EQ(timer, 2);
  // The move covers 60 units in one second, so the zero frame adds nothing and the next adds 60 /
  // 60 = 1.
  EXPECT_NEAR(n->position().x, 1.0f, 1e-4);  // only the second frame moved it
}

TEST(DirectorView, ExactFitStretchesEachAxis) {
  HarnessOptions o;
  o.frameSize = Size(640, 480);
  Harness h(o);
  Director& d = Director::instance();
  d.setDesignResolution(Size(1280, 720));
  View* v = d.view();
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(d.winSize(), Size(1280, 720));
  EXPECT_EQ(d.visibleSize(), Size(1280, 720));
  EXPECT_EQ(d.visibleOrigin(), Vec2(0, 0));
  EXPECT_EQ(d.frameSize(), Size(640, 480));
  EXPECT_FLOAT_EQ(v->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(v->scaleY(), 480.0f / 720);
  // Pixel y grows downwards and design y upwards. Pixel (160, 120) gives x = 160 / 0.5 = 320 and y
  // = (480 - 120) / (2 / 3) = 540.
  struct Case {
    Vec2 pixel, design;
  } cases[] = {{{0, 480}, {0, 0}}, {{640, 0}, {1280, 720}}, {{320, 240}, {640, 360}}, {{160, 120}, {320, 540}}};
  for (auto& c : cases) {
    EXPECT_EQ(v->pixelToDesign(c.pixel), c.design);
    EXPECT_EQ(v->designToPixel(c.design), c.pixel);
  }
  // View locations stay in design units and only flip y: 720 - 700 = 20.
  EXPECT_EQ(v->designToViewLocation({100, 700}), Vec2(100, 20));
  v->setFrameSize(Size(1280, 1440));  // a resize: the stretch follows at once
  EXPECT_FLOAT_EQ(v->scaleY(), 2.0f);
}

TEST(Render, VisitDrawsInZOrderAndSkipsInvisibleSubtrees) {
  Harness h;
  struct Drawn : Node {
    std::string* order;
    void draw(Renderer&, const Affine&, uint32_t) override { *order += name(); }
  };
  std::string order;
  auto mk = [&](const char* name) {
    auto* n = new Drawn;
    n->autorelease();
    n->order = &order;
    n->setName(name);
    return n;
  };
  Drawn* root = mk("R");
  root->addChild(mk("a"), 1);
  root->addChild(mk("b"), -1);
  Drawn* c = mk("c");
  root->addChild(c, 0);
  c->addChild(mk("d"), -2);
  Drawn* hidden = mk("x");
  hidden->setVisible(false);
  hidden->addChild(mk("y"));
  root->addChild(hidden, 0);
  h.show(root);
  // Children with negative z are drawn before their parent, the rest after it. So b (-1) precedes
  // R, then c's branch (0) draws d (-2) before c, and a (1) comes last. The hidden x takes its
  // child y with it, although y itself is visible.
  EXPECT_EQ(order, "bRdca");
  EXPECT_EQ(h.lastFrameStats().drawCalls, 0);  // the null renderer issues no draw calls yet
  EXPECT_EQ(Director::instance().renderer().lastFrameNodesDrawn(), 6);  // scene + 5
}
