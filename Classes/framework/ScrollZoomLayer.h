#pragma once
// A screen-sized window onto a larger area: one finger pans, two fingers pinch-zoom about the
// view centre, and code can move or centre the area, eased or at once. Everything scrolled
// lives under one content node, which is kept inside the area's bounds.
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Layer.h"

namespace engine {
class Event;
class Node;
class Touch;
}  // namespace engine

class ScrollZoomLayer : public engine::Layer {
 public:
  static ScrollZoomLayer* create();
  ScrollZoomLayer();
  ~ScrollZoomLayer() override;

  bool init() override;
  void setSizeAndScaleRange(engine::Size size, float minScale, float maxScale);
  void onEnterTransitionDidFinish() override;

  virtual void onTouchesBegan(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesMoved(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesEnded(const std::vector<engine::Touch*>& touches, engine::Event* event);
  virtual void onTouchesCancelled(const std::vector<engine::Touch*>& touches, engine::Event* event);

  // Children of the scrolled area rather than of the fixed layer.
  virtual void addMyChild(engine::Node* node);
  virtual void addMyChild(engine::Node* node, int z);
  virtual void addMyChild(engine::Node* node, int z, int tag);
  virtual void addMyChild(engine::Node* node, int z, const std::string& name);
  virtual const std::vector<engine::RefPtr<engine::Node>>& getMyChildren();
  virtual const std::vector<engine::RefPtr<engine::Node>>& getMyChildren() const;
  virtual size_t getMyChildrenCount() const;

  // Puts the area's origin at target in view coordinates, clamped so the view stays inside
  // the area; an area smaller than the view is held against its right and top edges.
  // Animated moves ease in and out. Returns the position set.
  engine::Vec2 moveTo(engine::Vec2 target, bool animated = false, float duration = 0);
  // The distance actually moved; (0, 0) while an animated move runs.
  engine::Vec2 move(engine::Vec2 delta, bool animated = false, float duration = 0);
  // Zoom within [minScale, maxScale], keeping the content point at the view centre.
  void setCurrentScale(float scale);
  float getCurrentScale() const;
  // The content point at the view centre.
  engine::Vec2 getCurrentFocus() const;
  // Puts a content point at the view centre at once; returns view size / 2 minus the
  // position set. Refused while an animated move runs.
  engine::Vec2 focus(engine::Vec2 point);
  // The same, eased over duration seconds.
  void focus(engine::Vec2 point, float duration);
  void stopMoving();
  void setEnabled(bool enabled) { _enabled = enabled; }
  bool isEnabled() const { return _enabled; }

  bool isMoving() const { return _moving; }
  engine::Node* getContentNode() const { return _contentNode; }
  engine::Size getAreaSize() const { return _contentSize; }
  float getMinScale() const { return _minScale; }
  float getMaxScale() const { return _maxScale; }
  engine::Vec2 getCurrentPosition() const;
  void setMoveListener(std::function<void()> fn) { _moveListener = std::move(fn); }
  void setScaleListener(std::function<void()> fn) { _scaleListener = std::move(fn); }

 protected:
  engine::Size _contentSize;  // the scrollable area, in content units
  float _minScale = 1;
  float _maxScale = 1;
  engine::Node* _contentNode = nullptr;  // a child of the layer
  bool _enabled = true;
  int _touchCount = 0;
  bool _moving = false;
  std::function<void()> _moveListener;
  std::function<void()> _scaleListener;

 private:
  engine::Size viewSize() const { return contentSize(); }
  // Listeners outlive an exit (a pushed scene), so one registration serves every entry.
  engine::RefPtr<engine::TouchListener> _touchListener;
};
