#!/bin/sh
# A merge on the island in two offscreen runs past the tutorial: a drags three saplings
# together; b reopens a's data, which must show the board exactly as a left it.
# Usage: island_merge_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
start=1700000000
run() {  # name script start-time
  "$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
      --start-time "$3" --script "$here/$2" >"$work/$1.log" 2>&1
  status=$?
  if grep -q "OffscreenBackend: cannot start" "$work/$1.log"; then
    echo "no offscreen renderer here"; exit 77
  fi
  [ $status -eq 0 ] || { echo "run $1 failed with $status"; cat "$work/$1.log"; exit 1; }
}
run a island_merge.txt $start
cp data/state.json merged.json
run b island_reopen.txt $((start + 60))
cp data/state.json reopened.json
python3 "$here/check_merge.py" merged.json reopened.json merged.png reopened.png
