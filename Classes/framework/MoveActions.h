#pragma once
// The library's own moves (parabolas, a circle, a Bezier move that turns along its path) and
// a particle trail that follows a node and cleans itself up once that node is gone.
#include <string>

#include "engine/actions/Action.h"
#include "engine/actions/Actions.h"
#include "engine/base/Math.h"
#include "engine/base/Ref.h"
#include "engine/particles/ParticleSystem.h"

namespace engine {
class Node;
}

namespace pro {

// From start to end along y = h + k (x - vx)^2, whose vertex sits at height h (a top when h
// is above both ends, a bottom when below). Equal x: straight up to h and back to the end.
class ParabolicSpline1To : public engine::IntervalAction {
 public:
  static ParabolicSpline1To* create(float duration, engine::Vec2 start, engine::Vec2 end, float h);
  bool initWithDuration(float duration, engine::Vec2 start, engine::Vec2 end, float h);
  void update(float t) override;
  ParabolicSpline1To* clone() const override;
  ParabolicSpline1To* reverse() const override;

 protected:
  engine::Vec2 _start;
  engine::Vec2 _end;
  float _height = 0;
  bool _vertical = false;
  // No parabola has its vertex at h through both ends (h between them): the move is a line.
  bool _straight = false;
  float _k = 0;
  float _vertexX = 0;
};

// Two half parabolas meeting at the vertex: start to vertex in the first half of the time,
// vertex to end in the second.
class ParabolicSpline2To : public engine::IntervalAction {
 public:
  static ParabolicSpline2To* create(float duration, engine::Vec2 start, engine::Vec2 end,
                                    engine::Vec2 vertex);
  bool initWithDuration(float duration, engine::Vec2 start, engine::Vec2 end, engine::Vec2 vertex);
  void update(float t) override;
  ParabolicSpline2To* clone() const override;
  ParabolicSpline2To* reverse() const override;

 protected:
  engine::Vec2 _start;
  engine::Vec2 _end;
  engine::Vec2 _vertex;
  float _k1 = 0;  // 0: that half is a straight line
  float _k2 = 0;
};

// Turns the node about a centre by a sweep in degrees (positive is clockwise). With aspect on
// the path is a true circle on screen despite the stretched design space.
class CircleTo : public engine::IntervalAction {
 public:
  static CircleTo* create(float duration, engine::Vec2 centre, float degrees, bool aspect);
  bool initWithDuration(float duration, engine::Vec2 centre, float degrees, bool aspect);
  void startWithTarget(engine::Node* target) override;
  void update(float t) override;
  CircleTo* clone() const override;
  // About the same centre, the sweep negated, aspect on.
  CircleTo* reverse() const override;

 protected:
  engine::Vec2 _centre;
  float _degrees = 0;
  bool _aspect = false;
  float _radius = 0;
  float _startAngle = 0;
};

// The engine's Bezier move (stackable, absolute end) that also faces its direction of travel.
class BezierToEx : public engine::BezierTo {
 public:
  static BezierToEx* create(float duration, const engine::BezierConfig& config);
  void update(float t) override;
  BezierToEx* clone() const override;
};

// A free-positioned emitter that follows its leader; when the leader leaves the scene it
// stops emitting and removes itself after its last particle.
class AutoDestructiveFreeParticle : public engine::ParticleSystem {
 public:
  static AutoDestructiveFreeParticle* create(const std::string& plistFile, engine::Node* leader);
  ~AutoDestructiveFreeParticle() override;

  bool initWithFile(const std::string& plistFile, engine::Node* leader);
  void setLeader(engine::Node* leader);
  engine::Node* leader() const { return _leader.get(); }
  void update(float dt) override;

 private:
  void onLeaderExit(engine::Node* leader);
  void releaseLeader();

  // Non-owning; weak so a leader destroyed without leaving the scene is noticed.
  engine::WeakPtr<engine::Node> _leader;
};

}  // namespace pro
