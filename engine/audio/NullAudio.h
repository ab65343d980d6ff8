#pragma once
// Audio that plays nothing and records every call, for the null and offscreen modes.
// Sounds never end by themselves: a play stays playing until it is stopped.
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"

namespace engine {

struct AudioCall {
  std::string operation;  // "preload", "playMusic", "playEffect", "pause", "resume", "stop",
                          // "setVolume", "pauseAll", "resumeAll", "stopAll"
  std::string file;       // for id calls the file that id plays ("" when the id is unknown)
  int id = Audio::kInvalidId;  // the id handed out or addressed
  bool loop = false;
  float volume = 0;       // after clamping
  bool operator==(const AudioCall& o) const {
    return operation == o.operation && file == o.file && id == o.id && loop == o.loop &&
           volume == o.volume;
  }
};

class NullAudio : public Audio {
 public:
  void preload(const std::string& file) override;
  int playMusic(const std::string& file, bool loop, float volume) override;
  int playEffect(const std::string& file, bool loop, float volume) override;
  void pause(int id) override;
  void resume(int id) override;
  void stop(int id) override;
  void setVolume(int id, float volume) override;
  void pauseAll() override;
  void resumeAll() override;
  void stopAll() override;
  float duration(int id) const override;
  bool isPlaying(int id) const override;

  // Every call so far, in order (unknown ids included: the call was made).
  std::vector<AudioCall> calls() const;
  void clear();  // forgets the recorded calls; plays keep their state
  // The duration reported for plays of this file (else -1).
  void setDuration(const std::string& file, float seconds);
  // Tracked state of a play.
  bool isPaused(int id) const;
  float volume(int id) const;  // -1 when the id is not playing
  bool isMusic(int id) const;
  // The music's id, kInvalidId when none.
  int musicId() const;

 private:
  struct Play {
    std::string file;
    bool music = false;
    bool loop = false;
    bool paused = false;
    float volume = 1;
  };
  int play(const char* op, const std::string& file, bool loop, float volume, bool music);
  void byId(const char* op, int id, float volume, void (*apply)(Play&, float));

  mutable std::mutex mutex_;
  std::vector<AudioCall> calls_;
  std::map<int, Play> plays_;
  std::map<std::string, float> durations_;
  int nextId_ = 1;
  int musicId_ = kInvalidId;
};

}  // namespace engine
