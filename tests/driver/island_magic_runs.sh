#!/bin/sh
# A magic island bought in one offscreen run past the tutorial with 1000 diamonds: tapped,
# unlocked for 899, its islet drawn without clouds.
# Usage: island_magic_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting gamecrowncount=4 --setting diamondcount=1000 --start-time 1700000000 \
    --script "$here/island_magic.txt" >"$work/magic.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/magic.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/magic.log"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" diamondcount >store.txt || exit 1
python3 "$here/check_magic.py" magic.log store.txt data/state.json fogged.png dialog.png unlocked.png
