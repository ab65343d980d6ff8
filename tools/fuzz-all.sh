#!/usr/bin/env bash
# Builds every libFuzzer target once and runs each for a bounded time (CI uses a short one):
#   tools/fuzz-all.sh SECONDS
# Exits non-zero when a target finds a crash; the input is kept under the build folder.
set -euo pipefail
seconds=${1:?usage: tools/fuzz-all.sh SECONDS}
# shellcheck source=tools/fuzz-lib.sh
source "$(dirname "$0")/fuzz-lib.sh"

fuzz_configure
targets=()
for src in "$root"/fuzz/*.cpp; do
  targets+=("$(basename "$src" .cpp)")
done
ninja -C "$build" "${targets[@]/#/fuzz_}"

failed=0
for name in "${targets[@]}"; do
  echo "== fuzz $name for ${seconds}s"
  if ! fuzz_run "$name" "$seconds" >"$build/$name.log" 2>&1; then
    echo "fuzz $name FAILED: see $build/$name.log and $build/artifacts/$name/"
    tail -40 "$build/$name.log"
    failed=1
  else
    grep -E '^stat::number_of_executed_units' "$build/$name.log" || true
  fi
done
exit $failed
