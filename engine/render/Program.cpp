/*
 * Keeps GLSL source pairs as reference-counted programs, registers every living one, and creates
 * the built-ins on demand. Construction and destruction maintain the live set, which a device can
 * walk to compile them all again, while the name cache owns the programs put into it. Creating a
 * program only stores text; compiling and the device handle are left to the device, which gets the
 * handle back when the program dies.
 */
#include "engine/render/Program.h"

#include <set>
#include <vector>

#include "engine/render/GraphicsDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderState.h"
#include "engine/scene/Director.h"

namespace engine {
namespace {
std::set<Program*>& livePrograms() {
  // Never destroyed: caches that outlive static teardown still unregister here.
  static auto* live = new std::set<Program*>();
  return *live;
}

// What every built-in fragment shader begins with: it reads what the standard vertex shader writes.
constexpr const char* kFragmentHead =
    "precision mediump float;\n"
    "varying vec2 v_texCoord;\n"
    "varying vec4 v_color;\n"
    "uniform sampler2D u_texture;\n";
}  // namespace

Program::Program() { livePrograms().insert(this); }
Program::~Program() {
  livePrograms().erase(this);
  // Only a program that a device gave a handle needs releasing, so in the null mode destruction
  // never reaches for the Director or its renderer.
  if (handle_) Director::instance().renderer().device().releaseProgram(*this);
}

void Program::forEachLive(const std::function<void(Program&)>& fn) {
  // Walking a copy keeps the loop valid when fn creates a program, which inserts into the live
  // set; such a new program is not visited in this pass.
  std::vector<Program*> snapshot(livePrograms().begin(), livePrograms().end());
  for (Program* p : snapshot) fn(*p);
}

size_t Program::liveCount() { return livePrograms().size(); }

RefPtr<Program> Program::create(const std::string& vertexSource, const std::string& fragmentSource) {
  return RefPtr<Program>(engine::create<Program>(vertexSource, fragmentSource));
}

// Nothing is compiled or checked here, so bad GLSL still gives true and can only show up once a
// device builds it.
bool Program::init(const std::string& vertexSource, const std::string& fragmentSource) {
  vertexSource_ = vertexSource;
  fragmentSource_ = fragmentSource;
  return true;
}

// Positions get the projection and no model matrix, because node transforms were already applied
// to the vertices when the command was made.
const std::string& Program::standardVertexSource() {
  static const std::string s =
      "attribute vec4 a_position;\n"
      "attribute vec2 a_texCoord;\n"
      "attribute vec4 a_color;\n"
      "uniform mat4 u_projection;\n"
      "varying vec2 v_texCoord;\n"
      "varying vec4 v_color;\n"
      "void main() {\n"
      "  gl_Position = u_projection * a_position;\n"
      "  v_texCoord = a_texCoord;\n"
      "  v_color = a_color;\n"
      "}\n";
  return s;
}

const std::string& Program::standardFragmentSource() {
  static const std::string s = std::string(kFragmentHead) +
      "void main() {\n"
      "  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;\n"
      "}\n";
  return s;
}

// Luminance is taken after the vertex colour is multiplied in, so tint matters: a white texel
// tinted pure red comes out as grey 0.299.
const std::string& Program::greyFragmentSource() {
  static const std::string s = std::string(kFragmentHead) +
      "void main() {\n"
      "  vec4 c = texture2D(u_texture, v_texCoord) * v_color;\n"
      "  float l = dot(c.rgb, vec3(0.299, 0.587, 0.114));\n"
      "  gl_FragColor = vec4(l, l, l, c.a);\n"
      "}\n";
  return s;
}

// The comparison includes the threshold itself: at 0, fully transparent fragments are still
// discarded, and at 0.5 an alpha of exactly 0.5 goes too.
const std::string& Program::alphaTestFragmentSource() {
  static const std::string s = std::string(kFragmentHead) +
      "uniform float u_alphaThreshold;\n"
      "void main() {\n"
      "  vec4 c = texture2D(u_texture, v_texCoord) * v_color;\n"
      "  if (c.a <= u_alphaThreshold) discard;\n"
      "  gl_FragColor = c;\n"
      "}\n";
  return s;
}

ProgramCache& ProgramCache::instance() {
  static ProgramCache cache;
  return cache;
}

// A null program removes the name. Replacing or removing an entry drops the cache's reference, so
// a raw pointer from get() stays valid only while something else holds the program.
void ProgramCache::add(const std::string& name, Program* program) {
  if (program)
    programs_[name] = program;
  else
    programs_.erase(name);
}

Program* ProgramCache::get(const std::string& name) const {
  auto it = programs_.find(name);
  return it == programs_.end() ? nullptr : it->second.get();
}

Program* ProgramCache::builtIn(const char* name, const std::string& fragment, Program::Kind kind) {
  // A program already registered under a built-in's name wins and keeps its own kind; source and
  // kind are applied only when the entry is first created.
  if (Program* p = get(name)) return p;
  RefPtr<Program> p = Program::create(Program::standardVertexSource(), fragment);
  p->setKind(kind);
  programs_[name] = p;
  return p.get();
}

Program* ProgramCache::standard() {
  return instance().builtIn("standard", Program::standardFragmentSource(), Program::Kind::Standard);
}
Program* ProgramCache::grey() {
  return instance().builtIn("grey", Program::greyFragmentSource(), Program::Kind::Grey);
}
Program* ProgramCache::alphaTest() {
  return instance().builtIn("alphaTest", Program::alphaTestFragmentSource(), Program::Kind::AlphaTest);
}

// Built-ins come back by themselves, since the next standard(), grey() or alphaTest() call finds
// no entry and creates a new program.
void ProgramCache::clear() {
  ShaderState::clearShared();
  programs_.clear();
}

}  // namespace engine
