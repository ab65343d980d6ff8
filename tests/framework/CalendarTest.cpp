#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/testing/ScopedTimeZone.h"
#include "framework/Util.h"

using pro::Util;

TEST(Calendar, RemainingTimeToMidnight) {
  struct Case {
    const char* zone;
    int y, mo, d, h, mi, s;
    int64_t remain;
  };
  const Case cases[] = {
      {"UTC", 2026, 3, 4, 23, 59, 59, 1},
      {"UTC", 2026, 3, 4, 0, 0, 0, 86400},
      {"UTC", 2026, 3, 4, 12, 0, 0, 43200},
      {"Asia/Tokyo", 2026, 3, 4, 23, 0, 0, 3600},
      // New York springs forward on Sunday 8 March 2026 (a 23-hour day) ...
      {"America/New_York", 2026, 3, 7, 23, 30, 0, 1800},
      {"America/New_York", 2026, 3, 8, 0, 0, 0, 23 * 3600},
      {"America/New_York", 2026, 3, 8, 23, 59, 59, 1},
      // ... and falls back on Sunday 1 November 2026 (25 hours).
      {"America/New_York", 2026, 10, 31, 23, 30, 0, 1800},
      {"America/New_York", 2026, 11, 1, 0, 0, 0, 25 * 3600},
  };
  for (const Case& c : cases) {
    engine::ScopedTimeZone zone(c.zone);
    int64_t t = engine::localUnixTime(c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(Util::getTodayRemainTime(t), c.remain)
        << c.zone << " " << c.mo << "/" << c.d << " " << c.h << ":" << c.mi;
  }
}

TEST(Calendar, SameDayAndNextDayAroundMidnight) {
  engine::ScopedTimeZone zone("America/New_York");
  const int64_t satLate = engine::localUnixTime(2026, 3, 7, 23, 30, 0);
  const int64_t satLast = engine::localUnixTime(2026, 3, 7, 23, 59, 59);
  const int64_t sunFirst = engine::localUnixTime(2026, 3, 8, 0, 0, 0);
  const int64_t sunLate = engine::localUnixTime(2026, 3, 8, 23, 30, 0);
  const int64_t monEarly = engine::localUnixTime(2026, 3, 9, 0, 30, 0);

  EXPECT_TRUE(Util::isSameDay(engine::localUnixTime(2026, 3, 7, 0, 0, 0), satLast));
  EXPECT_FALSE(Util::isSameDay(satLast, sunFirst));
  EXPECT_TRUE(Util::isSameDay(sunFirst, sunLate));
  // One second apart, yet on different days.
  EXPECT_EQ(sunFirst - satLast, 1);

  EXPECT_TRUE(Util::isNextDay(satLate, sunFirst));
  EXPECT_TRUE(Util::isNextDay(satLate, sunLate));
  EXPECT_TRUE(Util::isNextDay(sunLate, monEarly));  // across the short day
  EXPECT_FALSE(Util::isNextDay(satLate, monEarly));
  EXPECT_FALSE(Util::isNextDay(sunFirst, satLate));
  EXPECT_FALSE(Util::isNextDay(sunFirst, sunLate));
}

TEST(Calendar, SameDayFollowsTheZone) {
  int64_t t;
  {
    engine::ScopedTimeZone zone("UTC");
    t = engine::localUnixTime(2026, 6, 10, 20, 0, 0);
    EXPECT_TRUE(Util::isSameDay(t, t + 3 * 3600));
  }
  engine::ScopedTimeZone zone("Asia/Tokyo");  // 20:00 UTC is 05:00 the next morning there
  EXPECT_TRUE(Util::isSameDay(t, t + 3 * 3600));
  EXPECT_FALSE(Util::isSameDay(t, t - 6 * 3600));
}

TEST(Calendar, WeeksStartOnSunday) {
  struct Case {
    const char* zone;
    int a[6];
    int b[6];
    bool same;
  };
  const Case cases[] = {
      // Saturday night to Sunday morning: a new week (also across New York's clock change).
      {"UTC", {2026, 3, 7, 23, 59, 59}, {2026, 3, 8, 0, 0, 0}, false},
      {"America/New_York", {2026, 3, 7, 23, 59, 59}, {2026, 3, 8, 0, 0, 0}, false},
      // Sunday to the following Saturday: one week.
      {"UTC", {2026, 3, 8, 0, 0, 0}, {2026, 3, 14, 23, 59, 59}, true},
      {"America/New_York", {2026, 3, 8, 0, 0, 0}, {2026, 3, 14, 23, 59, 59}, true},
      {"UTC", {2026, 3, 11, 9, 0, 0}, {2026, 3, 11, 8, 0, 0}, true},  // same day
      {"UTC", {2026, 3, 9, 10, 0, 0}, {2026, 3, 13, 10, 0, 0}, true},  // Monday and Friday
      // Exactly seven days apart, same weekday: different weeks.
      {"UTC", {2026, 3, 11, 9, 0, 0}, {2026, 3, 18, 9, 0, 0}, false},
      // Friday then the next Tuesday: within 7 days but past a Sunday.
      {"UTC", {2026, 3, 13, 9, 0, 0}, {2026, 3, 17, 9, 0, 0}, false},
      // A fall-back week lasts 604800 s + an hour: its Sunday 00:30 and Saturday 23:45 are
      // 605700 s apart, and still one week.
      {"America/New_York", {2026, 11, 1, 0, 30, 0}, {2026, 11, 7, 23, 45, 0}, true},
      {"Europe/Berlin", {2026, 10, 25, 0, 30, 0}, {2026, 10, 31, 23, 45, 0}, true},
      // Across a spring-forward, a Wednesday 23:25 and the next Thursday 00:12 are less than
      // 604800 s apart but a Sunday lies between them.
      {"America/New_York", {2026, 3, 4, 23, 25, 0}, {2026, 3, 12, 0, 12, 0}, false},
      {"Europe/Berlin", {2026, 3, 25, 23, 25, 0}, {2026, 4, 2, 0, 12, 0}, false},
      // Seven days and an hour apart.
      {"UTC", {2026, 3, 11, 9, 0, 0}, {2026, 3, 18, 10, 0, 0}, false},
      {"America/New_York", {2026, 11, 1, 0, 30, 0}, {2026, 11, 8, 1, 30, 0}, false},
  };
  for (const Case& c : cases) {
    engine::ScopedTimeZone zone(c.zone);
    int64_t a = engine::localUnixTime(c.a[0], c.a[1], c.a[2], c.a[3], c.a[4], c.a[5]);
    int64_t b = engine::localUnixTime(c.b[0], c.b[1], c.b[2], c.b[3], c.b[4], c.b[5]);
    EXPECT_EQ(Util::isSameWeek(a, b), c.same) << c.zone << " " << c.a[2] << "-" << c.b[2];
    EXPECT_EQ(Util::isSameWeek(b, a), c.same) << "swapped";
  }
  engine::ScopedTimeZone zone("America/New_York");
  EXPECT_EQ(engine::localUnixTime(2026, 11, 7, 23, 45, 0) -
                engine::localUnixTime(2026, 11, 1, 0, 30, 0),
            605700);
  // Times with no local date (far outside any calendar) share no week, even with themselves.
  const int64_t now = engine::localUnixTime(2026, 3, 11, 9, 0, 0);
  EXPECT_FALSE(Util::isSameWeek(INT64_MIN, now));
  EXPECT_FALSE(Util::isSameWeek(now, INT64_MAX));
  EXPECT_FALSE(Util::isSameWeek(INT64_MAX, INT64_MAX));
}
