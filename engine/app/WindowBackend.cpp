/*
 * Draws with OpenGL ES in an SDL window. start() brings up SDL's video, the window, the context
 * with its device, and last the director's view; stop() releases the device, context, window and
 * SDL in that order, and also cleans up a start that failed halfway. makeContext() and
 * destroyContext() form the inner pair that recreateRenderer() repeats while the window stays
 * open. With SDL's dummy driver there is a window but no context, and the drawing paths test for
 * that.
 */
#include "engine/app/WindowBackend.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/app/OffscreenBackend.h"
#include "engine/base/Log.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scene.h"

namespace engine {

// Only the pointer to the title is kept, so the text must live until start() has made the window.
WindowBackend::WindowBackend(ContextAttributes attributes, const char* title)
    : attributes_(attributes), title_(title) {}

WindowBackend::~WindowBackend() { stop(); }

bool WindowBackend::start(const EngineOptions& options) {
  // An ES 2 context from EGL links against libGLESv2 like the phone build.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log::error("WindowBackend: cannot open a window: %s", SDL_GetError());
    return false;
  }
  // Set as soon as SDL is up, so that stop() on the failure paths below gives back this
  // initialisation.
  sdlStarted_ = true;
  // Without a display SDL may fall back to a driver that shows nothing and never closes;
  // that is no window to play in, unless asked for by name.
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  // An empty SDL_VIDEODRIVER counts as unset. With "dummy" in it the test is passed over and the
  // branch for that driver below is taken.
  if (driver && (!wanted || !*wanted) &&
      (!std::strcmp(driver, "offscreen") || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "evdev"))) {
    log::error("WindowBackend: cannot open a window: no display (SDL chose its \"%s\" video driver)", driver);
    stop();
    return false;
  }
  // Fractions are cut off, and a size below 1 becomes 1 so that SDL is not asked for an empty
  // window.
  int w = std::max(1, static_cast<int>(options.frameSize.width));
  int h = std::max(1, static_cast<int>(options.frameSize.height));
  if (driver && !std::strcmp(driver, "dummy")) {
    // Asked for by name (tests of the window's loop and teardown): SDL's dummy driver has
    // no OpenGL, so the window draws on the null device.
    window_ = SDL_CreateWindow(title_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, 0);
    if (!window_) {
      log::error("WindowBackend: cannot open a window: %s", SDL_GetError());
      stop();
      return false;
    }
    drawing_ = false;
    log::info("WindowBackend: SDL's dummy video driver, nothing is drawn");
    Director::instance().setView(View::createHeadless(Size(static_cast<float>(w), static_cast<float>(h))));
    return true;
  }
  // These must be set before SDL_CreateWindow(), since SDL chooses the window's pixel format from
  // them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, attributes_.red);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, attributes_.green);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, attributes_.blue);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, attributes_.alpha);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, attributes_.depth);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, attributes_.stencil);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, attributes_.samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, std::max(0, attributes_.samples));
  window_ = SDL_CreateWindow(title_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window_) {
    log::error("WindowBackend: cannot open a window: %s", SDL_GetError());
    stop();
    return false;
  }
  drawing_ = true;
  if (!makeContext()) {
    stop();
    return false;
  }
  // The view takes the drawable size in pixels, which on a high-DPI screen is larger than the
  // requested window: 1280 x 720 may give 2560 x 1440.
  int dw = w, dh = h;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  View* view = View::createHeadless(Size(static_cast<float>(dw), static_cast<float>(dh)));
  Director::instance().setView(view);
  return true;
}

bool WindowBackend::makeContext() {
  SDL_GLContext ctx = SDL_GL_CreateContext(window_);
  if (!ctx) {
    log::error("WindowBackend: no OpenGL ES 2 context: %s", SDL_GetError());
    return false;
  }
  // Stored before the device is made, so that destroyContext() can release it if that fails.
  context_ = ctx;
  SDL_GL_MakeCurrent(window_, ctx);
  // The swap interval belongs to the current context, so this has to follow SDL_GL_MakeCurrent().
  // SDL returns 0 when the driver accepts it.
  vsync_ = SDL_GL_SetSwapInterval(1) == 0;
  auto device = GlDevice::create(GlDevice::Target::WindowFramebuffer);
  if (!device) {
    destroyContext();
    return false;
  }
  log::info("WindowBackend: OpenGL ES on %s (SDL video: %s), %s", device->rendererString().c_str(),
            SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "?",
            vsync_ ? "vsync" : "no vsync (frames paced by sleeping)");
  Director::instance().renderer().setDevice(std::move(device));
  return true;
}

// Does nothing without a context, which lets stop() run after any partial start and more than
// once.
void WindowBackend::destroyContext() {
  if (!context_) return;
  SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
  Director::instance().renderer().setDevice(nullptr);  // GL objects go while the context is current
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
}

void WindowBackend::stop() {
  destroyContext();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  // SDL counts subsystem initialisations, so exactly one quit must match the one in start(); the
  // flag sees to that.
  if (sdlStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  sdlStarted_ = false;
}

void WindowBackend::recreateRenderer() {
  // The window of the dummy driver has no OpenGL to rebuild.
  if (!window_ || !drawing_) return;
  destroyContext();
  // A failure leaves context_ null but drawing_ true, so a later call tries again.
  if (!makeContext()) {
    log::error("WindowBackend: the renderer could not be rebuilt; drawing on the null device");
    return;
  }
  restoreDeviceObjects();
}

Image WindowBackend::screenshot() {
  Director& d = Director::instance();
  // After a swap the contents of the back buffer are undefined, so the scene has to be drawn again
  // before it is read.
  d.renderer().render(d.runningScene());
  return d.captureScreen();
}

void WindowBackend::present() {
  // Without a context, on the dummy driver or after a failed rebuild, there is nothing to swap.
  if (window_ && context_) SDL_GL_SwapWindow(window_);
}

Vec2 WindowBackend::pixelRatio() const {
  if (!window_) return {1, 1};
  int w = 1, h = 1, dw = 1, dh = 1;
  SDL_GetWindowSize(window_, &w, &h);
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  // A window 1280 wide with 2560 drawable pixels gives 2. A side of zero gives 1 instead of
  // dividing by zero.
  return {w > 0 ? static_cast<float>(dw) / w : 1.f, h > 0 ? static_cast<float>(dh) / h : 1.f};
}

void WindowBackend::updateFrameSize() {
  if (!window_) return;
  int dw = 1, dh = 1;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (View* v = Director::instance().view()) v->setFrameSize(Size(static_cast<float>(dw), static_cast<float>(dh)));
}

}  // namespace engine
