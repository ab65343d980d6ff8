/*
 * Turns the JSON description of a timeline into immutable, shared keyframe data and plays that
 * data on a tree of nodes. Parsing checks each part by itself: a bad key, track or animation is
 * logged and dropped while the rest survives. Starting on a target resolves the track paths to
 * nodes once; from then on each step advances a fractional frame counter, finds the key segment
 * around it in every bound track and writes the blended value to the node. Reaching the end of the
 * range shows the end frame, runs the callbacks and then stops or wraps. Callbacks may start
 * another range, so a serial number tells the end handling when to give up.
 */
#include "engine/scenefile/Timeline.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/Ease.h"
#include "engine/base/Json.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/ui/Picture.h"

namespace engine {
namespace {

using Value = rapidjson::Value;
using Data = TimelineData;

// Frames closer than this to the end count as the end (float dt x 60 rounds).
constexpr double kFrameEpsilon = 1e-4;
// Keeps frame arithmetic far from int and float limits whatever a file says.
constexpr int kFrameLimit = 100000000;

// The NAN fallback makes one test cover both wrong types and non-finite numbers, so callers may
// use GetFloat once this returns true.
bool finite(const Value& v) { return std::isfinite(json::asFloat(v, NAN)); }

// Integral numbers (2.0 is 2) within the frame limit.
bool frameNumber(const Value* v, int& out) {
  // Two different fallbacks expose a failed conversion: a string would give 0 and then 1, which
  // differ, while a real integer gives the same result twice.
  if (!v || json::asInt(*v, 0) != json::asInt(*v, 1)) return false;
  out = json::asInt(*v);
  return std::abs(out) <= kFrameLimit;
}

// Leaves out untouched when the name is unknown; readTrack drops the whole track in that case.
bool readProperty(const std::string& name, Data::Property& out) {
  static const std::pair<const char*, Data::Property> table[] = {
      {"position", Data::Property::Position}, {"scale", Data::Property::Scale},
      {"rotation", Data::Property::Rotation}, {"opacity", Data::Property::Opacity},
      {"color", Data::Property::Color},       {"visible", Data::Property::Visible},
      {"image", Data::Property::Image}};
  for (auto& [n, p] : table) {
    if (name == n) {
      out = p;
      return true;
    }
  }
  return false;
}

// On an unknown name out keeps what it held, so the key stays with its default curve.
bool readCurve(const std::string& name, Data::Curve& out) {
  static const std::pair<const char*, Data::Curve> table[] = {
      {"linear", Data::Curve::Linear},       {"step", Data::Curve::Step},
      {"sineIn", Data::Curve::SineIn},       {"sineOut", Data::Curve::SineOut},
      {"sineInOut", Data::Curve::SineInOut}, {"backOut", Data::Curve::BackOut},
      {"backInOut", Data::Curve::BackInOut}, {"bounceIn", Data::Curve::BounceIn},
      {"bounceOut", Data::Curve::BounceOut}};
  for (auto& [n, c] : table) {
    if (name == n) {
      out = c;
      return true;
    }
  }
  return false;
}

// The value of one key for the track's property; false when it has the wrong shape.
bool readValue(const Value& v, Data::Property property, Data::Key& key) {
  switch (property) {
    case Data::Property::Position:
      if (!v.IsArray() || v.Size() != 2 || !finite(v[0]) || !finite(v[1])) return false;
      key.v[0] = v[0].GetFloat();
      key.v[1] = v[1].GetFloat();
      return true;
    case Data::Property::Scale:
      // A single number scales both axes: 2 is stored as 2 and 2.
      if (finite(v)) {
        key.v[0] = key.v[1] = v.GetFloat();
        return true;
      }
      if (!v.IsArray() || v.Size() != 2 || !finite(v[0]) || !finite(v[1])) return false;
      key.v[0] = v[0].GetFloat();
      key.v[1] = v[1].GetFloat();
      return true;
    case Data::Property::Rotation:
    case Data::Property::Opacity:
      if (!finite(v)) return false;
      key.v[0] = v.GetFloat();
      return true;
    case Data::Property::Color:
      if (!v.IsArray() || v.Size() != 3) return false;
      // Components are stored as they pass, so a failure can leave the key half filled; readTrack
      // then discards that key.
      for (unsigned i = 0; i < 3; ++i) {
        if (!finite(v[i])) return false;
        key.v[i] = std::clamp(v[i].GetFloat(), 0.f, 255.f);
      }
      return true;
    case Data::Property::Visible:
      if (!v.IsBool()) return false;
      key.flag = v.GetBool();
      return true;
    case Data::Property::Image:
      if (!v.IsString()) return false;
      key.text.assign(v.GetString(), v.GetStringLength());
      return true;
  }
  return false;
}

// "a/b" gives the parts "a" and "b". An empty path gives no parts at all, which bind resolves to
// the target node itself.
std::vector<std::string> splitPath(const std::string& path) {
  std::vector<std::string> parts;
  if (path.empty()) return parts;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    parts.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return parts;
}

bool readTrack(const Value& t, size_t index, const std::string& file, Data::Track& track) {
  if (!t.IsObject()) {
    log::warn("SceneFile: %s: track %zu must be an object; skipped", file.c_str(), index);
    return false;
  }
  const Value* target = json::member(t, "target");
  const Value* property = json::member(t, "property");
  const Value* keys = json::getArray(t, "keys");
  // A missing target is accepted and means the node the timeline runs on; a target of another type
  // is an error.
  if ((target && !target->IsString()) || !property || !property->IsString() || !keys) {
    log::warn("SceneFile: %s: track %zu needs a string 'target', a string 'property' and an array 'keys'; skipped",
              file.c_str(), index);
    return false;
  }
  if (target) track.target.assign(target->GetString(), target->GetStringLength());
  track.path = splitPath(track.target);
  std::string propertyName(property->GetString(), property->GetStringLength());
  if (!readProperty(propertyName, track.property)) {
    log::warn("SceneFile: %s: track %zu has unknown property '%s'; skipped", file.c_str(), index,
              propertyName.c_str());
    return false;
  }
  for (auto& k : keys->GetArray()) {
    Data::Key key;
    const Value* value = json::member(k, "value");
    if (!frameNumber(json::member(k, "frame"), key.frame) || !value || !readValue(*value, track.property, key)) {
      log::warn("SceneFile: %s: track '%s' (%s): a key needs an integer 'frame' and a %s 'value'; skipped",
                file.c_str(), track.target.c_str(), propertyName.c_str(), propertyName.c_str());
      continue;
    }
    // These two can't be blended: apply takes the flag or text straight from the key the segment
    // starts at, so any "ease" in the file is ignored without a warning.
    if (track.property == Data::Property::Visible || track.property == Data::Property::Image) {
      key.curve = Data::Curve::Step;
    } else if (const Value* ease = json::member(k, "ease")) {
      std::string name = ease->IsString() ? std::string(ease->GetString(), ease->GetStringLength()) : "";
      if (!readCurve(name, key.curve)) {
        log::warn("SceneFile: %s: track '%s': unknown ease '%s'; linear used", file.c_str(),
                  track.target.c_str(), name.c_str());
      }
    }
    track.keys.push_back(std::move(key));
  }
  // segment reads the first key without checking, so a track without keys must not get into the
  // data.
  if (track.keys.empty()) {
    log::warn("SceneFile: %s: track '%s' has no usable key; skipped", file.c_str(), track.target.c_str());
    return false;
  }
  // Authors are asked to sort keys; a stable sort keeps equal frames in file order.
  std::stable_sort(track.keys.begin(), track.keys.end(),
                   [](const Data::Key& a, const Data::Key& b) { return a.frame < b.frame; });
  return true;
}

// Maps linear progress to eased progress. Step returns 0, which holds the starting key's value
// until the next key is reached. The back curves can leave the range 0 to 1, so blended values may
// overshoot both keys.
float curved(Data::Curve curve, float t) {
  switch (curve) {
    case Data::Curve::Linear: return t;
    case Data::Curve::Step: return 0;
    case Data::Curve::SineIn: return easeValue(EaseKind::SineIn, t);
    case Data::Curve::SineOut: return easeValue(EaseKind::SineOut, t);
    case Data::Curve::SineInOut: return easeValue(EaseKind::SineInOut, t);
    case Data::Curve::BackOut: return easeValue(EaseKind::BackOut, t);
    case Data::Curve::BackInOut: return easeValue(EaseKind::BackInOut, t);
    case Data::Curve::BounceIn: return easeValue(EaseKind::BounceIn, t);
    case Data::Curve::BounceOut: return easeValue(EaseKind::BounceOut, t);
  }
  return t;
}

// The key the segment containing frame starts at, and the eased progress within it.
// Before the first key the first value holds, after the last key the last one.
const Data::Key& segment(const Data::Track& track, double frame, const Data::Key** next, float* t) {
  const auto& keys = track.keys;
  *next = nullptr;
  *t = 0;
  // Besides holding the first value, this return guarantees that the search below finds at least
  // one key at or before frame, so stepping back one from its result is valid.
  if (frame <= keys.front().frame) return keys.front();
  // Finds the first key strictly after frame, so span can't be 0 even with duplicate frames. With
  // keys at 0, 10, 10 and 20, frame 9 blends towards the first key at 10, while frame 10 starts
  // from the second: a jump.
  auto after = std::upper_bound(keys.begin(), keys.end(), frame,
                                [](double f, const Data::Key& k) { return f < k.frame; });
  const Data::Key& key = *(after - 1);
  if (after == keys.end()) return key;
  // Keys at 10 and 30 with frame 15 give 5 / 20 = 0.25; a linear blend from 100 to 200 is then
  // 125. The curve belongs to the key that opens the segment, so the last key's ease has no
  // effect.
  double span = static_cast<double>(after->frame) - key.frame;
  *next = &*after;
  *t = curved(key.curve, static_cast<float>((frame - key.frame) / span));
  return key;
}

float mix(float a, float b, float t) { return a + (b - a) * t; }

// Clamping comes before the narrowing cast because an overshooting curve can blend past 255 or
// below 0, and 260 would otherwise wrap round to 4.
uint8_t channel(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 255.f))); }

}  // namespace

std::shared_ptr<const TimelineData> TimelineData::fromJson(const rapidjson::Value& value,
                                                           const std::string& nameForLog) {
  const std::string& file = nameForLog;
  if (!value.IsObject()) {
    log::error("SceneFile: %s: 'timeline' must be an object", file.c_str());
    return nullptr;
  }
  if (const Value* fps = json::member(value, "fps")) {
    // step advances by a fixed 60 frames per second, so another rate would play at the wrong
    // speed. A missing fps is fine.
    if (!fps->IsNumber() || fps->GetDouble() != 60) {
      log::error("SceneFile: %s: timeline fps must be 60; the timeline is ignored", file.c_str());
      return nullptr;
    }
  }
  auto data = std::make_shared<TimelineData>();
  if (const Value* speed = json::member(value, "speed")) {
    if (finite(*speed) && speed->GetFloat() >= 0) {
      data->speed = speed->GetFloat();
    } else {
      log::warn("SceneFile: %s: timeline 'speed' must be a number >= 0; 1 used", file.c_str());
    }
  }
  int largest = 0;
  if (json::wrongType(value, "animations", json::Kind::Array)) {
    log::warn("SceneFile: %s: 'animations' must be an array; ignored", file.c_str());
  } else if (const Value* list = json::getArray(value, "animations")) {
    for (auto& a : list->GetArray()) {
      const Value* name = json::member(a, "name");
      int start = 0, end = 0;
      if (!name || !name->IsString() || !frameNumber(json::member(a, "start"), start) ||
          !frameNumber(json::member(a, "end"), end) || start < 0 || end < start) {
        log::warn("SceneFile: %s: an animation needs a string 'name' and integer frames 0 <= 'start' <= 'end'; skipped",
                  file.c_str());
        continue;
      }
      Animation anim{std::string(name->GetString(), name->GetStringLength()), start, end};
      largest = std::max(largest, anim.end);
      data->animations.push_back(std::move(anim));
    }
  }
  if (json::wrongType(value, "tracks", json::Kind::Array)) {
    log::warn("SceneFile: %s: 'tracks' must be an array; ignored", file.c_str());
  } else if (const Value* list = json::getArray(value, "tracks")) {
    size_t index = 0;
    for (auto& t : list->GetArray()) {
      Track track;
      // The index also counts skipped tracks, so the number in a log line is the track's position
      // in the file, starting at 0.
      if (readTrack(t, index++, file, track)) {
        // readTrack has sorted the keys, so the last one holds the track's largest frame.
        largest = std::max(largest, track.keys.back().frame);
        data->tracks.push_back(std::move(track));
      }
    }
  }
  // The fallback is the largest animation end or key frame, and never below 0. An explicit
  // duration replaces it even when smaller: with keys up to 120 and a duration of 90, playRange(0)
  // ends at 90.
  data->duration = largest;
  if (const Value* duration = json::member(value, "duration")) {
    int frames = 0;
    if (frameNumber(duration, frames) && frames >= 0) {
      data->duration = frames;
    } else {
      log::warn("SceneFile: %s: timeline 'duration' must be an integer >= 0; the largest frame used",
                file.c_str());
    }
  }
  return data;
}

// ---- Timeline ----

Timeline* Timeline::create(std::shared_ptr<const TimelineData> data) { return engine::create<Timeline>(std::move(data)); }

bool Timeline::init(std::shared_ptr<const TimelineData> data) {
  // Null data becomes an empty timeline, so the other methods can use data_ without a check.
  data_ = data ? std::move(data) : std::make_shared<const TimelineData>();
  speed_ = data_->speed;
  return true;
}

bool Timeline::hasAnimation(const std::string& name) const {
  for (auto& a : data_->animations)
    if (a.name == name) return true;
  return false;
}

// An unknown name gives a default AnimationInfo; hasAnimation tells the two cases apart.
AnimationInfo Timeline::animation(const std::string& name) const {
  for (auto& a : data_->animations)
    if (a.name == name) return {a.start, a.end};
  return {};
}

void Timeline::setSpeed(float speed) {
  // Zero is allowed and freezes the frame while the range still counts as playing.
  if (!std::isfinite(speed) || speed < 0) {
    log::warn("Timeline::setSpeed: %f is not a speed >= 0; ignored", static_cast<double>(speed));
    return;
  }
  speed_ = speed;
}

// With duplicate names the first animation in the file wins. An unknown name leaves the current
// range running as it was.
void Timeline::play(const std::string& name, bool loop) {
  for (auto& a : data_->animations) {
    if (a.name == name) {
      startRange(a.start, a.end, loop, name);
      return;
    }
  }
  log::warn("Timeline::play: no animation '%s'; nothing played", name.c_str());
}

void Timeline::playRange(int start, bool loop) { playRange(start, data_->duration, loop); }

void Timeline::playRange(int start, int end, bool loop) {
  start = std::clamp(start, 0, kFrameLimit);
  end = std::clamp(end, 0, kFrameLimit);
  if (end < start) {
    log::warn("Timeline::playRange: end %d before start %d; the range is the start frame", end, start);
    end = start;
  }
  // The empty name means no onAnimationEnd callback runs for this range; the onLastFrame callback
  // still does.
  startRange(start, end, loop, "");
}

void Timeline::startRange(int start, int end, bool loop, const std::string& name) {
  ++playSerial_;  // callbacks of the range being left are skipped
  start_ = start;
  end_ = end;
  loop_ = loop;
  rangeName_ = name;
  playing_ = true;
  paused_ = false;
  frame_ = start;
  // Without a target the frame is only remembered, and startWithTarget applies it, so play may be
  // called before the timeline is started.
  if (target_) apply(frame_);
}

// Shows one frame and gives up the range. Negative frames are allowed here, since keys may lie
// before 0.
void Timeline::pauseAt(int frame) {
  ++playSerial_;
  playing_ = false;
  paused_ = false;
  frame_ = std::clamp(frame, -kFrameLimit, kFrameLimit);
  if (target_) apply(frame_);
}

// Keeps the range and the frame, so resume carries on from the same place. After pauseAt, or once
// a range without loop has ended, playing_ is false and resume alone starts nothing.
void Timeline::pause() { paused_ = true; }

void Timeline::resume() { paused_ = false; }

// Holds one callback per name: a later one replaces the earlier, and an empty function removes it.
// Names aren't checked against the data.
void Timeline::onAnimationEnd(const std::string& name, std::function<void()> fn) {
  if (fn) endCallbacks_[name] = std::move(fn);
  else endCallbacks_.erase(name);
}

void Timeline::onLastFrame(std::function<void()> fn) { lastFrame_ = std::move(fn); }

size_t Timeline::boundTrackCount() const { return bindings_.size(); }

void Timeline::startWithTarget(Node* target) {
  Action::startWithTarget(target);
  // Binding must come before apply, which only visits bound tracks.
  bind(target);
  if (target_) apply(frame_);
}

void Timeline::stop() {
  bindings_.clear();
  Action::stop();
}

// The copy shares the parsed data and takes over the current speed, but not the range, the
// callbacks or the bindings.
Timeline* Timeline::clone() const {
  Timeline* copy = create(data_);
  if (copy) copy->speed_ = speed_;
  return copy;
}

// Paths are resolved here only, so a node added later under a matching name isn't animated until
// the next start. Each binding points into data_->tracks, so data_ must not be replaced while
// bindings exist.
void Timeline::bind(Node* target) {
  bindings_.clear();
  if (!target) return;
  for (const auto& track : data_->tracks) {
    auto resolve = [&](size_t first) -> Node* {
      Node* n = target;
      for (size_t i = first; n && i < track.path.size(); ++i) n = n->child(track.path[i]);
      return n;
    };
    // For the path "menu/title" on a target named "menu", the first try looks for a child "menu";
    // if that fails, the second starts at "title".
    Node* node = resolve(0);
    // A timeline authored for a whole file may run on one of its subtrees.
    if (!node && !track.path.empty() && track.path.front() == target->name()) node = resolve(1);
    // Tracks that match no node are dropped without a log line; boundTrackCount shows how many did
    // match.
    if (!node) continue;
    if (track.property == Data::Property::Image && !dynamic_cast<Sprite*>(node) &&
        !dynamic_cast<ui::Picture*>(node)) {
      log::warn("Timeline: track '%s' sets an image on a node that has none; ignored", track.target.c_str());
      continue;
    }
    Binding b;
    b.track = &track;
    b.node = node;
    bindings_.push_back(std::move(b));
  }
}

void Timeline::apply(double frame) {
  for (auto& b : bindings_) {
    RefPtr<Node> node = b.node.lock();
    if (!node) continue;  // removed and destroyed meanwhile
    const Data::Key* next = nullptr;
    float t = 0;
    const Data::Key& key = segment(*b.track, frame, &next, &t);
    // Without a next key, before the first or from the last one on, the key's own value holds.
    auto value = [&](int i) { return next ? mix(key.v[i], next->v[i], t) : key.v[i]; };
    switch (b.track->property) {
      case Data::Property::Position: node->setPosition(Vec2(value(0), value(1))); break;
      case Data::Property::Scale: node->setScale(value(0), value(1)); break;
      // Angles blend as plain numbers, not the short way round: from 350 to 10 the halfway value
      // is 180.
      case Data::Property::Rotation: node->setRotation(value(0)); break;
      case Data::Property::Opacity: node->setOpacity(channel(value(0))); break;
      case Data::Property::Color: node->setColor(Rgb(channel(value(0)), channel(value(1)), channel(value(2)))); break;
      case Data::Property::Visible: node->setVisible(key.flag); break;
      case Data::Property::Image:
        // Sets the image only when the key's text changes, not on each step. An image set by other
        // code therefore stays until a key with a different text comes up.
        if (b.imageShown && b.shownImage == key.text) break;
        b.shownImage = key.text;
        b.imageShown = true;
        if (auto* sprite = dynamic_cast<Sprite*>(node.get())) sprite->setFrameName(key.text);
        else if (auto* picture = dynamic_cast<ui::Picture*>(node.get())) picture->setPicture(key.text);
        break;
    }
  }
}

void Timeline::step(float dt) {
  if (!target_ || !playing_ || paused_) return;
  // Half a second at speed 2 moves 60 frames. A zero or negative dt leaves the frame where it is.
  if (dt > 0) frame_ += static_cast<double>(dt) * 60.0 * speed_;
  if (frame_ >= end_ - kFrameEpsilon) {
    // The epsilon can bring us here slightly before the end, where the difference is negative; it
    // then counts as no overshoot.
    reachEnd(std::max(0.0, frame_ - end_));
  } else {
    apply(frame_);
  }
}

void Timeline::reachEnd(double overshoot) {
  frame_ = end_;
  // The end frame is applied before any callback, so callbacks see the final values even if this
  // step jumped far past the end.
  apply(end_);
  const uint64_t serial = playSerial_;
  const uint32_t run = runId();
  // A callback may release the last outside reference to this timeline; the members read
  // afterwards need it alive.
  RefPtr<Timeline> keep(this);
  // A callback that plays, pauses or stops ends this range's work: nothing after it runs.
  auto interrupted = [&] { return playSerial_ != serial || runId() != run || !target_; };
  if (!rangeName_.empty()) {
    auto it = endCallbacks_.find(rangeName_);
    if (it != endCallbacks_.end()) {
      std::function<void()> fn = it->second;  // it may clear itself
      fn();
      if (interrupted()) return;
    }
  }
  if (lastFrame_) {
    // Copied because the callback may replace lastFrame_ through onLastFrame while it is still
    // running.
    std::function<void()> fn = lastFrame_;
    fn();
    if (interrupted()) return;
  }
  if (!loop_) {
    // Cleared only after the callbacks and their interruption checks; otherwise it would stop a
    // range that a callback had just started.
    playing_ = false;
    return;
  }
  const double length = static_cast<double>(end_) - start_;
  // Carries the excess into the next round: range 0 to 40 with an overshoot of 60 continues at 20.
  // The callbacks ran once, however many rounds were skipped. The length test avoids fmod by 0; a
  // looping range of a single frame reaches its end on each step.
  frame_ = start_ + (length > 0 ? std::fmod(overshoot, length) : 0.0);
  apply(frame_);
}

}  // namespace engine
