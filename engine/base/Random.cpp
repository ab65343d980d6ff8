/*
 * Draws from one shared mt19937 stream and keeps a separate atomic run seed; setting that seed
 * does not reseed the stream.
 */
#include "engine/base/Random.h"

#include <atomic>
#include <random>

namespace engine {
namespace random {
namespace {
std::mt19937& gen() {
  static std::mt19937 g(5489u);
  return g;
}
std::atomic<uint32_t> gRunSeed{0};
}  // namespace

void seed(uint32_t s) { gen().seed(s); }
uint32_t next() { return static_cast<uint32_t>(gen()()); }
int intInclusive(int a, int b) {
  if (b <= a) return a;
  // Widened to 64 bits so the full int range gives 4294967296 instead of overflowing; 3 to 7 gives
  // 5.
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(b) - a) + 1;
  return static_cast<int>(a + static_cast<int64_t>(next() % span));
}
double unit() { return next() / 4294967296.0; }

void setRunSeed(uint32_t s) { gRunSeed.store(s); }
uint32_t runSeed() { return gRunSeed.load(); }
uint32_t runSeedOr(uint32_t clockValue) {
  uint32_t fixed = gRunSeed.load();
  return fixed != 0 ? fixed : clockValue;
}

}  // namespace random
}  // namespace engine
