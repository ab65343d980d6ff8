#pragma once
// Frame size in pixels and the design resolution; the only policy is exact fit
// (independent x and y stretch, aspect not kept).
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy { ExactFit };

class View : public Ref {
 public:
  // The null and offscreen modes: no window, a frame of the given size.
  static View* createHeadless(Size frameSize);
  bool init(Size frameSize);

  void setFrameSize(Size frameSize);  // a resized window: the stretch follows at once
  Size frameSize() const { return frameSize_; }
  void setDesignResolution(Size design, ResolutionPolicy policy = ResolutionPolicy::ExactFit);
  Size designSize() const { return designSize_; }
  float scaleX() const;
  float scaleY() const;

  // Window pixels (y down) to design points (y up), and back.
  Vec2 pixelToDesign(Vec2 pixel) const;
  Vec2 designToPixel(Vec2 design) const;
  // Design point (y up) to the view location of touches (design units, y down).
  Vec2 designToViewLocation(Vec2 design) const { return {design.x, designSize_.height - design.y}; }

 private:
  Size frameSize_{1280, 720};
  Size designSize_{1280, 720};
};

}  // namespace engine
