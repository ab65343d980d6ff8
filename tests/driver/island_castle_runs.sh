#!/bin/sh
# A castle switched on and fed to its first star, in two offscreen runs past the tutorial:
# a opens the island and saves it; the saved board gets chain 1's grey castle and built
# houses; b merges three of them into the castle's piece, takes the castle-completed
# dialog's reward, and feeds it two more.
# Usage: island_castle_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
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
run a island_open.txt $start
python3 "$here/make_castle_state.py" data/state.json || exit 1
run b island_castle.txt $((start + 20))
python3 "$here/check_castle.py" data/state.json b.log grey.png active.png paid.png star.png
