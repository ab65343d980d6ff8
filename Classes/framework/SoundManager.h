#pragma once
// The game's only way to play sound: music and effects by number, with the player's
// switches and volumes kept in the settings store.
//
// init and preloadSounds run on the splash loader thread while the main thread may already
// play a click, so every operation takes one lock; before init the tables are empty and
// nothing plays. Audio calls that may take long (preloading) run outside the lock.
#include <string>

namespace engine {
class Node;
}

namespace pro {

enum class MusicId : int { Merge = 0, Match = 1 };

enum class SoundId : int {
  Click = 0, AnimalLock, AnimalUnlock, BubbleClick, BubbleCreate, BuildDone, BuildLevelup,
  BuildXp, Dandelion, FoodCreate, FoodGet, Magic, Merge, Mine, MineDone, OpenBox, Thunder,
  TileClick, TileMove, Walk, WitchAttack, WitchAttacked, WitchCome, WitchDead, WitchShock,
  BreakBigStar = 25, BreakBlock, BreakBomb, BreakBookBox, BreakBox, BreakBubble, BreakCrown,
  BreakFindTile, BreakGoldBox, BreakIce, BreakJar, BreakKeyBag, BreakLava, BreakLine, BreakLine3,
  BreakMBox, BreakOpenableBox, BreakOrb, BreakPoison, BreakReverse, BreakRope, BreakStar,
  BreakTimeBomb, BreakTorch, ChangeItem, ChangeStar, ClickButton, EndMoveBlock, Fly, Pop5Move,
  PopBonusTime, PopCommon, PopComplete, PopDailyBonus, PopFailed, PopGetItem, PopGoal,
  PopShuffling, ShowStar, StarRating1, StarRating2, StarRating3, SwapBlock, MouseSteal,
  MissionPop, MissionDrop, MissionGet, PaperPlaneFly, PaperPlaneHit, BoosterUse,
  ObstacleMouseMove, ObstacleBoxDecrease, TelephoneActivate,
  Count
};

constexpr int gMusicCount = 2;
constexpr int gSoundCount = static_cast<int>(SoundId::Count);  // 78
extern const char* gszMusicFilenames[gMusicCount];
extern const char* gszSoundFilenames[gSoundCount];

class SoundManager {
 public:
  static constexpr int kInvalidAudioId = -1;  // the audio engine's invalid id

  // Keeps the tables (not copied: they are the program's constants), reads the settings
  // and forgets any current or pending music.
  static void init(int musicCount, const char** musicFiles, int soundCount,
                   const char** soundFiles);
  // Every music file, then every effect file, in table order.
  static void preloadSounds();

  static void playBgMusic(int id);
  static void playBgMusic(MusicId id) { playBgMusic(static_cast<int>(id)); }
  static void pauseBgMusic();
  static void resumeBgMusic();

  // The audio id, kInvalidAudioId when effects are off or the id is not in the table.
  static int playEffectSound(int id);
  static int playEffectSound(SoundId id) { return playEffectSound(static_cast<int>(id)); }
  static int playEffectSound(const std::string& file);
  // Plays after delay seconds through an action on node (lost if the node goes first);
  // with delay <= 0 plays at once, with no node not at all. Main thread.
  static void playEffectSoundDelay(int id, float delay, engine::Node* node);
  static void playEffectSoundDelay(SoundId id, float delay, engine::Node* node) {
    playEffectSoundDelay(static_cast<int>(id), delay, node);
  }
  static void stopEffectSound(int audioId);
  static float getDuration(int audioId);

  // Flip the switch, then store all four settings and flush.
  static void toggleBgMusicOn();
  static void toggleEffectsOn();
  static void setBgMusicOn(bool on);
  static void setEffectsOn(bool on);
  // Clamped to 0..1; not stored.
  static void setBgMusicVolume(float volume);
  static void setEffectsVolume(float volume);

  static void readSettings();
  static void saveSettings();

  static void pauseAll();
  static void resumeAll();

  static bool isBgMusicOn();
  static bool isEffectsOn();
  static float getBgMusicVolume();
  static float getEffectsVolume();
  static int getMusicCount();
  static int getSoundCount();
  // The current music instance (playing or paused), kInvalidAudioId when none.
  static int getCurrentMusicId();
  // A track asked for while music was off; "" when none.
  static std::string getPendingMusicFile();

  // Back to the state before init (tests).
  static void reset();

  SoundManager() = delete;
};

}  // namespace pro
