/*
 * Moves a node by writing its position directly from the action's progress t, and steers a
 * particle emitter after a leader node. The parabola moves solve their curve once at init, from
 * absolute start and end points, so update only evaluates it. The circle instead reads its radius
 * and start angle from the node when it starts. The emitter watches its leader through a weak
 * pointer and an exit callback, and both must be changed together.
 */
#include "framework/MoveActions.h"

#include <cmath>
#include <new>
#include <utility>

#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "framework/ProMath.h"
#include "framework/ScaledLayer.h"

namespace pro {

using engine::Node;
using engine::Vec2;

namespace {

// Two-phase creation through a named init (the engine's create() calls init()).
template <class T, class Init, class... A>
T* makeWith(Init init, A&&... args) {
  T* t = new (std::nothrow) T();
  if (!t) return nullptr;
  if ((t->*init)(std::forward<A>(args)...)) {
    t->autorelease();
    return t;
  }
  // A failed init is deleted directly because the object has not yet been handed to the
  // autorelease pool.
  delete t;
  return nullptr;
}

}  // namespace

// ---- ParabolicSpline1To ----

ParabolicSpline1To* ParabolicSpline1To::create(float duration, Vec2 start, Vec2 end, float h) {
  return makeWith<ParabolicSpline1To>(&ParabolicSpline1To::initWithDuration, duration, start, end, h);
}

bool ParabolicSpline1To::initWithDuration(float duration, Vec2 start, Vec2 end, float h) {
  if (!IntervalAction::initWithDuration(duration)) return false;
  _start = start;
  _end = end;
  _height = h;
  _vertical = start.x == end.x;
  _straight = false;
  _k = 0;
  _vertexX = 0;
  // With equal x there is no parabola to solve, so _k and _vertexX are reused to hold the start
  // and end heights; update must test _vertical before reading either as a curve value.
  if (_vertical) {
    _k = start.y;
    _vertexX = end.y;
    return true;
  }
  const float d0 = start.y - h, d1 = end.y - h;
  if (d0 == 0 && d1 == 0) {  // both ends at the vertex height: a level line
    _vertexX = start.x;
    return true;
  }
  if (d0 == 0) {  // the vertex is the start itself (the general formula divides by zero)
    _vertexX = start.x;
    _k = d1 / ((end.x - start.x) * (end.x - start.x));
    return true;
  }
  const float ratio = d1 / d0;
  // A height between the ends makes d0 and d1 differ in sign: ends at 0 and 100 with h 50 give a
  // ratio of -1, which has no real root. The negated test also catches NaN, and isfinite catches
  // an overflowing division.
  if (!(ratio >= 0) || !std::isfinite(ratio)) {
    engine::log::warn("ParabolicSpline1To: height %g lies between the ends; moving in a line",
                      static_cast<double>(h));
    _straight = true;
    return true;
  }
  // The ends' horizontal distances from the vertex stand in the ratio g. From (0,0) to (30,75)
  // with h 100, d0 is -100 and d1 -25, so g is 0.5, the vertex x is 30 / 1.5 = 20 and _k is -100 /
  // 400 = -0.25; at x 30 that gives 100 - 25 = 75.
  const float g = std::sqrt(ratio);
  _vertexX = (end.x + g * start.x) / (1 + g);
  const float dx = start.x - _vertexX;
  _k = d0 / (dx * dx);
  return true;
}

void ParabolicSpline1To::update(float t) {
  if (!target_) return;
  // The last step sets the stored end itself, so rounding in the curve cannot leave the node
  // slightly off.
  if (t == 1.0f) {
    target_->setPosition(_end);
    return;
  }
  if (_vertical) {
    const float y0 = _k, y1 = _vertexX;
    const float length = 2 * _height - y0 - y1;
    if (length == 0) {  // nothing to travel; the turning time would be 0 / 0
      target_->setPosition(_start);
      return;
    }
    // The path up and down is covered at constant speed. From 0 over 100 to 50 the signed length
    // is 150 and the turn comes at t = 2/3; at t = 5/6 y is 100 - 25 = 75. With h below both ends,
    // length is negative and the same formulas hold.
    const float turn = (_height - y0) / length;
    const float y = t < turn ? y0 + length * t : _height - length * (t - turn);
    target_->setPosition(Vec2(_start.x, y));
    return;
  }
  const float x = _start.x + (_end.x - _start.x) * t;
  if (_straight) {
    target_->setPosition(Vec2(x, _start.y + (_end.y - _start.y) * t));
    return;
  }
  const float dx = x - _vertexX;
  target_->setPosition(Vec2(x, _height + _k * dx * dx));
}

ParabolicSpline1To* ParabolicSpline1To::clone() const { return create(duration_, _start, _end, _height); }

ParabolicSpline1To* ParabolicSpline1To::reverse() const { return create(duration_, _end, _start, _height); }

// ---- ParabolicSpline2To ----

namespace {

// The factor of the half parabola with its vertex at v through p; 0 when it is a line.
float halfFactor(Vec2 p, Vec2 v) {
  // Equal x would divide by zero and equal y is a level line, so both return 0, which update reads
  // as linear interpolation.
  if (p.x == v.x || p.y == v.y) return 0;
  const float dx = p.x - v.x;
  return (p.y - v.y) / (dx * dx);
}

}  // namespace

ParabolicSpline2To* ParabolicSpline2To::create(float duration, Vec2 start, Vec2 end, Vec2 vertex) {
  return makeWith<ParabolicSpline2To>(&ParabolicSpline2To::initWithDuration, duration, start, end,
                                      vertex);
}

bool ParabolicSpline2To::initWithDuration(float duration, Vec2 start, Vec2 end, Vec2 vertex) {
  if (!IntervalAction::initWithDuration(duration)) return false;
  _start = start;
  _end = end;
  _vertex = vertex;
  _k1 = halfFactor(start, vertex);
  _k2 = halfFactor(end, vertex);
  return true;
}

void ParabolicSpline2To::update(float t) {
  if (!target_) return;
  if (t == 1.0f) {
    target_->setPosition(_end);
    return;
  }
  const Vec2 v = _vertex;
  // Each half stretches its share of t to 0..1. From (0,0) to a vertex at (100,200), _k1 is -0.02;
  // t 0.25 gives u 0.5, x 50 and y 200 - 50 = 150.
  if (t <= 0.5f) {
    const float u = 2 * t;
    const float x = _start.x + (v.x - _start.x) * u;
    const float y = _k1 != 0 ? v.y + _k1 * (x - v.x) * (x - v.x) : _start.y + (v.y - _start.y) * u;
    target_->setPosition(Vec2(x, y));
    return;
  }
  const float u = 2 * t - 1;
  const float x = v.x + (_end.x - v.x) * u;
  const float y = _k2 != 0 ? v.y + _k2 * (x - v.x) * (x - v.x) : v.y + (_end.y - v.y) * u;
  target_->setPosition(Vec2(x, y));
}

ParabolicSpline2To* ParabolicSpline2To::clone() const { return create(duration_, _start, _end, _vertex); }

ParabolicSpline2To* ParabolicSpline2To::reverse() const { return create(duration_, _end, _start, _vertex); }

// ---- CircleTo ----

namespace {

// The design stretch ratio; 1 while it cannot be computed (no view yet).
float rateYX() {
  ScaledLayer::initValues();
  // The fallback of 1 also keeps update from dividing by zero.
  return ScaledLayer::_rateYX > 0 ? ScaledLayer::_rateYX : 1.0f;
}

}  // namespace

CircleTo* CircleTo::create(float duration, Vec2 centre, float degrees, bool aspect) {
  return makeWith<CircleTo>(&CircleTo::initWithDuration, duration, centre, degrees, aspect);
}

bool CircleTo::initWithDuration(float duration, Vec2 centre, float degrees, bool aspect) {
  if (!IntervalAction::initWithDuration(duration)) return false;
  _centre = centre;
  _degrees = degrees;
  _aspect = aspect;
  return true;
}

void CircleTo::startWithTarget(Node* target) {
  IntervalAction::startWithTarget(target);
  Vec2 offset = target->position() - _centre;
  // Stretching y before measuring and dividing it back in update must stay paired, or the node
  // jumps at the start. With a rate of 1.25, an offset of (0,80) becomes radius 100, and 100 /
  // 1.25 returns 80.
  if (_aspect) offset.y *= rateYX();
  _radius = offset.length();
  _startAngle = Math::getRotation(offset);
}

void CircleTo::update(float t) {
  if (!target_) return;
  const float angle = engine::degToRad(_startAngle + _degrees * t);
  // Angles count from straight up, hence sine for x and cosine for y: 0 lies above the centre and
  // 90 to its right.
  float dy = _radius * std::cos(angle);
  if (_aspect) dy /= rateYX();
  target_->setPosition(Vec2(_centre.x + _radius * std::sin(angle), _centre.y + dy));
}

// Keeps the aspect flag: a copy that switched it on would trace a different path.
CircleTo* CircleTo::clone() const { return create(duration_, _centre, _degrees, _aspect); }

CircleTo* CircleTo::reverse() const { return create(duration_, _centre, -_degrees, true); }

// ---- BezierToEx ----

BezierToEx* BezierToEx::create(float duration, const engine::BezierConfig& config) {
  return engine::create<BezierToEx>(duration, config);
}

void BezierToEx::update(float t) {
  if (!target_) return;
  const Vec2 p = positionAt(t);
  target_->setPosition(p);
  // A step that did not move has no direction; keep the heading rather than snap upright.
  if (p != previous_) target_->setRotation(Math::getRotation(previous_, p));
  // Must follow the rotation, which needs the point of the step before.
  previous_ = p;
}

BezierToEx* BezierToEx::clone() const { return create(duration_, config_); }

// ---- AutoDestructiveFreeParticle ----

AutoDestructiveFreeParticle* AutoDestructiveFreeParticle::create(const std::string& plistFile,
                                                                 Node* leader) {
  return makeWith<AutoDestructiveFreeParticle>(&AutoDestructiveFreeParticle::initWithFile, plistFile,
                                               leader);
}

AutoDestructiveFreeParticle::~AutoDestructiveFreeParticle() {
  releaseLeader();
}

bool AutoDestructiveFreeParticle::initWithFile(const std::string& plistFile, Node* leader) {
  // The leader is attached only after the file has loaded, so a failed init leaves no callback on
  // it.
  if (!ParticleSystem::init(plistFile)) return false;
  setPositionType(PositionType::Free);
  setLeader(leader);
  return true;
}

void AutoDestructiveFreeParticle::releaseLeader() {
  if (Node* old = _leader.get()) old->setOnExitCallback(nullptr);
  _leader.reset();
}

void AutoDestructiveFreeParticle::setLeader(Node* leader) {
  if (leader == _leader.get()) return;
  // Clears the old leader's callback before the pointer to it is overwritten.
  releaseLeader();
  _leader = leader;
  if (!leader) return;
  // The callback lives on the leader and may outlast the particle, so it holds a weak pointer; the
  // captured leader is only compared, not dereferenced.
  engine::WeakPtr<AutoDestructiveFreeParticle> self(this);
  leader->setOnExitCallback([self, leader] {
    if (AutoDestructiveFreeParticle* p = self.get()) p->onLeaderExit(leader);
  });
}

// The callback stays on the leader, inert: a running callback cannot safely destroy itself,
// and it only acts for the particle's current leader.
void AutoDestructiveFreeParticle::onLeaderExit(Node* leader) {
  if (leader != _leader.get()) return;
  _leader.reset();
  setAutoRemove(true);
  stopEmitting();
}

void AutoDestructiveFreeParticle::update(float dt) {
  Node* leader = _leader.get();
  if (leader && leader->parent()) {
    const Vec2 world = leader->worldPosition();
    // The leader may sit under another parent, so its position goes through world space, and it is
    // set before the base update so that this frame's step uses it.
    setPosition(parent() ? parent()->toLocal(world) : world);
  } else if (isActive()) {
    stopEmitting();
  }
  ParticleSystem::update(dt);
}

}  // namespace pro
