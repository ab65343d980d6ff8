/*
 * Checks how Util turns numbers and durations into text, and how it looks up a value in a small
 * table. The cases sit at the points where the form changes, such as 999 to 1000 or 3599 to 3600
 * seconds. None of them needs a running engine.
 */
#include <gtest/gtest.h>

#include <climits>

#include "framework/Util.h"

using pro::Util;

TEST(Format, CommaGroups) {
  struct Case {
    int n;
    const char* sep;
    const char* text;
  };
  const Case cases[] = {
      {0, ",", "0"},
      {999, ",", "999"},
      {1000, ",", "1,000"},
      {1005, ",", "1,005"},
      {999999, ",", "999,999"},
      {1000000, ",", "1,000,000"},
      {1234567, ",", "1,234,567"},
      {999999999, ",", "999,999,999"},
      {2000000000, ",", "2,000,000,000"},
      {INT_MAX, ",", "2,147,483,647"},
      {1234567, ".", "1.234.567"},
      {1234567, "", "1234567"},
      {-1234, ",", "-1,234"},
      {INT_MIN, ",", "-2,147,483,648"},
  };
  // INT_MIN is the hard row: its positive value does not fit in an int, so a plain negation would
  // overflow.
  for (const Case& c : cases) EXPECT_EQ(Util::getCommaString(c.n, c.sep), c.text) << c.n;
  EXPECT_EQ(Util::getString(-42), "-42");
}

TEST(Format, TimeStringBoundaries) {
  struct Case {
    int seconds;
    bool pad;
    const char* text;
  };
  // Padding matters only below ten minutes, since from one hour on the minutes have two digits
  // anyway. Hours run on past 24 instead of turning into days.
  const Case cases[] = {
      {0, true, "00:00"},
      {59, true, "00:59"},
      {59, false, "0:59"},
      {61, false, "1:01"},
      {3599, true, "59:59"},
      {3599, false, "59:59"},
      {3600, true, "1:00:00"},
      {3600, false, "1:00:00"},
      {86399, true, "23:59:59"},
      {86400 + 3600 + 60 + 1, false, "25:01:01"},
      {-5, true, "00:00"},  // a countdown read just after it ran out
  };
  for (const Case& c : cases)
    EXPECT_EQ(Util::getTimeString(c.seconds, c.pad), c.text) << c.seconds << " " << c.pad;
}

TEST(Format, IndexOfLooksAtTheFirstEightEntries) {
  // The 3 is there twice, and the first index wins. The 9 stands at index 8, just past the range
  // searched, so it is not found.
  const int table[9] = {5, 3, 8, 3, 1, 0, 7, 2, 9};
  EXPECT_EQ(Util::indexOf(3, table), 1);
  EXPECT_EQ(Util::indexOf(2, table), 7);
  EXPECT_EQ(Util::indexOf(9, table), -1);
  EXPECT_EQ(Util::indexOf(1, nullptr), -1);
}
