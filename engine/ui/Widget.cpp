/*
 * Draws named pictures stretched into a box and turns one-by-one touches into highlight, phase and
 * click callbacks. A touch must pass canClaim before touchBegan records its id, and events
 * carrying another id are then ignored. The base handlers offer each event to the enclosing scroll
 * view first, which may take the gesture over through loseTouch, so the click test comes after
 * that call. The id, the taken flag and the highlight describe the one current touch and are reset
 * together by releaseTouch.
 */
#include "engine/ui/Widget.h"

#include "engine/base/Log.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/FrameCache.h"
#include "engine/ui/ScrollView.h"

namespace engine {
namespace ui {

// ---- PictureSlot ----

void PictureSlot::load(const std::string& name, ImageSource source) {
  if (name.empty()) {
    clear();
    return;
  }
  FrameCache& frames = FrameCache::instance();
  // File skips the cache. Auto and Frame both look the name up, and only Frame logs when it is
  // absent.
  SpriteFrame* frame = source == ImageSource::File ? nullptr : frames.frame(name);
  if (source == ImageSource::Frame && !frame)
    log::once("ui.frame:" + name, "ui: no sprite frame '%s'; using the file of that name", name.c_str());
  // The file path gives the placeholder when the file is missing too.
  Sprite* s = frame ? Sprite::createWithFrame(frame) : Sprite::create(name);
  if (!s) {
    log::error("ui: could not make a picture of '%s'", name.c_str());
    clear();
    return;
  }
  sprite_ = s;
  // The bar was built from the previous sprite, so the next drawBar has to make a new one.
  bar_.reset();
  name_ = name;
  source_ = source;
  // With the anchor at the origin corner, draw can place the sprite at box.origin and scale it
  // outward from there.
  s->setAnchorPoint(Vec2(0, 0));
  s->setFlippedX(flipX_);
  s->setFlippedY(flipY_);
  s->setBlendFunc(blend_);
}

void PictureSlot::clear() {
  sprite_.reset();
  bar_.reset();
  name_.clear();
  source_ = ImageSource::Auto;
}

Size PictureSlot::size() const { return sprite_ ? sprite_->contentSize() : Size(); }

void PictureSlot::setFlipped(bool x, bool y) {
  flipX_ = x;
  flipY_ = y;
  if (sprite_) {
    sprite_->setFlippedX(x);
    sprite_->setFlippedY(y);
  }
  bar_.reset();  // it copied the old flips
}

void PictureSlot::setBlendFunc(BlendFunc blend) {
  blend_ = blend;
  if (sprite_) sprite_->setBlendFunc(blend);
  // A blend change reaches an existing bar directly, so unlike a flip it needs no rebuild.
  if (bar_) bar_->setBlendFunc(blend);
}

void PictureSlot::draw(const Widget& owner, Renderer& renderer, const Affine& transform, uint32_t flags,
                       const Rect& box) const {
  if (!sprite_) return;
  Size natural = sprite_->contentSize();
  // Both sizes are divisors below, so a picture without area must stop here.
  if (natural.width <= 0 || natural.height <= 0 || box.isEmpty()) return;
  sprite_->setPosition(box.origin);
  // A 100 by 50 picture in a 200 by 25 box gets scales 2 and 0.5; proportions are not kept.
  sprite_->setScale(box.size.width / natural.width, box.size.height / natural.height);
  owner.drawOwned(sprite_.get(), renderer, transform, flags);
}

void PictureSlot::drawBar(const Widget& owner, Renderer& renderer, const Affine& transform, uint32_t flags,
                          const Rect& box, float percent, bool fromRight) const {
  if (!sprite_) return;
  Size natural = sprite_->contentSize();
  if (natural.width <= 0 || natural.height <= 0 || box.isEmpty()) return;
  if (!bar_) {
    bar_ = ProgressTimer::create(sprite_.get());
    if (!bar_) return;
    bar_->setAnchorPoint(Vec2(0, 0));
    bar_->setFillRate(Vec2(1, 0));
  }
  // Set on each draw, so the fill direction can change between calls without rebuilding the bar.
  bar_->setMidpoint(Vec2(fromRight ? 1.f : 0.f, 0));
  bar_->setPercentage(percent);
  bar_->setPosition(box.origin);
  bar_->setScale(box.size.width / natural.width, box.size.height / natural.height);
  owner.drawOwned(bar_.get(), renderer, transform, flags);
}

// ---- Widget ----

Widget* Widget::create() { return engine::create<Widget>(); }

Widget::Widget() {
  setAnchorPoint(Vec2(0.5f, 0.5f));
  setCascadeOpacity(true);
  setCascadeColor(true);
}

Widget::~Widget() {
  if (listener_) Director::instance().events().removeListener(listener_.get());
}

bool Widget::init() { return true; }

void Widget::setTouchEnabled(bool on) {
  // Also prevents a second listener from being registered over the first.
  if (on == isTouchEnabled()) return;
  EventDispatcher& events = Director::instance().events();
  if (!on) {
    events.removeListener(listener_.get());
    listener_.reset();
    if (trackingTouch()) {
      // The touch will not come back to us: end it now so press looks can reset.
      if (ScrollView* sv = interceptor()) sv->interceptTouch(TouchPhase::Canceled, nullptr, this);
      // Released before the callback, so a handler that looks at the widget finds no touch held.
      releaseTouch();
      RefPtr<Widget> hold(this);
      sendPhase(TouchPhase::Canceled);
    }
    return;
  }
  TouchListener* l = TouchListener::createOneByOne();
  l->setSwallow(swallow_);
  // The listener lives no longer than the node (removed in ~Widget and ~Node).
  l->onBegan = [this](Touch* t, Event*) {
    // A second finger is declined while one is tracked, since there is room for a single id.
    if (trackingTouch() || !canClaim(t->location())) return false;
    // A callback may drop the last other reference to the widget; this one keeps it alive until
    // the handler returns.
    RefPtr<Widget> hold(this);
    return touchBegan(t);
  };
  l->onMoved = [this](Touch* t, Event*) {
    // After releaseTouch the id is -1, so late events of a touch that was given up also stop here.
    if (t->id() != touchId_) return;
    RefPtr<Widget> hold(this);
    touchMoved(t);
  };
  l->onEnded = [this](Touch* t, Event*) {
    if (t->id() != touchId_) return;
    RefPtr<Widget> hold(this);
    touchEnded(t);
  };
  l->onCancelled = [this](Touch* t, Event*) {
    if (t->id() != touchId_) return;
    RefPtr<Widget> hold(this);
    touchCancelled(t);
  };
  listener_ = l;
  events.addListener(l, this);
}

void Widget::setEnabled(bool on) {
  enabled_ = on;
  // A held touch stays tracked. With the highlight gone, its release sends Canceled instead of a
  // click.
  if (!on) highlighted_ = false;
}

void Widget::setSwallow(bool on) {
  swallow_ = on;
  if (listener_) listener_->setSwallow(on);
}

void Widget::setHighlighted(bool on) { highlighted_ = on; }

bool Widget::hitTest(Vec2 worldPoint) const {
  Affine t = nodeToWorldTransform();
  // A widget scaled to zero has no inverse transform and cannot be hit.
  if (!t.invertible()) return false;
  Size s = contentSize();
  return Rect(0, 0, s.width, s.height).containsPoint(t.inverted().apply(worldPoint));
}

bool Widget::canClaim(Vec2 worldPoint) const {
  if (!enabled_) return false;
  for (const Node* n = this; n; n = n->parent())
    if (!n->isVisible()) return false;
  if (!hitTest(worldPoint)) return false;
  // Content scrolled out of view still has a rectangle, so the point must also lie inside each
  // scroll view around it.
  for (ScrollView* sv = enclosingScrollView(); sv; sv = sv->enclosingScrollView())
    if (!sv->hitTest(worldPoint)) return false;
  return true;
}

void Widget::setKeepCustomSize(bool on) {
  keepCustomSize_ = on;
  refreshSize();
}

void Widget::refreshSize() {
  if (keepCustomSize_) return;
  if (std::optional<Size> s = naturalSize()) setContentSize(*s);
}

ScrollView* Widget::enclosingScrollView() const {
  for (Node* n = parent(); n; n = n->parent())
    if (auto* sv = dynamic_cast<ScrollView*>(n)) return sv;
  return nullptr;
}

// Considers the nearest scroll view only: if that one is disabled, the result is null even when an
// outer one is active.
ScrollView* Widget::interceptor() const {
  ScrollView* sv = enclosingScrollView();
  return sv && sv->isTouchEnabled() && sv->isEnabled() ? sv : nullptr;
}

// Tells the scroll view and resets the touch state, but sends no Canceled phase to the widget's
// own handler.
void Widget::onExit() {
  // The dispatcher drops the claims of a node leaving the tree without telling it.
  if (trackingTouch()) {
    if (ScrollView* sv = interceptor()) sv->interceptTouch(TouchPhase::Canceled, nullptr, this);
    releaseTouch();
  }
  Node::onExit();
}

bool Widget::touchBegan(Touch* touch) {
  // Must be set before the scroll view is called, because loseTouch does nothing while no touch is
  // tracked.
  touchId_ = touch->id();
  taken_ = false;
  if (ScrollView* sv = interceptor()) sv->interceptTouch(TouchPhase::Began, touch, this);
  highlighted_ = true;
  sendPhase(TouchPhase::Began);
  return true;
}

void Widget::touchMoved(Touch* touch) {
  if (ScrollView* sv = interceptor()) sv->interceptTouch(TouchPhase::Moved, touch, this);
  // Checked after the scroll view call, which may have taken or ended this touch.
  if (taken_ || !trackingTouch()) return;
  // Sliding off the widget removes the highlight and sliding back restores it, so a click depends
  // on where the finger last was.
  highlighted_ = enabled_ && hitTest(touch->location());
  sendPhase(TouchPhase::Moved);
}

void Widget::touchEnded(Touch* touch) {
  if (ScrollView* sv = interceptor()) sv->interceptTouch(TouchPhase::Ended, touch, this);
  // Read before releaseTouch, which clears the highlight and the taken flag.
  bool click = highlighted_ && enabled_ && !taken_;
  releaseTouch();
  if (click) {
    clicked();
    sendPhase(TouchPhase::Ended);
  } else {
    sendPhase(TouchPhase::Canceled);
  }
}

void Widget::touchCancelled(Touch* touch) {
  if (ScrollView* sv = interceptor()) sv->interceptTouch(TouchPhase::Canceled, touch, this);
  releaseTouch();
  sendPhase(TouchPhase::Canceled);
}

void Widget::clicked() { sendClick(); }

void Widget::sendPhase(TouchPhase phase) {
  if (onPhase_) {
    auto fn = onPhase_;  // the handler may replace itself
    fn(this, phase);
  }
}

void Widget::sendClick() {
  if (onClick_) {
    auto fn = onClick_;
    fn(this);
  }
}

void Widget::releaseTouch() {
  touchId_ = -1;
  taken_ = false;
  highlighted_ = false;
}

// Keeps the id, so later moves still reach the scroll view through touchMoved; the release then
// ends as Canceled.
void Widget::loseTouch() {
  if (!trackingTouch()) return;
  taken_ = true;
  highlighted_ = false;
}

void Widget::drawOwned(Node* node, Renderer& renderer, const Affine& transform, uint32_t flags,
                       Rgba tint) const {
  if (!node) return;
  Rgb c = displayedColor();
  // 255 leaves the other factor unchanged, while 128 with 128 gives 64, rounded down.
  auto mul = [](uint8_t a, uint8_t b) { return static_cast<uint8_t>(a * b / 255); };
  // The helper is not a child and inherits nothing by cascade, so colour, opacity and shader state
  // are pushed before each visit.
  node->setColor(Rgb(mul(c.r, tint.r), mul(c.g, tint.g), mul(c.b, tint.b)));
  node->setOpacity(mul(displayedOpacity(), tint.a));
  node->setShaderState(customShaderState());
  node->visit(renderer, transform, flags);
}

}  // namespace ui
}  // namespace engine
