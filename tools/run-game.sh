#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
# The build folder is $PW_BUILD_DIR, else build/ (shared with tools/run-tests.sh).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${PW_BUILD_DIR:-$root/build}"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target pellowick
exec "$build/app/pellowick" "$@"
