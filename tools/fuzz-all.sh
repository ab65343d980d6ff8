#!/usr/bin/env bash
# Builds every libFuzzer target once and runs each for a bounded time (CI uses a short one):
#   tools/fuzz-all.sh SECONDS
# Exits non-zero when a target finds a crash; the input is kept under the build folder.
set -euo pipefail
seconds=${1:?usage: tools/fuzz-all.sh SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PW_FUZZ_BUILD_DIR:-$root/build-fuzz}

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPW_BUILD_FUZZ=ON -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF \
  -DPW_SANITIZE=address,undefined >/dev/null
targets=()
for src in "$root"/fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
ninja -C "$build" "${targets[@]/#/fuzz_}"

failed=0
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  seeds=()
  [[ -d "$root/fuzz/corpus/$name" ]] && seeds+=("$root/fuzz/corpus/$name")
  echo "== fuzz $name for ${seconds}s"
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 \
       -rss_limit_mb=4096 -artifact_prefix="$artifacts" "$work" "${seeds[@]}" \
       >"$build/$name.log" 2>&1; then
    echo "fuzz $name FAILED: see $build/$name.log and $artifacts"
    tail -40 "$build/$name.log"
    failed=1
  else
    grep -E '^stat::number_of_executed_units' "$build/$name.log" || true
  fi
done
exit $failed
