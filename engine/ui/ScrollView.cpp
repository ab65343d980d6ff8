/*
 * Scrolls an inner container under a clipped view rectangle. Child calls are redirected to the
 * container, and placeTop and setInnerPosition keep it covering the view. Touches arrive either
 * directly, through the touch overrides, or from inner widgets through interceptTouch; both share
 * one gesture record. Once the finger passes the drag threshold, the widgets holding the touch
 * lose it and the container follows the finger.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>

#include "engine/events/EventDispatcher.h"
#include "engine/events/Touch.h"
#include "engine/scene/Director.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace ui {

ScrollView* ScrollView::create() { return engine::create<ScrollView>(); }

ScrollView::ScrollView() { setAnchorPoint(Vec2(0, 0)); }

bool ScrollView::init() {
  if (!Widget::init()) return false;
  Node* inner = Node::create();
  if (!inner) return false;
  inner_ = inner;
  // The qualified call attaches the container to the view itself. The view's own addChild would
  // redirect to inner_, which is already set, and try to add the container to itself.
  Node::addChild(inner, 0);
  placeTop();
  setTouchEnabled(true);
  return true;
}

void ScrollView::setContentSize(Size viewSize) {
  Widget::setContentSize(viewSize);
  placeTop();
}

void ScrollView::setInnerSize(Size size) {
  requestedInner_ = size;
  placeTop();
}

// Runs after either size changes and also returns the scroll to the top. With a view 400 high and
// a requested 1000, the container is 1000 high at y = -600; a requested 300 is raised to 400 and
// sits at y = 0. The request is stored unraised, so a later, smaller view can shrink the container
// again.
void ScrollView::placeTop() {
  if (!inner_) return;
  Size view = contentSize();
  Size s(std::max(requestedInner_.width, view.width), std::max(requestedInner_.height, view.height));
  inner_->setContentSize(s);
  // Top-aligned: the game reads this y as its scroll limit.
  inner_->setPosition(Vec2(0, view.height - s.height));
}

Size ScrollView::innerSize() const { return inner_ ? inner_->contentSize() : Size(); }

Vec2 ScrollView::innerPosition() const { return inner_ ? inner_->position() : Vec2(); }

void ScrollView::setInnerPosition(Vec2 p) {
  if (!inner_) return;
  Size view = contentSize(), in = inner_->contentSize();
  // The outer min keeps the lower bound at or below 0, as std::clamp requires. View height 400
  // over inner height 1000 allows y from -600 (top shown) to 0 (bottom shown).
  float minX = std::min(0.f, view.width - in.width), minY = std::min(0.f, view.height - in.height);
  inner_->setPosition(Vec2(std::clamp(p.x, minX, 0.f), std::clamp(p.y, minY, 0.f)));
}

void ScrollView::addChild(Node* child, int z) {
  if (inner_) inner_->addChild(child, z);
  else Widget::addChild(child, z);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
  // Only direct children of the container are removed there; other nodes go to the view's own
  // child list, which holds the container.
  if (inner_ && child && child->parent() == inner_.get()) inner_->removeChild(child, cleanup);
  else Widget::removeChild(child, cleanup);
}

void ScrollView::removeAllChildren(bool cleanup) {
  // Empties the container but keeps it attached, so the view can be filled again.
  if (inner_) inner_->removeAllChildren(cleanup);
}

Node* ScrollView::child(const std::string& name) const { return inner_ ? inner_->child(name) : nullptr; }

Node* ScrollView::childByTag(int tag) const { return inner_ ? inner_->childByTag(tag) : nullptr; }

// ---- gestures ----

bool ScrollView::gestureLive() const {
  // A touch whose end never reached us (the view was disabled meanwhile) is over once the
  // dispatcher no longer holds it.
  return gesture_.touch && Director::instance().events().touch(gesture_.touch->id()) == gesture_.touch.get();
}

void ScrollView::startGesture(Touch* touch, Widget* child) {
  // Starting from a fresh record clears the dragging flag and the holders of the previous gesture.
  gesture_ = Gesture();
  gesture_.touch = touch;
  gesture_.start = touch->location();
  gesture_.innerStart = innerPosition();
  gesture_.children.emplace_back(child);
}

void ScrollView::follow(Touch* touch) {
  // The content under the finger stays under it along the enabled axes.
  Vec2 d = touch->location() - gesture_.start;
  if (direction_ == Direction::Vertical) d.x = 0;
  if (direction_ == Direction::Horizontal) d.y = 0;
  // The offset is measured from the gesture's start, not the last move, so clamping at an edge
  // adds no drift: the finger must come back past the overshoot before the content moves.
  setInnerPosition(gesture_.innerStart + d);
}

void ScrollView::interceptTouch(TouchPhase phase, Touch* touch, Widget* sender) {
  switch (phase) {
    case TouchPhase::Began:
      if (!touch) return;
      if (gestureLive()) {
        // Non-swallowing widgets stacked under one finger all lose it together.
        if (gesture_.touch == touch) gesture_.children.emplace_back(sender);
        return;  // else one finger scrolls at a time
      }
      startGesture(touch, sender);
      return;
    case TouchPhase::Moved:
      if (!touch || gesture_.touch.get() != touch) return;
      // Exactly 10 points is still a tap. At 11 the drag starts, and the content moves the full 11
      // at once because follow measures from the start.
      if (!gesture_.dragging && touch->location().distance(gesture_.start) > kDragThreshold) {
        gesture_.dragging = true;
        // Holders are weak pointers, so a widget destroyed during the gesture is skipped.
        for (auto& child : gesture_.children)
          if (Widget* w = child.get()) w->loseTouch();
      }
      if (gesture_.dragging) follow(touch);
      return;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      if (touch) {
        // Another finger's end leaves the current gesture running.
        if (gesture_.touch.get() == touch) endGesture();
        return;
      }
      // A widget gave the touch up (it left the tree): the gesture ends with its last holder.
      auto& list = gesture_.children;
      list.erase(std::remove_if(list.begin(), list.end(),
                                [&](const WeakPtr<Widget>& w) { return !w.get() || w.get() == sender; }),
                 list.end());
      if (list.empty()) endGesture();
      return;
  }
}

bool ScrollView::touchBegan(Touch* touch) {
  // Already passed on by a non-swallowing child above, or another finger is scrolling.
  if (gestureLive()) return false;
  startGesture(touch, this);
  return Widget::touchBegan(touch);
}

void ScrollView::touchMoved(Touch* touch) {
  // The gesture is handled first, so when this move starts a drag the view has already lost the
  // touch as a click before the base class sees it.
  interceptTouch(TouchPhase::Moved, touch, this);
  Widget::touchMoved(touch);
}

void ScrollView::touchEnded(Touch* touch) {
  interceptTouch(TouchPhase::Ended, touch, this);
  Widget::touchEnded(touch);
}

void ScrollView::touchCancelled(Touch* touch) {
  interceptTouch(TouchPhase::Canceled, touch, this);
  Widget::touchCancelled(touch);
}

void ScrollView::onExit() {
  // Drops the held touch and any drag, so nothing carries over when the view enters the tree
  // again.
  endGesture();
  Widget::onExit();
}

void ScrollView::visit(Renderer& renderer, const Affine& parentTransform, uint32_t flags) {
  if (!isVisible()) return;
  if (!clipping_) {
    Widget::visit(renderer, parentTransform, flags);
    return;
  }
  Size s = contentSize();
  Affine world = parentTransform * nodeToParentTransform();
  // The rectangle is the view's own, not the container's, so it stays put while the content
  // scrolls. Each push needs the pop after the visit.
  renderer.pushScissor(world.applyRect(Rect(0, 0, s.width, s.height)));
  Widget::visit(renderer, parentTransform, flags);
  renderer.popScissor();
}

}  // namespace ui
}  // namespace engine
