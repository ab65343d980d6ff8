#!/bin/sh
# The finish-now dialog in two offscreen runs: a opens the island past the tutorial and saves
# it; the saved board gets a level-4 house building with a minute left; b opens its finish
# dialog and pays the diamond.
# Usage: island_finish_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
board_runs make_finish_state.py island_finish.txt --setting gamecrowncount=4 \
    --setting diamondcount=10
python3 "$here/read_setting.py" "$work/data/settings.db" diamondcount >store.txt || exit 1
python3 "$here/check_finish.py" data/state.json store.txt finish.png finished.png
