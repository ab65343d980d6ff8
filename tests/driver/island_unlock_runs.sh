#!/bin/sh
# A top key frees the first animal, in one offscreen run past the tutorial: three chain-1
# keys merged, the top key tapped; screenshots before, during and after its flight.
# Usage: island_unlock_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --start-time 1700000000 --script "$here/island_unlock.txt" >"$work/unlock.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/unlock.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/unlock.log"; exit 1; }
python3 "$here/check_unlock.py" data/state.json merged.png flying.png freed.png
