#!/bin/sh
# Gold tapped under the merge HUD past the tutorial at crown level 4, in two offscreen runs:
# a opens the island and saves it; the saved board gets a gold item in region 1; b taps it,
# shoots the coins in flight and the counter after they landed.
# Usage: hud_gold_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
start=1700000000
run() {  # name script start-time
  "$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
      --setting gamecrowncount=4 --setting goldcount=120 \
      --start-time "$3" --script "$here/$2" >"$work/$1.log" 2>&1
  status=$?
  if grep -q "OffscreenBackend: cannot start" "$work/$1.log"; then
    echo "no offscreen renderer here"; exit 77
  fi
  [ $status -eq 0 ] || { echo "run $1 failed with $status"; cat "$work/$1.log"; exit 1; }
}
run a island_open.txt $start
python3 "$here/make_gold_state.py" data/state.json || exit 1
run b hud_gold.txt $((start + 20))
python3 "$here/read_setting.py" "$work/data/settings.db" goldcount >counters.txt || exit 1
python3 "$here/check_gold.py" data/state.json counters.txt before.png coins.png paid.png
