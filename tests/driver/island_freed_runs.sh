#!/bin/sh
# An animal freed past the tutorial, in two offscreen runs: a opens the island and saves it;
# the saved board gets animal 2's cage with chain 2's top key beside it; b taps the key,
# shoots the animal-freed dialog over the island and takes its rescue bonus.
# Usage: island_freed_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
board_runs make_freed_state.py island_freed.txt --setting goldcount=120 \
    --setting diamondcount=30 --setting powercount=80
python3 "$here/read_setting.py" "$work/data/settings.db" goldcount diamondcount powercount \
    >counters.txt || exit 1
python3 "$here/check_freed.py" data/state.json b.log counters.txt before.png freed.png after.png
