#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# Usage: tools/run-tests.sh [build-dir] [extra cmake args...]
# The build folder defaults to $PW_BUILD_DIR, else build/, which tools/run-game.sh shares.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${PW_BUILD_DIR:-$root/build}}"
shift || true
"$root/tools/install-deps.sh"
jobs="$(nproc)"
# Explicit, so a folder the game's script configured without tests still builds them.
cmake -S "$root" -B "$build" -G Ninja -DPW_BUILD_TESTS=ON -DPW_BUILD_BENCH=ON -DPW_BUILD_FUZZ=OFF "$@"
cmake --build "$build" -j "$jobs"
# No display is needed: the null and offscreen backends never open a window. A run that
# finds no tests is a failure, not a pass.
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$jobs"
