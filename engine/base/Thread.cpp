/*
 * Keeps one atomic thread id; until setMainThread runs, the thread that first uses it counts as
 * the main thread.
 */
#include "engine/base/Thread.h"

#include <atomic>
#include <thread>

namespace engine {
namespace {
std::atomic<std::thread::id>& mainId() {
  static std::atomic<std::thread::id> id{std::this_thread::get_id()};
  return id;
}
}  // namespace

void setMainThread() { mainId().store(std::this_thread::get_id()); }
bool isMainThread() { return mainId().load() == std::this_thread::get_id(); }

}  // namespace engine
