#!/usr/bin/env bash
# Builds one libFuzzer target with clang and runs it for a bounded time:
#   tools/fuzz.sh NAME SECONDS      (e.g. tools/fuzz.sh plist_sheet 60)
# Seeds: fuzz/corpus/NAME/ and the packaged files fuzz/corpus/NAME.packaged names; new inputs
# and crashes go under the build folder (build-fuzz/, or $PW_FUZZ_BUILD_DIR).
set -euo pipefail
name=${1:?usage: tools/fuzz.sh NAME SECONDS}
seconds=${2:?usage: tools/fuzz.sh NAME SECONDS}
# shellcheck source=tools/fuzz-lib.sh
source "$(dirname "$0")/fuzz-lib.sh"

if [[ ! -f "$root/fuzz/$name.cpp" ]]; then
  echo "fuzz.sh: no target fuzz/$name.cpp" >&2
  exit 2
fi
fuzz_configure
ninja -C "$build" "fuzz_$name"
fuzz_run "$name" "$seconds"
