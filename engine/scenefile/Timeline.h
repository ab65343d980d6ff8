#pragma once
// Key-frame animation of a scene file, run as an action on a node. Tracks bind to the
// running node's descendants by child-name paths, so one timeline can animate a fresh load,
// a pooled node or a node built from another file with the same names. Never finishes.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <rapidjson/document.h>

#include "engine/actions/Action.h"
#include "engine/base/Ref.h"


namespace engine {

class Node;

struct AnimationInfo {
  int start = 0;
  int end = 0;
};

// What a timeline object of a scene file says; parsed once and shared by every instance.
struct TimelineData {
  enum class Property { Position, Scale, Rotation, Opacity, Color, Visible, Image };
  enum class Curve { Linear, Step, SineIn, SineOut, SineInOut, BackOut, BackInOut, BounceIn, BounceOut };
  struct Key {
    int frame = 0;
    float v[3] = {0, 0, 0};  // numbers of the value (scale: sx, sy; colour: r, g, b)
    bool flag = false;       // visible
    std::string text;        // image
    Curve curve = Curve::Linear;  // shapes the segment to the next key
  };
  struct Track {
    std::vector<std::string> path;  // child names; empty = the running node
    std::string target;             // as written, for log lines
    Property property = Property::Position;
    std::vector<Key> keys;          // sorted by frame, never empty
  };
  struct Animation {
    std::string name;
    int start = 0, end = 0;
  };

  int duration = 0;
  float speed = 1;
  std::vector<Animation> animations;
  std::vector<Track> tracks;

  // Reads a timeline object; bad members are skipped with a log line. Null (logged) when
  // the value is not an object or its fps is not 60.
  static std::shared_ptr<const TimelineData> fromJson(const rapidjson::Value& value,
                                                      const std::string& nameForLog);
};

class Timeline : public Action {
 public:
  // An empty timeline (duration 0, no animations) when data is null.
  static Timeline* create(std::shared_ptr<const TimelineData> data = nullptr);
  bool init(std::shared_ptr<const TimelineData> data);

  bool hasAnimation(const std::string& name) const;
  AnimationInfo animation(const std::string& name) const;  // {0, 0} when absent
  int duration() const { return data_->duration; }
  float speed() const { return speed_; }
  void setSpeed(float speed);  // frames advance by dt x 60 x speed

  void play(const std::string& name, bool loop);  // no-op (logged) when absent
  void playRange(int start, bool loop);           // start..duration
  void playRange(int start, int end, bool loop);
  // Stops playing and shows frame f (at once when bound, else at binding).
  void pauseAt(int frame);
  void pause();
  void resume();
  bool isPlaying() const { return playing_ && !paused_; }
  float currentFrame() const { return static_cast<float>(frame_); }
  // Persistent; an empty function clears.
  void onAnimationEnd(const std::string& name, std::function<void()> fn);
  void onLastFrame(std::function<void()> fn);

  // How many tracks found their node at binding.
  size_t boundTrackCount() const;

  void startWithTarget(Node* target) override;
  void stop() override;
  void step(float dt) override;
  bool isDone() const override { return false; }
  // A fresh, unbound instance over the same data (no callbacks).
  Timeline* clone() const override;

 private:
  struct Binding {
    const TimelineData::Track* track = nullptr;
    WeakPtr<Node> node;
    std::string shownImage;  // the image last set, so a held key is not reloaded each frame
    bool imageShown = false;
  };
  void bind(Node* target);
  void apply(double frame);
  void startRange(int start, int end, bool loop, const std::string& name);
  void reachEnd(double overshoot);

  std::shared_ptr<const TimelineData> data_;
  std::vector<Binding> bindings_;
  float speed_ = 1;
  double frame_ = 0;
  int start_ = 0, end_ = 0;
  bool loop_ = false;
  bool playing_ = false;
  bool paused_ = false;
  std::string rangeName_;  // set when the range came from play(name)
  uint64_t playSerial_ = 0;
  std::map<std::string, std::function<void()>> endCallbacks_;
  std::function<void()> lastFrame_;
};

}  // namespace engine
