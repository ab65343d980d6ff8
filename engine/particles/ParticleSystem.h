#pragma once
// Particle emitters from particle plists: gravity and radial modes, simulated in the
// system's own per-frame update (priority 1), so Node::pause() freezes it and hiding it
// does not. Randomness comes from a generator of the system's own, seeded from
// engine::random when the system is made.
#include <cstdint>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Math.h"
#include "engine/base/Plist.h"
#include "engine/base/Ref.h"
#include "engine/render/BlendFunc.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

// What a particle file says. Every value is checked when read: finite, within sane bounds.
struct ParticleConfig {
  enum class Mode { Gravity = 0, Radial = 1 };

  int maxParticles = 0;
  float duration = -1;  // -1: forever
  Mode mode = Mode::Gravity;
  float angle = 0, angleVariance = 0;  // degrees, counter-clockwise from +x
  float lifespan = 1, lifespanVariance = 0;
  Vec2 positionVariance;
  float startSize = 0, startSizeVariance = 0;
  float finishSize = 0, finishSizeVariance = 0;  // finishSize -1: keep the start size
  float rotationStart = 0, rotationStartVariance = 0;
  float rotationEnd = 0, rotationEndVariance = 0;
  RgbaF startColor{1, 1, 1, 1}, startColorVariance{0, 0, 0, 0};
  RgbaF finishColor{1, 1, 1, 0}, finishColorVariance{0, 0, 0, 0};
  // gravity mode
  Vec2 gravity;
  float speed = 0, speedVariance = 0;
  float radialAccel = 0, radialAccelVariance = 0;
  float tangentialAccel = 0, tangentialAccelVariance = 0;
  bool rotationIsDir = false;
  // radial mode
  float maxRadius = 0, maxRadiusVariance = 0, minRadius = 0;
  float rotatePerSecond = 0, rotatePerSecondVariance = 0;

  BlendFunc blend = BlendFunc::Normal;
  std::string textureFileName;  // relative to the plist
  float emissionRate = 0;       // particles per second; 0: maxParticles / lifespan

  static constexpr int kMaxParticlesLimit = 10000;

  // nullopt (logged with nameForLog) when the root is not a dict or maxParticles is not a
  // number. Other keys of the wrong type are logged and keep their defaults.
  static std::optional<ParticleConfig> fromPlist(const PlistValue& root, const std::string& nameForLog);
  static std::optional<ParticleConfig> parse(const std::string& xml, const std::string& nameForLog);
  // Particles per second actually used.
  float rate() const;
};

class ParticleSystem : public Node {
 public:
  enum class PositionType { Free, Relative, Grouped };

  // Null (logged) when the file is missing or not a particle plist.
  static ParticleSystem* create(const std::string& plistFile);
  // A system from a config in memory; texture null gives the placeholder of the file name.
  static ParticleSystem* createWithConfig(const ParticleConfig& config, Texture* texture = nullptr);

  ParticleSystem();
  using Node::init;
  bool init(const std::string& plistFile);
  bool init(const ParticleConfig& config, Texture* texture);

  void restart();       // clears particles and emits again, also after the system finished
  void stopEmitting();  // the living particles live out
  bool isActive() const { return active_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }

  void setPositionType(PositionType type) { positionType_ = type; }
  PositionType positionType() const { return positionType_; }
  // Once inactive and empty the system removes itself from its parent with clean-up.
  void setAutoRemove(bool on) { autoRemove_ = on; }
  bool autoRemove() const { return autoRemove_; }
  void setDuration(float seconds);
  float duration() const { return config_.duration; }
  void setAlignToDirection(bool on) { config_.rotationIsDir = on; }
  void setTexture(Texture* texture);
  void setTexture(const std::string& file);
  Texture* texture() const { return texture_.get(); }
  void setBlendFunc(BlendFunc blend) { config_.blend = blend; }
  BlendFunc blendFunc() const { return config_.blend; }
  const ParticleConfig& config() const { return config_; }

  // Where particle i is now, in world space; its size and rotation (degrees clockwise).
  Vec2 particleWorldPosition(int i) const;
  float particleSize(int i) const;
  float particleRotation(int i) const;
  RgbaF particleColor(int i) const;

  void onEnter() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const Affine& transform, uint32_t flags) override;

 private:
  struct Particle {
    // The emitter's frame at emission, into the space of the position type: offsets,
    // velocities and sizes are in the emitter's units at that moment.
    Affine frame;
    Vec2 start;   // the position variance part of the offset
    Vec2 offset;  // from the emission point, in the frame
    RgbaF color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Vec2 velocity;
    float radialAccel = 0, tangentialAccel = 0;
    // radial mode
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
  };

  float rnd();  // in [-1, 1)
  void emit();
  // The space of the position type to world space, as the tree is now.
  Affine spaceToWorld() const;
  // The emitter's own space to the space of the position type, as the tree is now.
  Affine emissionFrame() const;

  ParticleConfig config_;
  RefPtr<Texture> texture_;
  std::vector<Particle> particles_;
  PositionType positionType_ = PositionType::Free;
  bool active_ = true;
  bool autoRemove_ = false;
  double elapsed_ = 0;
  double emitCounter_ = 0;
  std::mt19937 rng_;
};

}  // namespace engine
