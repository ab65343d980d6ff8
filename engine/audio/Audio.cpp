/*
 * Keeps the installed audio in an atomic pointer that does not own it; instance() falls back to a
 * NullAudio built on first need.
 */
#include "engine/audio/Audio.h"

#include <atomic>
#include <cmath>

#include "engine/audio/NullAudio.h"

namespace engine {
namespace {

std::atomic<Audio*>& installed() {
  static std::atomic<Audio*> a{nullptr};
  return a;
}

NullAudio& builtIn() {
  static NullAudio* audio = new NullAudio();  // never destroyed: sounds may stop at teardown
  return *audio;
}

}  // namespace

Audio& Audio::instance() {
  // Pairs with the release in setInstance(): a thread that sees the pointer also sees the object
  // behind it fully built.
  Audio* a = installed().load(std::memory_order_acquire);
  return a ? *a : builtIn();
}

void Audio::setInstance(Audio* audio) { installed().store(audio, std::memory_order_release); }

float Audio::clampVolume(float volume) {
  // NaN fails both comparisons below and would otherwise pass through unchanged.
  if (std::isnan(volume)) return 0;
  return volume < 0 ? 0 : volume > 1 ? 1 : volume;
}

}  // namespace engine
