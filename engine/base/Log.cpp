#include "engine/base/Log.h"

#include <algorithm>
#include <condition_variable>
#include <cstdarg>
#include <cstdio>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <vector>

namespace engine {
namespace log {
namespace {

// A sink is called outside the lock (it may log itself); calls counts the calls under way,
// so removeSink can wait for them before the sink's owner goes.
struct SinkEntry {
  Sink fn;
  int calls = 0;
  bool removed = false;
};

struct State {
  std::mutex mutex;
  std::condition_variable callEnded;
  std::set<std::string> onceKeys;
  std::map<int, std::shared_ptr<SinkEntry>> sinks;
  int nextSink = 1;
  bool toStderr = true;
};

// The sink calls this thread is inside of: a sink removing itself (or a sink that called
// it) must not wait for its own call to end. Plain data, so it has no destructor that could
// run before logging during static teardown.
struct CallStack {
  static constexpr int kDepth = 16;  // sinks logging from inside sinks, nested
  const SinkEntry* entries[kDepth];
  int depth;
  void push(const SinkEntry* e) {
    if (depth < kDepth) entries[depth] = e;
    ++depth;
  }
  void pop() { --depth; }
  int count(const SinkEntry* e) const {
    return static_cast<int>(std::count(entries, entries + std::min(depth, kDepth), e));
  }
};
thread_local CallStack callingNow;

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
  std::vector<std::shared_ptr<SinkEntry>> sinks;
  State& st = state();
  {
    std::lock_guard<std::mutex> lock(st.mutex);
    for (auto& kv : st.sinks) sinks.push_back(kv.second);
    if (st.toStderr) fprintf(stderr, "%s%s\n", prefix(level), line.c_str());
  }
  for (auto& s : sinks) {
    {
      // Removed by an earlier sink of this line, or by another thread meanwhile.
      std::lock_guard<std::mutex> lock(st.mutex);
      if (s->removed) continue;
      ++s->calls;
    }
    callingNow.push(s.get());
    s->fn(level, line);
    callingNow.pop();
    std::lock_guard<std::mutex> lock(st.mutex);
    if (--s->calls == 0) st.callEnded.notify_all();
  }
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
  auto entry = std::make_shared<SinkEntry>();
  entry->fn = std::move(sink);
  state().sinks[id] = std::move(entry);
  return id;
}
void removeSink(int id) {
  State& st = state();
  Sink gone;
  {
    std::unique_lock<std::mutex> lock(st.mutex);
    auto it = st.sinks.find(id);
    if (it == st.sinks.end()) return;
    std::shared_ptr<SinkEntry> entry = std::move(it->second);
    st.sinks.erase(it);
    entry->removed = true;
    // No new call can start; wait for those of other threads, not for our own.
    const int own = callingNow.count(entry.get());
    st.callEnded.wait(lock, [&] { return entry->calls <= own; });
    // Only our own call (if any) still uses the function: it is destroyed once that returns.
    if (own == 0) gone = std::move(entry->fn);
  }
  // What the sink captured goes here, outside the lock.
}
void setStderrEnabled(bool enabled) {
  std::lock_guard<std::mutex> lock(state().mutex);
  state().toStderr = enabled;
}

}  // namespace log
}  // namespace engine
