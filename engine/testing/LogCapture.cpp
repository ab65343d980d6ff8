/*
 * Registers a log sink that appends each line to a list, which the queries read under the same
 * mutex.
 */
#include "engine/testing/LogCapture.h"

#include "engine/base/Log.h"

namespace engine {

LogCapture::LogCapture() {
  sink_ = log::addSink([this](log::Level, const std::string& line) {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(line);
  });
}

// The sink holds this object's address, so it must be removed before the object goes away.
LogCapture::~LogCapture() { log::removeSink(sink_); }

bool LogCapture::contains(const std::string& substring) const { return count(substring) > 0; }

// Counts matching lines, so two hits in one line add one.
int LogCapture::count(const std::string& substring) const {
  std::lock_guard<std::mutex> lock(mutex_);
  int n = 0;
  for (auto& l : lines_)
    if (l.find(substring) != std::string::npos) ++n;
  return n;
}

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_;
}

void LogCapture::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  lines_.clear();
}

}  // namespace engine
