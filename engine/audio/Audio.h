#pragma once
// Music and sound effects behind one replaceable instance. Every call any thread.
#include <string>

namespace engine {

class Audio {
 public:
  static constexpr int kInvalidId = -1;
  virtual ~Audio() = default;

  virtual void preload(const std::string& file) = 0;
  // Stops the current music. Ids are unique per play; kInvalidId when nothing plays.
  virtual int playMusic(const std::string& file, bool loop, float volume) = 0;
  virtual int playEffect(const std::string& file, bool loop, float volume) = 0;
  // Unknown, finished or invalid ids are ignored.
  virtual void pause(int id) = 0;
  virtual void resume(int id) = 0;
  virtual void stop(int id) = 0;
  virtual void setVolume(int id, float volume) = 0;  // clamped to 0..1
  virtual void pauseAll() = 0;
  virtual void resumeAll() = 0;
  virtual void stopAll() = 0;
  virtual float duration(int id) const = 0;  // seconds; -1 when unknown
  virtual bool isPlaying(int id) const = 0;

  // The installed audio, else a built-in NullAudio.
  static Audio& instance();
  // nullptr goes back to the built-in NullAudio. The caller keeps the object alive.
  static void setInstance(Audio* audio);

  // Volumes outside 0..1 (and NaN) made safe for every backend.
  static float clampVolume(float volume);
};

}  // namespace engine
