/*
 * Reads particle settings from a property list and runs an emitter node that spawns, moves and
 * draws particles from them. Parsed settings are cached by full path and copied into each system,
 * so changing one system leaves the others alone. An update first emits the particles that are
 * due, then ages and moves the live ones; draw turns them into one batch of textured quads.
 * Particles are stored in a space chosen by the position type, and emissionFrame, spaceToWorld and
 * draw have to agree on it.
 */
#include "engine/particles/ParticleSystem.h"

#include <cmath>
#include <map>

#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/platform/Files.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

// Anything larger is not a sensible particle value; clamping keeps every product finite.
constexpr double kMaxMagnitude = 1e6;

// Typed reads with defaults. A missing key takes its default silently; a value of the wrong type
// takes it too, but its key is gathered in bad_ so the caller can log one line per file. Only a
// reference to root is kept, so root has to outlive the reader.
class Reader {
 public:
  Reader(const PlistValue& root) : root_(root) {}

  float number(const char* key, float def) {
    // NaN would pass through std::clamp unchanged, so finiteNumber has to reject it first.
    const PlistValue* v = checked(key, finiteNumber);
    return v ? static_cast<float>(std::clamp(v->asDouble(), -kMaxMagnitude, kMaxMagnitude)) : def;
  }
  float nonNegative(const char* key, float def) { return std::max(0.f, number(key, def)); }
  int64_t integer(const char* key, int64_t def) {
    const PlistValue* v = checked(key, finiteNumber);
    // Clamped before the cast, because converting a double beyond the range of int64_t is
    // undefined.
    return v ? static_cast<int64_t>(std::clamp(v->asDouble(), -2e9, 2e9)) : def;
  }
  bool flag(const char* key, bool def) {
    const PlistValue* v = checked(key, [](const PlistValue& x) { return x.isNumber(); });
    return v ? v->asDouble() != 0 : def;
  }
  std::string string(const char* key) {
    const PlistValue* v = checked(key, [](const PlistValue& x) { return x.isString(); });
    return v ? v->asString() : "";
  }
  RgbaF color(const char* prefix, RgbaF def) {
    // The prefix "startColor" reads "startColorRed", "startColorGreen" and so on; each channel
    // falls back to its own default.
    std::string p(prefix);
    return {number((p + "Red").c_str(), def.r), number((p + "Green").c_str(), def.g),
            number((p + "Blue").c_str(), def.b), number((p + "Alpha").c_str(), def.a)};
  }
  const std::string& badKeys() const { return bad_; }

 private:
  static bool finiteNumber(const PlistValue& v) { return v.isNumber() && std::isfinite(v.asDouble()); }
  // The value at key when it passes ok; a missing key is no fault, one that fails ok is reported.
  template <class Ok>
  const PlistValue* checked(const char* key, Ok ok) {
    const PlistValue& v = root_[key];
    if (v.isNone()) return nullptr;
    if (!ok(v)) {
      bad(key);
      return nullptr;
    }
    return &v;
  }
  void bad(const char* key) {
    if (!bad_.empty()) bad_ += ", ";
    bad_ += key;
  }
  const PlistValue& root_;
  std::string bad_;
};

// Variance can push a channel out of range: 0.9 plus 0.3 is 1.2 and comes back as 1.
RgbaF clampColor(RgbaF c) {
  auto q = [](float v) { return std::clamp(v, 0.f, 1.f); };
  return {q(c.r), q(c.g), q(c.b), q(c.a)};
}

std::map<std::string, ParticleConfig>& configCache() {
  static std::map<std::string, ParticleConfig> configs;
  static bool hooked = false;
  // The hook is added on the first call only, otherwise each call would add another. After a
  // renderer reset the map is empty and files are parsed again on demand.
  if (!hooked) {
    hooked = true;
    Renderer::addResetHook([] { configs.clear(); });
  }
  return configs;
}

}  // namespace

std::optional<ParticleConfig> ParticleConfig::fromPlist(const PlistValue& root, const std::string& name) {
  if (!root.isDict()) {
    log::warn("ParticleSystem: \"%s\" is not a dict property list", name.c_str());
    return std::nullopt;
  }
  // Tested on root directly, not through the Reader, because a bad value here rejects the file
  // instead of falling back to a default.
  if (!root["maxParticles"].isNumber() || !std::isfinite(root["maxParticles"].asDouble())) {
    log::warn("ParticleSystem: \"%s\" has no numeric maxParticles; not a particle file", name.c_str());
    return std::nullopt;
  }
  Reader r(root);
  ParticleConfig c;
  int64_t maxParticles = r.integer("maxParticles", 0);
  if (maxParticles > kMaxParticlesLimit) {
    log::warn("ParticleSystem: \"%s\" asks for %lld particles; capped at %d", name.c_str(),
              static_cast<long long>(maxParticles), kMaxParticlesLimit);
    maxParticles = kMaxParticlesLimit;
  }
  // The cap is applied while the value is still 64 bits wide, so the cast cannot overflow. A
  // negative count becomes 0, and such a system never emits.
  c.maxParticles = static_cast<int>(std::max<int64_t>(0, maxParticles));
  c.duration = r.number("duration", -1);
  // Any negative duration means endless emission. Zero stays as it is and ends emission in the
  // first update with a positive step.
  if (c.duration < 0) c.duration = -1;
  int64_t type = r.integer("emitterType", 0);
  if (type != 0 && type != 1)
    log::warn("ParticleSystem: \"%s\": emitterType %lld is unknown; using gravity", name.c_str(),
              static_cast<long long>(type));
  c.mode = type == 1 ? Mode::Radial : Mode::Gravity;
  c.angle = r.number("angle", 0);
  // Variances may be negative: each is multiplied by a random factor between -1 and 1, so the sign
  // does not change the spread.
  c.angleVariance = r.number("angleVariance", 0);
  c.lifespan = r.nonNegative("particleLifespan", 1);
  c.lifespanVariance = r.number("particleLifespanVariance", 0);
  c.positionVariance = Vec2(r.number("sourcePositionVariancex", 0), r.number("sourcePositionVariancey", 0));
  c.startSize = r.nonNegative("startParticleSize", 0);
  c.startSizeVariance = r.number("startParticleSizeVariance", 0);
  c.finishSize = r.number("finishParticleSize", 0);
  // -1 is kept as a marker that tells emit() to end at the particle's own start size; other
  // negative sizes become 0.
  if (c.finishSize < 0 && c.finishSize != -1) c.finishSize = 0;
  c.finishSizeVariance = r.number("finishParticleSizeVariance", 0);
  c.rotationStart = r.number("rotationStart", 0);
  c.rotationStartVariance = r.number("rotationStartVariance", 0);
  c.rotationEnd = r.number("rotationEnd", 0);
  c.rotationEndVariance = r.number("rotationEndVariance", 0);
  c.startColor = r.color("startColor", c.startColor);
  c.startColorVariance = r.color("startColorVariance", c.startColorVariance);
  c.finishColor = r.color("finishColor", c.finishColor);
  c.finishColorVariance = r.color("finishColorVariance", c.finishColorVariance);
  c.gravity = Vec2(r.number("gravityx", 0), r.number("gravityy", 0));
  c.speed = r.number("speed", 0);
  c.speedVariance = r.number("speedVariance", 0);
  c.radialAccel = r.number("radialAcceleration", 0);
  c.radialAccelVariance = r.number("radialAccelVariance", 0);
  c.tangentialAccel = r.number("tangentialAcceleration", 0);
  c.tangentialAccelVariance = r.number("tangentialAccelVariance", 0);
  c.rotationIsDir = r.flag("rotationIsDir", false);
  c.maxRadius = r.number("maxRadius", 0);
  c.maxRadiusVariance = r.number("maxRadiusVariance", 0);
  c.minRadius = r.number("minRadius", 0);
  c.rotatePerSecond = r.number("rotatePerSecond", 0);
  c.rotatePerSecondVariance = r.number("rotatePerSecondVariance", 0);
  c.emissionRate = r.nonNegative("emissionRate", 0);
  c.textureFileName = r.string("textureFileName");
  bool hasSrc = root.has("blendFuncSource"), hasDst = root.has("blendFuncDestination");
  // With neither key present the default blend stays. With only one, the other factor is filled in
  // so that fromGl gets a full pair.
  if (hasSrc || hasDst) {
    int64_t src = r.integer("blendFuncSource", BlendFunc::SrcAlpha);
    int64_t dst = r.integer("blendFuncDestination", BlendFunc::OneMinusSrcAlpha);
    c.blend = BlendFunc::fromGl(src, dst, name.c_str());
  }
  if (!r.badKeys().empty())
    log::warn("ParticleSystem: \"%s\": wrong value type for %s; defaults used", name.c_str(), r.badKeys().c_str());
  return c;
}

std::optional<ParticleConfig> ParticleConfig::parse(const std::string& xml, const std::string& name) {
  std::string error;
  auto root = parsePlist(xml, &error);
  if (!root) {
    log::warn("ParticleSystem: \"%s\" is not a property list: %s", name.c_str(), error.c_str());
    return std::nullopt;
  }
  return fromPlist(*root, name);
}

// An explicit rate wins. Otherwise maxParticles is spread over one lifespan, which keeps the
// system about full: 100 particles living 2 seconds give 50 per second. A zero lifespan skips the
// division.
float ParticleConfig::rate() const {
  if (emissionRate > 0) return emissionRate;
  if (lifespan > 0) return static_cast<float>(maxParticles) / lifespan;
  return static_cast<float>(maxParticles);
}

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
  return engine::create<ParticleSystem>(plistFile);
}

ParticleSystem* ParticleSystem::createWithConfig(const ParticleConfig& config, Texture* texture) {
  return engine::create<ParticleSystem>(config, texture);
}

ParticleSystem::ParticleSystem() = default;

// Returns false when the file is missing, unreadable or not a particle file. Failures are not
// cached, so the next attempt reads the file again.
bool ParticleSystem::init(const std::string& plistFile) {
  std::string full = Files::instance().fullPath(plistFile);
  if (full.empty()) {
    log::once("particles:" + plistFile, "ParticleSystem: \"%s\" is missing", plistFile.c_str());
    return false;
  }
  auto& cache = configCache();
  // Keyed by full path, so different names for one file share a parse; the texture name below is
  // still worked out from the name used in this call.
  auto it = cache.find(full);
  if (it == cache.end()) {
    auto text = Files::instance().read(full);
    if (!text) return false;
    auto config = ParticleConfig::parse(*text, plistFile);
    if (!config) return false;
    it = cache.emplace(full, *config).first;
  }
  const ParticleConfig& config = it->second;
  std::string textureName;
  if (config.textureFileName.empty()) {
    textureName = plistFile + "#texture";  // no texture named: a placeholder, logged by the cache
  } else if (config.textureFileName[0] == '/') {
    textureName = config.textureFileName;
  } else {
    // The name the plist was asked by, not where it was found: the texture may live under another
    // search root (built pictures sit in their own folder, the plists with the text content).
    size_t slash = plistFile.find_last_of('/');
    // "fx/fire.plist" with the texture "spark.png" gives "fx/spark.png"; without a slash the
    // texture name is used alone.
    std::string folder = slash == std::string::npos ? std::string() : plistFile.substr(0, slash + 1);
    textureName = folder + config.textureFileName;
  }
  return init(config, TextureCache::instance().add(textureName));
}

// Both ways of creating a system end here, so the particle limit is clamped again for configs that
// did not come from a plist.
bool ParticleSystem::init(const ParticleConfig& config, Texture* texture) {
  config_ = config;
  config_.maxParticles = std::clamp(config_.maxParticles, 0, ParticleConfig::kMaxParticlesLimit);
  texture_ = texture ? texture : TextureCache::instance().add("<particle>");
  // Large systems reserve only 256 slots up front and let the vector grow when they need more.
  particles_.reserve(static_cast<size_t>(std::min(config_.maxParticles, 256)));
  // One number from the shared generator seeds rng_; this system's later draws come from rng_
  // alone.
  rng_.seed(random::next());
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
  return true;
}

// Drops the live particles at once and starts the emission clock again; the settings and the state
// of rng_ stay.
void ParticleSystem::restart() {
  particles_.clear();
  active_ = true;
  elapsed_ = 0;
  emitCounter_ = 0;
}

// Live particles are kept, and update() goes on moving them until they run out.
void ParticleSystem::stopEmitting() {
  active_ = false;
  emitCounter_ = 0;
}

// Negative, infinite and NaN values all mean endless. elapsed_ is not reset, so a duration shorter
// than the time already run ends emission in the next update with a positive step.
void ParticleSystem::setDuration(float seconds) {
  config_.duration = std::isfinite(seconds) && seconds >= 0 ? seconds : -1;
}

void ParticleSystem::setTexture(Texture* texture) {
  if (texture) texture_ = texture;
}

void ParticleSystem::setTexture(const std::string& file) { setTexture(TextureCache::instance().add(file)); }

void ParticleSystem::onEnter() {
  Node::onEnter();
  // Clean-up removes the per-frame update; a system that re-enters simulates again.
  scheduleUpdate(1);
}

// Maps a 32-bit draw onto -1 to 1: 0 gives -1 and 2147483648 gives 0. The arithmetic is done in
// double, as a float cannot hold every 32-bit integer.
float ParticleSystem::rnd() { return static_cast<float>(static_cast<double>(rng_()) / 4294967296.0 * 2.0 - 1.0); }

// The storage space is the node's own for Grouped, the parent's for Relative and the world for
// Free. A Relative system without a parent treats its storage space as the world.
Affine ParticleSystem::spaceToWorld() const {
  switch (positionType_) {
    case PositionType::Grouped: return nodeToWorldTransform();
    case PositionType::Relative: return parent() ? parent()->nodeToWorldTransform() : Affine::identity();
    case PositionType::Free:
    default: return Affine::identity();
  }
}

// The node's placement in the storage space, copied into each particle at birth. Free and Relative
// particles therefore stay behind when the node moves, while Grouped ones follow it.
Affine ParticleSystem::emissionFrame() const {
  switch (positionType_) {
    case PositionType::Grouped: return Affine::identity();
    case PositionType::Relative: return nodeToParentTransform();
    case PositionType::Free:
    default: return nodeToWorldTransform();
  }
}

// Makes the random choices once at birth and stores changes per second, so update() only has to
// add them up. The limit is not checked here: the caller has to leave room.
void ParticleSystem::emit() {
  const ParticleConfig& c = config_;
  Particle p;
  p.frame = emissionFrame();
  p.timeToLive = std::max(0.f, c.lifespan + c.lifespanVariance * rnd());
  // A particle this short dies in its first update; dividing by it would overflow.
  float inv = p.timeToLive > 1e-6f ? 1.f / p.timeToLive : 0.f;
  p.start = Vec2(c.positionVariance.x * rnd(), c.positionVariance.y * rnd());
  p.offset = p.start;

  auto vary = [&](RgbaF base, RgbaF var) {
    return clampColor({base.r + var.r * rnd(), base.g + var.g * rnd(), base.b + var.b * rnd(), base.a + var.a * rnd()});
  };
  RgbaF from = vary(c.startColor, c.startColorVariance);
  RgbaF to = vary(c.finishColor, c.finishColorVariance);
  p.color = from;
  // An alpha going from 1 to 0 over 2 seconds has inv 0.5 and changes by -0.5 per second.
  p.deltaColor = {(to.r - from.r) * inv, (to.g - from.g) * inv, (to.b - from.b) * inv, (to.a - from.a) * inv};

  float startSize = std::max(0.f, c.startSize + c.startSizeVariance * rnd());
  // With the -1 marker the finish variance is ignored and the size stays constant.
  float endSize = c.finishSize == -1 ? startSize : std::max(0.f, c.finishSize + c.finishSizeVariance * rnd());
  p.size = startSize;
  p.deltaSize = (endSize - startSize) * inv;

  float rotFrom = c.rotationStart + c.rotationStartVariance * rnd();
  float rotTo = c.rotationEnd + c.rotationEndVariance * rnd();
  p.rotation = rotFrom;
  p.deltaRotation = (rotTo - rotFrom) * inv;

  if (c.mode == ParticleConfig::Mode::Gravity) {
    float a = degToRad(c.angle + c.angleVariance * rnd());
    float v = c.speed + c.speedVariance * rnd();
    p.velocity = Vec2(std::cos(a), std::sin(a)) * v;
    p.radialAccel = c.radialAccel + c.radialAccelVariance * rnd();
    p.tangentialAccel = c.tangentialAccel + c.tangentialAccelVariance * rnd();
    // atan2 counts counterclockwise and rotation has the opposite sign, so a velocity straight up
    // gives -90. A particle at rest has no direction and keeps its random rotation.
    if (c.rotationIsDir && p.velocity.lengthSquared() > 0)
      p.rotation = -radToDeg(std::atan2(p.velocity.y, p.velocity.x));
  } else {
    p.radius = c.maxRadius + c.maxRadiusVariance * rnd();
    // A radius of 100 shrinking to 20 over 2 seconds changes by -40 per second.
    p.deltaRadius = (c.minRadius - p.radius) * inv;
    p.angle = degToRad(c.angle + c.angleVariance * rnd());
    // Stored in radians per second, since update() adds it straight to angle, which is in radians.
    p.degreesPerSecond = degToRad(c.rotatePerSecond + c.rotatePerSecondVariance * rnd());
    // The same formula as in update(), so the first step continues from the birth position instead
    // of jumping.
    p.offset = p.start + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
  }
  particles_.push_back(p);
}

// Emission comes before simulation, so particles born in this step also age by the full step. A
// zero step emits nothing; a negative or non-finite one is ignored.
void ParticleSystem::update(float dtf) {
  if (!std::isfinite(dtf) || dtf < 0) return;
  double dt = dtf;
  if (active_ && dt > 0) {
    float rate = config_.rate();
    // While the system is full the counter stands still, so the wait does not build up into a
    // burst.
    if (rate > 0 && particleCount() < config_.maxParticles) {
      emitCounter_ += dt;
      double interval = 1.0 / rate;
      // A little slack so exact multiples of the interval emit on time.
      double due = std::floor(emitCounter_ / interval + 1e-6);
      int room = config_.maxParticles - particleCount();
      // At 10 per second a step of 0.25 makes 2 particles due and leaves 0.05 in the counter. When
      // room is the smaller number, the unused time is carried over as well.
      int count = static_cast<int>(std::min<double>(room, due));
      for (int i = 0; i < count; ++i) emit();
      // The slack can round up to a particle slightly early, which would leave the counter just
      // below zero.
      emitCounter_ = std::max(0.0, emitCounter_ - count * interval);
    }
    elapsed_ += dt;
    // Checked after emitting, so the final step still produces its particles; the tolerance
    // absorbs rounding in the summed steps.
    if (config_.duration >= 0 && elapsed_ >= config_.duration - 1e-6) stopEmitting();
  }

  const ParticleConfig& c = config_;
  const float t = dtf;
  for (size_t i = 0; i < particles_.size();) {
    Particle& p = particles_[i];
    p.timeToLive -= t;
    if (p.timeToLive <= 1e-6f) {
      // The last particle fills the gap and i stays put so that it is processed next. This makes
      // removal cheap but changes the order of particles.
      p = particles_.back();
      particles_.pop_back();
      continue;
    }
    Vec2 before = p.offset;
    if (c.mode == ParticleConfig::Mode::Gravity) {
      Vec2 radial = p.offset.normalized();
      // The radial direction turned a quarter counterclockwise: (1, 0) becomes (0, 1).
      Vec2 tangential(-radial.y, radial.x);
      Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + c.gravity;
      // Velocity changes before position. From rest, gravity of -100 and a step of 0.1 give a
      // velocity of -10 and a move of -1; the other order would give no move in that step.
      p.velocity += accel * t;
      p.offset += p.velocity * t;
    } else {
      p.angle += p.degreesPerSecond * t;
      p.radius += p.deltaRadius * t;
      p.offset = p.start + Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
    }
    p.color = clampColor({p.color.r + p.deltaColor.r * t, p.color.g + p.deltaColor.g * t,
                          p.color.b + p.deltaColor.b * t, p.color.a + p.deltaColor.a * t});
    p.size = std::max(0.f, p.size + p.deltaSize * t);
    Vec2 moved = p.offset - before;
    // Direction comes from the distance really covered, so it works in both modes. A step too
    // short to show a direction adds deltaRotation instead.
    if (c.rotationIsDir && moved.lengthSquared() > 1e-12f)
      p.rotation = -radToDeg(std::atan2(moved.y, moved.x));
    else
      p.rotation += p.deltaRotation * t;
    ++i;
  }

  // Has to stay last: removal may release the final reference to this node, so no member may be
  // used after it.
  if (autoRemove_ && !active_ && particles_.empty() && parent()) removeFromParent(true);
}

// Goes from the offset through the birth frame to the storage space and on to the world. An index
// is good only until the next update, which may reorder particles.
Vec2 ParticleSystem::particleWorldPosition(int i) const {
  if (i < 0 || i >= particleCount()) return Vec2();
  const Particle& p = particles_[static_cast<size_t>(i)];
  return spaceToWorld().apply(p.frame.apply(p.offset));
}

float ParticleSystem::particleSize(int i) const {
  return i >= 0 && i < particleCount() ? particles_[static_cast<size_t>(i)].size : 0;
}

float ParticleSystem::particleRotation(int i) const {
  return i >= 0 && i < particleCount() ? particles_[static_cast<size_t>(i)].rotation : 0;
}

RgbaF ParticleSystem::particleColor(int i) const {
  return i >= 0 && i < particleCount() ? particles_[static_cast<size_t>(i)].color : RgbaF(0, 0, 0, 0);
}

void ParticleSystem::draw(Renderer& renderer, const Affine& transform, uint32_t flags) {
  // The pixel probe ignores particles.
  if (renderer.isProbing() || particles_.empty() || !texture_) return;
  Affine toRender;
  // Grouped particles are stored in node space, so the node's transform applies as it is.
  if (positionType_ == PositionType::Grouped) {
    toRender = transform;
  } else {
    // transform is this node's frame in render space; undo it back to the storage space.
    Affine nodeToStorage = positionType_ == PositionType::Free ? nodeToWorldTransform() : nodeToParentTransform();
    // A node scaled to zero, for example, has no inverse, so nothing can be placed and drawing is
    // skipped.
    if (!nodeToStorage.invertible()) return;
    toRender = transform * nodeToStorage.inverted();
  }
  RgbaF node = RgbaF::from(drawColor(displayedColor(), displayedOpacity(), config_.blend));

  TrianglesCommand cmd;
  cmd.state = DrawState{texture_.get(), customShaderState(), config_.blend};
  // Four vertices each make 64000, which fits below 65536; particles past this count stay alive
  // but are not drawn.
  size_t n = std::min<size_t>(particles_.size(), 16000);  // 16-bit indices
  cmd.vertices.reserve(n * 4);
  cmd.indices.reserve(n * 6);
  for (size_t i = 0; i < n; ++i) {
    const Particle& p = particles_[i];
    if (p.size <= 0) continue;
    // Read from right to left: turn the quad about its centre, move it to the offset, apply the
    // birth frame, then go to render space.
    Affine m = toRender * p.frame * Affine::translation(p.offset.x, p.offset.y) * Affine::rotation(p.rotation);
    float h = p.size / 2;
    Rgba color = (p.color * node).toRgba();
    // Taken from the vertex count and not from i * 4, because particles of zero size are skipped.
    auto base = static_cast<uint16_t>(cmd.vertices.size());
    cmd.vertices.push_back({m.apply({-h, -h}), color, {0, 1}});
    cmd.vertices.push_back({m.apply({h, -h}), color, {1, 1}});
    cmd.vertices.push_back({m.apply({-h, h}), color, {0, 0}});
    cmd.vertices.push_back({m.apply({h, h}), color, {1, 0}});
    // Triangles 0-1-2 and 2-1-3 share the diagonal and wind the same way.
    for (uint16_t k : {0, 1, 2, 2, 1, 3}) cmd.indices.push_back(static_cast<uint16_t>(base + k));
  }
  if (!cmd.indices.empty()) renderer.addTriangles(cmd);
}

}  // namespace engine
