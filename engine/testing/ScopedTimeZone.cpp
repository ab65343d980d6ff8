/*
 * Swaps the TZ variable for a scope and converts local dates to Unix time; the zone is
 * process-wide, so nested scopes must end in reverse order.
 */
#include "engine/testing/ScopedTimeZone.h"

#include <cstdlib>
#include <ctime>

namespace engine {

ScopedTimeZone::ScopedTimeZone(const std::string& tz) {
  if (const char* old = std::getenv("TZ")) previous_ = old;
  setenv("TZ", tz.c_str(), 1);
  tzset();
}

ScopedTimeZone::~ScopedTimeZone() {
  // An unset TZ is not the same as an empty one, hence the optional.
  if (previous_) setenv("TZ", previous_->c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

int64_t localUnixTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

}  // namespace engine
