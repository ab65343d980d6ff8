#include "engine/base/Log.h"

#include <cstdarg>
#include <cstdio>
#include <map>
#include <mutex>
#include <set>
#include <vector>

namespace engine {
namespace log {
namespace {

struct State {
  std::mutex mutex;
  std::set<std::string> onceKeys;
  std::map<int, Sink> sinks;
  int nextSink = 1;
  bool toStderr = true;
};

State& state() {
  static State* s = new State();  // never destroyed: logging may happen during static teardown
  return *s;
}

const char* prefix(Level l) {
  switch (l) {
    case Level::Info: return "[info] ";
    case Level::Warn: return "[warn] ";
    case Level::Error: return "[error] ";
  }
  return "";
}

void emit(Level level, const char* fmt, va_list ap) {
  char buf[2048];
  vsnprintf(buf, sizeof buf, fmt, ap);
  std::string line(buf);
  std::vector<Sink> sinks;
  bool toStderr;
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    for (auto& kv : state().sinks) sinks.push_back(kv.second);
    toStderr = state().toStderr;
    if (toStderr) fprintf(stderr, "%s%s\n", prefix(level), line.c_str());
  }
  for (auto& s : sinks) s(level, line);
}

}  // namespace

void info(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emit(Level::Info, fmt, ap);
  va_end(ap);
}
void warn(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emit(Level::Warn, fmt, ap);
  va_end(ap);
}
void error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  emit(Level::Error, fmt, ap);
  va_end(ap);
}
void once(const std::string& key, const char* fmt, ...) {
  {
    std::lock_guard<std::mutex> lock(state().mutex);
    if (!state().onceKeys.insert(key).second) return;
  }
  va_list ap;
  va_start(ap, fmt);
  emit(Level::Warn, fmt, ap);
  va_end(ap);
}
void resetOnce() {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().onceKeys.clear();
}
int addSink(Sink sink) {
  std::lock_guard<std::mutex> lock(state().mutex);
  int id = state().nextSink++;
  state().sinks[id] = std::move(sink);
  return id;
}
void removeSink(int id) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().sinks.erase(id);
}
void setStderrEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().toStderr = enabled;
}

}  // namespace log
}  // namespace engine
