#pragma once
// One line per message on stderr, prefixed with its level. Any thread.
#include <functional>
#include <string>

namespace engine {
namespace log {

enum class Level { Info, Warn, Error };

void info(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void warn(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void error(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// Logs (as a warning) only the first time this key is seen: missing files and the like.
void once(const std::string& key, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Forgets the keys seen by once() (each test harness starts fresh).
void resetOnce();

// Receives every line after it is formatted (the test kit captures lines with it).
// Returns an id for removeSink. Sinks are called on the logging thread, outside the log's
// lock, so a sink may log.
using Sink = std::function<void(Level, const std::string&)>;
int addSink(Sink sink);
// Once it returns the sink is never called again: calls under way on other threads are
// waited for (a sink may remove itself from its own call).
void removeSink(int id);
// Stops writing to stderr while false (sinks still receive lines).
void setStderrEnabled(bool enabled);

}  // namespace log
}  // namespace engine
