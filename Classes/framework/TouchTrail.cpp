/*
 * Leaves fading pictures behind a touch by way of a listener on a named child layer. The start of
 * a touch adds a picture and starts a timer on the layer; moves add more once enough time has
 * built up, and the end or cancelling of the touch stops the timer.
 */
#include "framework/TouchTrail.h"

#include "engine/actions/Actions.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"

using engine::Node;

namespace {

constexpr float kPictureInterval = 0.1f;
constexpr float kFadeSeconds = 0.5f;
const char* const kPicture = "images/touch.png";
const char* const kLayerName = "touchscreen";
const char* const kTimerKey = "timer";

// Seconds since the last trail picture, shared by every trail.
float s_accumulator = 0;

void addPicture(Node* layer, engine::Touch* touch) {
  engine::Sprite* picture = engine::Sprite::create(kPicture);
  if (!picture) return;
  picture->setPosition(layer->touchToLocal(touch));
  layer->addChild(picture);
  // The picture removes itself after fading, so the layer doesn't fill up with invisible children.
  picture->runAction(engine::Sequence::create(engine::FadeOut::create(kFadeSeconds), engine::RemoveSelf::create()));
}

}  // namespace

void processTouchScreen(Node* node, int z) {
  if (!node) return;
  Node* layer = node->child(kLayerName);
  if (!layer) {
    layer = engine::Layer::create();
    layer->setContentSize(engine::Size(1280, 720));
    // Puts the layer's origin at the world origin even when node itself is offset.
    layer->setPosition(node->toLocal(engine::Vec2(0, 0)));
    node->addChild(layer, z, kLayerName);
  }
  auto* listener = engine::TouchListener::createOneByOne();
  listener->setSwallow(false);
  listener->onBegan = [layer](engine::Touch* touch, engine::Event*) {
    addPicture(layer, touch);
    s_accumulator = 0;
    layer->schedule([](float dt) { s_accumulator += dt; }, kTimerKey);
    return true;
  };
  listener->onMoved = [layer](engine::Touch* touch, engine::Event*) {
    if (s_accumulator < kPictureInterval) return;
    // Subtracting keeps the surplus: a move after 0.25 s adds a picture and leaves 0.15, so the
    // next move adds another at once and leaves 0.05.
    s_accumulator -= kPictureInterval;
    addPicture(layer, touch);
  };
  auto stop = [layer](engine::Touch*, engine::Event*) { layer->unschedule(kTimerKey); };
  listener->onEnded = stop;
  listener->onCancelled = stop;
  engine::Director::instance().events().addListener(listener, layer);
}
