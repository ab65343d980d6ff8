/*
 * Plays one looping music track and short effects, chosen by index into filename tables, subject
 * to on/off switches and volumes kept in Settings. init() supplies the tables and reads the
 * settings, so it comes before any play by index. The shared state sits behind one mutex: public
 * methods that use it take the lock, and the helpers ending in Locked expect it to be held
 * already, since std::mutex cannot be locked twice by one thread. Music requested while music is
 * off is remembered and starts when it is switched on.
 */
#include "framework/SoundManager.h"

#include <mutex>
#include <vector>

#include "engine/actions/Actions.h"
#include "engine/audio/Audio.h"
#include "engine/base/Log.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Node.h"

namespace pro {

// A file's position is the id given to playBgMusic(), so inserting an entry renumbers those after
// it.
const char* gszMusicFilenames[gMusicCount] = {
    "merge/sounds/main.ogg",
    "music/music_game.mp3",
};

// Positions are the effect ids, so the order matters here too. A file may appear under more than
// one id, as the button click does. Entries left out at the end would be null, which entry()
// treats as absent.
const char* gszSoundFilenames[gSoundCount] = {
    "music/Click-Button.mp3",
    "merge/sounds/animal_lock.mp3",
    "merge/sounds/animal_unlock.mp3",
    "merge/sounds/bubble_click.mp3",
    "merge/sounds/bubble_create.mp3",
    "merge/sounds/build_done.mp3",
    "merge/sounds/build_levelup.mp3",
    "merge/sounds/build_xp.mp3",
    "merge/sounds/dandelion.mp3",
    "merge/sounds/food_create.mp3",
    "merge/sounds/food_get.mp3",
    "merge/sounds/magic.mp3",
    "merge/sounds/merge.mp3",
    "merge/sounds/mine.mp3",
    "merge/sounds/mine_done.mp3",
    "merge/sounds/open_box.mp3",
    "merge/sounds/thunder.mp3",
    "merge/sounds/tile_click.mp3",
    "merge/sounds/tile_move.mp3",
    "merge/sounds/walk.mp3",
    "merge/sounds/witch_attack.mp3",
    "merge/sounds/witch_attacked.mp3",
    "merge/sounds/witch_come.mp3",
    "merge/sounds/witch_dead.mp3",
    "merge/sounds/witch_shock.mp3",
    "music/Break-BigStar.mp3",
    "music/Break-Block.mp3",
    "music/Break-Bomb.mp3",
    "music/Break-BookBox.mp3",
    "music/Break-Box.mp3",
    "music/Break-Bubble.mp3",
    "music/Break-Crown.mp3",
    "music/Break-FindTile.mp3",
    "music/Break-GoldBox.mp3",
    "music/Break-Ice.mp3",
    "music/Break-Jar.mp3",
    "music/Break-KeyBag.mp3",
    "music/Break-Lava.mp3",
    "music/Break-Line.mp3",
    "music/Break-Line3.mp3",
    "music/Break-MBox.mp3",
    "music/Break-OpenableBox.mp3",
    "music/Break-Orb.mp3",
    "music/Break-Poison.mp3",
    "music/Break-Reverse.mp3",
    "music/Break-Rope.mp3",
    "music/Break-Star.mp3",
    "music/Break-TimeBomb.mp3",
    "music/Break-Torch.mp3",
    "music/Change-Item.mp3",
    "music/Change-Star.mp3",
    "music/Click-Button.mp3",
    "music/EndMove-Block.mp3",
    "music/Fly.mp3",
    "music/Pop-5Move.mp3",
    "music/Pop-BonusTime.mp3",
    "music/Pop-Common.mp3",
    "music/Pop-Complete.mp3",
    "music/Pop-DailyBonus.mp3",
    "music/Pop-Failed.mp3",
    "music/Pop-GetItem.mp3",
    "music/Pop-Goal.mp3",
    "music/Pop-Shuffling.mp3",
    "music/Show-Star.mp3",
    "music/Star-Rating1.mp3",
    "music/Star-Rating2.mp3",
    "music/Star-Rating3.mp3",
    "music/Swap-Block.mp3",
    "music/Mouse-Steal.mp3",
    "music/Mission-Pop.mp3",
    "music/Mission-Drop.mp3",
    "music/Mission-Get.mp3",
    "music/PaperPlaneFly.ogg",
    "music/PaperPlaneHit.ogg",
    "music/BoosterUse.ogg",
    "music/Obstacle_Mouse_Move.mp3",
    "music/Obstacle_Box_Decrease.mp3",
    "music/Telephone_activate.mp3",
};

namespace {

constexpr float kDefaultVolume = 0.7f;
// Changing a key makes the player's stored choice unreachable, and the default is used instead.
const char* kMusicOnKey = "bgMusicOn";
const char* kEffectsOnKey = "effectsOn";
const char* kMusicVolumeKey = "bgMusicVolume";
const char* kEffectsVolumeKey = "effectsVolume";

// The defaults are also what reset() returns to. The tables are borrowed pointers, so the arrays
// and their strings must outlive their use here.
struct State {
  int musicCount = 0;
  const char** musicFiles = nullptr;
  int soundCount = 0;
  const char** soundFiles = nullptr;
  bool bgMusicOn = true;
  bool effectsOn = true;
  float bgMusicVolume = kDefaultVolume;
  float effectsVolume = kDefaultVolume;
  int currentMusic = SoundManager::kInvalidAudioId;
  // The file waiting for music to be switched on. At most one of currentMusic and pendingMusic is
  // set: playing clears this, and waiting invalidates the id.
  std::string pendingMusic;
};

// Shared by the loader thread (init, preload) and the main thread.
std::mutex g_mutex;
State g_state;

engine::Audio& audio() { return engine::Audio::instance(); }

// Gives null for a missing table, an id out of range, or a null or empty name, so callers need a
// single test.
const char* entry(const char** table, int count, int id) {
  if (!table || id < 0 || id >= count) return nullptr;
  const char* file = table[id];
  return file && *file ? file : nullptr;
}

// A stored volume may be anything a broken store holds.
float safeVolume(float v) { return engine::Audio::clampVolume(v); }

void readSettingsLocked() {
  auto& s = engine::Settings::instance();
  g_state.bgMusicOn = s.getBool(kMusicOnKey, true);
  g_state.effectsOn = s.getBool(kEffectsOnKey, true);
  g_state.bgMusicVolume = safeVolume(s.getFloat(kMusicVolumeKey, kDefaultVolume));
  g_state.effectsVolume = safeVolume(s.getFloat(kEffectsVolumeKey, kDefaultVolume));
}

// Writes all four values together, so changing a switch also stores volumes set earlier. A failed
// flush is only logged; the values in memory stay in force.
void saveSettingsLocked() {
  auto& s = engine::Settings::instance();
  s.setBool(kMusicOnKey, g_state.bgMusicOn);
  s.setBool(kEffectsOnKey, g_state.effectsOn);
  s.setFloat(kMusicVolumeKey, g_state.bgMusicVolume);
  s.setFloat(kEffectsVolumeKey, g_state.effectsVolume);
  if (!s.flush()) engine::log::warn("SoundManager: could not flush the sound settings");
}

void startPendingLocked() {
  g_state.currentMusic = audio().playMusic(g_state.pendingMusic, true, g_state.bgMusicVolume);
  // Cleared whatever playMusic() returned, so one request leads to one attempt.
  g_state.pendingMusic.clear();
}

void resumeLocked() {
  if (!g_state.bgMusicOn) return;
  // A track that was started earlier continues; only without one is a waiting file started from
  // the beginning.
  if (g_state.currentMusic != SoundManager::kInvalidAudioId)
    audio().resume(g_state.currentMusic);
  else if (!g_state.pendingMusic.empty())
    startPendingLocked();
}

void setMusicOnLocked(bool on) {
  // Must be set before resumeLocked(), which returns at once while music is off.
  g_state.bgMusicOn = on;
  if (on) {
    resumeLocked();
  } else if (g_state.currentMusic != SoundManager::kInvalidAudioId) {
    // Paused rather than stopped, so the id remains valid for resuming when music is switched on
    // again.
    audio().pause(g_state.currentMusic);
  }
  saveSettingsLocked();
}

// Affects effects started from now on; those already sounding play to their end.
void setEffectsOnLocked(bool on) {
  g_state.effectsOn = on;
  saveSettingsLocked();
}

}  // namespace

void SoundManager::init(int musicCount, const char** musicFiles, int soundCount,
                        const char** soundFiles) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // A null table or a negative count becomes 0, so the loops and entry() see an empty table.
  g_state.musicCount = musicFiles && musicCount > 0 ? musicCount : 0;
  g_state.musicFiles = musicFiles;
  g_state.soundCount = soundFiles && soundCount > 0 ? soundCount : 0;
  g_state.soundFiles = soundFiles;
  readSettingsLocked();
  g_state.currentMusic = kInvalidAudioId;
  g_state.pendingMusic.clear();
}

void SoundManager::preloadSounds() {
  // Holds pointers, not copies of the names, so the tables must stay alive until the preload ends,
  // even if init() or reset() replaces them meanwhile.
  std::vector<const char*> files;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (int i = 0; i < g_state.musicCount; ++i)
      if (const char* f = entry(g_state.musicFiles, g_state.musicCount, i)) files.push_back(f);
    for (int i = 0; i < g_state.soundCount; ++i)
      if (const char* f = entry(g_state.soundFiles, g_state.soundCount, i)) files.push_back(f);
  }
  // Decoding may take a while: clicks on the main thread must not wait for it.
  for (const char* f : files) audio().preload(f);
}

void SoundManager::playBgMusic(int id) {
  std::lock_guard<std::mutex> lock(g_mutex);
  const char* file = entry(g_state.musicFiles, g_state.musicCount, id);
  // An unknown id leaves the current track playing.
  if (!file) return;
  // Runs even while music is off, because a paused track would otherwise be resumed later in place
  // of the new one.
  if (g_state.currentMusic != kInvalidAudioId) audio().stop(g_state.currentMusic);
  if (g_state.bgMusicOn) {
    g_state.currentMusic = audio().playMusic(file, true, g_state.bgMusicVolume);
    g_state.pendingMusic.clear();
  } else {
    g_state.currentMusic = kInvalidAudioId;
    // With music off, id 1 stores "music/music_game.mp3" here; setBgMusicOn(true) then reaches
    // startPendingLocked(), which plays it.
    g_state.pendingMusic = file;
  }
}

// The switch is left on and nothing is saved, so this is a temporary pause, undone by
// resumeBgMusic().
void SoundManager::pauseBgMusic() {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (g_state.currentMusic != kInvalidAudioId) audio().pause(g_state.currentMusic);
}

void SoundManager::resumeBgMusic() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Does nothing while music is switched off, so resuming cannot override the player's choice.
  resumeLocked();
}

int SoundManager::playEffectSound(int id) {
  const char* file;
  float volume;
  {
    // Only the lookup needs the lock. Playback starts after it is released, so other threads do
    // not wait for the audio call.
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_state.effectsOn) return kInvalidAudioId;
    file = entry(g_state.soundFiles, g_state.soundCount, id);
    volume = g_state.effectsVolume;
  }
  return file ? audio().playEffect(file, false, volume) : kInvalidAudioId;
}

// Bypasses the table, so it also works before init(), using the default switch and volume.
int SoundManager::playEffectSound(const std::string& file) {
  if (file.empty()) return kInvalidAudioId;
  float volume;
  {
    std::lock_guard<std::mutex> lock(g_mutex);
    if (!g_state.effectsOn) return kInvalidAudioId;
    volume = g_state.effectsVolume;
  }
  return audio().playEffect(file, false, volume);
}

void SoundManager::playEffectSoundDelay(int id, float delay, engine::Node* node) {
  // Written this way so that NaN also counts as no delay. An immediate play needs no node.
  if (!(delay > 0)) {
    playEffectSound(id);
    return;
  }
  if (!node) return;
  // The node runs the wait, so stopping its actions first cancels the sound. The switch and volume
  // are read when the delay ends, not now.
  node->runAction(engine::Sequence::create(engine::Delay::create(delay),
                                           engine::Call::create([id] { playEffectSound(id); })));
}

void SoundManager::stopEffectSound(int audioId) {
  if (audioId != kInvalidAudioId) audio().stop(audioId);
}

float SoundManager::getDuration(int audioId) { return audio().duration(audioId); }

void SoundManager::toggleBgMusicOn() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Reading and flipping under one lock keeps two simultaneous toggles from both acting on the
  // same old value.
  setMusicOnLocked(!g_state.bgMusicOn);
}

void SoundManager::toggleEffectsOn() {
  std::lock_guard<std::mutex> lock(g_mutex);
  setEffectsOnLocked(!g_state.effectsOn);
}

void SoundManager::setBgMusicOn(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Setting the value it already has neither saves nor resumes, so music held by pauseBgMusic()
  // stays paused.
  if (on != g_state.bgMusicOn) setMusicOnLocked(on);
}

void SoundManager::setEffectsOn(bool on) {
  std::lock_guard<std::mutex> lock(g_mutex);
  if (on != g_state.effectsOn) setEffectsOnLocked(on);
}

void SoundManager::setBgMusicVolume(float volume) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Kept in memory only; saveSettings() or a change of switch stores it. A current track takes the
  // new volume at once.
  g_state.bgMusicVolume = safeVolume(volume);
  if (g_state.currentMusic != kInvalidAudioId)
    audio().setVolume(g_state.currentMusic, g_state.bgMusicVolume);
}

void SoundManager::setEffectsVolume(float volume) {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Used by effects started later; those already sounding keep their volume.
  g_state.effectsVolume = safeVolume(volume);
}

void SoundManager::readSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Refreshes the values only: a current track is not paused, resumed or given the new volume
  // here.
  readSettingsLocked();
}

void SoundManager::saveSettings() {
  std::lock_guard<std::mutex> lock(g_mutex);
  saveSettingsLocked();
}

// Goes straight to the audio engine, leaving the switches and the current track id as they were.
void SoundManager::pauseAll() { audio().pauseAll(); }

void SoundManager::resumeAll() { audio().resumeAll(); }

bool SoundManager::isBgMusicOn() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_state.bgMusicOn;
}

bool SoundManager::isEffectsOn() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_state.effectsOn;
}

float SoundManager::getBgMusicVolume() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_state.bgMusicVolume;
}

float SoundManager::getEffectsVolume() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_state.effectsVolume;
}

int SoundManager::getMusicCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_state.musicCount;
}

int SoundManager::getSoundCount() {
  std::lock_guard<std::mutex> lock(g_mutex);
  return g_state.soundCount;
}

int SoundManager::getCurrentMusicId() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // This is the audio engine's playback id, not an index into the music table, and it is kept
  // while the track is paused.
  return g_state.currentMusic;
}

std::string SoundManager::getPendingMusicFile() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // The returned copy is made before the lock is released, so the caller's string is unaffected by
  // later changes.
  return g_state.pendingMusic;
}

void SoundManager::reset() {
  std::lock_guard<std::mutex> lock(g_mutex);
  // Drops the tables too, so init() is needed again before playing by index. The stored settings
  // are not touched.
  g_state = State();
}

}  // namespace pro
