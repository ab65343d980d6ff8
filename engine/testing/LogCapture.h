#pragma once
// Collects every log line while alive, so tests can assert what was logged (and how often).
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  bool contains(const std::string& substring) const;
  int count(const std::string& substring) const;
  std::vector<std::string> lines() const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<std::string> lines_;
  int sink_;
};

}  // namespace engine
