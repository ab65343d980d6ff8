#!/bin/sh
# Level 37's plane start item in one offscreen run under seed 3: picked from a stock of 3, put
# on the board after the goal popup, matched and sent across the board.
# Usage: plane_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting toplevel=37 --setting booster1=3 --start-time 1700000000 \
    --script "$here/level_plane.txt" >"$work/plane.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/plane.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/plane.log"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" booster1 >stored.txt || exit 1
python3 "$here/check_plane.py" stored.txt plane.log goal.png plane.png flight.png
