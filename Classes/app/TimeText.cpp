#include "app/TimeText.h"

#include <cctype>
#include <cerrno>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>

std::string formatTimeText(int64_t t) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRId64, t);
  return buffer;
}

bool parseTimeText(const std::string& text, int64_t* out) {
  *out = 0;
  const char* begin = text.c_str();
  char* end = nullptr;
  errno = 0;
  long long value = std::strtoll(begin, &end, 10);
  if (end == begin || errno == ERANGE) return false;
  while (*end && std::isspace(static_cast<unsigned char>(*end))) ++end;
  // A NUL inside the text would hide what follows it: refuse rather than half-read.
  if (*end || end != begin + text.size()) return false;
  *out = static_cast<int64_t>(value);
  return true;
}

bool isStoredTimeInRange(int64_t t, int64_t now) {
  if (t == 0) return true;
  // t - lead cannot wrap once t is past 2000.
  return t >= gEarliestStoredTime && t - gStoredTimeLead <= now;
}
