#pragma once
// A view rectangle (the content size, anchor (0, 0)) over an inner container that the
// finger drags. Children live in the inner container. No inertia, no bounce.
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/events/Touch.h"
#include "engine/ui/Widget.h"

namespace engine {
namespace ui {

class ScrollView : public Widget {
 public:
  enum class Direction { Vertical, Horizontal, Both };
  // How far (design points) a touch claimed by a child must move before the view takes it.
  static constexpr float kDragThreshold = 10;

  static ScrollView* create();
  ScrollView();
  bool init() override;

  // The view size; the inner size is kept at least as large and the container re-placed.
  void setContentSize(Size viewSize) override;
  // max(size, view size) per axis; the container is placed top-aligned at (0, viewH - innerH).
  void setInnerSize(Size size);
  Size innerSize() const;
  Node* inner() const { return inner_.get(); }
  // Clamped to x in [viewW - innerW, 0], y in [viewH - innerH, 0].
  void setInnerPosition(Vec2 position);
  Vec2 innerPosition() const;
  void setDirection(Direction direction) { direction_ = direction; }
  Direction direction() const { return direction_; }
  // Scissor to the view rectangle while drawing (on by default).
  void setClippingEnabled(bool on) { clipping_ = on; }
  bool isClippingEnabled() const { return clipping_; }
  // Whether a finger is dragging the container right now.
  bool isDragging() const { return gestureLive() && gesture_.dragging; }

  // The children are the inner container's.
  using Node::addChild;
  void addChild(Node* child, int z) override;
  void removeChild(Node* child, bool cleanup = true) override;
  void removeAllChildren(bool cleanup = true) override;
  Node* child(const std::string& name) const override;
  Node* childByTag(int tag) const override;
  const std::vector<RefPtr<Node>>& children() const { return inner_->children(); }
  size_t childCount() const { return inner_->childCount(); }

  // A touch claimed by a widget inside the view, passed on by that widget.
  void interceptTouch(TouchPhase phase, Touch* touch, Widget* sender);

  void visit(Renderer& renderer, const Affine& parentTransform, uint32_t flags) override;
  void onExit() override;

 protected:
  bool touchBegan(Touch* touch) override;
  void touchMoved(Touch* touch) override;
  void touchEnded(Touch* touch) override;
  void touchCancelled(Touch* touch) override;

 private:
  struct Gesture {
    RefPtr<Touch> touch;  // null when no gesture
    Vec2 start;
    Vec2 innerStart;
    bool dragging = false;
    std::vector<WeakPtr<Widget>> children;  // the widgets that claimed the touch
  };
  bool gestureLive() const;
  void startGesture(Touch* touch, Widget* child);
  void follow(Touch* touch);
  void endGesture() { gesture_ = Gesture(); }
  void placeTop();

  RefPtr<Node> inner_;
  Size requestedInner_;
  Direction direction_ = Direction::Vertical;
  bool clipping_ = true;
  Gesture gesture_;
};

}  // namespace ui
}  // namespace engine
