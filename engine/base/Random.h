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

// A run started with a fixed seed (--seed) must not let any generator read the clock.
// 0 clears it. Any thread.
void setRunSeed(uint32_t s);
uint32_t runSeed();
// What a generator that reseeds "from the clock" takes: the run's seed when one is fixed,
// else the clock's value it was given. Any thread.
uint32_t runSeedOr(uint32_t clockValue);

}  // namespace random
}  // namespace engine
