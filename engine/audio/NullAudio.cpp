/*
 * Keeps the bookkeeping of an audio player without making sound: it tracks each play's state by id
 * and appends every command to calls_. Both kinds of play go through play, and pause, resume and
 * setVolume go through byId, so that the state change and its record happen under one lock.
 * Queries read the tracked state and are not recorded.
 */
#include "engine/audio/NullAudio.h"

#include "engine/base/Log.h"

namespace engine {

// An empty name uses up no id and leaves the current music alone, but the call is still recorded,
// with kInvalidId. Otherwise a first playMusic gets id 1, and a second one gets id 2 and erases
// play 1.
int NullAudio::play(const char* op, const std::string& file, bool loop, float volume, bool music) {
  std::lock_guard<std::mutex> lock(mutex_);
  volume = clampVolume(volume);
  int id = kInvalidId;
  if (file.empty()) {
    log::once("audio.empty-name", "audio: %s with no file name plays nothing", op);
  } else {
    id = nextId_++;
    if (music) {
      if (musicId_ != kInvalidId) plays_.erase(musicId_);  // one music at a time
      musicId_ = id;
    }
    plays_[id] = Play{file, music, loop, false, volume};
  }
  calls_.push_back({op, file, id, loop, volume});
  return id;
}

int NullAudio::playMusic(const std::string& file, bool loop, float volume) {
  return play("playMusic", file, loop, volume, true);
}

int NullAudio::playEffect(const std::string& file, bool loop, float volume) {
  return play("playEffect", file, loop, volume, false);
}

void NullAudio::preload(const std::string& file) {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.push_back({"preload", file, kInvalidId, false, 0});
}

// Applies a change to the play if the id is known and records the call either way, with an empty
// file name for an unknown id. The loop field is recorded as false even for a looping play.
void NullAudio::byId(const char* op, int id, float volume, void (*apply)(Play&, float)) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plays_.find(id);
  std::string file;
  if (it != plays_.end()) {
    file = it->second.file;
    apply(it->second, volume);
  }
  calls_.push_back({op, file, id, false, volume});
}

void NullAudio::pause(int id) {
  byId("pause", id, 0, [](Play& p, float) { p.paused = true; });
}

void NullAudio::resume(int id) {
  byId("resume", id, 0, [](Play& p, float) { p.paused = false; });
}

void NullAudio::setVolume(int id, float volume) {
  // Clamped before byId, so the stored volume and the recorded one agree.
  byId("setVolume", id, clampVolume(volume), [](Play& p, float v) { p.volume = v; });
}

// Does its own lookup because it erases the play, while byId only changes one in place. The file
// name is copied first, as the entry is gone by the time the call is recorded.
void NullAudio::stop(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plays_.find(id);
  std::string file;
  if (it != plays_.end()) {
    file = it->second.file;
    plays_.erase(it);
    if (id == musicId_) musicId_ = kInvalidId;
  }
  calls_.push_back({"stop", file, id, false, 0});
}

// Records a single call with kInvalidId however many plays there are, even none.
void NullAudio::pauseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& kv : plays_) kv.second.paused = true;
  calls_.push_back({"pauseAll", "", kInvalidId, false, 0});
}

void NullAudio::resumeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  for (auto& kv : plays_) kv.second.paused = false;
  calls_.push_back({"resumeAll", "", kInvalidId, false, 0});
}

void NullAudio::stopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  plays_.clear();
  musicId_ = kInvalidId;
  calls_.push_back({"stopAll", "", kInvalidId, false, 0});
}

float NullAudio::duration(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plays_.find(id);
  if (it == plays_.end()) return -1;
  // Looked up by file at the time of asking, so setDuration also works for a play already started.
  auto d = durations_.find(it->second.file);
  return d == durations_.end() ? -1 : d->second;
}

// A paused play still counts as playing here; isPaused tells the two apart.
bool NullAudio::isPlaying(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  return plays_.count(id) != 0;
}

bool NullAudio::isPaused(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plays_.find(id);
  return it != plays_.end() && it->second.paused;
}

float NullAudio::volume(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plays_.find(id);
  return it == plays_.end() ? -1 : it->second.volume;
}

bool NullAudio::isMusic(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plays_.find(id);
  return it != plays_.end() && it->second.music;
}

int NullAudio::musicId() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return musicId_;
}

// Returns a copy, so the caller can read it while other threads go on recording.
std::vector<AudioCall> NullAudio::calls() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return calls_;
}

// The id counter and the durations are kept too, so ids are not handed out twice.
void NullAudio::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  calls_.clear();
}

void NullAudio::setDuration(const std::string& file, float seconds) {
  std::lock_guard<std::mutex> lock(mutex_);
  durations_[file] = seconds;
}

}  // namespace engine
