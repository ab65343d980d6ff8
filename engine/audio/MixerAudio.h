#pragma once
// Audio through SDL2_mixer (window mode): 44.1 kHz stereo, 32 channels. Music streams one
// file at a time; effects are decoded once per path and cached. Any thread.
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "engine/audio/Audio.h"

struct Mix_Chunk;
typedef struct _Mix_Music Mix_Music;

namespace engine {

class MixerAudio : public Audio {
 public:
  static constexpr int kChannels = 32;
  // Preloaded compressed files up to this length are decoded as effects too.
  static constexpr double kEffectSeconds = 10;
  // Null (logged once) when no audio device can be opened: the caller uses NullAudio.
  static std::unique_ptr<MixerAudio> open();
  ~MixerAudio() override;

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

 private:
  MixerAudio() = default;
  struct Play {
    bool music = false;
    int channel = -1;
    std::string file;
    bool paused = false;
  };
  static bool isMusicFile(const std::string& file);
  Mix_Chunk* chunk(const std::string& file);  // decodes outside the lock
  Mix_Music* music(const std::string& file);
  // Decodes outside the lock; a file that failed once is not tried again.
  template <class T>
  T* loadCached(std::map<std::string, T*>& cache, const std::string& file, T* (*load)(const char*),
                void (*release)(T*));
  void sweepLocked() const;  // forgets plays whose sound ended
  // The play of id if it is still sounding (ended plays forgotten first), else plays_.end().
  std::map<int, Play>::iterator livePlayLocked(int id) const;
  void setPaused(int id, bool paused);

  mutable std::mutex mutex_;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::map<std::string, Mix_Music*> musics_;
  std::set<std::string> missing_;
  mutable std::map<int, Play> plays_;
  int nextId_ = 1;
  int musicId_ = kInvalidId;
};

}  // namespace engine
