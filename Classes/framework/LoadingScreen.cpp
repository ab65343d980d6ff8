#include "framework/LoadingScreen.h"

#include "Static/Spine.h"
#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Director.h"
#include "framework/ScaledLayer.h"

using engine::WeakPtr;
using skel::Spine;

bool LoadingScreen::init(engine::Node* layer, int z) {
  if (!layer) {
    engine::log::error("LoadingScreen: no layer");
    return false;
  }
  Spine* curtain = Spine::create("loading");
  if (!curtain) {
    engine::log::error("LoadingScreen: no curtain skeleton");
    return false;
  }
  curtain->setPosition(640, 360);
  curtain->setOpacity(0);
  layer->addChild(curtain, z);
  pro::ScaledLayer::adjustNodeScale(curtain, pro::ScaleMode::Fill);

  // Drawn above everything else, so its listener sees every touch first; it claims and
  // swallows them whenever the curtain is not fully transparent.
  auto* guard = engine::TouchListener::createOneByOne();
  guard->setSwallow(true);
  guard->onBegan = [curtain](engine::Touch*, engine::Event*) { return curtain->opacity() > 0; };
  engine::Director::instance().events().addListener(guard, curtain);
  curtain_ = curtain;
  return true;
}

void LoadingScreen::reset(bool, int, bool) {
  if (Spine* c = curtain_.get()) c->setOpacity(255);
}

void LoadingScreen::setState(bool) { reset(); }

void LoadingScreen::open(std::function<void()> callback) { play("show_2", true, std::move(callback)); }

void LoadingScreen::close(std::function<void()> callback) { play("show_1", false, std::move(callback)); }

void LoadingScreen::play(const char* animation, bool hideAfter, std::function<void()> callback) {
  Spine* c = curtain_.get();
  if (!c) {
    // Without a curtain the change goes on uncovered rather than waiting forever.
    if (callback) engine::Director::instance().mainQueue().post(std::move(callback));
    return;
  }
  c->setOpacity(255);
  // The listener goes in before the animation starts: a curtain animation of no length
  // completes inside setAnimation's first pose, and the scene change would wait for ever.
  WeakPtr<Spine> weak(c);
  c->setCompleteListener([weak, hideAfter, callback](engine::TrackEntry* done) {
    // A completion that was already queued when the curtain was played again belongs to
    // the old run: it must not hide the curtain or drop the new run's listener.
    engine::RefPtr<Spine> curtain = weak.lock();
    if (curtain && done && done->isCurrent()) {
      if (hideAfter) curtain->setOpacity(0);
      curtain->setCompleteListener(nullptr);
    }
    if (callback) callback();
  });
  engine::RefPtr<engine::TrackEntry> entry = c->setAnimation(0, animation, false);
  if (!entry) {
    engine::log::error("LoadingScreen: the curtain has no animation '%s'", animation);
    c->setCompleteListener(nullptr);
    if (hideAfter) c->setOpacity(0);
    if (callback) engine::Director::instance().mainQueue().post(std::move(callback));
  }
}
