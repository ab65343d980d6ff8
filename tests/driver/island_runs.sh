#!/bin/sh
# The island as a player first sees it, in three offscreen runs past the tutorial:
#   a: no pan (where the camera starts); b: the island session with a pan;
#   c: a second run on b's data an hour later, which must reopen b's board and camera.
# Usage: island_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
run() {  # name data script start-time
  run_game "$1" --offscreen --seed 3 --data-dir "$work/$2" --setting firsttutorial=true \
      --start-time "$4" --script "$here/$3"
}
run a first-only island_reopen.txt $start
mv reopened.png start.png
run b island island_session.txt $start
cp island/state.json first.json
run c island island_reopen.txt $((start + 3600))
cp island/state.json second.json
python3 "$here/check_island.py" "$work/first-only/state.json" first.json second.json island.png
