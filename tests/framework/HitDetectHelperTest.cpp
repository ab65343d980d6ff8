/*
 * Checks touch hit testing on nodes of a scene shown by the test harness: first bounds and pixels
 * of one transformed sprite, then margins, then searches over direct children and over a whole
 * subtree. The helper functions build sprites whose opaque and transparent areas are known, so the
 * expected result for a point can be worked out by hand. Most points are written in a node's local
 * space and go through toWorld before they become touches. The search tests name their sprites and
 * compare those names, which checks the order as well as the hit.
 */
#include "framework/HitDetectHelper.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/testing/Harness.h"
#include "framework/List.h"

using engine::Node;
using engine::Rgba;
using engine::Sprite;
using engine::Touch;
using engine::Vec2;
using pro::HitDetectHelper;

namespace {

// 20 x 20 opaque, with a transparent 6 x 6 top-left corner (local (0..6, 14..20)).
engine::Texture* cornerTexture() {
  // Image rows count from the top while local y grows upwards, so clearing rows 0 to 5 empties
  // local y 14 to 20.
  engine::Image img = engine::Image::filled(20, 20, Rgba(200, 30, 30, 255));
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) img.setPixel(x, y, Rgba(0, 0, 0, 0));
  return engine::Texture::create(std::move(img), "corner");
}

// Placed away from the origin, scaled, turned and anchored off-centre: a touch must still
// land on the picture's own pixels.
Sprite* item(Vec2 position) {
  // The anchor falls on local (10, 5), and the picture measures 40 x 30 in its parent before the
  // turn. A test that ignored any one of these settings would look at the wrong pixel.
  Sprite* s = Sprite::createWithTexture(cornerTexture());
  s->setPosition(position);
  s->setAnchorPoint(Vec2(0.5f, 0.25f));
  s->setScale(2, 1.5f);
  s->setRotation(30);
  return s;
}

// Holds the transform and visibility of a node at one moment. The floats are compared exactly, so
// a hit test that changes the node for its own work has to put back the very same values.
struct Snapshot {
  Vec2 position, anchor;
  float sx, sy, rotation;
  bool visible;
  explicit Snapshot(const Node* n)
      : position(n->position()),
        anchor(n->anchorPoint()),
        sx(n->scaleX()),
        sy(n->scaleY()),
        rotation(n->rotation()),
        visible(n->isVisible()) {}
  bool operator==(const Snapshot& o) const {
    return position == o.position && anchor == o.anchor && sx == o.sx && sy == o.sy &&
           rotation == o.rotation && visible == o.visible;
  }
};

// A plain opaque square child at a local offset.
Sprite* square(Vec2 position, const std::string& name) {
  // With the anchor at (0, 0) the position is the lower left corner: a square at (5, 5) covers 5
  // to 15 on both axes of its parent.
  Sprite* s = Sprite::createWithTexture(engine::Texture::create(engine::Image::filled(10, 10, Rgba(0, 0, 255, 255))));
  s->setAnchorPoint(Vec2(0, 0));
  s->setPosition(position);
  s->setName(name);
  return s;
}

}  // namespace

TEST(HitDetectHelper, PixelTestFollowsThePictureAndLeavesTheNodeAlone) {
  engine::Harness h;
  engine::RefPtr<Node> root(Node::create());
  // The root's own offset and scale add a second transform, so the result is right only if the
  // whole parent chain is taken into account.
  root->setPosition(Vec2(100, 50));
  root->setScale(1.25f);
  Sprite* s = item(Vec2(300, 200));
  root->addChild(s);
  h.show(root.get());

  struct Case {
    const char* name;
    Vec2 local;  // in the sprite's own space
    bool bounds, hit;
  };
  // The points sit around the hole's edges at x = 6 and y = 14. (2, 18) is inside it, (2, 12) is
  // under its lower edge and (8, 18) is past its right edge, so a flipped or shifted picture fails
  // at least one of them.
  const Case cases[] = {
      {"opaque centre", {10, 10}, true, true},
      {"transparent corner", {2, 18}, true, false},
      {"just below the corner", {2, 12}, true, true},
      {"just right of the corner", {8, 18}, true, true},
      {"outside", {25, 10}, false, false},
      {"left of the content", {-3, 10}, false, false},
  };
  // Taken before the first hit test, so each round compares with the untouched state and a change
  // left by an earlier round also shows.
  const Snapshot before(s);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Vec2 world = s->toWorld(c.local);
    Touch* touch = Touch::at(world);
    EXPECT_EQ(HitDetectHelper::hitObjectJustBounds(s, touch), c.bounds);
    EXPECT_EQ(HitDetectHelper::hitObject(s, touch), c.hit);
    // The overload for a world point has to agree with the one for a touch at that point.
    EXPECT_EQ(HitDetectHelper::hitObject(s, world), c.hit);
    // The pixel test alone is asked only for points within the bounds; nothing is expected of it
    // elsewhere.
    if (c.bounds) {
      EXPECT_EQ(HitDetectHelper::hitObjectJustPixels(s, touch), c.hit);
    }
    EXPECT_TRUE(Snapshot(s) == before);
  }
  ASSERT_NE(HitDetectHelper::_helperNode, nullptr);
  // The last case of the table lies outside the sprite, so an opaque pixel is tested again before
  // the helper node's values are looked at.
  HitDetectHelper::hitObjectJustPixels(s, s->toWorld(Vec2(10, 10)));
  EXPECT_TRUE(HitDetectHelper::_helperNode->isRead());
  // Values 0 and 3 are the red and alpha of the fill colour (200, 30, 30, 255). Index 4 is past
  // the four channels of a single pixel and reads as 0.
  EXPECT_EQ(HitDetectHelper::_helperNode->getPixelValue(0), 200);
  EXPECT_EQ(HitDetectHelper::_helperNode->getPixelValue(3), 255);
  EXPECT_EQ(HitDetectHelper::_helperNode->getPixelValue(4), 0);
  EXPECT_EQ(HitDetectHelper::hitObject(nullptr, Vec2()), false);
  // The cast selects the touch overload. A null touch is a miss, just like a null node above.
  EXPECT_EQ(HitDetectHelper::hitObject(s, static_cast<const Touch*>(nullptr)), false);
}

TEST(HitDetectHelper, MarginsWidenTheRectangleRightAndUpWithoutThePixelTest) {
  engine::Harness h;
  engine::RefPtr<Node> root(Node::create());
  Sprite* s = item(Vec2(300, 200));
  root->addChild(s);
  h.show(root.get());
  struct Case {
    Vec2 local;
    float px, py;
    bool hit;
  };
  // With px = 10 the rectangle spans x 0 to 30, so 29.5 hits and 31 misses; with py = 8 it spans y
  // 0 to 28, so 25 hits. The margins count in local units, unaffected by the sprite's scale. With
  // both at 0 the pixels decide again, hence the miss in the corner.
  const Case cases[] = {
      {{25, 10}, 10, 0, true},    // 5 right of the content
      {{29.5f, 10}, 10, 0, true},
      {{31, 10}, 10, 0, false},   // beyond the margin
      {{-1, 10}, 10, 0, false},   // never left of x = 0
      {{10, 25}, 10, 0, false},   // no margin upwards
      {{10, 25}, 0, 8, true},
      {{10, -1}, 0, 8, false},    // never below y = 0
      {{2, 18}, 10, 0, true},     // the rectangle decides: the transparent corner counts
      {{2, 18}, 0, 0, false},
  };
  for (const Case& c : cases) {
    const Vec2 world = s->toWorld(c.local);
    EXPECT_EQ(HitDetectHelper::hitObject(s, Touch::at(world), c.px, c.py), c.hit)
        << "(" << c.local.x << ", " << c.local.y << ") margins " << c.px << ", " << c.py;
  }
}

TEST(HitDetectHelper, ChildrenAreSearchedTopmostFirst) {
  engine::Harness h;
  engine::RefPtr<Node> root(Node::create());
  root->setPosition(Vec2(40, 40));
  Node* parent = Node::create();
  parent->setPosition(Vec2(100, 100));
  root->addChild(parent);
  // Three overlapping squares; "c" is drawn last, "under" has z -1 and is drawn first.
  parent->addChild(square({0, 0}, "a"));
  parent->addChild(square({5, 0}, "b"));
  parent->addChild(square({5, 5}, "c"));
  Sprite* under = square({5, 5}, "under");
  // This square covers the same area as "c", so only its z value puts it last in the results
  // although it is added later.
  parent->addChild(under, -1);
  // A picture whose transparent corner covers the overlap: passed over for the ones below.
  Sprite* holed = Sprite::createWithTexture(cornerTexture());
  holed->setAnchorPoint(Vec2(0, 0));
  holed->setPosition(Vec2(5, -6));
  holed->setName("holed");
  parent->addChild(holed, 5);
  h.show(root.get());

  // Joins the names in the order of the list, so one string checks both which children were hit
  // and which came first. The returned number must match the size of the list.
  auto names = [&](Vec2 local) {
    pro::List<Node*> hits;
    int n = HitDetectHelper::hitChildren(parent, Touch::at(parent->toWorld(local)), hits);
    std::string s;
    for (Node* c : hits) s += c->name() + " ";
    EXPECT_EQ(n, hits.size());
    return s;
  };
  // "holed" covers (5, -6) to (25, 14), and its hole covers (5, 8) to (11, 14). The point (7, 9)
  // is in the hole and in all four squares.
  EXPECT_EQ(names({7, 9}), "c b a under ");  // under holed's transparent corner
  // Here "holed" is opaque, while "c" and "under" start at y = 5 and are missed.
  EXPECT_EQ(names({7, 2}), "holed b a ");
  EXPECT_EQ(names({2, 7}), "a ");
  EXPECT_EQ(names({30, 30}), "");
  // Without a list the search gives just the topmost hit, the first name of the list above.
  Node* top = HitDetectHelper::hitChildren(parent, Touch::at(parent->toWorld(Vec2(7, 9))));
  ASSERT_NE(top, nullptr);
  EXPECT_EQ(top->name(), "c");

  parent->child("c")->setVisible(false);
  EXPECT_EQ(names({7, 9}), "b a under ");
  // The children keep their own visible flags, yet a hidden parent yields no hits.
  parent->setVisible(false);
  EXPECT_EQ(names({7, 9}), "");
  EXPECT_EQ(HitDetectHelper::hitChildren(parent, Touch::at(parent->toWorld(Vec2(7, 9)))), nullptr);
}

TEST(HitDetectHelper, AllChildrenGoesDepthFirstAndSkipsHiddenSubtrees) {
  engine::Harness h;
  engine::RefPtr<Node> root(Node::create());
  // item: an empty group node at (100, 100) holding two parts; the upper part is a group
  // whose own picture is a child.
  Node* itemNode = Node::create();
  itemNode->setPosition(Vec2(100, 100));
  root->addChild(itemNode);
  Sprite* base = square({0, 0}, "base");
  base->setScale(3);  // 30 x 30 on screen
  itemNode->addChild(base);
  Node* roof = Node::create();
  roof->setName("roof-group");
  roof->setPosition(Vec2(10, 10));
  itemNode->addChild(roof);
  Sprite* tile = square({0, 0}, "tile");
  roof->addChild(tile);
  Node* hidden = Node::create();
  hidden->setVisible(false);
  itemNode->addChild(hidden);
  hidden->addChild(square({0, 0}, "ghost"));  // over the tile, but hidden with its group
  h.show(root.get());

  // The root has no offset here, so touches are given directly in world coordinates. A null result
  // becomes "none" to be compared like a name.
  auto hitAt = [&](Vec2 world) -> std::string {
    Node* n = HitDetectHelper::hitAllChildren(root.get(), Touch::at(world));
    return n ? n->name() : "none";
  };
  // The base covers 100 to 130 and the tile 110 to 120 on both axes, so 115 is in both, 105 and
  // 125 only in the base, and 135 in neither.
  EXPECT_EQ(hitAt({115, 115}), "tile");  // inside the later group's child, over the base
  EXPECT_EQ(hitAt({105, 105}), "base");
  EXPECT_EQ(hitAt({125, 125}), "base");
  EXPECT_EQ(hitAt({135, 135}), "none");
  tile->setVisible(false);
  // The roof group is still visible but has no picture of its own, so the search goes on to the
  // base.
  EXPECT_EQ(hitAt({115, 115}), "base");
  hidden->setVisible(true);
  // The ghost covers 100 to 110 and its group was added last, so once shown it wins over the base.
  EXPECT_EQ(hitAt({101, 101}), "ghost");
  root->setVisible(false);
  EXPECT_EQ(hitAt({101, 101}), "none");
}
