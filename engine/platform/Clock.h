#pragma once
// Wall and monotonic time behind one replaceable instance, so rules over days, refills and
// catch-up can be tested. Any thread.
#include <cstdint>
#include <mutex>

namespace engine {

class Clock {
 public:
  virtual ~Clock() = default;
  // Whole Unix seconds.
  virtual int64_t unixTime() const = 0;
  // Seconds from an arbitrary start; never goes back.
  virtual double monotonic() const = 0;
  // Unix time with its fraction (defaults to the whole seconds).
  virtual double wallTime() const { return static_cast<double>(unixTime()); }

  static Clock& instance();
  // nullptr restores the real clock. The caller keeps the clock alive while it is installed.
  static void setInstance(Clock* clock);
};

class RealClock : public Clock {
 public:
  int64_t unixTime() const override;
  double monotonic() const override;
  double wallTime() const override;
};

// Time that moves only when told to: the null and offscreen modes and the tests.
// Wall time is whole seconds plus a fraction, so an hour of 1/60 s frames lands on the hour.
class FakeClock : public Clock {
 public:
  explicit FakeClock(int64_t startUnix = 1700000000);
  int64_t unixTime() const override;
  double monotonic() const override;
  double wallTime() const override;

  // Moves wall and monotonic time; the harness calls it with every frame's dt.
  void advance(double seconds);
  // Time that passes between frames (the game in the background): wall and monotonic time
  // move the same as advance(); a separate name so callers say which they mean.
  void advanceWall(double seconds);
  // Sets the wall clock (it may go back, as when the user changes the device's time);
  // monotonic time is untouched.
  void setUnixTime(int64_t unix);

 private:
  mutable std::mutex mutex_;
  int64_t seconds_;
  double fraction_ = 0;  // in [0, 1)
  double monotonic_ = 0;
};

// "Now" for the game: Clock::instance().unixTime().
int64_t unixTime();

}  // namespace engine
