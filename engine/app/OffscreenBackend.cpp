/*
 * Draws with OpenGL ES without a window. makeDevice() creates the EGL context first, then a device
 * on it, and hands the device to the renderer; stop() takes them down in the reverse order.
 * recreateRenderer() is stop() and makeDevice() again, followed by restoring textures and
 * programs, while the director keeps its view throughout.
 */
#include "engine/app/OffscreenBackend.h"

#include "engine/base/Log.h"
#include "engine/render/EglContext.h"
#include "engine/render/GlDevice.h"
#include "engine/render/Program.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace engine {

void restoreDeviceObjects() {
  GraphicsDevice& device = Director::instance().renderer().device();
  // The kept pixels are what the files (and label rasterising) produced.
  Texture::forEachLive([&](Texture& t) { device.uploadTexture(t); });
  Program::forEachLive([&](Program& p) { device.compileProgram(p); });
}

OffscreenBackend::OffscreenBackend() = default;
OffscreenBackend::~OffscreenBackend() { stop(); }

bool OffscreenBackend::available() {
  static int state = -1;
  // The context made here is a temporary that goes at the end of the statement; only the answer is
  // kept.
  if (state < 0) state = EglContext::create() ? 1 : 0;
  return state == 1;
}

bool OffscreenBackend::makeDevice() {
  context_ = EglContext::create();
  if (!context_) {
    log::error("OffscreenBackend: cannot start: %s", EglContext::lastError().c_str());
    return false;
  }
  auto device = GlDevice::create(GlDevice::Target::OwnFramebuffer);
  if (!device) {
    log::error("OffscreenBackend: cannot start: the OpenGL ES context is unusable");
    // stop() takes a non-null context_ as the sign that there is something to tear down, so a
    // failed device must not leave one behind.
    context_.reset();
    return false;
  }
  log::info("OffscreenBackend: OpenGL ES on %s (%s)", device->rendererString().c_str(),
            context_->description().c_str());
  Director::instance().renderer().setDevice(std::move(device));
  return true;
}

bool OffscreenBackend::start(const EngineOptions& options) {
  View* view = View::createHeadless(options.frameSize);
  if (!view) {
    log::error("OffscreenBackend: bad frame size %gx%g", options.frameSize.width, options.frameSize.height);
    return false;
  }
  if (!makeDevice()) return false;
  Director::instance().setView(view);
  return true;
}

void OffscreenBackend::stop() {
  // Makes a second stop() harmless, as when the destructor follows an explicit one.
  if (!context_) return;
  context_->makeCurrent();
  Director::instance().renderer().setDevice(nullptr);  // GL objects go while the context is current
  context_.reset();
}

void OffscreenBackend::recreateRenderer() {
  stop();
  // On failure context_ stays null, so a later recreateRenderer() skips the teardown and simply
  // tries again.
  if (!makeDevice()) {
    log::error("OffscreenBackend: the renderer could not be rebuilt; drawing on the null device");
    return;
  }
  restoreDeviceObjects();
}

Image OffscreenBackend::screenshot() { return Director::instance().captureScreen(); }

}  // namespace engine
