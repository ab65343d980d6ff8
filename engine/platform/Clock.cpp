#include "engine/platform/Clock.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>

namespace engine {
namespace {

// A wall time this close below a whole second counts as that second: sixty 1/60 s steps
// do not add up to exactly one in binary.
constexpr double kSecondSlack = 1e-6;

RealClock& realClock() {
  static RealClock* clock = new RealClock();  // never destroyed: read during static teardown
  return *clock;
}

std::atomic<Clock*>& current() {
  static std::atomic<Clock*> c{nullptr};
  return c;
}

}  // namespace

Clock& Clock::instance() {
  Clock* c = current().load(std::memory_order_acquire);
  return c ? *c : realClock();
}

void Clock::setInstance(Clock* clock) { current().store(clock, std::memory_order_release); }

int64_t RealClock::unixTime() const {
  using namespace std::chrono;
  return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

double RealClock::monotonic() const {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double RealClock::wallTime() const {
  using namespace std::chrono;
  return duration<double>(system_clock::now().time_since_epoch()).count();
}

FakeClock::FakeClock(int64_t startUnix) : seconds_(startUnix) {}

int64_t FakeClock::unixTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return fraction_ >= 1 - kSecondSlack ? seconds_ + 1 : seconds_;
}

double FakeClock::monotonic() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return monotonic_;
}

double FakeClock::wallTime() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<double>(seconds_) + fraction_;
}

void FakeClock::advance(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;  // time never runs backwards here
  seconds = std::min(seconds, 1e15);                     // keeps the whole seconds in range
  std::lock_guard<std::mutex> lock(mutex_);
  monotonic_ += seconds;
  double whole = std::floor(seconds);
  fraction_ += seconds - whole;
  double carry = std::floor(fraction_);
  fraction_ -= carry;
  seconds_ += static_cast<int64_t>(whole + carry);
}

void FakeClock::advanceWall(double seconds) { advance(seconds); }

void FakeClock::setUnixTime(int64_t unix) {
  std::lock_guard<std::mutex> lock(mutex_);
  seconds_ = unix;
  fraction_ = 0;
}

int64_t unixTime() { return Clock::instance().unixTime(); }

}  // namespace engine
