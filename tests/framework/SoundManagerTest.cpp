/*
 * Drives the static SoundManager against an audio engine that records calls instead of making
 * sound, and compares the recorded operations, files, ids and volumes with the expected ones.
 * State lives in the manager itself and in the settings store, so the fixture resets the manager
 * around each test, and tests that need stored values write them before init reads them. A typical
 * test initialises, acts, then drains the record, so each comparison sees just the calls made
 * since the last drain. The last tests swap in an engine that fails to play and run init on a
 * second thread.
 */
#include "framework/SoundManager.h"

#include <gtest/gtest.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/NullAudio.h"
#include "engine/platform/Settings.h"
#include "engine/scene/Node.h"
#include "engine/testing/Harness.h"

using engine::AudioCall;
using pro::SoundId;
using pro::SoundManager;

namespace {

// The id returned when nothing was played, and the current music id while no track is loaded.
constexpr int kInvalid = SoundManager::kInvalidAudioId;
const char* kMain = "merge/sounds/main.ogg";
const char* kGame = "music/music_game.mp3";

// Owns the harness, and with it the recording audio engine. The manager is static and outlives
// each fixture object, so it is reset on both sides of a test; TearDown still runs with harness_
// alive.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { SoundManager::reset(); }
  void TearDown() override { SoundManager::reset(); }

  // Loads the real tables and then empties the record, so that tests count from a clean start.
  // Switches and volumes are read from the settings at this point: a test that wants other values
  // stores them first.
  void init() {
    SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount,
                       pro::gszSoundFilenames);
    audio().clear();
  }
  engine::NullAudio& audio() { return harness_.audio(); }
  // Returns the calls recorded since the last take and forgets them. The list is copied out before
  // the clear.
  std::vector<AudioCall> takeCalls() {
    auto calls = audio().calls();
    audio().clear();
    return calls;
  }
  // What survives reopening the store without a flush was flushed.
  void reopenStore() {
    // The path is copied before the reset, since it is needed to open the same store again
    // afterwards.
    auto& s = engine::Settings::instance();
    std::string path = s.path();
    s.reset();
    s.open(path);
  }

  engine::Harness harness_;
};

// The expected record of a track starting: music is looped, and 0.7 is the volume in force when
// none was stored or set.
AudioCall music(const char* file, int id, float volume = 0.7f) {
  return {"playMusic", file, id, true, volume};
}
// As above for an effect, which plays once and is not looped.
AudioCall effect(const char* file, int id, float volume = 0.7f) {
  return {"playEffect", file, id, false, volume};
}
// Pause, resume and stop address an existing instance, so their records carry no loop flag and a
// volume of 0.
AudioCall byId(const char* op, const char* file, int id) { return {op, file, id, false, 0}; }

}  // namespace

// Pins table positions to enum values, because the enum is used as a bare index: an entry inserted
// in one but not the other would shift every later sound. Click and ClickButton are two ids for
// one file.
TEST_F(SoundManagerTest, TablesMatchTheContent) {
  EXPECT_EQ(pro::gSoundCount, 78);
  EXPECT_STREQ(pro::gszSoundFilenames[static_cast<int>(SoundId::Click)], "music/Click-Button.mp3");
  EXPECT_STREQ(pro::gszSoundFilenames[static_cast<int>(SoundId::ClickButton)],
               "music/Click-Button.mp3");
  EXPECT_EQ(static_cast<int>(SoundId::ClickButton), 51);
  EXPECT_STREQ(pro::gszSoundFilenames[static_cast<int>(SoundId::Walk)], "merge/sounds/walk.mp3");
  EXPECT_STREQ(pro::gszSoundFilenames[static_cast<int>(SoundId::BreakBigStar)],
               "music/Break-BigStar.mp3");
  EXPECT_STREQ(pro::gszSoundFilenames[static_cast<int>(SoundId::PaperPlaneFly)],
               "music/PaperPlaneFly.ogg");
  EXPECT_STREQ(pro::gszSoundFilenames[static_cast<int>(SoundId::TelephoneActivate)],
               "music/Telephone_activate.mp3");
  EXPECT_STREQ(pro::gszMusicFilenames[static_cast<int>(pro::MusicId::Merge)], kMain);
  EXPECT_STREQ(pro::gszMusicFilenames[static_cast<int>(pro::MusicId::Match)], kGame);
}

TEST_F(SoundManagerTest, MusicRequestedWhileOffStartsWhenSwitchedOn) {
  // Has to come before init(), which reads the switch.
  engine::Settings::instance().setBool("bgMusicOn", false);
  init();
  ASSERT_FALSE(SoundManager::isBgMusicOn());

  // With music off the request is not lost: the file name is kept as pending, and no audio call is
  // made.
  SoundManager::playBgMusic(pro::MusicId::Merge);
  SoundManager::resumeBgMusic();  // coming back from the background with music off
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_EQ(SoundManager::getPendingMusicFile(), kMain);

  // Switching on starts the pending track exactly once and clears the pending name, so a later off
  // and on resumes the instance instead of starting a second one.
  SoundManager::toggleBgMusicOn();
  auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  int id = calls[0].id;
  EXPECT_EQ(calls[0], music(kMain, id));
  EXPECT_EQ(SoundManager::getCurrentMusicId(), id);
  EXPECT_EQ(SoundManager::getPendingMusicFile(), "");

  // Off pauses that instance, on again resumes the same one.
  SoundManager::toggleBgMusicOn();
  SoundManager::toggleBgMusicOn();
  EXPECT_EQ(takeCalls(), (std::vector<AudioCall>{byId("pause", kMain, id),
                                                  byId("resume", kMain, id)}));

  // A new track while off replaces the paused one and waits.
  SoundManager::toggleBgMusicOn();
  // The stop happens here, while music is still off, which is why the current id is already
  // invalid before the next toggle. The full sequence is pause at the toggle off, stop at the
  // request, play at the toggle on.
  SoundManager::playBgMusic(pro::MusicId::Match);
  EXPECT_EQ(SoundManager::getCurrentMusicId(), kInvalid);
  SoundManager::toggleBgMusicOn();
  calls = takeCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], byId("pause", kMain, id));
  EXPECT_EQ(calls[1], byId("stop", kMain, id));
  EXPECT_EQ(calls[2], music(kGame, calls[2].id));
  EXPECT_TRUE(audio().isPlaying(calls[2].id));
}

TEST_F(SoundManagerTest, EverySwitchChangeWritesAllFourKeysAndFlushes) {
  init();
  // The volume setter changes the value in memory; it reaches the store together with the other
  // three keys at the next switch change.
  SoundManager::setBgMusicVolume(0.25f);  // kept, not stored by itself
  EXPECT_FALSE(engine::Settings::instance().has("bgMusicVolume"));

  SoundManager::toggleEffectsOn();
  // Reopening drops whatever was not flushed, so the keys found below prove that the toggle wrote
  // them through.
  reopenStore();
  auto& s = engine::Settings::instance();
  ASSERT_TRUE(s.has("bgMusicOn") && s.has("effectsOn") && s.has("bgMusicVolume") &&
              s.has("effectsVolume"));
  EXPECT_TRUE(s.getBool("bgMusicOn", false));
  EXPECT_FALSE(s.getBool("effectsOn", true));
  EXPECT_FLOAT_EQ(s.getFloat("bgMusicVolume"), 0.25f);
  EXPECT_FLOAT_EQ(s.getFloat("effectsVolume"), 0.7f);

  SoundManager::toggleBgMusicOn();
  reopenStore();
  EXPECT_FALSE(engine::Settings::instance().getBool("bgMusicOn", true));
  EXPECT_FALSE(engine::Settings::instance().getBool("effectsOn", true));

  // A fresh start reads them back.
  SoundManager::reset();
  init();
  EXPECT_FALSE(SoundManager::isBgMusicOn());
  EXPECT_FALSE(SoundManager::isEffectsOn());
  EXPECT_FLOAT_EQ(SoundManager::getBgMusicVolume(), 0.25f);
}

TEST_F(SoundManagerTest, EffectsPlayOnlyWhenOnAndInTheTable) {
  struct Case {
    bool effectsOn;
    int id;
    const char* file;  // null: nothing plays
  };
  // The table holds ids 0 to 77, so 78 is the first one past the end and -1 lies just before the
  // start. Both must be refused without reading the table.
  const Case cases[] = {
      {true, 12, "merge/sounds/merge.mp3"}, {true, 0, "music/Click-Button.mp3"},
      {true, 51, "music/Click-Button.mp3"}, {true, 77, "music/Telephone_activate.mp3"},
      {true, 78, nullptr},                  {true, -1, nullptr},
      {false, 12, nullptr},                 {false, 0, nullptr},
  };
  init();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.id) + (c.effectsOn ? " on" : " off"));
    SoundManager::setEffectsOn(c.effectsOn);
    // Cleared after the switch is set, so that only calls made by the play itself are counted.
    audio().clear();
    int id = SoundManager::playEffectSound(c.id);
    auto calls = takeCalls();
    // The returned id must be the one the engine recorded, since callers use it to address the
    // instance later.
    if (c.file) {
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0], effect(c.file, id));
    } else {
      EXPECT_EQ(id, kInvalid);
      EXPECT_TRUE(calls.empty());
    }
  }
  SoundManager::setEffectsOn(false);
  // Playing by file name skips the table but still obeys the effects switch.
  EXPECT_EQ(SoundManager::playEffectSound(std::string("music/Fly.mp3")), kInvalid);
  SoundManager::setEffectsOn(true);
  audio().clear();
  // An empty name is refused before it reaches the engine: the single record checked below belongs
  // to the named file.
  EXPECT_EQ(SoundManager::playEffectSound(std::string()), kInvalid);
  int byName = SoundManager::playEffectSound(std::string("music/Fly.mp3"));
  EXPECT_EQ(takeCalls(), (std::vector<AudioCall>{effect("music/Fly.mp3", byName)}));
}

TEST_F(SoundManagerTest, TrackChangesAndIgnoredIds) {
  init();
  SoundManager::playBgMusic(0);
  int first = SoundManager::getCurrentMusicId();
  // Only tracks 0 and 1 exist. An index outside them is ignored entirely: the running track goes
  // on and keeps its id.
  SoundManager::playBgMusic(2);
  SoundManager::playBgMusic(-1);
  EXPECT_EQ(SoundManager::getCurrentMusicId(), first);
  // A valid change stops the old instance before the new one starts, so two tracks never overlap.
  SoundManager::playBgMusic(1);
  auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0], music(kMain, first));
  EXPECT_EQ(calls[1], byId("stop", kMain, first));
  EXPECT_EQ(calls[2], music(kGame, SoundManager::getCurrentMusicId()));

  // Background and back.
  int current = SoundManager::getCurrentMusicId();
  SoundManager::pauseBgMusic();
  SoundManager::resumeBgMusic();
  EXPECT_EQ(takeCalls(), (std::vector<AudioCall>{byId("pause", kGame, current),
                                                  byId("resume", kGame, current)}));
}

TEST_F(SoundManagerTest, VolumesAreClampedAlsoWhenStoredBroken) {
  init();
  SoundManager::playBgMusic(0);
  int id = SoundManager::getCurrentMusicId();
  SoundManager::setBgMusicVolume(1.5f);
  SoundManager::setEffectsVolume(-0.2f);
  EXPECT_FLOAT_EQ(SoundManager::getBgMusicVolume(), 1.0f);
  EXPECT_FLOAT_EQ(SoundManager::getEffectsVolume(), 0.0f);
  // The clamped volume is also applied to the instance already playing, not just kept for the next
  // track.
  EXPECT_FLOAT_EQ(audio().volume(id), 1.0f);

  auto& s = engine::Settings::instance();
  s.setFloat("bgMusicVolume", std::numeric_limits<float>::quiet_NaN());
  s.setFloat("effectsVolume", 7.0f);
  s.setString("bgMusicOn", "yes");  // wrong type: the default applies
  // The broken values are read only by an init, so the manager has to start afresh to meet them.
  SoundManager::reset();
  init();
  float music = SoundManager::getBgMusicVolume();
  // This also catches NaN, for which both comparisons are false. Which limit a NaN lands on is
  // left open, while 7 has to become 1.
  EXPECT_TRUE(music >= 0.0f && music <= 1.0f) << music;
  EXPECT_FLOAT_EQ(SoundManager::getEffectsVolume(), 1.0f);
  EXPECT_TRUE(SoundManager::isBgMusicOn());
}

TEST_F(SoundManagerTest, DelayedEffectRunsOnTheNode) {
  init();
  engine::Node* node = engine::Node::create();
  harness_.show(node);
  audio().clear();

  SoundManager::playEffectSoundDelay(SoundId::BubbleClick, 0.5f, node);
  // The delay is 0.5: nothing may have played after 0.4, and exactly one effect after 0.4 + 0.2 =
  // 0.6.
  harness_.advance(0.4);
  EXPECT_TRUE(takeCalls().empty());
  harness_.advance(0.2);
  auto calls = takeCalls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0], effect("merge/sounds/bubble_click.mp3", calls[0].id));

  // No delay plays at once; no node plays nothing; a removed node takes the sound along.
  SoundManager::playEffectSoundDelay(3, 0.0f, nullptr);
  EXPECT_EQ(takeCalls().size(), 1u);
  SoundManager::playEffectSoundDelay(3, 0.5f, nullptr);
  // The delay runs on the node, so taking the node out of the scene before the time is up must
  // drop the sound; advancing 1.0 goes well past the 0.5 asked for.
  SoundManager::playEffectSoundDelay(3, 0.5f, node);
  node->removeFromParent();
  harness_.advance(1.0);
  EXPECT_TRUE(takeCalls().empty());
}

// Until init has supplied the tables, every entry point here has to do nothing, even for ids that
// will be valid later.
TEST_F(SoundManagerTest, NothingPlaysBeforeInit) {
  EXPECT_EQ(SoundManager::playEffectSound(SoundId::Click), kInvalid);
  SoundManager::playBgMusic(0);
  SoundManager::preloadSounds();
  SoundManager::resumeBgMusic();
  EXPECT_TRUE(audio().calls().empty());
}

TEST_F(SoundManagerTest, PreloadsMusicThenEffectsInTableOrder) {
  init();
  SoundManager::preloadSounds();
  auto calls = takeCalls();
  // 2 music files and 78 effects make 80, with effect i at position 2 + i.
  ASSERT_EQ(calls.size(), 80u);
  EXPECT_EQ(calls[0], (AudioCall{"preload", kMain, kInvalid, false, 0}));
  EXPECT_EQ(calls[1].file, kGame);
  for (int i = 0; i < pro::gSoundCount; ++i) {
    EXPECT_EQ(calls[2 + i].operation, "preload");
    EXPECT_EQ(calls[2 + i].file, pro::gszSoundFilenames[i]);
  }
}

namespace {
// An audio engine whose files are all missing: every play hands back the invalid id.
class MissingFilesAudio : public engine::NullAudio {
 public:
  // Still records the attempt through the base class, but answers as if the file could not be
  // played.
  int playMusic(const std::string& file, bool loop, float volume) override {
    NullAudio::playMusic(file, loop, volume);
    return kInvalidId;
  }
  int playEffect(const std::string&, bool, float) override { return kInvalidId; }
};
}  // namespace

TEST_F(SoundManagerTest, MissingFilesPlayNothingAndLeaveNoStaleId) {
  MissingFilesAudio missing;
  // From here the manager talks to the local engine. It must be replaced before this function
  // returns, as the local object dies then; the checks in between are all EXPECT, which do not
  // leave the test early.
  engine::Audio::setInstance(&missing);
  init();
  SoundManager::preloadSounds();
  SoundManager::playBgMusic(0);
  EXPECT_EQ(SoundManager::getCurrentMusicId(), kInvalid);
  EXPECT_EQ(SoundManager::playEffectSound(SoundId::Merge), kInvalid);
  // Drops the preloads and the failed play, leaving only what the calls below add.
  missing.clear();
  // Off, then on: there is no instance to pause, and the failed track is not kept as pending, so
  // switching on does not try it again.
  SoundManager::toggleBgMusicOn();
  SoundManager::toggleBgMusicOn();
  SoundManager::pauseBgMusic();
  EXPECT_TRUE(missing.calls().empty());  // nothing addresses an id that never played
  engine::Audio::setInstance(&audio());
}

TEST_F(SoundManagerTest, LoaderThreadInitWhileMainThreadClicks) {
  std::atomic<bool> loaded{false};
  std::vector<int> clicks;
  std::thread loader([&] {
    // Calls the manager directly instead of the fixture's init(), which also empties the record
    // and could wipe out clicks the main thread has already played.
    SoundManager::init(pro::gMusicCount, pro::gszMusicFilenames, pro::gSoundCount,
                       pro::gszSoundFilenames);
    SoundManager::preloadSounds();
    // The release store pairs with the acquire load in the loop below: once the main thread sees
    // true, it also sees everything init and the preload wrote.
    loaded.store(true, std::memory_order_release);
  });
  // The main thread already plays clicks while the splash loader sets the manager up.
  while (!loaded.load(std::memory_order_acquire)) {
    clicks.push_back(SoundManager::playEffectSound(SoundId::Click));
    std::this_thread::yield();
  }
  loader.join();
  // One click after the join makes sure the list is not empty, even if the loader finished before
  // the loop ran once, and this one has to play.
  clicks.push_back(SoundManager::playEffectSound(SoundId::Click));

  EXPECT_NE(clicks.back(), kInvalid);  // after the loader is done a click plays
  int played = 0;
  // Adds 1 for each click that returned a real id. Clicks made before the table was ready returned
  // the invalid id and are allowed.
  for (int id : clicks) played += id != kInvalid;
  int preloads = 0, effects = 0;
  for (const AudioCall& c : audio().calls()) {
    if (c.operation == "preload") {
      ++preloads;
    } else {
      // Each click either saw the whole table or none of it.
      ASSERT_EQ(c, effect("music/Click-Button.mp3", c.id));
      ++effects;
    }
  }
  EXPECT_EQ(preloads, 80);
  // Each id handed out must match one recorded effect, so no click was lost or played twice. The
  // record is read only after the join, when no other thread can add to it.
  EXPECT_EQ(effects, played);
}
