/*
 * Sets up the full-screen nodes. Scenes, layers and colour layers take their defaults from one
 * helper, using the director's visible size as it is at the moment of init. A colour layer splits
 * its RGBA value into the node's colour and opacity, and joins the two again on reading.
 */
#include "engine/scene/Scene.h"

#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"

namespace engine {
namespace {
// Scenes and layers share their defaults: centre anchor, visible size, placed by the bottom-left.
void fullScreenDefaults(Node* n, Size size) {
  n->setAnchorPoint({0.5f, 0.5f});
  n->setContentSize(size);
  n->setPositionIsOrigin(true);
}
}  // namespace

Scene* Scene::create() { return engine::create<Scene>(); }

bool Scene::init() {
  fullScreenDefaults(this, Director::instance().visibleSize());
  return true;
}

Layer* Layer::create() { return engine::create<Layer>(); }

bool Layer::init() {
  fullScreenDefaults(this, Director::instance().visibleSize());
  return true;
}

ColorLayer* ColorLayer::create(Rgba color, float width, float height) {
  return engine::create<ColorLayer>(color, width, height);
}

bool ColorLayer::init() { return init(Rgba(0, 0, 0, 0), 0, 0); }

bool ColorLayer::init(Rgba color, float width, float height) {
  Size visible = Director::instance().visibleSize();
  // Width and height fall back separately: (0, 50) gives a strip of visible width, 50 high.
  // Negative values count as not given.
  fullScreenDefaults(this, Size(width > 0 ? width : visible.width, height > 0 ? height : visible.height));
  setColorRgba(color);
  return true;
}

void ColorLayer::setColorRgba(Rgba color) {
  setColor(Rgb(color.r, color.g, color.b));
  setOpacity(color.a);
}

Rgba ColorLayer::colorRgba() const {
  Rgb c = color();
  return Rgba(c.r, c.g, c.b, opacity());
}

}  // namespace engine
