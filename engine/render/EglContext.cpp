/*
 * Makes an OpenGL ES 2 context that needs no window. create() takes the process-wide display,
 * picks a config, makes the context and, where needed, a tiny pbuffer, then makes the result
 * current on the calling thread. The display is probed once and shared by later contexts, so
 * destroying a context leaves it initialised. Each failure in create() goes through one helper
 * that stores the reason for lastError(), logs it and returns null.
 */
#include "engine/render/EglContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstdio>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

std::string& errorText() {
  static std::string e;
  return e;
}

// Matches whole names in a space-separated list. A plain substring search would find EGL_KHR_image
// inside EGL_KHR_image_base; here the character after the match must be a space or the end. A null
// list counts as having no extensions.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// One display for the process: initialising and terminating the driver per engine start
// is slow and leaks inside some drivers.
struct Display {
  EGLDisplay display = EGL_NO_DISPLAY;
  bool surfaceless = false;
  bool tried = false;
  std::string why;
};

Display& display() {
  static Display d;
  if (d.tried) return d;
  // Set before probing, so a failure is remembered too: later calls return the same empty display
  // and reason without trying the driver again.
  d.tried = true;
  const char* clientExts = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExts, "EGL_MESA_platform_surfaceless") &&
      (hasExtension(clientExts, "EGL_EXT_platform_base") || hasExtension(clientExts, "EGL_KHR_platform_base"))) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) {
      EGLDisplay dpy = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
      EGLint major = 0, minor = 0;
      if (dpy != EGL_NO_DISPLAY && eglInitialize(dpy, &major, &minor)) {
        d.display = dpy;
        d.surfaceless = true;
        return d;
      }
    }
  }
  // Reached when the surfaceless platform is not offered and also when its display would not
  // initialise.
  EGLDisplay dpy = eglGetDisplay(EGL_DEFAULT_DISPLAY);
  EGLint major = 0, minor = 0;
  if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor)) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "no EGL display could be initialised (EGL error 0x%x)", eglGetError());
    d.why = buf;
    return d;
  }
  d.display = dpy;
  return d;
}

}  // namespace

const std::string& EglContext::lastError() { return errorText(); }

std::unique_ptr<EglContext> EglContext::create() {
  auto fail = [](const std::string& why) {
    errorText() = why;
    log::error("EglContext: cannot make an OpenGL ES 2 context: %s", why.c_str());
    return std::unique_ptr<EglContext>();
  };
  Display& d = display();
  if (d.display == EGL_NO_DISPLAY) return fail(d.why);
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail("the EGL driver has no OpenGL ES");

  const char* exts = eglQueryString(d.display, EGL_EXTENSIONS);
  // A default display can still do without a surface if its driver has the context extension, so
  // the two cases are combined here.
  bool surfaceless = d.surfaceless || hasExtension(exts, "EGL_KHR_surfaceless_context");
  // Drawing happens in framebuffer objects; the config only has to give an ES 2 context.
  EGLint attribs[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT,
                      EGL_SURFACE_TYPE,    surfaceless ? 0 : EGL_PBUFFER_BIT,
                      EGL_RED_SIZE,        8,
                      EGL_GREEN_SIZE,      8,
                      EGL_BLUE_SIZE,       8,
                      EGL_ALPHA_SIZE,      8,
                      EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  if (!eglChooseConfig(d.display, attribs, &config, 1, &count) || count < 1) {
    if (!surfaceless) return fail("no EGL config for OpenGL ES 2 with a pbuffer");
    // Some drivers list no config for surface type 0; retry as a pbuffer context.
    surfaceless = false;
    // Index 3 is the value paired with EGL_SURFACE_TYPE; it must stay in step with the order of
    // the list above.
    attribs[3] = EGL_PBUFFER_BIT;
    if (!eglChooseConfig(d.display, attribs, &config, 1, &count) || count < 1)
      return fail("no EGL config for OpenGL ES 2");
  }
  const EGLint contextAttribs[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  EGLContext context = eglCreateContext(d.display, config, EGL_NO_CONTEXT, contextAttribs);
  if (context == EGL_NO_CONTEXT) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "eglCreateContext failed (EGL error 0x%x)", eglGetError());
    return fail(buf);
  }
  // From here the object owns the context, so the failure returns below release it, and the
  // pbuffer if made, through the destructor.
  std::unique_ptr<EglContext> c(new EglContext());
  c->display_ = d.display;
  c->context_ = context;
  if (!surfaceless) {
    const EGLint pbuffer[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    EGLSurface s = eglCreatePbufferSurface(d.display, config, pbuffer);
    if (s == EGL_NO_SURFACE) return fail("no surfaceless context and no 1x1 pbuffer");
    c->surface_ = s;
  }
  c->surfaceless_ = surfaceless;
  if (!c->makeCurrent()) return fail("eglMakeCurrent failed");
  c->description_ = std::string(d.surfaceless ? "surfaceless platform" : "default display") +
                    (surfaceless ? ", no surface" : ", 1x1 pbuffer");
  errorText().clear();
  return c;
}

bool EglContext::makeCurrent() {
  // Without a pbuffer both the draw and read surfaces are EGL_NO_SURFACE, which EGL accepts only
  // with surfaceless context support.
  EGLSurface s = surface_ ? static_cast<EGLSurface>(surface_) : EGL_NO_SURFACE;
  return eglMakeCurrent(static_cast<EGLDisplay>(display_), s, s, static_cast<EGLContext>(context_)) == EGL_TRUE;
}

EglContext::~EglContext() {
  auto dpy = static_cast<EGLDisplay>(display_);
  // Unbinding comes first because EGL puts off destroying a context or surface for as long as it
  // is current.
  eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (surface_) eglDestroySurface(dpy, static_cast<EGLSurface>(surface_));
  if (context_) eglDestroyContext(dpy, static_cast<EGLContext>(context_));
}

}  // namespace engine
