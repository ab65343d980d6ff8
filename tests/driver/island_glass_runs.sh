#!/bin/sh
# A chest's glass taken for a video, in two headless runs past the tutorial: a opens the
# island and saves it; the saved board gets a level-3 chest; b opens the chest, taps its
# glass, watches the offer's video and finds the diamond where the glass stood.
# Usage: island_glass_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
start=1700000000
run() {  # name script start-time
  "$game" --headless --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
      --setting diamondcount=30 --start-time "$3" --script "$here/$2" >"$work/$1.log" 2>&1
  status=$?
  [ $status -eq 0 ] || { echo "run $1 failed with $status"; cat "$work/$1.log"; exit 1; }
}
run a island_open.txt $start
python3 "$here/make_glass_state.py" data/state.json || exit 1
run b island_glass.txt $((start + 20))
python3 "$here/read_setting.py" "$work/data/settings.db" diamondcount >store.txt || exit 1
python3 "$here/check_glass.py" data/state.json b.log store.txt
