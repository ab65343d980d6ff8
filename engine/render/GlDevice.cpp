/*
 * Carries out the renderer's work with OpenGL ES 2 calls: it uploads textures, builds programs,
 * draws batches and handles stencil, scissor and read-back. A frame sets up a framebuffer and
 * projection, and the batches that follow use them. Target passes redirect drawing into a texture
 * and may nest, each one saving the GL state and view that its end puts back. Textures and
 * programs are made on first use, with their GL handles stored in the objects themselves. An ES
 * context must be current for all of it.
 */
#include "engine/render/GlDevice.h"

#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/Program.h"
#include "engine/render/ShaderState.h"
#include "engine/render/Texture.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2 };

// Compares whole names, so a longer extension name that merely begins with this one does not
// count. The list is null when no context is current.
bool hasGlExtension(const char* name) {
  const char* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  if (!list) return false;
  size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Returns 0 on failure, with the driver's log in error and the shader already deleted, so the
// caller has nothing to release.
GLuint compileShader(GLenum type, const std::string& source, std::string& error) {
  GLuint s = glCreateShader(type);
  const char* src = source.c_str();
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char buf[1024] = {};
    glGetShaderInfoLog(s, sizeof buf - 1, nullptr, buf);
    error = std::string(type == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + buf;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// Applies to the texture bound at the time. ES 2 samples a texture whose sides are not powers of
// two only with edge clamping and a filter that uses no mipmaps; with other settings it would read
// as black.
void textureParameters() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// Design rectangle to framebuffer pixels (bottom-left origin) for the current pass.
struct PixelRect {
  GLint x, y;
  GLsizei w, h;
};

}  // namespace

// The GL state a target pass changes, read back and restored around it.
struct GlDevice::Saved {
  GLint framebuffer = 0, viewport[4] = {}, scissorBox[4] = {}, program = 0, texture = 0, activeTexture = 0;
  GLboolean scissor = GL_FALSE, stencil = GL_FALSE, blend = GL_FALSE, colourMask[4] = {};
  GLint blendSrcRgb = 0, blendDstRgb = 0, blendSrcAlpha = 0, blendDstAlpha = 0;
  GLint stencilFunc = 0, stencilRef = 0, stencilMask = 0, stencilFail = 0, stencilZFail = 0, stencilZPass = 0;
  GLfloat clear[4] = {};
  int viewWidth = 0, viewHeight = 0;
  Rect design;
  bool topRowFirst = false;
  float projection[16] = {};

  // Reads only GL's own state. The view size, design rectangle and projection live in the device,
  // so beginTarget() copies them in separately.
  void capture() {
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_SCISSOR_BOX, scissorBox);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &activeTexture);
    // The 2D binding belongs to the active texture unit, so this is the binding of the unit read
    // just above. restore() selects that unit before it binds.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    scissor = glIsEnabled(GL_SCISSOR_TEST);
    stencil = glIsEnabled(GL_STENCIL_TEST);
    blend = glIsEnabled(GL_BLEND);
    glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
    glGetIntegerv(GL_BLEND_SRC_RGB, &blendSrcRgb);
    glGetIntegerv(GL_BLEND_DST_RGB, &blendDstRgb);
    glGetIntegerv(GL_BLEND_SRC_ALPHA, &blendSrcAlpha);
    glGetIntegerv(GL_BLEND_DST_ALPHA, &blendDstAlpha);
    glGetIntegerv(GL_STENCIL_FUNC, &stencilFunc);
    glGetIntegerv(GL_STENCIL_REF, &stencilRef);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &stencilMask);
    glGetIntegerv(GL_STENCIL_FAIL, &stencilFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &stencilZFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &stencilZPass);
    glGetFloatv(GL_COLOR_CLEAR_VALUE, clear);
  }
  void restore() const {
    auto enable = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glScissor(scissorBox[0], scissorBox[1], scissorBox[2], scissorBox[3]);
    glUseProgram(static_cast<GLuint>(program));
    glActiveTexture(static_cast<GLenum>(activeTexture));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
    enable(GL_SCISSOR_TEST, scissor);
    enable(GL_STENCIL_TEST, stencil);
    enable(GL_BLEND, blend);
    glColorMask(colourMask[0], colourMask[1], colourMask[2], colourMask[3]);
    glBlendFuncSeparate(blendSrcRgb, blendDstRgb, blendSrcAlpha, blendDstAlpha);
    glStencilFunc(stencilFunc, stencilRef, static_cast<GLuint>(stencilMask));
    glStencilOp(stencilFail, stencilZFail, stencilZPass);
    glClearColor(clear[0], clear[1], clear[2], clear[3]);
  }
};

std::unique_ptr<GlDevice> GlDevice::create(Target target) {
  std::unique_ptr<GlDevice> d(new GlDevice());
  if (!d->init(target)) return nullptr;
  return d;
}

bool GlDevice::init(Target target) {
  target_ = target;
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString gives null when no context is current, which makes it a cheap test before any
  // object is created.
  if (!renderer) {
    log::error("GlDevice: no current OpenGL ES context");
    return false;
  }
  rendererString_ = renderer;
  packedDepthStencil_ = hasGlExtension("GL_OES_packed_depth_stencil");
  glGenBuffers(1, &vbo_);
  glGenBuffers(1, &ibo_);
  // One opaque white pixel stands in for a missing texture: multiplying by it leaves a colour
  // unchanged, so untextured batches can use the same shaders as textured ones.
  const uint8_t white[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  textureParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DITHER);  // goldens compare exact bytes
  glEnable(GL_BLEND);
  return glGetError() == GL_NO_ERROR;
}

GlDevice::~GlDevice() {
  // Handles die with the context: every live object forgets its own.
  Texture::forEachLive([](Texture& t) {
    t.setDeviceHandle(0);
    t.setDeviceRevision(0);
  });
  Program::forEachLive([](Program& p) {
    p.setDeviceHandle(0);
    p.setCompiled(false);
  });
  for (auto& [texture, fbo] : targets_) destroyFbo(fbo);
  // The device made this colour texture itself, so it deletes it here. The colour textures of
  // targets_ belong to Texture objects, and destroyFbo() leaves them alone.
  if (frame_.colour) glDeleteTextures(1, &frame_.colour);
  destroyFbo(frame_);
  for (auto& [handle, info] : programs_) glDeleteProgram(handle);
  glDeleteBuffers(1, &vbo_);
  glDeleteBuffers(1, &ibo_);
  glDeleteTextures(1, &white_);
}

// ---- framebuffers ----

bool GlDevice::makeFbo(Fbo& fbo, uint32_t colourTexture, int width, int height) {
  // The framebuffer is left bound on return. On failure the handles made so far stay in fbo, and
  // the caller must pass it to destroyFbo().
  fbo.width = width;
  fbo.height = height;
  fbo.colour = colourTexture;
  glGenFramebuffers(1, &fbo.framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo.framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, colourTexture, 0);
  glGenRenderbuffers(1, &fbo.depthStencil);
  glBindRenderbuffer(GL_RENDERBUFFER, fbo.depthStencil);
  // With the extension one renderbuffer serves as both depth and stencil. Without it only a
  // stencil buffer is attached, which is enough because depth testing is off.
  if (packedDepthStencil_) {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8_OES, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, fbo.depthStencil);
  } else {
    glRenderbufferStorage(GL_RENDERBUFFER, GL_STENCIL_INDEX8, width, height);
  }
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, fbo.depthStencil);
  GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    log::error("GlDevice: a %dx%d framebuffer is incomplete (0x%x)", width, height, status);
    return false;
  }
  return true;
}

// Does not delete the colour texture, which has its own owner. Resetting fbo to its defaults makes
// a second call harmless.
void GlDevice::destroyFbo(Fbo& fbo) {
  if (fbo.framebuffer) glDeleteFramebuffers(1, &fbo.framebuffer);
  if (fbo.depthStencil) glDeleteRenderbuffers(1, &fbo.depthStencil);
  fbo = Fbo();
}

bool GlDevice::ensureFrameFbo(int width, int height) {
  // The framebuffer is kept from frame to frame and rebuilt only when the frame size changes.
  if (frame_.framebuffer && frame_.width == width && frame_.height == height) return true;
  if (frame_.colour) glDeleteTextures(1, &frame_.colour);
  destroyFbo(frame_);
  GLuint colour = 0;
  glGenTextures(1, &colour);
  glBindTexture(GL_TEXTURE_2D, colour);
  textureParameters();
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  bool ok = makeFbo(frame_, colour, width, height);
  if (!ok) {
    glDeleteTextures(1, &colour);
    destroyFbo(frame_);
  }
  return ok;
}

void GlDevice::setProjection(const Rect& d, bool topRowFirst) {
  // Kept for setScissor(), which must map design units to pixels in the same way as this matrix.
  design_ = d;
  topRowFirst_ = topRowFirst;
  float l = d.minX(), r = d.maxX(), b = d.minY(), t = d.maxY();
  if (topRowFirst) std::swap(b, t);  // row 0 of a target texture is the design top
  std::fill(std::begin(projection_), std::end(projection_), 0.f);
  // Column-major orthographic matrix. For a design of 0..800 by 0..600, element 0 is 0.0025 and
  // element 12 is -1, so x = 400 lands at 0. With the rows swapped, element 5 is -1/300 and
  // element 13 is 1, so y = 600 lands at -1, the first row of the texture.
  projection_[0] = 2 / (r - l);
  projection_[5] = 2 / (t - b);
  projection_[10] = -1;
  projection_[12] = -(r + l) / (r - l);
  projection_[13] = -(t + b) / (t - b);
  projection_[15] = 1;
}

// ---- frames ----

void GlDevice::beginFrame(const Rect& target) {
  Size frame = Director::instance().frameSize();
  // Rounds to whole pixels and keeps at least one, since a framebuffer with a zero side would be
  // incomplete.
  int w = std::max(1, static_cast<int>(std::lround(frame.width)));
  int h = std::max(1, static_cast<int>(std::lround(frame.height)));
  bool own = target_ == Target::OwnFramebuffer;
  if (own && !ensureFrameFbo(w, h)) return;
  // Must come before the clear: glClear obeys the scissor box and the write masks, so settings
  // left by earlier drawing would leave parts of the frame uncleared.
  bindCleanView(own ? frame_.framebuffer : 0, w, h);
  glClearColor(clear_.r, clear_.g, clear_.b, clear_.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_BLEND);
  // An empty target rectangle means the whole frame, with one design unit to a pixel.
  setProjection(target.isEmpty() ? Rect(0, 0, frame.width, frame.height) : target, false);
}

// Frames and targets both start from the same state: no scissor or stencil test left on by
// what was drawn before, every channel and stencil bit writable.
void GlDevice::bindCleanView(uint32_t framebuffer, int w, int h) {
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  viewWidth_ = w;
  viewHeight_ = h;
  glViewport(0, 0, w, h);
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_STENCIL_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glStencilMask(0xFF);
}

void GlDevice::endFrame() { glDisable(GL_SCISSOR_TEST); }

// Redirects drawing into the texture until endTarget(). When it returns false nothing was pushed,
// so calling endTarget() anyway would end an enclosing pass instead.
bool GlDevice::beginTarget(Texture& texture, const Rect& design, const RgbaF* clear) {
  int w = texture.pixelsWide(), h = texture.pixelsHigh();
  if (w <= 0 || h <= 0 || design.isEmpty()) return false;
  // Uploads the texture first if it has no handle or is out of date, so there is storage to attach
  // as the colour buffer.
  GLuint colour = textureHandle(&texture);
  auto it = targets_.find(&texture);
  // A cached framebuffer fits only the handle and size it was built with. If the texture grew from
  // 256 to 512 pixels wide, its stencil buffer would be too small, so the entry is dropped and
  // made again below.
  if (it != targets_.end() && (it->second.colour != colour || it->second.width != w || it->second.height != h)) {
    destroyFbo(it->second);
    targets_.erase(it);
    it = targets_.end();
  }
  auto saved = std::make_unique<Saved>();
  // Captured before makeFbo(), which binds the new framebuffer; afterwards the enclosing one could
  // no longer be read back.
  saved->capture();
  saved->viewWidth = viewWidth_;
  saved->viewHeight = viewHeight_;
  saved->design = design_;
  saved->topRowFirst = topRowFirst_;
  std::copy(std::begin(projection_), std::end(projection_), saved->projection);
  if (it == targets_.end()) {
    Fbo fbo;
    if (!makeFbo(fbo, colour, w, h)) {
      destroyFbo(fbo);
      saved->restore();
      return false;
    }
    it = targets_.emplace(&texture, fbo).first;
  }
  saved_.push_back(std::move(saved));
  bindCleanView(it->second.framebuffer, w, h);
  glEnable(GL_BLEND);
  glClearStencil(0);
  if (clear) {
    glClearColor(clear->r, clear->g, clear->b, clear->a);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  } else {
    // Without a clear colour the texture keeps what was drawn before, so passes can add to it. The
    // stencil is reset either way.
    glClear(GL_STENCIL_BUFFER_BIT);
  }
  setProjection(design, true);
  return true;
}

void GlDevice::endTarget() {
  if (saved_.empty()) return;
  // This reference points into the stack entry, so everything is copied out before pop_back()
  // destroys it.
  const Saved& s = *saved_.back();
  s.restore();
  viewWidth_ = s.viewWidth;
  viewHeight_ = s.viewHeight;
  design_ = s.design;
  topRowFirst_ = s.topRowFirst;
  std::copy(std::begin(s.projection), std::end(s.projection), projection_);
  saved_.pop_back();
}

// Reads RGBA bytes and puts the previous framebuffer binding back, so it can be called in the
// middle of a pass. GL returns the bottom row first; flipRows turns that into the top-first order
// that Image uses.
Image GlDevice::readFramebuffer(uint32_t framebuffer, int x, int y, int w, int h, bool flipRows) {
  Image img = Image::filled(w, h);
  if (img.empty()) return img;
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  if (flipRows) {
    size_t row = static_cast<size_t>(w) * 4;
    std::vector<uint8_t> tmp(row);
    // Swaps rows from the outside in. With h = 5 it exchanges 0 with 4 and 1 with 3, and the
    // middle row stays.
    for (int r = 0; r < h / 2; ++r) {
      uint8_t* a = &img.pixels[static_cast<size_t>(r) * row];
      uint8_t* b = &img.pixels[static_cast<size_t>(h - 1 - r) * row];
      std::memcpy(tmp.data(), a, row);
      std::memcpy(a, b, row);
      std::memcpy(b, tmp.data(), row);
    }
  }
  return img;
}

Image GlDevice::readPixels(const Rect& design) {
  Size frame = Director::instance().frameSize();
  Size designSize = Director::instance().visibleSize();
  uint32_t fb = target_ == Target::OwnFramebuffer ? frame_.framebuffer : 0;
  if (target_ == Target::OwnFramebuffer && !fb) return Image();
  int fw = static_cast<int>(std::lround(frame.width)), fh = static_cast<int>(std::lround(frame.height));
  float sx = frame.width / designSize.width, sy = frame.height / designSize.height;
  // Edges are scaled to pixels and clamped to the frame. With a 1600-pixel frame over 800 design
  // units, x from 10 to 20 reads pixels 20 to 40; a rectangle wholly outside collapses to nothing
  // and gives an empty image.
  int x0 = std::clamp(static_cast<int>(std::lround(design.minX() * sx)), 0, fw);
  int x1 = std::clamp(static_cast<int>(std::lround(design.maxX() * sx)), 0, fw);
  int y0 = std::clamp(static_cast<int>(std::lround(design.minY() * sy)), 0, fh);
  int y1 = std::clamp(static_cast<int>(std::lround(design.maxY() * sy)), 0, fh);
  if (x1 <= x0 || y1 <= y0) return Image();
  return readFramebuffer(fb, x0, y0, x1 - x0, y1 - y0, true);
}

Image GlDevice::readTexture(Texture& texture) {
  // ES 2 cannot read a texture directly, only through a framebuffer, so a texture that has no
  // cached target gives an empty image.
  auto it = targets_.find(&texture);
  if (it == targets_.end()) return Image();
  // Target passes keep the top row at row 0 already.
  return readFramebuffer(it->second.framebuffer, 0, 0, it->second.width, it->second.height, false);
}

// ---- textures and programs ----

void GlDevice::uploadTexture(Texture& texture) {
  const Image& img = texture.image();
  GLuint handle = texture.deviceHandle();
  if (!handle) {
    glGenTextures(1, &handle);
    texture.setDeviceHandle(handle);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, handle);
  textureParameters();
  // An empty image still gets one transparent pixel, so the handle names a complete texture that
  // draws nothing visible under the normal blend.
  if (img.empty()) {
    const uint8_t clear[4] = {0, 0, 0, 0};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, clear);
  } else {
    // Image rows are top first, so v = 0 (the top row) is texture row 0.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, img.width, img.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, img.pixels.data());
  }
  // Records which revision the GL copy holds; textureHandle() uploads again once the two differ.
  texture.setDeviceRevision(texture.revision());
}

void GlDevice::releaseTexture(Texture& texture) {
  // The cached framebuffer is keyed by the texture's address, so it has to go as well, or a later
  // Texture at the same address would find it.
  auto it = targets_.find(&texture);
  if (it != targets_.end()) {
    destroyFbo(it->second);
    targets_.erase(it);
  }
  GLuint handle = texture.deviceHandle();
  if (handle) glDeleteTextures(1, &handle);
  texture.setDeviceHandle(0);
  texture.setDeviceRevision(0);
}

// Uploads on demand, so a changed image reaches GL the next time the texture is used. A null
// texture gives the white pixel.
uint32_t GlDevice::textureHandle(Texture* texture) {
  if (!texture) return white_;
  if (!texture->deviceHandle() || texture->deviceRevision() != texture->revision()) uploadTexture(*texture);
  return texture->deviceHandle();
}

bool GlDevice::compileProgram(Program& program) {
  // A rebuild drops the old GL program and its cached uniform locations first, as locations hold
  // only for the program they were asked of.
  if (program.deviceHandle()) releaseProgram(program);
  std::string error;
  GLuint vs = compileShader(GL_VERTEX_SHADER, program.vertexSource(), error);
  // Skipped when the vertex shader failed, which keeps that shader's message in error.
  GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, program.fragmentSource(), error) : 0;
  GLuint p = 0;
  if (vs && fs) {
    p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Attribute locations take effect only at link time, so they are bound before it. draw()
    // relies on these fixed numbers for every program.
    glBindAttribLocation(p, kPosition, "a_position");
    glBindAttribLocation(p, kTexCoord, "a_texCoord");
    glBindAttribLocation(p, kColor, "a_color");
    glLinkProgram(p);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
      char buf[1024] = {};
      glGetProgramInfoLog(p, sizeof buf - 1, nullptr, buf);
      error = std::string("link: ") + buf;
      glDeleteProgram(p);
      p = 0;
    }
  }
  // A linked program no longer needs its shader objects. GL only marks attached shaders here and
  // frees them along with the program.
  if (vs) glDeleteShader(vs);
  if (fs) glDeleteShader(fs);
  if (!p) {
    std::replace(error.begin(), error.end(), '\n', ' ');  // one log line
    // Remembers the exact source that failed. usableProgram() compares against it, so a broken
    // program is not compiled and logged again on each draw, yet is retried once its source
    // changes.
    failed_[&program] = program.vertexSource() + '\n' + program.fragmentSource();
    log::error("GlDevice: a shader program did not build; it draws as the standard one: %s", error.c_str());
    program.setCompiled(false);
    program.setDeviceHandle(0);
    return false;
  }
  failed_.erase(&program);
  ProgramInfo info;
  // A location is -1 when the linked program does not use the uniform; applyUniforms() then skips
  // it.
  info.projection = glGetUniformLocation(p, "u_projection");
  info.texture = glGetUniformLocation(p, "u_texture");
  programs_[p] = std::move(info);
  program.setDeviceHandle(p);
  program.setCompiled(true);
  return true;
}

void GlDevice::releaseProgram(Program& program) {
  // Also forgets a recorded failure, so the program gets a new try and the map holds no entry for
  // a program that has been released.
  failed_.erase(&program);
  GLuint handle = program.deviceHandle();
  if (handle) {
    programs_.erase(handle);
    glDeleteProgram(handle);
  }
  program.setDeviceHandle(0);
  program.setCompiled(false);
}

Program* GlDevice::usableProgram(ShaderState* state) {
  Program* p = state ? state->program() : nullptr;
  // The first round tries the state's own program and the second the standard one. If the standard
  // program cannot be built either, the result is null and draw() skips the batch.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!p) p = ProgramCache::standard();
    if (p->isCompiled() && p->deviceHandle()) return p;
    auto f = failed_.find(p);
    bool knownBad = f != failed_.end() && f->second == p->vertexSource() + '\n' + p->fragmentSource();
    if (!knownBad && compileProgram(*p)) return p;
    if (p == ProgramCache::standard()) return nullptr;
    p = nullptr;  // a broken custom program draws as the standard one
  }
  return nullptr;
}

void GlDevice::applyUniforms(Program& program, ShaderState* state) {
  // The glUniform calls below act on the program in use, so draw() calls glUseProgram before this.
  ProgramInfo& info = programs_[program.deviceHandle()];
  if (info.projection >= 0) glUniformMatrix4fv(info.projection, 1, GL_FALSE, projection_);
  if (info.texture >= 0) glUniform1i(info.texture, 0);
  // When the standard program stands in for a broken one, the state's uniforms were meant for the
  // other program and are not applied.
  if (!state || state->program() != &program) return;
  for (const auto& [name, u] : state->uniforms()) {
    // Locations are looked up once per name and kept, including -1 for names the program does not
    // have, so repeated draws avoid asking the driver.
    auto it = info.uniforms.find(name);
    if (it == info.uniforms.end())
      it = info.uniforms.emplace(name, glGetUniformLocation(program.deviceHandle(), name.c_str())).first;
    GLint loc = it->second;
    if (loc < 0) continue;
    switch (u.type) {
      case UniformValue::Type::Float: glUniform1f(loc, u.f[0]); break;
      case UniformValue::Type::Vec2: glUniform2f(loc, u.f[0], u.f[1]); break;
      case UniformValue::Type::Vec3: glUniform3f(loc, u.f[0], u.f[1], u.f[2]); break;
      case UniformValue::Type::Vec4: glUniform4f(loc, u.f[0], u.f[1], u.f[2], u.f[3]); break;
      case UniformValue::Type::Int: glUniform1i(loc, u.i); break;
      case UniformValue::Type::Mat3: glUniformMatrix3fv(loc, 1, GL_FALSE, u.f.data()); break;
    }
  }
}

// ---- drawing ----

void GlDevice::draw(const Batch& batch) {
  if (!batch.vertices || !batch.indices || batch.indexCount == 0) return;
  Program* program = usableProgram(batch.state.shader);
  if (!program) return;
  glUseProgram(program->deviceHandle());
  applyUniforms(*program, batch.state.shader);
  glActiveTexture(GL_TEXTURE0);
  // An upload triggered here also binds on unit 0, the unit that u_texture is set to, so the order
  // of these calls matters.
  glBindTexture(GL_TEXTURE_2D, textureHandle(batch.state.texture));

  const BlendFunc& b = batch.state.blend;
  // The alpha channel needs its own factors. Drawing alpha 0.5 onto a clear target should leave
  // 0.5; using the source alpha as the factor there too would leave 0.25.
  if (b == BlendFunc::Normal)
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);  // straight alpha
  else
    glBlendFunc(b.src, b.dst);

  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  // Each batch replaces the whole buffer store, so the driver can supply new memory instead of
  // waiting for earlier draws that still read the old one.
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.vertexCount * sizeof(Vertex)), batch.vertices,
               GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.indexCount * sizeof(uint16_t)), batch.indices,
               GL_STREAM_DRAW);
  // The pointers below are byte offsets into the vertex buffer bound above, not addresses, so that
  // buffer has to be bound first.
  const auto stride = static_cast<GLsizei>(sizeof(Vertex));
  glEnableVertexAttribArray(kPosition);
  glEnableVertexAttribArray(kTexCoord);
  glEnableVertexAttribArray(kColor);
  glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, position)));
  glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offsetof(Vertex, uv)));
  // GL_TRUE normalises the colour bytes, so 255 reaches the shader as 1.0.
  glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<const void*>(offsetof(Vertex, color)));
  // The null pointer means offset 0 in the bound index buffer. Indices are 16 bits wide, so one
  // batch can address at most 65536 vertices.
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch.indexCount), GL_UNSIGNED_SHORT, nullptr);
  ++drawCalls_;
}

// Starts the mask pass: colour writes are off and each fragment that is drawn puts 1 in the
// stencil. The clear wipes any earlier mask, so only one mask is in force at a time.
void GlDevice::beginStencil() {
  glEnable(GL_STENCIL_TEST);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_STENCIL_BUFFER_BIT);
  glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
  glStencilFunc(GL_ALWAYS, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
}

void GlDevice::beginStencilContent(bool inverted) {
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  // Content passes where the mask holds 1 or, inverted, where it still holds 0. The stencil is no
  // longer written, so overlapping children all see the same mask.
  glStencilFunc(inverted ? GL_NOTEQUAL : GL_EQUAL, 1, 0xFF);
  glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
}

void GlDevice::endStencil() {
  glDisable(GL_STENCIL_TEST);
  // Needed when the stencil ends without a content pass, as colour writes would otherwise stay
  // off.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void GlDevice::setScissor(bool enabled, const Rect& world) {
  if (!enabled) {
    glDisable(GL_SCISSOR_TEST);
    return;
  }
  // Pixels per design unit. With a 1024 x 512 view over a 512 x 256 design at the origin both are
  // 2, so world y from 20 to 70 becomes 40 to 140.
  float sx = viewWidth_ / design_.size.width, sy = viewHeight_ / design_.size.height;
  float x0 = (world.minX() - design_.minX()) * sx, x1 = (world.maxX() - design_.minX()) * sx;
  float y0 = (world.minY() - design_.minY()) * sy, y1 = (world.maxY() - design_.minY()) * sy;
  // Target textures hold the design top at row 0, so the span is mirrored: in a view 512 high, 40
  // to 140 becomes 372 to 472.
  if (topRowFirst_) {
    float t = viewHeight_ - y1;
    y1 = viewHeight_ - y0;
    y0 = t;
  }
  auto px = [](float v) { return static_cast<GLint>(std::lround(v)); };
  GLint ix0 = px(x0), iy0 = px(y0);
  glEnable(GL_SCISSOR_TEST);
  // The size is the difference of the rounded edges, so neighbouring rectangles meet without a
  // gap: 10.4 to 20.6 becomes 10 to 21, 11 pixels wide. GL rejects negative sizes, hence the floor
  // of 0.
  glScissor(ix0, iy0, std::max(0, px(x1) - ix0), std::max(0, px(y1) - iy0));
}

}  // namespace engine
