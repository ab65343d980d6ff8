#include "framework/Util.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "framework/ProMath.h"

namespace pro {
namespace {

bool localDay(int64_t t, std::tm& out) {
  std::time_t tt = static_cast<std::time_t>(t);
  return localtime_r(&tt, &out) != nullptr;
}

// Local midnight that starts the day `days` after t's local day. Normalising through
// mktime keeps days of 23 or 25 hours right.
int64_t localMidnightAfter(int64_t t, int days) {
  std::tm tm{};
  if (!localDay(t, tm)) return t + 86400LL * days;
  tm.tm_mday += days;
  tm.tm_hour = 0;
  tm.tm_min = 0;
  tm.tm_sec = 0;
  tm.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&tm));
}

// Days from 1 January 1970 to a date of the Gregorian calendar (month 1 to 12).
int64_t daysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;
  const int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The day number of the local Sunday on or before t; false when t has no local date.
bool localWeekStart(int64_t t, int64_t& out) {
  std::tm tm{};
  if (!localDay(t, tm)) return false;
  out = daysFromCivil(int64_t(tm.tm_year) + 1900, tm.tm_mon + 1, tm.tm_mday) - tm.tm_wday;
  return true;
}

}  // namespace

int Util::s_reorderCount = 0;

std::string Util::getString(int n) { return std::to_string(n); }

std::string Util::getCommaString(int n, const char* sep) {
  if (!sep) sep = "";
  // Group the magnitude so negative numbers read "-1,234" rather than "-1,-234".
  int64_t v = n;
  const char* sign = v < 0 ? "-" : "";
  if (v < 0) v = -v;
  char buf[64];
  if (v <= 999) {
    std::snprintf(buf, sizeof buf, "%s%d", sign, static_cast<int>(v));
  } else if (v <= 999999) {
    std::snprintf(buf, sizeof buf, "%s%d%s%03d", sign, static_cast<int>(v / 1000), sep,
                  static_cast<int>(v % 1000));
  } else if (v <= 999999999) {
    std::snprintf(buf, sizeof buf, "%s%d%s%03d%s%03d", sign, static_cast<int>(v / 1000000), sep,
                  static_cast<int>((v / 1000) % 1000), sep, static_cast<int>(v % 1000));
  } else {
    std::snprintf(buf, sizeof buf, "%s%d%s%03d%s%03d%s%03d", sign,
                  static_cast<int>(v / 1000000000), sep, static_cast<int>((v / 1000000) % 1000),
                  sep, static_cast<int>((v / 1000) % 1000), sep, static_cast<int>(v % 1000));
  }
  return buf;
}

std::string Util::getTimeString(int seconds, bool pad) {
  // A countdown read a moment after it ran out must not show "-1".
  if (seconds < 0) seconds = 0;
  char buf[32];
  int h = seconds / 3600, m = (seconds / 60) % 60, s = seconds % 60;
  if (seconds >= 3600)
    std::snprintf(buf, sizeof buf, "%d:%02d:%02d", h, m, s);
  else
    std::snprintf(buf, sizeof buf, pad ? "%02d:%02d" : "%d:%02d", seconds / 60, s);
  return buf;
}

bool Util::isSameDay(int64_t a, int64_t b) {
  std::tm ta{}, tb{};
  if (!localDay(a, ta) || !localDay(b, tb)) return false;
  return ta.tm_year == tb.tm_year && ta.tm_yday == tb.tm_yday;
}

bool Util::isNextDay(int64_t a, int64_t b) {
  // Noon of the following day: a + 86400 s can skip or miss a day next to a clock change.
  int64_t next = localMidnightAfter(a, 1) + 12 * 3600;
  return isSameDay(next, b);
}

int64_t Util::getTodayRemainTime(int64_t t) {
  int64_t left = localMidnightAfter(t, 1) - t;
  return left > 0 ? left : 86400;
}

bool Util::isSameWeek(int64_t a, int64_t b) {
  // A week with a clock change lasts an hour more or less than 604800 s, so the two times
  // are compared by the local Sunday that starts each one's week, not by their distance.
  int64_t weekA = 0, weekB = 0;
  return localWeekStart(a, weekA) && localWeekStart(b, weekB) && weekA == weekB;
}

int Util::indexOf(int value, const int* table) {
  if (!table) return -1;
  for (int i = 0; i < 8; ++i)
    if (table[i] == value) return i;
  return -1;
}

Direction Util::getDirection(engine::Vec2 v) {
  if (std::abs(v.y) >= std::abs(v.x)) {
    if (v.y > 0) return Direction::Up;
    if (v.y < 0) return Direction::Down;
    return Direction::None;
  }
  return v.x > 0 ? Direction::Right : Direction::Left;
}

int Util::getDirection6(engine::Vec2 v) {
  float deg = Math::getRotation(v) + 30.0f;
  while (deg < 0) deg += 360.0f;
  while (deg >= 360.0f) deg -= 360.0f;
  int sector = static_cast<int>(deg / 60.0f);
  if (sector > 5) sector = 5;  // float rounding just under 360
  return 1 << sector;
}

}  // namespace pro
