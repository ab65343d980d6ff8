#!/bin/sh
# The timed items in two offscreen runs: a opens the island past the tutorial and saves it;
# the saved board gets regions 1 and 2, a level-3 house plan and a ripe tree; b builds the
# house, runs the grass generator's first step and harvests the tree, with energy and wands
# preset.
# Usage: island_timed_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
start=1700000000
run() {  # name script start-time
  "$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
      --setting powercount=100 --setting wndtotal=3 --setting wndcur=3 \
      --start-time "$3" --script "$here/$2" >"$work/$1.log" 2>&1
  status=$?
  if grep -q "OffscreenBackend: cannot start" "$work/$1.log"; then
    echo "no offscreen renderer here"; exit 77
  fi
  [ $status -eq 0 ] || { echo "run $1 failed with $status"; cat "$work/$1.log"; exit 1; }
}
run a island_open.txt $start
python3 "$here/make_timed_state.py" data/state.json || exit 1
run b island_timed.txt $((start + 20))
python3 "$here/check_timed.py" data/state.json building.png built.png wand.png scattered.png \
    harvested.png
