/*
 * Runs the engine without graphics: start() puts a headless view of the frame size on the director
 * and sets no device, and a screenshot is an empty image.
 */
#include "engine/app/NullBackend.h"

#include "engine/base/Log.h"
#include "engine/scene/Director.h"

namespace engine {

const char* backendName(Backend backend) {
  switch (backend) {
    case Backend::Null: return "null";
    case Backend::Offscreen: return "offscreen";
    case Backend::Window: return "window";
  }
  // Reached only by a value outside the enumeration, such as one cast from an integer.
  return "?";
}

bool NullBackend::start(const EngineOptions& options) {
  View* view = View::createHeadless(options.frameSize);
  if (!view) {
    log::error("NullBackend: bad frame size %gx%g", options.frameSize.width, options.frameSize.height);
    return false;
  }
  Director::instance().setView(view);
  return true;
}

Image NullBackend::screenshot() {
  log::info("screenshot: the null mode draws nothing; screenshots need the offscreen or window mode");
  return Image();
}

}  // namespace engine
