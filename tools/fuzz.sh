#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time:
#   tools/fuzz.sh NAME SECONDS      (e.g. tools/fuzz.sh plist_sheet 60)
# Seeds come from fuzz/corpus/NAME/ (never written to); new inputs and crashes go under the
# build folder (build-fuzz/, or $PW_FUZZ_BUILD_DIR).
set -euo pipefail

name=${1:?usage: tools/fuzz.sh NAME SECONDS}
seconds=${2:?usage: tools/fuzz.sh NAME SECONDS}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${PW_FUZZ_BUILD_DIR:-$root/build-fuzz}

if [[ ! -f "$root/fuzz/$name.cpp" ]]; then
  echo "fuzz.sh: no target fuzz/$name.cpp" >&2
  exit 2
fi

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPW_BUILD_FUZZ=ON -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF \
  -DPW_SANITIZE=address,undefined >/dev/null
ninja -C "$build" "fuzz_$name"

work="$build/corpus/$name"
artifacts="$build/artifacts/$name/"
mkdir -p "$work" "$artifacts"
seeds=()
[[ -d "$root/fuzz/corpus/$name" ]] && seeds+=("$root/fuzz/corpus/$name")

"$build/fuzz/fuzz_$name" -max_total_time="$seconds" -print_final_stats=1 -rss_limit_mb=4096 \
  -artifact_prefix="$artifacts" "$work" "${seeds[@]}"
