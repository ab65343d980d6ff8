#pragma once
// Work handed to the main thread; drained once per frame after updates, timers and actions.
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

class MainQueue {
 public:
  // Any thread. FIFO per poster.
  void post(std::function<void()> fn);
  // Main thread: runs what was queued before the call; work posted meanwhile waits.
  void drain();
  void clear();
  size_t size() const;

 private:
  mutable std::mutex mutex_;
  std::vector<std::function<void()>> items_;
};

}  // namespace engine
