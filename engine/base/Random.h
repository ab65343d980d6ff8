#pragma once
// The engine's shared random stream (main thread only). The mapping to ranges
// is the engine's own so sequences match on every platform.
#include <cstdint>

namespace engine {
namespace random {

void seed(uint32_t s);
uint32_t next();
// a + next() % (b - a + 1); a when b <= a.
int intInclusive(int a, int b);
// In [0, 1).
double unit();

}  // namespace random
}  // namespace engine
