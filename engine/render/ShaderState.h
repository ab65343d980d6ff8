#pragma once
// A program plus uniform values, applied when a node using it is drawn. A shared state is
// one per program (every user sees the last values set); create() gives a private one.
#include <array>
#include <map>
#include <string>

#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/render/Program.h"

namespace engine {

struct UniformValue {
  enum class Type { Float, Vec2, Vec3, Vec4, Int, Mat3 };
  Type type = Type::Float;
  std::array<float, 9> f{};  // floats, vectors, matrix (column-major)
  int i = 0;
};

class ShaderState : public Ref {
 public:
  // A fresh state of its own; null program means the standard one.
  static ShaderState* create(Program* program);
  bool init(Program* program);
  // One per program, owned by the program cache.
  static ShaderState* shared(Program* program);
  static ShaderState* standardState();
  static ShaderState* greyState();

  Program* program() const { return program_.get(); }

  void setFloat(const std::string& name, float v);
  void setVec2(const std::string& name, Vec2 v);
  void setVec3(const std::string& name, float x, float y, float z);
  void setVec4(const std::string& name, float x, float y, float z, float w);
  void setVec4(const std::string& name, const RgbaF& c) { setVec4(name, c.r, c.g, c.b, c.a); }
  void setInt(const std::string& name, int v);
  void setMat3(const std::string& name, const std::array<float, 9>& m);

  bool hasUniform(const std::string& name) const { return uniforms_.count(name) != 0; }
  // Readers give def when the uniform is unset or of another type.
  float getFloat(const std::string& name, float def = 0) const;
  Vec2 getVec2(const std::string& name, Vec2 def = {}) const;
  std::array<float, 3> getVec3(const std::string& name) const;
  std::array<float, 4> getVec4(const std::string& name) const;
  int getInt(const std::string& name, int def = 0) const;
  std::array<float, 9> getMat3(const std::string& name) const;
  const std::map<std::string, UniformValue>& uniforms() const { return uniforms_; }

  // Drops the shared states (the program cache clears with the engine).
  static void clearShared();

 private:
  const UniformValue* find(const std::string& name, UniformValue::Type type) const;
  RefPtr<Program> program_;
  std::map<std::string, UniformValue> uniforms_;
};

}  // namespace engine
