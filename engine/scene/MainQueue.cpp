/*
 * Collects callbacks under a mutex and runs them in batches outside it.
 */
#include "engine/scene/MainQueue.h"

namespace engine {

void MainQueue::post(std::function<void()> fn) {
  if (!fn) return;
  std::lock_guard<std::mutex> lock(mutex_);
  items_.push_back(std::move(fn));
}

void MainQueue::drain() {
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    batch.swap(items_);
  }
  // The lock is released by now, so a callback may call post() without deadlock.
  for (auto& fn : batch) fn();
}

void MainQueue::clear() {
  // Declared before the lock, so the callbacks' captures are destroyed after it is released.
  std::vector<std::function<void()>> dropped;
  std::lock_guard<std::mutex> lock(mutex_);
  dropped.swap(items_);
}

size_t MainQueue::size() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return items_.size();
}

}  // namespace engine
