#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to the game.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
"$root/tools/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DPW_BUILD_TESTS=OFF -DPW_BUILD_BENCH=OFF
cmake --build "$build" -j "$(nproc)" --target pellowick
exec "$build/app/pellowick" "$@"
