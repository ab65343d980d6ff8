/*
 * Keeps a program together with named uniform values, each tagged with its type. A setter replaces
 * the whole entry under its name, type included, and the typed getters go through find(), which
 * treats a type mismatch like an absent name. shared() hands out one state per program from a
 * process-wide map that holds a reference to each until clearShared().
 */
#include "engine/render/ShaderState.h"

#include <map>

namespace engine {
namespace {
std::map<Program*, RefPtr<ShaderState>>& sharedStates() {
  static std::map<Program*, RefPtr<ShaderState>> states;
  return states;
}
}  // namespace

ShaderState* ShaderState::create(Program* program) { return engine::create<ShaderState>(program); }

bool ShaderState::init(Program* program) {
  program_ = program ? program : ProgramCache::standard();
  return true;
}

ShaderState* ShaderState::shared(Program* program) {
  // Null is resolved before the lookup, so shared(nullptr) and standardState() end at the same
  // entry.
  if (!program) program = ProgramCache::standard();
  auto& states = sharedStates();
  auto it = states.find(program);
  if (it != states.end()) return it->second.get();
  RefPtr<ShaderState> s = create(program);
  states[program] = s;  // the state retains the program, so the key stays valid
  // The map's reference keeps the state alive once s goes out of scope; the caller gets no
  // reference of its own.
  return s.get();
}

ShaderState* ShaderState::standardState() { return shared(ProgramCache::standard()); }
ShaderState* ShaderState::greyState() { return shared(ProgramCache::grey()); }

// States retained elsewhere live on, but the next shared() call builds a new one without their
// uniforms.
void ShaderState::clearShared() { sharedStates().clear(); }

void ShaderState::setFloat(const std::string& name, float v) {
  UniformValue u;
  u.type = UniformValue::Type::Float;
  u.f[0] = v;
  // Overwrites an entry of any type: after a setVec3() on the same name, getVec3() gives zeros
  // from here on.
  uniforms_[name] = u;
}

void ShaderState::setVec2(const std::string& name, Vec2 v) {
  UniformValue u;
  u.type = UniformValue::Type::Vec2;
  u.f[0] = v.x;
  u.f[1] = v.y;
  uniforms_[name] = u;
}

void ShaderState::setVec3(const std::string& name, float x, float y, float z) {
  UniformValue u;
  u.type = UniformValue::Type::Vec3;
  u.f[0] = x;
  u.f[1] = y;
  u.f[2] = z;
  uniforms_[name] = u;
}

void ShaderState::setVec4(const std::string& name, float x, float y, float z, float w) {
  UniformValue u;
  u.type = UniformValue::Type::Vec4;
  u.f[0] = x;
  u.f[1] = y;
  u.f[2] = z;
  u.f[3] = w;
  uniforms_[name] = u;
}

void ShaderState::setInt(const std::string& name, int v) {
  UniformValue u;
  u.type = UniformValue::Type::Int;
  u.i = v;
  uniforms_[name] = u;
}

void ShaderState::setMat3(const std::string& name, const std::array<float, 9>& m) {
  UniformValue u;
  u.type = UniformValue::Type::Mat3;
  u.f = m;
  uniforms_[name] = u;
}

const UniformValue* ShaderState::find(const std::string& name, UniformValue::Type type) const {
  auto it = uniforms_.find(name);
  // A stored Int 3 read through getFloat(name, 1) fails the type test and gives 1; nothing is
  // converted.
  return it != uniforms_.end() && it->second.type == type ? &it->second : nullptr;
}

float ShaderState::getFloat(const std::string& name, float def) const {
  auto* u = find(name, UniformValue::Type::Float);
  return u ? u->f[0] : def;
}

Vec2 ShaderState::getVec2(const std::string& name, Vec2 def) const {
  auto* u = find(name, UniformValue::Type::Vec2);
  return u ? Vec2(u->f[0], u->f[1]) : def;
}

std::array<float, 3> ShaderState::getVec3(const std::string& name) const {
  auto* u = find(name, UniformValue::Type::Vec3);
  // Unset reads as zeros, the same as a stored zero vector; hasUniform() tells them apart, though
  // it ignores the type.
  return u ? std::array<float, 3>{u->f[0], u->f[1], u->f[2]} : std::array<float, 3>{};
}

std::array<float, 4> ShaderState::getVec4(const std::string& name) const {
  auto* u = find(name, UniformValue::Type::Vec4);
  return u ? std::array<float, 4>{u->f[0], u->f[1], u->f[2], u->f[3]} : std::array<float, 4>{};
}

int ShaderState::getInt(const std::string& name, int def) const {
  auto* u = find(name, UniformValue::Type::Int);
  return u ? u->i : def;
}

std::array<float, 9> ShaderState::getMat3(const std::string& name) const {
  auto* u = find(name, UniformValue::Type::Mat3);
  return u ? u->f : std::array<float, 9>{};
}

}  // namespace engine
