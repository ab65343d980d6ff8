#!/bin/sh
# A new player's first run offscreen, from the intro story to the end of the tutorial, on
# an empty data folder; its shots and the stored end of the tutorial checked.
# Usage: first_run_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
run_game first --offscreen --seed 5 --data-dir "$work/data" --start-time $start \
    --script "$here/first_run.txt"
grep -q "merge scene: the first-run tutorial has ended" "$work/first.log" || {
  echo "the tutorial did not end"; cat "$work/first.log"; exit 1; }
python3 "$here/read_setting.py" data/settings.db firsttutorial mergetask1 mergetask2 mergetask3 \
    >store.txt || exit 1
python3 "$here/check_first_run.py" store.txt story.png help.png speech.png feeding.png last.png
