/*
 * Builds small node trees and checks how pro::Util searches them, combines scales and positions
 * along the parent chain, moves nodes between parents and numbers them in drawing order. Each test
 * holds its root in a RefPtr and adds named children through add(). Most later expectations depend
 * on the transforms set earlier in the same test, so changing one setup value shifts several
 * results.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "framework/List.h"
#include "framework/Util.h"

using engine::Node;
using engine::RefPtr;
using engine::Size;
using engine::Vec2;
using pro::Util;

namespace {

// The returned raw pointer stays usable throughout the test body, because the release pool is not
// drained until TearDown.
Node* add(Node* parent, const std::string& name, int z = 0) {
  Node* n = Node::create();
  parent->addChild(n, z, name);
  return n;
}

// Node::create() autoreleases; without a frame loop the pool is drained here.
class NodeUtil : public ::testing::Test {
 protected:
  void TearDown() override { engine::ReleasePool::instance().drain(); }
};

}  // namespace

TEST_F(NodeUtil, ChildSearchPrefersDirectChildrenThenEachSubtree) {
  // root
  //  +- a
  //  |   +- a1 "btn"   (deep, in the first subtree)
  //  +- b
  //  |   +- b1
  //  |       +- "btn"
  //  +- "btn"          (direct child, found first)
  RefPtr<Node> root(Node::create());
  Node* a = add(root.get(), "a");
  Node* deepA = add(a, "btn");
  Node* b = add(root.get(), "b");
  Node* b1 = add(b, "b1");
  Node* deepB = add(b1, "btn");
  Node* direct = add(root.get(), "btn");

  // The direct child wins although deepA comes earlier in a depth-first walk.
  EXPECT_EQ(Util::getChildByName(root.get(), "btn"), direct);
  EXPECT_EQ(Util::getChildByName(b, "btn"), deepB);
  EXPECT_EQ(Util::getChildByName(root.get(), "b1"), b1);
  EXPECT_EQ(Util::getChildByName(root.get(), "none"), nullptr);
  EXPECT_EQ(Util::getChildByName(nullptr, "btn"), nullptr);

  pro::List<Node*> found;
  found.add(root.get());  // appends after what is there
  // The result counts the matches added, not the list's length: 3 here, while found.count is 4
  // with root at index 0. Matches follow the tree walk, so the direct child comes last, unlike in
  // getChildByName.
  EXPECT_EQ(Util::getAllChildrenByName(root.get(), "btn", found), 3);
  ASSERT_EQ(found.count, 4);
  EXPECT_EQ(found[1], deepA);
  EXPECT_EQ(found[2], deepB);
  EXPECT_EQ(found[3], direct);

  EXPECT_TRUE(Util::containsChild(root.get(), deepB));
  // A node counts as contained in itself.
  EXPECT_TRUE(Util::containsChild(b, b));
  EXPECT_FALSE(Util::containsChild(a, deepB));
  EXPECT_FALSE(Util::containsChild(nullptr, deepB));
}

TEST_F(NodeUtil, ScalesMultiplyUpTheTree) {
  RefPtr<Node> root(Node::create());
  root->setScale(2, 3);
  Node* mid = add(root.get(), "mid");
  mid->setScale(0.5f, 2);
  Node* leaf = add(mid, "leaf");
  leaf->setContentSize({10, 20});
  leaf->setScale(4, 1);

  // Scales multiply per axis from root to leaf: x = 2 * 0.5 * 4 = 4, y = 3 * 2 * 1 = 6.
  // getLocalScale then divides by these: {8 / 4, 12 / 6}.
  Vec2 s = Util::getWorldScale(leaf);
  EXPECT_FLOAT_EQ(s.x, 4);
  EXPECT_FLOAT_EQ(s.y, 6);
  Vec2 local = Util::getLocalScale(leaf, {8, 12});
  EXPECT_FLOAT_EQ(local.x, 2);
  EXPECT_FLOAT_EQ(local.y, 2);
  EXPECT_EQ(Util::getRealSize(leaf), Size(40, 20));
  EXPECT_EQ(Util::getRealWorldSize(leaf), Size(40, 120));

  Util::setScaleForSize(leaf, {5, 5});
  EXPECT_FLOAT_EQ(leaf->scaleX(), 0.5f);
  EXPECT_FLOAT_EQ(leaf->scaleY(), 0.25f);
  // The ancestors contribute a scale of (1, 6), so the leaf needs 30 / 10 = 3 in x and 60 / (20 *
  // 6) = 0.5 in y.
  Util::setScaleForWorldSize(leaf, {30, 60});
  EXPECT_EQ(Util::getRealWorldSize(leaf), Size(30, 60));

  // No content: the scale is left alone rather than made infinite.
  Node* empty = add(mid, "empty");
  empty->setScale(1.5f);
  Util::setScaleForSize(empty, {5, 5});
  EXPECT_FLOAT_EQ(empty->scaleX(), 1.5f);

  EXPECT_TRUE(Util::getWorldVisible(leaf));
  mid->setVisible(false);
  EXPECT_FALSE(Util::getWorldVisible(leaf));
}

TEST_F(NodeUtil, PositionsConvertBetweenSpaces) {
  RefPtr<Node> root(Node::create());
  Node* panel = add(root.get(), "panel");
  panel->setPosition(100, 50);
  panel->setScale(2);
  Node* icon = add(panel, "icon");
  icon->setPosition(10, 5);
  // With a centred anchor the icon's own origin lies at (8, 3) in the panel. Converting that
  // instead of the anchor point would give (116, 56) in the root, not (120, 60).
  icon->setContentSize({4, 4});
  icon->setAnchorPoint({0.5f, 0.5f});

  EXPECT_EQ(Util::getWorldPosition(icon), Vec2(120, 60));
  EXPECT_EQ(Util::getWorldPosition(root.get()), Vec2(0, 0));
  EXPECT_EQ(Util::getLocalPosition(panel, {120, 60}), Vec2(10, 5));
  EXPECT_EQ(Util::getWorldPosition(panel, {1, 1}), Vec2(102, 52));
  // The anchor point in points is the node's position seen from the ancestor.
  EXPECT_EQ(Util::convertToParentSpace(icon, root.get()), Vec2(120, 60));
  EXPECT_EQ(Util::convertToParentSpace(icon, panel), Vec2(10, 5));

  Node* other = add(root.get(), "other");
  other->setPosition(7, 8);
  Util::swapPosition(panel, other);
  EXPECT_EQ(panel->position(), Vec2(7, 8));
  EXPECT_EQ(other->position(), Vec2(100, 50));
  Util::movePosition(other, {-100, 1});
  EXPECT_EQ(other->position(), Vec2(0, 51));
}

TEST_F(NodeUtil, ChangeParentKeepsWorldPlaceAndScaleWhenAsked) {
  RefPtr<Node> root(Node::create());
  Node* from = add(root.get(), "from");
  from->setPosition(100, 100);
  from->setScale(2);
  Node* to = add(root.get(), "to");
  to->setPosition(-50, 20);
  to->setScale(0.5f);
  Node* item = add(from, "item", 3);
  item->setPosition(10, 10);

  Vec2 world = Util::getWorldPosition(item);
  // The item sits at world (120, 120) with scale 2. Under to, that takes a local position of (340,
  // 200) and a local scale of 2 / 0.5 = 4, which the next move carries over.
  ASSERT_TRUE(Util::changeParent(item, to, true, true));
  EXPECT_EQ(item->parent(), to);
  EXPECT_EQ(item->localZOrder(), 3);
  EXPECT_NEAR(Util::getWorldPosition(item).x, world.x, 1e-3);
  EXPECT_NEAR(Util::getWorldPosition(item).y, world.y, 1e-3);
  EXPECT_FLOAT_EQ(Util::getWorldScale(item).x, 2);

  ASSERT_TRUE(Util::changeParent(item, from, false, false));
  EXPECT_EQ(item->parent(), from);
  EXPECT_FLOAT_EQ(item->scaleX(), 4);  // local scale carried over unchanged

  // A node cannot move under its own subtree.
  EXPECT_FALSE(Util::changeParent(from, item, false, false));
  EXPECT_EQ(from->parent(), root.get());
}

TEST_F(NodeUtil, ReorderNumbersInDrawingOrder) {
  RefPtr<Node> root(Node::create());
  Node* back = add(root.get(), "back", -1);
  Node* front = add(root.get(), "front", 1);
  Node* frontBack = add(front, "frontBack", -5);
  Node* frontFront = add(front, "frontFront", 0);
  // Children with negative z are numbered before their parent and the others after it, at every
  // level. The result is the next free number, 15.
  EXPECT_EQ(Util::reorderAllChildren(root.get(), 10), 15);
  EXPECT_EQ(back->tag(), 10);
  EXPECT_EQ(root->tag(), 11);
  EXPECT_EQ(frontBack->tag(), 12);
  EXPECT_EQ(front->tag(), 13);
  EXPECT_EQ(frontFront->tag(), 14);
  // A start of -1 resumes from the count the previous call left: frontFront takes 15 and 16 is
  // returned, so this check depends on the call above.
  EXPECT_EQ(Util::reorderAllChildren(frontFront, -1), 16);  // continues the running count
}
