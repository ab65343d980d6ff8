// Tree order, lookups, cascade, transforms and the life of removed nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/testing/BuildTree.h"
#include "engine/testing/Harness.h"

using namespace engine;

namespace {

// Joins the children's names in stored order, so with one-letter names the whole order reads as a
// single string such as "bca".
std::string names(const Node* parent) {
  std::string s;
  for (auto& c : parent->children()) s += c->name();
  return s;
}

// The returned node has no owner but the frame's pool, so callers add it to a parent or wrap it in
// a RefPtr before a step ends the frame.
Node* named(const std::string& name) {
  Node* n = Node::create();
  n->setName(name);
  return n;
}

// Compares with an absolute tolerance of 0.001 on both axes, because rotated and scaled points
// pass through float arithmetic and rarely land on exact values.
void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3f);
  EXPECT_NEAR(a.y, b.y, 1e-3f);
}

}  // namespace

// Children stand in ascending z, and equal z keeps the order of arrival: a, b, c added with 1, 0,
// -1 read "cba". Setting a different z counts as a new arrival in the target group.
TEST(NodeOrder, ZAndArrivalTable) {
  struct Add {
    const char* name;
    int z;
  };
  struct Case {
    std::vector<Add> adds;
    const char* reorder;  // child whose z is set afterwards ("" none)
    int newZ;
    const char* expected;
  } cases[] = {
      {{{"a", 0}, {"b", 0}, {"c", 0}}, "", 0, "abc"},
      {{{"a", 1}, {"b", 0}, {"c", -1}}, "", 0, "cba"},
      {{{"a", 0}, {"b", 1}, {"c", 0}}, "", 0, "acb"},
      // same z again: a no-op, a keeps its place
      {{{"a", 0}, {"b", 0}, {"c", 0}}, "a", 0, "abc"},
      // another z and back: a goes behind every sibling of that z
      {{{"a", 0}, {"b", 0}, {"c", 0}}, "a", 2, "bca"},
      {{{"a", 1}, {"b", 0}, {"c", 1}}, "b", 1, "acb"},
      {{{"a", 0}, {"b", 0}, {"c", 0}}, "c", -5, "cab"},
  };
  // Declared before the parents, so it is destroyed after them.
  Harness h;
  for (auto& c : cases) {
    RefPtr<Node> parent(Node::create());
    for (auto& a : c.adds) parent->addChild(named(a.name), a.z);
    // An empty name means no reorder, and newZ is then unused apart from the failure message. In
    // the row that moves b from 0 to 1 the order starts as "bac"; b then joins a and c at z 1
    // behind both, which gives "acb".
    if (*c.reorder) parent->child(c.reorder)->setLocalZOrder(c.newZ);
    EXPECT_EQ(names(parent), c.expected) << "reorder " << c.reorder << " to " << c.newZ;
  }
}

// Both changes are made before the order is read. At z 3 a moves behind b and c, and back at 0 it
// must stay there; an order kept by first arrival would give "abc" again.
TEST(NodeOrder, ZChangedAwayAndBackGoesToTheBackOfItsGroup) {
  Harness h;
  RefPtr<Node> parent(Node::create());
  for (const char* n : {"a", "b", "c"}) parent->addChild(named(n), 0);
  Node* a = parent->child("a");
  a->setLocalZOrder(3);
  a->setLocalZOrder(0);
  EXPECT_EQ(names(parent), "bca");
}

// Two separate rules refuse an add: the child already has a parent, or the child is an ancestor of
// the new parent. A refused add leaves both sides as they were and writes a log line.
TEST(NodeOrder, AddingANodeThatHasAParentIsRefused) {
  Harness h;
  RefPtr<Node> p1(Node::create()), p2(Node::create());
  Node* c = named("c");
  p1->addChild(c);
  p2->addChild(c);
  EXPECT_EQ(c->parent(), p1.get());
  EXPECT_EQ(p2->childCount(), 0u);
  EXPECT_TRUE(h.log().contains("already has a parent"));

  // Into its own subtree: a cycle, refused whatever the depth.
  RefPtr<Node> root(named("root"));
  Node* mid = named("mid");
  Node* leaf = named("leaf");
  root->addChild(mid);
  mid->addChild(leaf);
  // root has no parent, so the first rule cannot be what stops these adds. mid tests the direct
  // parent and leaf the grandparent, so the check has to walk the whole chain upwards.
  for (Node* host : {mid, leaf}) {
    SCOPED_TRACE(host->name());
    host->addChild(root.get());
    EXPECT_EQ(root->parent(), nullptr);
    EXPECT_EQ(host->child("root"), nullptr);
  }
  // One line for each of the two hosts.
  EXPECT_EQ(h.log().count("is an ancestor of"), 2);
}

// A hook may change the child list while the parent is still walking it to enter or exit its
// children. The walk has to notice that the second child has left, or that child would be entered
// while detached or exited a second time.
TEST(NodeLife, ASiblingRemovedByAnEnterOrExitHookIsNotEnteredOrExitedAgain) {
  Harness h;
  Scene* scene = h.show();
  // Each case: which hook of the first child removes the second, and whether the parent is
  // entering (added to the running scene) or leaving (removed from it).
  struct Case {
    const char* name;
    bool onEnter;
  } cases[] = {{"enter callback", true}, {"exit callback", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RefPtr<Node> parent(named("parent"));
    Node* first = named("first");
    Node* second = named("second");
    parent->addChild(first);
    parent->addChild(second);
    int secondEnters = 0, secondExits = 0;
    second->setOnEnterCallback([&] { ++secondEnters; });
    second->setOnExitCallback([&] { ++secondExits; });
    // Captures the loop's locals by reference, so it must not run once this pass of the loop is
    // over.
    auto removeSecond = [&] { parent->removeChild(second, true); };
    if (c.onEnter) first->setOnEnterCallback(removeSecond);
    else first->setOnExitCallback(removeSecond);
    // Taken before the hooks can run: the removal drops the parent's reference, and the checks
    // below still read the node.
    RefPtr<Node> keepSecond(second);

    // Adding to a running scene runs the enter hooks at once. In the enter case first removes
    // second before its turn, so second counts 0 enters and 0 exits; in the exit case both enter
    // normally here and the removal happens on the next line.
    scene->addChild(parent.get());
    if (!c.onEnter) parent->removeFromParent();
    EXPECT_EQ(second->parent(), nullptr);
    EXPECT_FALSE(second->isRunning());  // detached: never left marked running
    EXPECT_EQ(secondEnters, c.onEnter ? 0 : 1);
    EXPECT_EQ(secondExits, c.onEnter ? 0 : 1);  // exited once, by its removal
    if (parent->parent()) parent->removeFromParent();  // its callbacks refer to this loop
    h.step();
  }
}

// The hook asks for a removal while its node is already on the way out. Whichever trigger started
// the exit, the nested request must not run the exit hooks of the node or its child a second time.
TEST(NodeLife, AnExitHookThatRemovesItsOwnNodeExitsItOnce) {
  enum class Trigger { OwnRemoval, ParentRemoval, SceneReplace };
  const std::pair<Trigger, const char*> cases[] = {{Trigger::OwnRemoval, "its own removal"},
                                                   {Trigger::ParentRemoval, "its parent's removal"},
                                                   {Trigger::SceneReplace, "a scene replace"}};
  for (const auto& [trigger, name] : cases) {
    SCOPED_TRACE(name);
    // Made anew for each trigger, since the scene replace leaves another scene running.
    Harness h;
    Scene* scene = h.show();
    RefPtr<Node> parent(named("parent"));
    // These references keep parent and node readable after they leave the tree; child is kept by
    // node.
    RefPtr<Node> node(named("node"));
    Node* child = named("child");
    scene->addChild(parent.get());
    parent->addChild(node.get());
    node->addChild(child);
    int exits = 0, childExits = 0;
    // node is captured by reference, so the callback holds no reference count on the node that
    // stores it.
    node->setOnExitCallback([&] {
      ++exits;
      node->removeFromParent(true);
    });
    child->setOnExitCallback([&] { ++childExits; });
    switch (trigger) {
      case Trigger::OwnRemoval: node->removeFromParent(); break;
      case Trigger::ParentRemoval: parent->removeFromParent(); break;
      case Trigger::SceneReplace: Director::instance().replaceScene(Scene::create()); break;
    }
    // The checks wait for a whole frame, so an exit that came late would be counted as well.
    h.step();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(childExits, 1);
    EXPECT_EQ(node->parent(), nullptr);
    EXPECT_FALSE(node->isRunning());
    EXPECT_FALSE(child->isRunning());
    // When the parent or the scene is what goes, only the hook takes node out of parent, so an
    // empty list shows that the nested removal took effect.
    EXPECT_TRUE(parent->children().empty());
  }
}

// The tree holds two nodes named "btn": tag 7 inside panel and tag 3 directly under the root. The
// tag tells which one a lookup returned.
TEST(NodeLookup, ChildNeverSearchesDeeperButFindDescendantDoes) {
  Harness h;
  RefPtr<Node> root = buildTree(R"({"name":"root","children":[
      {"name":"panel","children":[{"name":"btn","tag":7},{"name":"label"}]},
      {"name":"btn","tag":3,"children":[{"name":"deep"}]}]})");
  ASSERT_TRUE(root);
  Node* direct = root->child("btn");
  ASSERT_NE(direct, nullptr);
  EXPECT_EQ(direct->tag(), 3);  // the direct child, not the deeper first-visited one
  EXPECT_EQ(root->child("label"), nullptr);
  EXPECT_EQ(root->child("deep"), nullptr);
  // depth-first, each child before its subtree: panel/btn comes before the direct btn
  EXPECT_EQ(root->findDescendant("btn")->tag(), 7);
  // "deep" sits under the direct btn, so the search has to finish panel's subtree and go on to the
  // next child.
  EXPECT_NE(root->findDescendant("deep"), nullptr);
  // A path is a chain of direct-child lookups, one per segment. "panel/deep" therefore gives null
  // although a node named "deep" exists elsewhere in the tree.
  EXPECT_EQ(root->childAt("panel/label"), root->child("panel")->child("label"));
  EXPECT_EQ(root->childAt("panel/deep"), nullptr);
  EXPECT_EQ(root->childByTag(3), direct);
  // Tag 7 exists only one level further down, and the tag lookup stays at direct children too.
  EXPECT_EQ(root->childByTag(7), nullptr);
}

// A node's displayed look is its own value multiplied by what its parent passes down, and the
// parent passes something down only if its own cascade flag is set. The flag thus belongs to the
// giver, not the receiver.
TEST(NodeLook, CascadeTable) {
  struct Case {
    bool cascadeTop, cascadeMid;
    // Integer arithmetic, cut off at each level. With both flags set, mid shows 128 * 64 / 255 =
    // 32 and leaf 200 * 32 / 255 = 25; with only mid's flag, leaf shows 200 * 128 / 255 = 100.
    uint8_t expectedOpacity;
    Rgb expectedColor;
  } cases[] = {
      {false, false, 200, Rgb(200, 100, 50)},
      {true, false, 200, Rgb(200, 100, 50)},  // the middle does not pass the top on
      {false, true, 200 * 128 / 255, Rgb(200 * 255 / 255, 100 * 128 / 255, 50 * 0 / 255)},
      {true, true, 200 * (128 * 64 / 255) / 255, Rgb(200 * 255 / 255 * 255 / 255, 100 * (128 * 255 / 255) / 255, 0)},
  };
  Harness h;
  for (auto& c : cases) {
    RefPtr<Node> top(Node::create());
    Node* mid = Node::create();
    Node* leaf = Node::create();
    top->addChild(mid);
    mid->addChild(leaf);
    top->setOpacity(64);
    top->setColor(Rgb(255, 255, 0));
    mid->setOpacity(128);
    mid->setColor(Rgb(255, 128, 0));
    leaf->setOpacity(200);
    leaf->setColor(Rgb(200, 100, 50));
    // The flags are set after the values, so changing a flag must by itself bring the displayed
    // values below it up to date.
    top->setCascadeOpacity(c.cascadeTop);
    top->setCascadeColor(c.cascadeTop);
    mid->setCascadeOpacity(c.cascadeMid);
    mid->setCascadeColor(c.cascadeMid);
    EXPECT_EQ(leaf->displayedOpacity(), c.expectedOpacity) << c.cascadeTop << c.cascadeMid;
    EXPECT_EQ(leaf->displayedColor(), c.expectedColor) << c.cascadeTop << c.cascadeMid;
    EXPECT_EQ(leaf->opacity(), 200);  // own values untouched
  }
}

// Position places the anchor point, and scale and rotation turn about that anchor. With a centre
// anchor the corner (0,0) of a 100 x 50 node at (10, 20) lands at (10 - 50, 20 - 25) = (-40, -5).
TEST(NodeTransform, CornersTable) {
  struct Case {
    const char* what;
    Vec2 anchor;
    // When set, position names the bottom-left corner of the unscaled node while the anchor
    // remains the pivot. Scaled by (2, 0.5) about (60, 45), the half size becomes 100 x 12.5, so x
    // runs from -40 to 160 and y from 32.5 to 57.5.
    bool positionIsOrigin;
    Vec2 scale;
    // In degrees, clockwise. A quarter turn takes an offset (x, y) from the pivot to (y, -x): for
    // the layer case (-50, -25) becomes (-25, 50), which added to (60, 45) gives (35, 95).
    float rotation;
    Vec2 corners[4];  // world of (0,0), (w,0), (0,h), (w,h) for a 100 x 50 node at (10, 20)
  } cases[] = {
      {"plain", {0, 0}, false, {1, 1}, 0, {{10, 20}, {110, 20}, {10, 70}, {110, 70}}},
      {"centre anchor", {0.5f, 0.5f}, false, {1, 1}, 0, {{-40, -5}, {60, -5}, {-40, 45}, {60, 45}}},
      {"layer-like", {0.5f, 0.5f}, true, {1, 1}, 0, {{10, 20}, {110, 20}, {10, 70}, {110, 70}}},
      {"scale (2, 0.5)", {0, 0}, false, {2, 0.5f}, 0, {{10, 20}, {210, 20}, {10, 45}, {210, 45}}},
      // about its centre: the centre stays at bottom-left + size / 2 = (60, 45)
      {"layer scaled", {0.5f, 0.5f}, true, {2, 0.5f}, 0, {{-40, 32.5f}, {160, 32.5f}, {-40, 57.5f}, {160, 57.5f}}},
      {"layer rotated", {0.5f, 0.5f}, true, {1, 1}, 90, {{35, 95}, {35, -5}, {85, 95}, {85, -5}}},
      // clockwise: +x goes to -y
      {"rotation 90", {0, 0}, false, {1, 1}, 90, {{10, 20}, {10, -80}, {60, 20}, {60, -80}}},
      {"rotation 90 centre", {0.5f, 0.5f}, false, {1, 1}, 90, {{-15, 70}, {-15, -30}, {35, 70}, {35, -30}}},
  };
  Harness h;
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Node> root(Node::create());
    Node* n = Node::create();
    root->addChild(n);
    root->setPosition({0, 0});
    n->setContentSize({100, 50});
    n->setAnchorPoint(c.anchor);
    n->setPositionIsOrigin(c.positionIsOrigin);
    n->setPosition({10, 20});
    n->setScale(c.scale.x, c.scale.y);
    n->setRotation(c.rotation);
    // Same order as the expected corners, and tied to the content size set above.
    Vec2 local[4] = {{0, 0}, {100, 0}, {0, 50}, {100, 50}};
    for (int i = 0; i < 4; ++i) {
      expectNear(n->toWorld(local[i]), c.corners[i]);
      // The way back must undo the whole transform. The scales in the table are all non-zero, so
      // an inverse exists.
      expectNear(n->toLocal(n->toWorld(local[i])), local[i]);
    }
  }
}

TEST(NodeTransform, ThroughAncestorsAndDegenerateScale) {
  Harness h;
  RefPtr<Node> root(Node::create());
  Node* holder = Node::create();
  Node* leaf = Node::create();
  root->addChild(holder);
  holder->addChild(leaf);
  holder->setScale(2, 0.5f);  // a non-uniform correction holder
  holder->setPosition({100, 100});
  leaf->setPosition({10, 10});
  // The holder scales the leaf's position before adding its own: 100 + 2 * 10 = 120 and 100 + 0.5
  // * 10 = 105. The local point (4, 4) is (14, 14) in the holder, hence (128, 107).
  expectNear(leaf->worldPosition(), {120, 105});
  expectNear(leaf->toWorld({4, 4}), {128, 107});
  expectNear(leaf->toLocal({128, 107}), {4, 4});
  // The transform stops inside the holder's space, so the holder's own scale and position take no
  // part.
  expectNear(leaf->nodeToAncestorTransform(holder).apply({0, 0}), {10, 10});
  // bounding box is in the parent's space
  leaf->setContentSize({20, 10});
  leaf->setRotation(90);
  // Turned clockwise about (10, 10), the 20 x 10 box covers x from 10 to 20 and y from -10 to 10,
  // so width and height swap. The holder's scale does not show in it.
  Rect bb = leaf->boundingBox();
  EXPECT_NEAR(bb.minX(), 10, 1e-3);
  EXPECT_NEAR(bb.maxY(), 10, 1e-3);
  EXPECT_NEAR(bb.size.width, 10, 1e-3);
  EXPECT_NEAR(bb.size.height, 20, 1e-3);
  // A zero scale has no inverse; toLocal must then answer (0, 0) instead of infinities or NaN.
  holder->setScale(0);
  expectNear(leaf->toLocal({128, 107}), {0, 0});
}

// A plain node starts empty and is placed by its bottom-left corner. A layer starts at 1280 x 720
// with a centre pivot, yet its position still means the corner.
TEST(NodeTypes, DefaultsOfSceneLayerAndNode) {
  Harness h;
  RefPtr<Node> node(Node::create());
  RefPtr<Layer> layer(Layer::create());
  EXPECT_EQ(node->anchorPoint(), Vec2(0, 0));
  EXPECT_EQ(node->contentSize(), Size(0, 0));
  EXPECT_FALSE(node->positionIsOrigin());
  EXPECT_EQ(layer->anchorPoint(), Vec2(0.5f, 0.5f));
  EXPECT_EQ(layer->contentSize(), Size(1280, 720));
  EXPECT_TRUE(layer->positionIsOrigin());
  EXPECT_FALSE(layer->cascadeOpacity());
}

// ---- life of removed nodes (object model) ----

TEST(NodeLife, AliveAfterEachFrameEndTable) {
  enum class Op { CreateAndDrop, CreateAndAdd, RemoveThenRead, RemoveThenWeakNextFrame };
  struct Case {
    Op op;
    bool aliveAfterFirstFrame;
  } cases[] = {
      {Op::CreateAndDrop, false},
      {Op::CreateAndAdd, true},
      {Op::RemoveThenRead, false},
      {Op::RemoveThenWeakNextFrame, false},
  };
  for (auto& c : cases) {
    // Each row gets its own harness and scene, so a node left in the tree by one row cannot affect
    // the next.
    Harness h;
    Scene* scene = h.show();
    WeakPtr<Node> weak;
    {
      // A raw pointer holds no reference, so after this block only the scene or the frame's pool
      // can keep the node alive.
      Node* n = Node::create();
      n->setPosition({5, 6});
      weak = n;
      if (c.op != Op::CreateAndDrop) scene->addChild(n);
      if (c.op == Op::RemoveThenRead || c.op == Op::RemoveThenWeakNextFrame) {
        n->removeFromParent();
        // the parent's reference went to the pool: still readable in this frame
        EXPECT_EQ(n->position(), Vec2(5, 6));
        EXPECT_EQ(n->parent(), nullptr);
        EXPECT_FALSE(weak.expired());
      }
    }
    // Ends the frame and with it the pool's references. An added node survives through the scene's
    // own reference; a dropped or removed one has no owner left.
    h.step();
    EXPECT_EQ(!weak.expired(), c.aliveAfterFirstFrame) << static_cast<int>(c.op);
    EXPECT_EQ(static_cast<bool>(weak.lock()), c.aliveAfterFirstFrame);
  }
}

namespace {
// Records its own destruction and exit. The log pointer must be set before either happens, because
// both write through it without a null check.
struct Probe : Node {
  std::vector<std::string>* log = nullptr;
  ~Probe() override {
    // the derived destructor still sees its children attached
    log->push_back("~Probe children=" + std::to_string(childCount()));
  }
  void onExit() override {
    Node::onExit();
    log->push_back("exit " + name());
  }
};
}  // namespace

// The tree never joins a scene and is destroyed as p leaves the block. The outer probe logs one
// child, then its base part releases kid, which logs none; an "exit kid" line would make the log
// three entries long.
TEST(NodeLife, DestructionSeesChildrenAndRunsNoExitHooks) {
  Harness h;
  // Outlives the block below, since the probes write to it while they are being destroyed.
  std::vector<std::string> log;
  WeakPtr<Node> childWeak;
  {
    RefPtr<Probe> p(new Probe);
    p->release();  // adopt the +1 of new
    p->log = &log;
    auto* kid = new Probe;
    kid->log = &log;
    kid->setName("kid");
    childWeak = kid;
    p->addChild(kid);
    // Gives up the reference from new only after addChild has taken the parent's. The other way
    // round the count would reach zero and kid would be gone before it was added.
    kid->release();
    kid->schedule([](float) {}, "tick");
    EXPECT_TRUE(kid->isScheduled("tick"));
  }
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "~Probe children=1");
  EXPECT_EQ(log[1], "~Probe children=0");
  EXPECT_TRUE(childWeak.expired());
  // Nothing unscheduled "tick" by hand, so the destruction of kid must have dropped its timer.
  EXPECT_EQ(Director::instance().scheduler().timerCount(), 0u);
}
