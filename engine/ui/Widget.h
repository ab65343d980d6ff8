#pragma once
// Base of the UI widgets: a node with optional touch behaviour (highlight, click, phases)
// and the picture handling every widget shares.
#include <functional>
#include <optional>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/events/EventListener.h"
#include "engine/scene/Node.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"

namespace engine {

class Renderer;
class Touch;

namespace ui {

class ScrollView;
class Widget;

enum class TouchPhase { Began, Moved, Ended, Canceled };

// Auto: a frame of that name if the frame cache has one, else a file.
enum class ImageSource { Auto, File, Frame };

// One picture of a widget, loaded by name and drawn stretched into a box of the widget
// with the widget's displayed colour, opacity and shader state. Not a child node: the
// widget's children stay the ones the game added.
class PictureSlot {
 public:
  // An empty name clears the slot. A missing image gives the placeholder (logged once).
  void load(const std::string& name, ImageSource source);
  void clear();
  bool empty() const { return !sprite_; }
  const std::string& name() const { return name_; }
  ImageSource source() const { return source_; }
  // The picture's original (untrimmed) size; zero when empty.
  Size size() const;
  // The size when a picture is loaded.
  std::optional<Size> naturalSize() const {
    if (!sprite_) return std::nullopt;
    return size();
  }
  Sprite* sprite() const { return sprite_.get(); }
  // Flips and blend stay across picture changes.
  void setFlipped(bool x, bool y);
  void setBlendFunc(BlendFunc blend);
  BlendFunc blendFunc() const { return blend_; }

  // Draws the picture filling box (the widget's local space).
  void draw(const Widget& owner, Renderer& renderer, const Affine& transform, uint32_t flags,
            const Rect& box) const;
  // Draws the part a bar at percent shows, cropped (not scaled), filling from the left or
  // from the right, with the picture laid over box.
  void drawBar(const Widget& owner, Renderer& renderer, const Affine& transform, uint32_t flags,
               const Rect& box, float percent, bool fromRight) const;

 private:
  RefPtr<Sprite> sprite_;
  mutable RefPtr<ProgressTimer> bar_;  // made on the first drawBar
  std::string name_;
  ImageSource source_ = ImageSource::Auto;
  bool flipX_ = false, flipY_ = false;
  BlendFunc blend_ = BlendFunc::Normal;
};

class Widget : public Node {
 public:
  static Widget* create();
  Widget();
  ~Widget() override;
  bool init() override;

  // Registers (or removes) the widget's one-by-one touch listener.
  void setTouchEnabled(bool on);
  bool isTouchEnabled() const { return listener_ != nullptr; }
  // Takes effect at once: a disabled widget claims nothing and a touch held on it ends
  // as Canceled.
  void setEnabled(bool on);
  bool isEnabled() const { return enabled_; }
  void setSwallow(bool on);
  bool isSwallow() const { return swallow_; }
  void setHighlighted(bool on);
  bool isHighlighted() const { return highlighted_; }

  void onClick(std::function<void(Ref*)> fn) { onClick_ = std::move(fn); }
  void onTouchPhase(std::function<void(Ref*, TouchPhase)> fn) { onPhase_ = std::move(fn); }

  // The point lies inside the content rectangle in the widget's own space.
  virtual bool hitTest(Vec2 worldPoint) const;
  // Whether a touch beginning at worldPoint would be claimed: the widget and every ancestor
  // visible, enabled, hit, and inside every enclosing scroll view's visible rectangle.
  bool canClaim(Vec2 worldPoint) const;

  // true: keep the content size given and stretch the pictures to it; false: follow them.
  void setKeepCustomSize(bool on);
  bool keepsCustomSize() const { return keepCustomSize_; }

  // The nearest scroll view among the ancestors (through its inner container), or null.
  ScrollView* enclosingScrollView() const;

  // Draws a helper node (a picture or label owned by the widget) with the widget's
  // displayed colour and opacity (times tint) and its shader state, in the widget's space.
  void drawOwned(Node* node, Renderer& renderer, const Affine& transform, uint32_t flags,
                 Rgba tint = Rgba()) const;

  void onExit() override;

 protected:
  // Subclass hooks over the base touch handling; the base versions implement the button
  // behaviour. touchBegan runs after the claim checks passed; returning false declines.
  virtual bool touchBegan(Touch* touch);
  virtual void touchMoved(Touch* touch);
  virtual void touchEnded(Touch* touch);
  virtual void touchCancelled(Touch* touch);
  // The click of a release inside (before the Ended phase).
  virtual void clicked();
  // The size the pictures or text give; none leaves the content size alone.
  virtual std::optional<Size> naturalSize() const { return std::nullopt; }
  // Follows naturalSize() unless a custom size is kept; call after a picture changed.
  void refreshSize();
  void sendPhase(TouchPhase phase);
  void sendClick();
  bool trackingTouch() const { return touchId_ >= 0; }
  // Whether an enclosing scroll view took the current touch over.
  bool touchTaken() const { return taken_; }

 private:
  friend class ScrollView;
  void releaseTouch();
  // An enclosing scroll view took the gesture: no click for this touch.
  void loseTouch();
  ScrollView* interceptor() const;

  RefPtr<TouchListener> listener_;
  bool enabled_ = true;
  bool swallow_ = true;
  bool highlighted_ = false;
  bool keepCustomSize_ = false;
  int touchId_ = -1;
  bool taken_ = false;
  std::function<void(Ref*)> onClick_;
  std::function<void(Ref*, TouchPhase)> onPhase_;
};

}  // namespace ui
}  // namespace engine
