/*
 * Exercises an audio backend that logs each call in order and separately tracks which ids are
 * playing or paused. Starting a sound returns an id, and later pause, resume, stop and volume
 * calls act through it; once stopped, an id no longer changes state, though calls on it are still
 * logged. Music and effects draw ids from one sequence, but new music ends only the music before
 * it. The last tests share one object between threads and swap the process-wide instance.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <thread>

#include "engine/audio/NullAudio.h"

using engine::Audio;
using engine::AudioCall;
using engine::NullAudio;

namespace {

TEST(NullAudio, RecordsAMusicAndEffectSequenceExactly) {
  NullAudio a;
  a.preload("sfx/pop.mp3");
  int m1 = a.playMusic("main.ogg", true, 0.8f);
  int e1 = a.playEffect("sfx/pop.mp3", false, 1.5f);  // clamped
  a.pause(m1);
  a.setVolume(e1, -2);                                // clamped
  a.resume(m1);
  int m2 = a.playMusic("level.ogg", false, 0.5f);     // replaces main.ogg
  a.stop(e1);
  a.pause(e1);                                        // finished id: recorded, changes nothing
  a.pause(999);                                       // unknown id
  a.pauseAll();
  a.resumeAll();
  a.stopAll();

  // Ids count up from 1 across music and effects alike, and the preload before them uses none up.
  EXPECT_EQ(m1, 1);
  EXPECT_EQ(e1, 2);
  EXPECT_EQ(m2, 3);
  // The log holds the volume after clamping, so 1.5 appears as 1 and -2 as 0. Replacing main.ogg
  // adds no stop entry of its own, and the stop of the effect still names its file because the id
  // was live when the call came.
  std::vector<AudioCall> expected = {
      {"preload", "sfx/pop.mp3", Audio::kInvalidId, false, 0},
      {"playMusic", "main.ogg", m1, true, 0.8f},
      {"playEffect", "sfx/pop.mp3", e1, false, 1.0f},
      {"pause", "main.ogg", m1, false, 0},
      {"setVolume", "sfx/pop.mp3", e1, false, 0.0f},
      {"resume", "main.ogg", m1, false, 0},
      {"playMusic", "level.ogg", m2, false, 0.5f},
      {"stop", "sfx/pop.mp3", e1, false, 0},
      {"pause", "", e1, false, 0},
      {"pause", "", 999, false, 0},
      {"pauseAll", "", Audio::kInvalidId, false, 0},
      {"resumeAll", "", Audio::kInvalidId, false, 0},
      {"stopAll", "", Audio::kInvalidId, false, 0},
  };
  auto calls = a.calls();
  // A fatal check, because the loop below indexes both lists by the same position.
  ASSERT_EQ(calls.size(), expected.size());
  for (size_t i = 0; i < calls.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(calls[i].operation, expected[i].operation);
    EXPECT_EQ(calls[i].file, expected[i].file);
    EXPECT_EQ(calls[i].id, expected[i].id);
    EXPECT_EQ(calls[i].loop, expected[i].loop);
    EXPECT_EQ(calls[i].volume, expected[i].volume);
  }
  a.clear();
  EXPECT_TRUE(a.calls().empty());
}

TEST(NullAudio, PlayStateFollowsTheCalls) {
  NullAudio a;
  a.setDuration("main.ogg", 93.5f);
  int music = a.playMusic("main.ogg", true, 1);
  int fx = a.playEffect("pop.mp3", true, 0.3f);
  // The steps run on one object and build on each other, so the order of the rows matters. The
  // music is paused by itself before everything is paused, and resuming all must still bring it
  // back.
  struct Step {
    const char* what;
    std::function<void()> act;
    bool musicPlaying, musicPaused, fxPlaying, fxPaused;
  } steps[] = {
      {"started", [] {}, true, false, true, false},
      {"pause unknown id", [&] { a.pause(12345); }, true, false, true, false},
      {"pause invalid id", [&] { a.pause(Audio::kInvalidId); }, true, false, true, false},
      {"pause music", [&] { a.pause(music); }, true, true, true, false},  // paused still counts as playing
      {"resume unknown id", [&] { a.resume(777); }, true, true, true, false},
      {"pause all", [&] { a.pauseAll(); }, true, true, true, true},
      {"resume all", [&] { a.resumeAll(); }, true, false, true, false},
      {"stop effect", [&] { a.stop(fx); }, true, false, false, false},
      {"resume the stopped effect", [&] { a.resume(fx); }, true, false, false, false},
      {"stop all", [&] { a.stopAll(); }, false, false, false, false},
  };
  for (auto& st : steps) {
    SCOPED_TRACE(st.what);
    st.act();
    EXPECT_EQ(a.isPlaying(music), st.musicPlaying);
    EXPECT_EQ(a.isPaused(music), st.musicPaused);
    EXPECT_EQ(a.isPlaying(fx), st.fxPlaying);
    EXPECT_EQ(a.isPaused(fx), st.fxPaused);
  }
  EXPECT_EQ(a.duration(music), -1);  // finished ids are unknown
  EXPECT_FALSE(a.isPlaying(Audio::kInvalidId));
}

TEST(NullAudio, OneMusicAtATimeDurationsAndVolumes) {
  NullAudio a;
  // Durations belong to the file name, so the music and the effect playing a.ogg both report 12,
  // while b.ogg was given none and reports -1.
  a.setDuration("a.ogg", 12.f);
  int first = a.playMusic("a.ogg", true, 1);
  int effect = a.playEffect("a.ogg", false, 1);
  EXPECT_EQ(a.duration(first), 12.f);
  EXPECT_EQ(a.duration(effect), 12.f);
  int second = a.playMusic("b.ogg", true, 1);
  EXPECT_NE(first, second);
  EXPECT_FALSE(a.isPlaying(first));
  EXPECT_TRUE(a.isPlaying(effect));  // effects are not music
  EXPECT_EQ(a.musicId(), second);
  EXPECT_EQ(a.duration(second), -1);
  EXPECT_EQ(a.playEffect("", false, 1), Audio::kInvalidId);

  struct Case {
    float in, out;
  } volumes[] = {{0.25f, 0.25f}, {-1, 0}, {3, 1}, {NAN, 0}, {INFINITY, 1}, {1, 1}, {0, 0}};
  for (const auto& v : volumes) {
    SCOPED_TRACE(v.in);
    a.setVolume(effect, v.in);
    EXPECT_EQ(a.volume(effect), v.out);
    // The starting volume follows the same rule as a later change, so each value is tried both
    // ways.
    int id = a.playEffect("x.mp3", false, v.in);
    EXPECT_EQ(a.volume(id), v.out);
  }
}

TEST(NullAudio, IdsStayUniqueWhenPlayingFromSeveralThreads) {
  NullAudio a;
  constexpr int kThreads = 4, kPlays = 500;
  // Sized up front so that each thread appends only to its own inner list and the outer one never
  // reallocates; no lock is needed here.
  std::vector<std::vector<int>> ids(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing it while the
    // threads run.
    threads.emplace_back([&, t] {
      for (int i = 0; i < kPlays; ++i) {
        a.preload("p.mp3");
        int id = a.playEffect("p.mp3", false, 1);
        ids[t].push_back(id);
        if (i % 2) a.stop(id);
      }
    });
  }
  for (auto& th : threads) th.join();
  std::set<int> all;
  for (auto& v : ids) all.insert(v.begin(), v.end());
  // A set drops duplicates, so a repeated id would leave fewer than 4 x 500 = 2000 entries.
  EXPECT_EQ(all.size(), static_cast<size_t>(kThreads * kPlays));
  // There are 2000 preloads, 2000 plays and 1000 stops, one for each odd round, so 5000 entries
  // mean that no thread's call was lost.
  EXPECT_EQ(a.calls().size(), static_cast<size_t>(kThreads * kPlays * 2 + kThreads * kPlays / 2));
}

TEST(Audio, InstanceDefaultsToTheBuiltInNullAudioAndIsReplaceable) {
  Audio& builtIn = Audio::instance();
  ASSERT_NE(dynamic_cast<NullAudio*>(&builtIn), nullptr);
  NullAudio mine;
  Audio::setInstance(&mine);
  EXPECT_EQ(&Audio::instance(), &mine);
  int id = Audio::instance().playEffect("x.mp3", false, 1);
  EXPECT_TRUE(mine.isPlaying(id));
  // Null brings the built-in object back, and it must happen before the local one goes out of
  // scope, or the global instance would dangle. The checks in between are non-fatal, so a failure
  // there still reaches this line.
  Audio::setInstance(nullptr);
  EXPECT_EQ(&Audio::instance(), &builtIn);
}

}  // namespace
