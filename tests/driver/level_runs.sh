#!/bin/sh
# Level 1 from the island and back, in one offscreen run under seed 3: the tutorial step,
# the win with scripted swaps, two cards picked, both items in one bubble on the island.
# Usage: level_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --start-time 1700000000 --script "$here/level_win.txt" >"$work/level.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/level.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/level.log"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" toplevel star1 >stored.txt || exit 1
python3 "$here/check_level.py" data/state.json stored.txt level.log tutorial.png win.png \
    picked.png island.png back.png
