/*
 * Pans and zooms a single content node in response to touches or calls from code. Position changes
 * go through moveTo(), which clamps to the area and tells the move listener; a zoom sets the scale
 * and then recentres through focus(). While an eased move runs, _moving makes touches, move() and
 * the immediate focus() do nothing, whereas moveTo() and the eased focus() replace it. The area is
 * empty and the zoom fixed at 1 until setSizeAndScaleRange() is called.
 */
#include "framework/ScrollZoomLayer.h"

#include <algorithm>

#include "engine/actions/Actions.h"
#include "engine/actions/Ease.h"
#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

using engine::Node;
using engine::Size;
using engine::Touch;
using engine::Vec2;

namespace {
// The immediate focus passes this duration on; it is unused without animation.
constexpr float kFocusDuration = 1.2f;
}  // namespace

ScrollZoomLayer* ScrollZoomLayer::create() { return engine::create<ScrollZoomLayer>(); }

ScrollZoomLayer::ScrollZoomLayer() = default;

ScrollZoomLayer::~ScrollZoomLayer() {
  _moveListener = nullptr;
  _scaleListener = nullptr;
}

bool ScrollZoomLayer::init() {
  if (!Layer::init()) return false;
  _contentNode = Node::create();
  if (!_contentNode) return false;
  _contentNode->setPosition(Vec2(0, 0));
  // The layer's child list keeps the node alive; _contentNode is only a plain pointer to it.
  addChild(_contentNode);
  _enabled = true;
  _moving = false;
  _moveListener = nullptr;
  _scaleListener = nullptr;
  return true;
}

// Neither the present scale nor position is clamped again here; the new limits apply from the next
// zoom or move.
void ScrollZoomLayer::setSizeAndScaleRange(Size size, float minScale, float maxScale) {
  _contentSize = size;
  _minScale = minScale;
  _maxScale = maxScale;
}

void ScrollZoomLayer::onEnterTransitionDidFinish() {
  Layer::onEnterTransitionDidFinish();
  // Registering again on every entry would apply each gesture once per entry so far.
  if (_touchListener) return;
  _touchListener = engine::TouchListener::createAllAtOnce();
  _touchListener->onTouchesBegan = [this](const std::vector<Touch*>& t, engine::Event* e) {
    onTouchesBegan(t, e);
  };
  _touchListener->onTouchesMoved = [this](const std::vector<Touch*>& t, engine::Event* e) {
    onTouchesMoved(t, e);
  };
  _touchListener->onTouchesEnded = [this](const std::vector<Touch*>& t, engine::Event* e) {
    onTouchesEnded(t, e);
  };
  _touchListener->onTouchesCancelled = [this](const std::vector<Touch*>& t, engine::Event* e) {
    onTouchesCancelled(t, e);
  };
  engine::Director::instance().events().addListener(_touchListener.get(), this);
}

void ScrollZoomLayer::onTouchesBegan(const std::vector<Touch*>& touches, engine::Event*) {
  _touchCount = static_cast<int>(touches.size());
}

void ScrollZoomLayer::onTouchesMoved(const std::vector<Touch*>& touches, engine::Event*) {
  // Without the _moving test a finger on the screen would cut an eased move short, since moveTo()
  // stops it.
  if (!_enabled || _moving) return;
  const int count = static_cast<int>(touches.size());
  if (count != _touchCount) {  // a finger came or went: wait for a consistent event
    _touchCount = count;
    return;
  }
  if (count == 2) {
    const float before = touches[0]->previousViewLocation().distance(touches[1]->previousViewLocation());
    const float now = touches[0]->viewLocation().distance(touches[1]->viewLocation());
    // Two fingers on one spot give no ratio (it would jump to a zoom limit).
    if (!(before > 0)) return;
    // Fingers going from 100 to 150 apart at scale 1 ask for 1.5; setCurrentScale() applies the
    // limits.
    setCurrentScale(getCurrentScale() * now / before);
  } else if (count == 1) {
    const Vec2 d = touches[0]->viewLocation() - touches[0]->previousViewLocation();
    const Vec2 p = _contentNode->position();
    moveTo(Vec2(p.x + d.x, p.y - d.y), false, 0);  // view y grows downwards
  }
}

void ScrollZoomLayer::onTouchesEnded(const std::vector<Touch*>& touches, engine::Event* event) {
  // Applies the last bit of travel carried by the closing event, under the same finger-count
  // check.
  onTouchesMoved(touches, event);
}

void ScrollZoomLayer::onTouchesCancelled(const std::vector<Touch*>& touches, engine::Event* event) {
  onTouchesMoved(touches, event);
}

void ScrollZoomLayer::addMyChild(Node* node) { _contentNode->addChild(node); }
void ScrollZoomLayer::addMyChild(Node* node, int z) { _contentNode->addChild(node, z); }
void ScrollZoomLayer::addMyChild(Node* node, int z, int tag) { _contentNode->addChild(node, z, tag); }
void ScrollZoomLayer::addMyChild(Node* node, int z, const std::string& name) {
  _contentNode->addChild(node, z, name);
}

const std::vector<engine::RefPtr<Node>>& ScrollZoomLayer::getMyChildren() { return _contentNode->children(); }

const std::vector<engine::RefPtr<Node>>& ScrollZoomLayer::getMyChildren() const {
  return _contentNode->children();
}

size_t ScrollZoomLayer::getMyChildrenCount() const { return _contentNode->childCount(); }

float ScrollZoomLayer::getCurrentScale() const { return _contentNode->scale(); }

Vec2 ScrollZoomLayer::getCurrentPosition() const { return _contentNode->position(); }

Vec2 ScrollZoomLayer::moveTo(Vec2 target, bool animated, float duration) {
  if (_moving) stopMoving();
  const float s = _contentNode->scale();
  const Size view = viewSize();
  // The lowest offset allowed: a view 800 wide over an area of 2000 at scale 0.5 gives -200, so a
  // target of -500 becomes -200 and one of 50 becomes 0.
  const float lowX = view.width - s * _contentSize.width;
  const float lowY = view.height - s * _contentSize.height;
  // Never past the far edge, never a positive offset; an area narrower than the view has a
  // positive lowX, which wins, so it always sits against the right (and top) edge.
  const float x = std::max(lowX, std::min(target.x, 0.0f));
  const float y = std::max(lowY, std::min(target.y, 0.0f));
  const Vec2 set(x, y);
  // Already there, perhaps because the clamp absorbed the whole move: no action starts and the
  // listener stays silent.
  if (set == _contentNode->position()) return set;
  if (animated) {
    _moving = true;
    _contentNode->runAction(engine::Sequence::create(
        engine::Ease::create(engine::EaseKind::SineInOut, engine::MoveTo::create(duration, set)),
        engine::Call::create([this] { _moving = false; })));
  } else {
    _contentNode->setPosition(set);
  }
  // For an eased move this fires once at the start, before the node has arrived.
  if (_moveListener) _moveListener();
  return set;
}

Vec2 ScrollZoomLayer::move(Vec2 delta, bool animated, float duration) {
  if (_moving) return Vec2();
  const Vec2 old = _contentNode->position();
  // moveTo() returns the clamped target, so at -150 with a limit of -200 a delta of -100 reports
  // -50. For an eased move this is the distance it will cover.
  return moveTo(old + delta, animated, duration) - old;
}

void ScrollZoomLayer::setCurrentScale(float scale) {
  float s = std::min(_maxScale, scale);
  // The minimum is applied last, so it wins if the range is given the wrong way round.
  s = std::max(_minScale, s);
  const float old = getCurrentScale();
  if (s == old) return;
  const Size view = viewSize();
  // Must be taken before the scale changes. With a view 800 wide, position -100 and scale 1 the
  // centre is content x = 500; at scale 2, focus() then asks for 400 - 1000 = -600.
  const Vec2 centre = (Vec2(view.width / 2, view.height / 2) - _contentNode->position()) / old;
  _contentNode->setScale(s);
  focus(centre);
  if (_scaleListener) _scaleListener();
}

Vec2 ScrollZoomLayer::getCurrentFocus() const {
  const Size view = viewSize();
  return (Vec2(view.width / 2, view.height / 2) - _contentNode->position()) / getCurrentScale();
}

Vec2 ScrollZoomLayer::focus(Vec2 point) {
  const Size view = viewSize();
  const Vec2 half(view.width / 2, view.height / 2);
  if (_moving) return half - _contentNode->position();
  // Equals point times scale unless the clamp kept the point from reaching the centre.
  return half - moveTo(half - point * getCurrentScale(), false, kFocusDuration);
}

void ScrollZoomLayer::focus(Vec2 point, float duration) {
  const Size view = viewSize();
  const Vec2 half(view.width / 2, view.height / 2);
  moveTo(half - point * getCurrentScale(), true, duration);
}

void ScrollZoomLayer::stopMoving() {
  // This stops every action on the content node, including the closing call that would clear
  // _moving, so the flag is cleared by hand.
  _contentNode->stopAllActions();
  _moving = false;
}
