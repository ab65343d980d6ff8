/*
 * Turns a touch position along a bar into a whole percent and draws the bar, progress and ball
 * from it. Touches pass through the base class and then followTouch, which stores the percent and
 * reports a change; setPercent stores without reporting. The ball's rectangle is computed from the
 * percent on demand, so hit testing and drawing agree.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/events/Touch.h"

namespace engine {
namespace ui {

Slider* Slider::create() { return engine::create<Slider>(); }

Slider* Slider::create(const std::string& bar, const std::string& progress, const std::string& ball,
                       ImageSource source) {
  return engine::create<Slider>(bar, progress, ball, source);
}

bool Slider::init() {
  if (!Widget::init()) return false;
  setTouchEnabled(true);
  return true;
}

bool Slider::init(const std::string& bar, const std::string& progress, const std::string& ball,
                  ImageSource source) {
  if (!init()) return false;
  setBarPicture(bar, source);
  setProgressPicture(progress, source);
  setBallPicture(ball, source);
  return true;
}

void Slider::setBarPicture(const std::string& name, ImageSource source) {
  bar_.load(name, source);
  // The bar alone gives the natural size; progress is drawn in the bar's box and the ball keeps
  // its own size.
  refreshSize();
}

void Slider::setProgressPicture(const std::string& name, ImageSource source) { progress_.load(name, source); }

void Slider::setBallPicture(const std::string& name, ImageSource source) { ball_.load(name, source); }

void Slider::setPercent(int percent) { percent_ = std::clamp(percent, 0, 100); }

Rect Slider::ballRect() const {
  Size s = contentSize(), b = ball_.size();
  // For a 200 by 20 slider at 25 percent, the centre is (50, 10), and a 30 by 30 ball gets the
  // rectangle (35, -5, 30, 30).
  Vec2 centre(s.width * percent_ / 100.f, s.height / 2);
  return Rect(centre.x - b.width / 2, centre.y - b.height / 2, b.width, b.height);
}

bool Slider::hitTest(Vec2 worldPoint) const {
  // The ball may stick out of the bar, as at 0 percent where half of it lies left of the edge, so
  // it is tested separately. The inverse transform takes the point into slider space and exists
  // only when the transform is invertible.
  if (Widget::hitTest(worldPoint)) return true;
  if (ball_.empty()) return false;
  Affine t = nodeToWorldTransform();
  return t.invertible() && ballRect().containsPoint(t.inverted().apply(worldPoint));
}

bool Slider::touchBegan(Touch* touch) {
  if (!Widget::touchBegan(touch)) return false;
  // The percent jumps to the finger on the first touch, before any movement.
  followTouch(touch);
  return true;
}

void Slider::touchMoved(Touch* touch) {
  Widget::touchMoved(touch);
  // The ball follows the finger even off the bar, until a scroll view takes the touch.
  if (trackingTouch() && !touchTaken()) followTouch(touch);
}

void Slider::followTouch(Touch* touch) {
  float w = contentSize().width;
  // Without a width there is no position to divide by, so the percent stays as it is.
  if (w <= 0) return;
  Vec2 local = toLocal(touch->location());
  // Rounds to the nearest percent: x = 51 on a width of 200 is 25.5 and gives 26. Points beyond
  // either end give 0 or 100.
  int p = std::clamp(static_cast<int>(std::lround(local.x / w * 100)), 0, 100);
  if (p == percent_) return;
  // Stored before the report, so percent() in the handler matches its argument; the copied
  // function lets the handler replace itself.
  percent_ = p;
  if (onPercent_) {
    auto fn = onPercent_;
    fn(this, p);
  }
}

void Slider::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  Size s = contentSize();
  Rect box(0, 0, s.width, s.height);
  bar_.draw(*this, renderer, transform, flags, box);
  progress_.drawBar(*this, renderer, transform, flags, box, static_cast<float>(percent_), false);
  ball_.draw(*this, renderer, transform, flags, ballRect());
}

}  // namespace ui
}  // namespace engine
