/*
 * Plays effects and one music at a time through SDL_mixer, and hands out an integer id for each
 * sound started. Starting a sound takes its file from a cache, decoding it if needed, then records
 * a play in plays_ under mutex_; later calls find that play by its id. The mixer's callbacks set
 * atomic flags when a sound ends, and sweepLocked turns those flags into erased plays when a later
 * call asks. Methods ending in Locked need mutex_ held by the caller, while chunk and music take
 * it themselves and so must be called before locking.
 */
#include "engine/audio/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <array>
#include <cstring>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/platform/Files.h"

namespace engine {
namespace {

// Written by the mixer's thread: it only records that a channel or the music ended.
std::array<std::atomic<bool>, MixerAudio::kChannels> g_channelDone{};
std::atomic<bool> g_musicDone{false};

// Takes no lock on purpose: halting a channel can run this callback on the thread that called
// Mix_HaltChannel, which already holds mutex_.
void onChannelDone(int channel) {
  if (channel >= 0 && channel < MixerAudio::kChannels) g_channelDone[static_cast<size_t>(channel)] = true;
}
void onMusicDone() { g_musicDone = true; }

// Rounds instead of truncating: a clamped volume of 0.7 gives 0.7 * 128 = 89.6, so 90 and not 89.
int toMixVolume(float v) { return static_cast<int>(std::lround(Audio::clampVolume(v) * MIX_MAX_VOLUME)); }

}  // namespace

std::unique_ptr<MixerAudio> MixerAudio::open() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::once("mixer.open", "MixerAudio: no audio (%s); sounds are silent", SDL_GetError());
    return nullptr;
  }
  Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
  // On failure the steps taken so far are undone in reverse, so a failed open leaves SDL's audio
  // subsystem released.
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    log::once("mixer.open", "MixerAudio: no audio device (%s); sounds are silent", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_AllocateChannels(kChannels);
  // The flags are global because the callbacks carry no user pointer. They are reset before the
  // hooks are set, so an ending left from an earlier MixerAudio is not taken for one of this
  // one's.
  for (auto& d : g_channelDone) d = false;
  g_musicDone = false;
  Mix_ChannelFinished(onChannelDone);
  Mix_HookMusicFinished(onMusicDone);
  return std::unique_ptr<MixerAudio>(new MixerAudio());
}

MixerAudio::~MixerAudio() {
  // Order matters: sounds stop first, so the mixer no longer reads the chunks and music freed
  // below, and the device closes last.
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  Mix_ChannelFinished(nullptr);
  Mix_HookMusicFinished(nullptr);
  for (auto& [file, c] : chunks_) Mix_FreeChunk(c);
  for (auto& [file, m] : musics_) Mix_FreeMusic(m);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// Only all-lower or all-upper endings match. This steers preload alone; playMusic and playEffect
// take a file whatever its ending.
bool MixerAudio::isMusicFile(const std::string& file) {
  auto ends = [&](const char* ext) {
    size_t n = std::strlen(ext);
    return file.size() >= n && file.compare(file.size() - n, n, ext) == 0;
  };
  return ends(".mp3") || ends(".MP3") || ends(".ogg") || ends(".OGG");
}

// Looks in the cache under the lock, decodes without it, then locks again to store the result, so
// a slow decode does not block other calls. Cached pointers stay valid until the destructor, since
// nothing is evicted. missing_ serves both caches: a name that failed as an effect is not tried as
// music unless music already holds it.
template <class T>
T* MixerAudio::loadCached(std::map<std::string, T*>& cache, const std::string& file, T* (*load)(const char*),
                          void (*release)(T*)) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = cache.find(file);
    if (it != cache.end()) return it->second;
    if (missing_.count(file)) return nullptr;
  }
  std::string path = Files::instance().fullPath(file);
  // An empty path counts as a failed load and skips the loader.
  T* loaded = path.empty() ? nullptr : load(path.c_str());
  std::lock_guard<std::mutex> lock(mutex_);
  if (!loaded) {
    missing_.insert(file);
    log::once("audio:" + file, "MixerAudio: \"%s\" is missing or cannot be decoded; not played", file.c_str());
    return nullptr;
  }
  auto [it, added] = cache.emplace(file, loaded);
  if (!added) release(loaded);  // another thread decoded it meanwhile
  return it->second;
}

Mix_Chunk* MixerAudio::chunk(const std::string& file) {
  return loadCached<Mix_Chunk>(
      chunks_, file, [](const char* path) { return Mix_LoadWAV(path); }, Mix_FreeChunk);
}

Mix_Music* MixerAudio::music(const std::string& file) {
  return loadCached<Mix_Music>(
      musics_, file, [](const char* path) { return Mix_LoadMUS(path); }, Mix_FreeMusic);
}

void MixerAudio::sweepLocked() const {
  for (auto it = plays_.begin(); it != plays_.end();) {
    const Play& p = it->second;
    // Only the current music can be ended by g_musicDone. A channel's flag speaks for its play
    // because playEffect clears it whenever the channel is taken again.
    bool done = p.music ? g_musicDone.load() && it->first == musicId_
                        : g_channelDone[static_cast<size_t>(p.channel)].load();
    it = done ? plays_.erase(it) : std::next(it);
  }
}

void MixerAudio::preload(const std::string& file) {
  // Music streams, so opening it once is enough. Effects come in the same formats, so a
  // compressed file of effect length is decoded as well: its first play must not wait.
  if (!isMusicFile(file)) {
    chunk(file);
    return;
  }
  Mix_Music* m = music(file);
  if (!m) return;
  double seconds = Mix_MusicDuration(m);
  // A negative duration means the library cannot tell, and the file is then decoded too. A 3
  // second file is both opened and decoded, a 180 second one only opened.
  if (seconds < 0 || seconds <= kEffectSeconds) chunk(file);
}

int MixerAudio::playMusic(const std::string& file, bool loop, float volume) {
  Mix_Music* m = music(file);
  std::lock_guard<std::mutex> lock(mutex_);
  // The old music ends here even when the new file failed to load, so a failed call leaves silence
  // and no current music.
  if (musicId_ != kInvalidId) plays_.erase(musicId_);
  musicId_ = kInvalidId;
  Mix_HaltMusic();
  if (!m) return kInvalidId;
  // Cleared after the halt above, which may itself report the old music as finished; the other
  // order would make the new play look ended at once.
  g_musicDone = false;
  Mix_VolumeMusic(toMixVolume(volume));
  // Music counts plays, so 1 is once; Mix_PlayChannel counts repeats, so there 0 is once. In both,
  // -1 loops without end.
  if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) return kInvalidId;
  int id = nextId_++;
  plays_[id] = Play{true, -1, file, false};
  musicId_ = id;
  return id;
}

int MixerAudio::playEffect(const std::string& file, bool loop, float volume) {
  Mix_Chunk* c = chunk(file);
  if (!c) return kInvalidId;
  std::lock_guard<std::mutex> lock(mutex_);
  sweepLocked();
  int channel = Mix_PlayChannel(-1, c, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return kInvalidId;  // every channel busy
  // The channel is known only now. Its flag may still be set from its last sound, and the next
  // sweep would then drop the new play.
  g_channelDone[static_cast<size_t>(channel)] = false;
  // A channel that ended and started again belongs to this play now.
  for (auto it = plays_.begin(); it != plays_.end();)
    it = !it->second.music && it->second.channel == channel ? plays_.erase(it) : std::next(it);
  // A channel keeps the volume of its previous sound, so it is set for each play.
  Mix_Volume(channel, toMixVolume(volume));
  int id = nextId_++;
  plays_[id] = Play{false, channel, file, false};
  return id;
}

// Sweeping first keeps a stale id from reaching a channel whose sound has already ended.
std::map<int, MixerAudio::Play>::iterator MixerAudio::livePlayLocked(int id) const {
  sweepLocked();
  return plays_.find(id);
}

void MixerAudio::setPaused(int id, bool paused) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = livePlayLocked(id);
  if (it == plays_.end()) return;
  if (it->second.music)
    paused ? Mix_PauseMusic() : Mix_ResumeMusic();
  else
    paused ? Mix_Pause(it->second.channel) : Mix_Resume(it->second.channel);
  it->second.paused = paused;
}

void MixerAudio::pause(int id) { setPaused(id, true); }

void MixerAudio::resume(int id) { setPaused(id, false); }

void MixerAudio::stop(int id) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = livePlayLocked(id);
  if (it == plays_.end()) return;
  if (it->second.music) {
    Mix_HaltMusic();
    musicId_ = kInvalidId;
  } else {
    Mix_HaltChannel(it->second.channel);
  }
  // Erased directly instead of waiting for the callback's flag, so the id is unknown as soon as
  // stop returns.
  plays_.erase(it);
}

void MixerAudio::setVolume(int id, float volume) {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = livePlayLocked(id);
  if (it == plays_.end()) return;
  if (it->second.music)
    Mix_VolumeMusic(toMixVolume(volume));
  else
    Mix_Volume(it->second.channel, toMixVolume(volume));
}

void MixerAudio::pauseAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  Mix_Pause(-1);
  Mix_PauseMusic();
  for (auto& [id, p] : plays_) p.paused = true;
}

void MixerAudio::resumeAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  Mix_Resume(-1);
  Mix_ResumeMusic();
  for (auto& [id, p] : plays_) p.paused = false;
}

void MixerAudio::stopAll() {
  std::lock_guard<std::mutex> lock(mutex_);
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  plays_.clear();
  musicId_ = kInvalidId;
}

// Gives -1 when the id is unknown or the length cannot be found.
float MixerAudio::duration(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = plays_.find(id);
  if (it == plays_.end()) return -1;
  if (it->second.music) {
    auto m = musics_.find(it->second.file);
    return m == musics_.end() ? -1.f : static_cast<float>(Mix_MusicDuration(m->second));
  }
  auto c = chunks_.find(it->second.file);
  if (c == chunks_.end()) return -1;
  int freq = 0, channels = 0;
  Uint16 format = 0;
  if (!Mix_QuerySpec(&freq, &format, &channels) || freq <= 0 || channels <= 0) return -1;
  // A chunk is held in the device's format, so its byte length gives its time. With 16-bit stereo
  // at 44100 Hz a frame is 4 bytes and a second 176400, so 352800 bytes last 2 seconds.
  int bytesPerFrame = (SDL_AUDIO_BITSIZE(format) / 8) * channels;
  return static_cast<float>(c->second->alen) / static_cast<float>(bytesPerFrame * freq);
}

bool MixerAudio::isPlaying(int id) const {
  std::lock_guard<std::mutex> lock(mutex_);
  auto it = livePlayLocked(id);
  return it != plays_.end() && !it->second.paused;
}

}  // namespace engine
