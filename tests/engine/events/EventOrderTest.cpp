#include <gtest/gtest.h>

#include "tests/engine/events/EventTestKit.h"

using namespace evtest;

namespace {

// scene
//  ├ b  (z -5)  └ b1
//  ├ a  (z 0)   ├ a1 (z -1)  ├ a2 (z 0)  └ a3 (z 2)
//  └ c  (z 0, added after a)
struct OrderTree {
  Scene* scene = nullptr;
  Node *a, *a1, *a2, *a3, *b, *b1, *c;
  std::vector<std::pair<Node*, std::string>> all() const {
    return {{scene, "scene"}, {a, "a"}, {a1, "a1"}, {a2, "a2"}, {a3, "a3"}, {b, "b"}, {b1, "b1"}, {c, "c"}};
  }
  explicit OrderTree(Stage& stage) {
    scene = stage.show(nullptr);
    a = box(scene, {}, {1280, 720}, 0, "a");
    a3 = box(a, {}, {1280, 720}, 2);
    a2 = box(a, {}, {1280, 720}, 0);
    a1 = box(a, {}, {1280, 720}, -1);
    b = box(scene, {}, {1280, 720}, -5);
    b1 = box(b, {}, {1280, 720}, 0);
    c = box(scene, {}, {1280, 720}, 0);
  }
};

const std::vector<std::string> kTopmostFirst = {"c", "a3", "a2", "a", "a1", "scene", "b1", "b"};

}  // namespace

// Each kind of listener is ordered the same way: the reverse of the visit order.
TEST(EventOrder, TopmostDrawnFirstForEveryKindOfListener) {
  enum Kind { OneByOne, AllAtOnce, Key, Mouse, Custom };
  for (Kind kind : {OneByOne, AllAtOnce, Key, Mouse, Custom}) {
    SCOPED_TRACE(kind);
    Stage stage;
    OrderTree t(stage);
    std::vector<std::string> seen;
    // Registered in an order unrelated to the draw order.
    for (auto& [node, name] : t.all()) {
      std::string n = name;
      switch (kind) {
        case OneByOne: {
          auto* l = TouchListener::createOneByOne();
          l->onBegan = [&seen, n](Touch*, Event*) { seen.push_back(n); return false; };
          events().addListener(l, node);
          break;
        }
        case AllAtOnce: {
          auto* l = TouchListener::createAllAtOnce();
          l->onTouchesBegan = [&seen, n](const std::vector<Touch*>&, Event*) { seen.push_back(n); };
          events().addListener(l, node);
          break;
        }
        case Key: {
          auto* l = KeyListener::create();
          l->onPressed = [&seen, n](KeyCode, Event*) { seen.push_back(n); };
          events().addListener(l, node);
          break;
        }
        case Mouse: {
          auto* l = MouseListener::create();
          l->onScroll = [&seen, n](MouseEvent*) { seen.push_back(n); };
          events().addListener(l, node);
          break;
        }
        case Custom: {
          events().addListener(CustomListener::create("probe", [&seen, n](CustomEvent*) { seen.push_back(n); }), node);
          break;
        }
      }
    }
    switch (kind) {
      case OneByOne:
      case AllAtOnce: stage.down(0, {10, 10}); break;
      case Key: stage.press(KeyCode::Space); break;
      case Mouse: stage.input([] { auto e = MouseEvent::scroll({5, 5}, 0, 1); events().mouseEvent(e); }); break;
      case Custom: events().dispatchCustom("probe"); break;
    }
    EXPECT_EQ(seen, kTopmostFirst);
  }
}

TEST(EventOrder, SameNodeKeepsRegistrationOrderAndCacheFollowsTreeChanges) {
  Stage stage;
  OrderTree t(stage);
  Journal j;
  probe(t.a, j, "a#1");
  for (auto& [node, name] : t.all())
    if (node != t.a) probe(node, j, name);
  probe(t.a, j, "a#2");
  EXPECT_EQ(order(j), (Journal{"c", "a3", "a2", "a#1", "a#2", "a1", "scene", "b1", "b"}));

  // a moves to the back of a higher z group: now above c.
  t.a->setLocalZOrder(1);
  EXPECT_EQ(order(j), (Journal{"a3", "a2", "a#1", "a#2", "a1", "c", "scene", "b1", "b"}));

  // a1 jumps from below its parent to the top of a's children.
  t.a1->setLocalZOrder(3);
  EXPECT_EQ(order(j), (Journal{"a1", "a3", "a2", "a#1", "a#2", "c", "scene", "b1", "b"}));

  // A node added later under c is drawn above c; a removed subtree drops out.
  Node* d = box(t.c, {}, {10, 10});
  probe(d, j, "d");
  t.b->removeFromParent();
  EXPECT_EQ(order(j), (Journal{"a1", "a3", "a2", "a#1", "a#2", "d", "c", "scene"}));
}

// What silences a listener, and what does not.
TEST(EventOrder, DeliverabilityTable) {
  using Ls = std::vector<EventListener*>;
  struct Case {
    const char* name;
    std::function<void(Stage&, Node* parent, Node* node, const std::vector<EventListener*>& ls)> change;
    bool delivered;
    int belowEvents;  // began and ended that reach the scene's all-at-once listener
  };
  const std::vector<Case> cases = {
      {"untouched", [](Stage&, Node*, Node*, const Ls&) {}, true, 0},
      {"hidden ancestor", [](Stage&, Node* p, Node*, const Ls&) { p->setVisible(false); }, true, 0},
      {"hidden node", [](Stage&, Node*, Node* n, const Ls&) { n->setVisible(false); }, true, 0},
      {"node paused", [](Stage&, Node* p, Node* n, const Ls&) { p->pause(); n->pause(); }, true, 0},
      {"listener disabled", [](Stage&, Node*, Node*, const Ls& ls) { for (auto* l : ls) l->setEnabled(false); }, false, 2},
      {"ancestor listeners paused recursively",
       [](Stage&, Node* p, Node*, const Ls&) { events().pauseListeners(p, true); }, false, 2},
      {"ancestor listeners paused, not recursively",
       [](Stage&, Node* p, Node*, const Ls&) { events().pauseListeners(p, false); }, true, 0},
      {"paused then resumed",
       [](Stage&, Node* p, Node*, const Ls&) {
         events().pauseListeners(p, true);
         events().resumeListeners(p, true);
       },
       true, 0},
      {"node removed from the tree",
       [](Stage&, Node*, Node* n, const Ls&) { n->removeFromParent(false); }, false, 2},
      {"scene pushed over",
       [](Stage& s, Node*, Node*, const Ls&) {
         Director::instance().pushScene(Scene::create());
         s.step();
       },
       false, 0},
      {"listener removed", [](Stage&, Node*, Node*, const Ls& ls) { for (auto* l : ls) events().removeListener(l); }, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage stage;
    Node* parent = box(nullptr, {}, {1280, 720});
    Scene* scene = stage.show(parent);
    Node* node = box(parent, {}, {1280, 720});
    Journal j;
    RefPtr<Node> keepNode(node);
    std::vector<EventListener*> ls = {oneByOne(node, j, "touch", true), keys(node, j, "key"), probe(node, j, "custom")};
    std::vector<RefPtr<EventListener>> keepListeners(ls.begin(), ls.end());
    c.change(stage, parent, node, ls);
    // Every kind at once; a touch that nobody claims would still reach the scene below.
    Journal below;
    allAtOnce(scene, below, "scene");
    stage.tap({100, 100});
    stage.key(KeyCode::Back);
    events().dispatchCustom("probe");
    Journal expected;
    if (c.delivered) expected = {"touch.began+", "touch.ended", "key:Back", "custom"};
    EXPECT_EQ(j, expected);
    // A silenced swallowing listener hides nothing from the listener below it.
    EXPECT_EQ(static_cast<int>(below.size()), c.belowEvents);
  }
}

TEST(EventOrder, ListenersWaitForTheirNodeAndForTheirScene) {
  Stage stage;
  Scene* first = stage.show(nullptr);
  Journal j;
  Node* later = box(nullptr, {}, {1280, 720});
  RefPtr<Node> keep(later);
  keys(later, j, "later");
  keys(first, j, "first");
  stage.key(KeyCode::A);
  EXPECT_EQ(j, (Journal{"first:A"}));

  first->addChild(later);  // registered before it ran: live from now on
  j.clear();
  stage.key(KeyCode::B);
  EXPECT_EQ(j, (Journal{"later:B", "first:B"}));

  // A pushed scene covers the first one completely; popping brings it back.
  Scene* second = Scene::create();
  keys(second, j, "second");
  Director::instance().pushScene(second);
  stage.step();
  j.clear();
  stage.key(KeyCode::C);
  EXPECT_EQ(j, (Journal{"second:C"}));

  Director::instance().popScene();
  stage.step();
  j.clear();
  stage.key(KeyCode::D);
  EXPECT_EQ(j, (Journal{"later:D", "first:D"}));
}

TEST(EventOrder, RegistrationRules) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* other = box(scene, {}, {10, 10});
  Journal j;
  KeyListener* l = keys(scene, j, "k");
  WeakPtr<KeyListener> weak(l);
  events().addListener(l, other);  // already registered: refused, stays on the scene
  EXPECT_EQ(l->node(), scene);
  EXPECT_EQ(events().listenerCount(), 1u);
  events().addListener(nullptr, scene);
  events().addListener(KeyListener::create(), nullptr);
  EXPECT_EQ(events().listenerCount(), 1u);
  stage.key(KeyCode::Tab);
  EXPECT_EQ(j, (Journal{"k:Tab"}));

  // The dispatcher held the only other reference: removing it lets the listener go.
  RefPtr<KeyListener> keep(l);
  events().removeListener(l);
  EXPECT_FALSE(l->isRegistered());
  EXPECT_EQ(l->node(), nullptr);
  keep.reset();
  EXPECT_TRUE(weak.expired());
}

TEST(EventOrder, DestroyedNodeTakesItsListenersAlong) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Journal j;
  WeakPtr<EventListener> weak;
  {
    Node* n = box(scene, {}, {10, 10});
    Node* child = box(n, {}, {10, 10});
    weak = keys(n, j, "n");
    keys(child, j, "child");
    EXPECT_EQ(events().listenerCount(), 2u);
    n->removeFromParent();
  }
  stage.step();  // the pool lets the nodes go; their destructors unregister
  EXPECT_EQ(events().listenerCount(), 0u);
  EXPECT_TRUE(weak.expired());
  stage.key(KeyCode::Back);
  EXPECT_TRUE(j.empty());
}

TEST(EventOrder, RemoveListenersRecursiveReachesTheSubtreeOnly) {
  Stage stage;
  Scene* scene = stage.show(nullptr);
  Node* a = box(scene, {}, {10, 10});
  Node* a1 = box(a, {}, {10, 10});
  Node* b = box(scene, {}, {10, 10});
  Journal j;
  probe(a, j, "a");
  probe(a1, j, "a1");
  probe(b, j, "b");
  events().removeListeners(a, false);
  EXPECT_EQ(order(j), (Journal{"b", "a1"}));
  probe(a, j, "a");
  events().removeListeners(a, true);
  EXPECT_EQ(order(j), (Journal{"b"}));
  EXPECT_EQ(events().listenerCount(a1), 0u);
}
