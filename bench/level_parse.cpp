// Parsing the packaged level files: the time one level takes from text to LevelInfo.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/platform/Files.h"
#include "match/board/LevelInfo.h"

namespace {

// The benchmarks get no resource path from the build; the source tree's Resources/ sits two
// levels above this file.
std::string resourcesDir() {
#ifdef PW_RESOURCES_DIR
  return PW_RESOURCES_DIR;
#else
  std::string here = __FILE__;
  size_t cut = here.rfind("bench/");
  return (cut == std::string::npos ? std::string() : here.substr(0, cut)) + "Resources";
#endif
}

std::vector<std::string> readPackagedLevels() {
  engine::Files& files = engine::Files::instance();
  files.setSearchPaths({resourcesDir()});
  std::vector<std::string> texts;
  for (int n = 1;; ++n) {
    const std::string name = "level/" + std::to_string(n) + ".txt";
    if (!files.exists(name)) break;
    std::optional<std::string> text = files.read(name);
    if (!text) break;
    texts.push_back(std::move(*text));
  }
  return texts;
}

void BM_ParseEveryPackagedLevel(benchmark::State& state) {
  static const std::vector<std::string> texts = readPackagedLevels();
  if (texts.empty()) {
    state.SkipWithError(("no packaged levels under " + resourcesDir()).c_str());
    return;
  }
  // A file the reader refuses would be timed as a quick failure: stop instead.
  size_t bytes = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    LevelInfo info;
    if (!info.initWithText(texts[i].data(), texts[i].size())) {
      state.SkipWithError(("level " + std::to_string(i + 1) + " does not load").c_str());
      return;
    }
    bytes += texts[i].size();
  }
  for (auto _ : state) {
    for (const std::string& t : texts) {
      LevelInfo info;
      bool ok = info.initWithText(t.data(), t.size());
      benchmark::DoNotOptimize(ok);
      benchmark::DoNotOptimize(info._boardCount);
    }
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * texts.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
  state.counters["levels"] = static_cast<double>(texts.size());
  state.counters["per_level"] = benchmark::Counter(
      static_cast<double>(state.iterations() * texts.size()),
      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ParseEveryPackagedLevel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
