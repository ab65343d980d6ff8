#pragma once
// GLSL ES 1.00 programs. The null mode compiles nothing but keeps the sources, so a GL
// device can build them later (also after the context is recreated).
#include <functional>
#include <map>
#include <string>

#include "engine/base/Ref.h"

namespace engine {

class Program : public Ref {
 public:
  // The contract: attributes a_position (vec4), a_texCoord (vec2), a_color (vec4); uniform
  // u_projection (mat4); varyings v_texCoord, v_color; sampler u_texture.
  static RefPtr<Program> create(const std::string& vertexSource, const std::string& fragmentSource);
  Program();
  ~Program() override;
  bool init(const std::string& vertexSource, const std::string& fragmentSource);
  // Every program alive, cached or not (a rebuilt GL context compiles them again).
  static void forEachLive(const std::function<void(Program&)>& fn);
  static size_t liveCount();

  static const std::string& standardVertexSource();
  static const std::string& standardFragmentSource();
  static const std::string& greyFragmentSource();
  static const std::string& alphaTestFragmentSource();

  const std::string& vertexSource() const { return vertexSource_; }
  const std::string& fragmentSource() const { return fragmentSource_; }

  // Which built-in the CPU paths (the null-mode probe) treat it as; custom programs draw as Standard.
  enum class Kind { Standard, Grey, AlphaTest, Custom };
  Kind kind() const { return kind_; }
  void setKind(Kind k) { kind_ = k; }

  // Set by a GL device; false in the null mode, where the program draws as the standard one.
  bool isCompiled() const { return compiled_; }
  void setCompiled(bool on) { compiled_ = on; }
  uint32_t deviceHandle() const { return handle_; }
  void setDeviceHandle(uint32_t h) { handle_ = h; }

 private:
  std::string vertexSource_;
  std::string fragmentSource_;
  Kind kind_ = Kind::Custom;
  bool compiled_ = false;
  uint32_t handle_ = 0;
};

class ProgramCache {
 public:
  static ProgramCache& instance();

  void add(const std::string& name, Program* program);
  Program* get(const std::string& name) const;  // null when absent
  const std::map<std::string, RefPtr<Program>>& programs() const { return programs_; }

  // Built-ins: texture x colour; its luminance (0.299, 0.587, 0.114), alpha kept; the
  // standard one discarding alpha <= u_alphaThreshold (stencils).
  static Program* standard();
  static Program* grey();
  static Program* alphaTest();

  // Every program and shared state goes (a new engine starts fresh).
  void clear();

 private:
  ProgramCache() = default;
  Program* builtIn(const char* name, const std::string& fragment, Program::Kind kind);
  std::map<std::string, RefPtr<Program>> programs_;
};

}  // namespace engine
