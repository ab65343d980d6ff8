#pragma once
// Main-thread bookkeeping: the engine's API is main-thread only except where marked.
#include <cassert>

namespace engine {

// Records the calling thread as the main thread (the engine calls it at start).
void setMainThread();
bool isMainThread();

#ifndef NDEBUG
#define ENGINE_ASSERT_MAIN_THREAD() assert(::engine::isMainThread())
#else
#define ENGINE_ASSERT_MAIN_THREAD() ((void)0)
#endif
inline void assertMainThread() { ENGINE_ASSERT_MAIN_THREAD(); }

}  // namespace engine
