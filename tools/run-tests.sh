#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test headless.
# Usage: tools/run-tests.sh [build-dir] [extra cmake args...]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-$root/build}"
shift || true
"$root/tools/install-deps.sh"
jobs="$(nproc)"
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build" -j "$jobs"
# No display is needed: the null and offscreen backends never open a window.
env -u DISPLAY -u WAYLAND_DISPLAY ctest --test-dir "$build" --output-on-failure -j "$jobs"
