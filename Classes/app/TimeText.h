#pragma once
// Times kept in the settings store as decimal text. Written as 64-bit numbers so nothing
// wraps in 2038; texts written by older builds (32-bit "%d") read back unchanged.
#include <cstdint>
#include <string>

std::string formatTimeText(int64_t t);
// The number in text (surrounding spaces allowed); false and *out = 0 when the text is not
// one decimal number that fits in 64 bits.
bool parseTimeText(const std::string& text, int64_t* out);
