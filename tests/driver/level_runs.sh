#!/bin/sh
# Level 1 from the island and back, in one offscreen run under seed 3: the tutorial step,
# the win with scripted swaps, two cards picked, both items in one bubble on the island.
# Usage: level_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run level level_win.txt $start
python3 "$here/read_setting.py" "$work/data/settings.db" toplevel star1 >stored.txt || exit 1
python3 "$here/check_level.py" data/state.json stored.txt level.log tutorial.png win.png \
    picked.png island.png back.png
