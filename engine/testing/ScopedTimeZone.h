#pragma once
// Pins TZ (and tzset()) for local-time rules; restores both at the end.
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const std::string& tz);
  ~ScopedTimeZone();
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

// Unix time of a local wall-clock moment in the current zone (DST found by the C library).
int64_t localUnixTime(int year, int month, int day, int hour = 12, int minute = 0, int second = 0);

}  // namespace engine
