// The game's pixel-exact hit test gives the same answers headless (CPU probe) as with the
// offscreen GL renderer (a 1 x 1 target read back).
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/gl/GlTestKit.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "framework/HitDetectHelper.h"

using namespace engine;
using pro::HitDetectHelper;

namespace {

// 16 x 16 opaque with a transparent 5 x 5 top-left corner (local x 0..5, y 11..16).
Texture* holedTexture() {
  Image img = Image::filled(16, 16, Rgba(40, 180, 60, 255));
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) img.setPixel(x, y, Rgba(0, 0, 0, 0));
  return Texture::create(std::move(img), "holed");
}

struct Scene {
  RefPtr<Node> root;
  Sprite* item = nullptr;   // turned, scaled and anchored off-centre
  Node* group = nullptr;    // a square under a holed picture, for hitAllChildren
};

Scene build() {
  Scene s;
  s.root = Node::create();
  s.item = Sprite::createWithTexture(holedTexture());
  s.item->setPosition(Vec2(20, 24));
  s.item->setAnchorPoint(Vec2(0.5f, 0.25f));
  s.item->setScale(1.5f, 1.2f);
  s.item->setRotation(25);
  s.root->addChild(s.item);
  s.group = Node::create();
  s.group->setPosition(Vec2(36, 30));
  Sprite* square = Sprite::createWithTexture(Texture::create(Image::filled(8, 8, Rgba(0, 0, 255, 255))));
  square->setAnchorPoint(Vec2(0, 0));
  square->setName("square");
  s.group->addChild(square);
  Sprite* holed = Sprite::createWithTexture(holedTexture());
  holed->setAnchorPoint(Vec2(0, 0));
  holed->setPosition(Vec2(0, -10));
  holed->setName("holed");
  s.group->addChild(holed);
  s.root->addChild(s.group);
  return s;
}

struct Answers {
  std::vector<bool> item;
  std::vector<std::string> group;
  bool untouched = true;
};

const std::vector<Vec2> kItemPoints = {{8, 8}, {2, 14}, {4.5f, 11.5f}, {6, 14}, {2, 10}, {15.5f, 0.5f}, {17, 8}};
const std::vector<bool> kItemExpected = {true, false, false, true, true, true, false};
// In the group's space: over the corner hole, on the holed picture, on neither.
const std::vector<Vec2> kGroupPoints = {{2, 3}, {6, 2}, {10, 1}, {20, 20}};
const std::vector<std::string> kGroupExpected = {"square", "holed", "holed", "none"};

Answers run(Backend backend) {
  auto h = gltest::harness({64, 64}, backend);
  Scene s = build();
  h->show(s.root.get());
  Answers a;
  const Vec2 pos = s.item->position(), anchor = s.item->anchorPoint();
  const float sx = s.item->scaleX(), sy = s.item->scaleY(), rot = s.item->rotation();
  for (Vec2 p : kItemPoints) a.item.push_back(HitDetectHelper::hitObject(s.item, Touch::at(s.item->toWorld(p))));
  a.untouched = s.item->position() == pos && s.item->anchorPoint() == anchor && s.item->scaleX() == sx &&
                s.item->scaleY() == sy && s.item->rotation() == rot;
  for (Vec2 p : kGroupPoints) {
    Node* n = HitDetectHelper::hitAllChildren(s.group, Touch::at(s.group->toWorld(p)));
    a.group.push_back(n ? n->name() : "none");
  }
  h->step();  // a frame after the probes still draws
  return a;
}

}  // namespace

TEST(HitDetectAgreement, NullAndOffscreenGiveTheSameHits) {
  REQUIRE_GL();
  const Answers cpu = run(Backend::Null);
  const Answers gl = run(Backend::Offscreen);
  for (size_t i = 0; i < kItemPoints.size(); ++i) {
    SCOPED_TRACE("item point (" + std::to_string(kItemPoints[i].x) + ", " + std::to_string(kItemPoints[i].y) + ")");
    EXPECT_EQ(cpu.item[i], kItemExpected[i]);
    EXPECT_EQ(gl.item[i], kItemExpected[i]);
  }
  EXPECT_EQ(cpu.group, kGroupExpected);
  EXPECT_EQ(gl.group, kGroupExpected);
  EXPECT_TRUE(cpu.untouched);
  EXPECT_TRUE(gl.untouched);
}
