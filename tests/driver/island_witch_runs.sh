#!/bin/sh
# Magic balls beat the witch, in two offscreen runs past the tutorial: a opens the island
# and saves it; the saved board gets the witch on region 2 and three balls in region 1; b
# throws them (magic at 40 %) until she flees: region 2 clears and she flies over region 3.
# Usage: island_witch_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR MAP_TXT
game=$1 work=$2 here=$3 map=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
start=1700000000
run() {  # name script start-time
  "$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
      --setting magicpercent=40 --start-time "$3" --script "$here/$2" >"$work/$1.log" 2>&1
  status=$?
  if grep -q "OffscreenBackend: cannot start" "$work/$1.log"; then
    echo "no offscreen renderer here"; exit 77
  fi
  [ $status -eq 0 ] || { echo "run $1 failed with $status"; cat "$work/$1.log"; exit 1; }
}
run a island_open.txt $start
python3 "$here/make_witch_state.py" data/state.json "$map" || exit 1
run b island_witch.txt $((start + 20))
python3 "$here/check_witch.py" data/state.json "$map" hit.png cleared.png
