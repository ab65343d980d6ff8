#pragma once
// Times kept in the settings store as decimal text. Written as 64-bit numbers so nothing
// wraps in 2038; texts written by older builds (32-bit "%d") read back unchanged.
#include <cstdint>
#include <string>

std::string formatTimeText(int64_t t);
// The number in text (surrounding spaces allowed); false and *out = 0 when the text is not
// one decimal number that fits in 64 bits.
bool parseTimeText(const std::string& text, int64_t* out);

// Stored times the game does sums with are taken from 2000 (946684800) to a year ahead of
// now; anything else is damage, or a clock far off, and is read as absent.
constexpr int64_t gEarliestStoredTime = 946684800;
constexpr int64_t gStoredTimeLead = 366 * 86400LL;
// 0 (absent) is not out of range.
bool isStoredTimeInRange(int64_t t, int64_t now);
