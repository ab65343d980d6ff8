#!/bin/sh
# An animal freed past the tutorial, in two offscreen runs: a opens the island and saves it;
# the saved board gets animal 2's cage with chain 2's top key beside it; b taps the key,
# shoots the animal-freed dialog over the island and takes its rescue bonus.
# Usage: island_freed_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
start=1700000000
run() {  # name script start-time
  "$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
      --setting goldcount=120 --setting diamondcount=30 --setting powercount=80 \
      --start-time "$3" --script "$here/$2" >"$work/$1.log" 2>&1
  status=$?
  if grep -q "OffscreenBackend: cannot start" "$work/$1.log"; then
    echo "no offscreen renderer here"; exit 77
  fi
  [ $status -eq 0 ] || { echo "run $1 failed with $status"; cat "$work/$1.log"; exit 1; }
}
run a island_open.txt $start
python3 "$here/make_freed_state.py" data/state.json || exit 1
run b island_freed.txt $((start + 20))
python3 "$here/read_setting.py" "$work/data/settings.db" goldcount diamondcount powercount \
    >counters.txt || exit 1
python3 "$here/check_freed.py" data/state.json b.log counters.txt before.png freed.png after.png
