// MixerAudio on SDL's dummy audio driver (no sound card needed; it consumes samples in real
// time): ids, pause and stop, sounds ending by themselves, music replacing music, missing
// files. Skipped when even the dummy driver cannot open.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "engine/audio/MixerAudio.h"
#include "engine/platform/Files.h"
#include "engine/testing/LogCapture.h"
#include "engine/testing/TempDir.h"

using namespace engine;

namespace {

// A mono 16-bit silent WAV of the given length.
std::string writeWav(const std::string& dir, const char* name, double seconds) {
  const int rate = 22050;
  auto samples = static_cast<uint32_t>(rate * seconds);
  std::vector<uint8_t> w;
  auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) w.push_back(static_cast<uint8_t>(v >> (8 * i))); };
  auto put16 = [&](uint16_t v) { w.push_back(static_cast<uint8_t>(v)); w.push_back(static_cast<uint8_t>(v >> 8)); };
  auto tag = [&](const char* t) { w.insert(w.end(), t, t + 4); };
  tag("RIFF"); put32(36 + samples * 2); tag("WAVE");
  tag("fmt "); put32(16); put16(1); put16(1); put32(rate); put32(rate * 2); put16(2); put16(16);
  tag("data"); put32(samples * 2);
  w.resize(w.size() + samples * 2, 0);
  std::string path = dir + name;
  Files::instance().writeDataAtomic(w, path);
  return path;
}

std::unique_ptr<MixerAudio> openDummy() {
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  auto a = MixerAudio::open();
  unsetenv("SDL_AUDIODRIVER");
  return a;
}

}  // namespace

TEST(MixerAudio, IdsPauseStopAndEnding) {
  TempDir dir;
  LogCapture log;
  auto audio = openDummy();
  if (!audio) GTEST_SKIP() << "SDL's dummy audio driver did not open";
  std::string shortOne = writeWav(dir.path(), "short.wav", 0.1);
  std::string longOne = writeWav(dir.path(), "long.wav", 5);

  int a = audio->playEffect(longOne, false, 0.5f);
  int b = audio->playEffect(longOne, true, 2.0f);
  ASSERT_NE(a, Audio::kInvalidId);
  ASSERT_NE(b, Audio::kInvalidId);
  EXPECT_NE(a, b);
  EXPECT_NEAR(audio->duration(a), 5, 0.01);
  EXPECT_TRUE(audio->isPlaying(a));
  audio->pause(a);
  EXPECT_FALSE(audio->isPlaying(a));
  EXPECT_TRUE(audio->isPlaying(b));
  audio->resume(a);
  EXPECT_TRUE(audio->isPlaying(a));
  audio->stop(a);
  EXPECT_FALSE(audio->isPlaying(a));
  audio->stop(a);      // a finished id is ignored
  audio->pause(9999);  // so is an unknown one
  EXPECT_TRUE(audio->isPlaying(b));

  int s = audio->playEffect(shortOne, false, 1);
  EXPECT_TRUE(audio->isPlaying(s));
  bool ended = false;
  for (int i = 0; i < 100 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ended = !audio->isPlaying(s);
  }
  EXPECT_TRUE(ended) << "a 0.1 s effect still playing after 2 s";
  EXPECT_TRUE(audio->isPlaying(b));  // the looping one goes on

  int m1 = audio->playMusic(longOne, true, 1);
  ASSERT_NE(m1, Audio::kInvalidId);
  EXPECT_TRUE(audio->isPlaying(m1));
  int m2 = audio->playMusic(longOne, false, 1);
  EXPECT_FALSE(audio->isPlaying(m1));  // one music at a time
  EXPECT_TRUE(audio->isPlaying(m2));

  EXPECT_EQ(audio->playEffect(dir.path() + "missing.ogg", false, 1), Audio::kInvalidId);
  EXPECT_EQ(audio->playEffect(dir.path() + "missing.ogg", false, 1), Audio::kInvalidId);
  EXPECT_EQ(log.count("missing.ogg"), 1);
  audio->stopAll();
  EXPECT_FALSE(audio->isPlaying(b));
  EXPECT_FALSE(audio->isPlaying(m2));
}
