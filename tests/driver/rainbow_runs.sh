#!/bin/sh
# Level 41 from the island in one offscreen run under seed 3: the striped red swapped onto
# the Rainbow, shots mid-beam and after the reds went off.
# Usage: rainbow_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting toplevel=41 --start-time 1700000000 --script "$here/level_rainbow.txt" \
    >"$work/level.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/level.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/level.log"; exit 1; }
python3 "$here/check_rainbow.py" level.log before.png beam.png after.png
