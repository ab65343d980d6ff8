#!/bin/sh
# The timed items in two offscreen runs: a opens the island past the tutorial and saves it;
# the saved board gets regions 1 and 2, a level-3 house plan and a ripe tree; b builds the
# house, runs the grass generator's first step and harvests the tree, with energy and wands
# preset.
# Usage: island_timed_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
board_runs make_timed_state.py island_timed.txt --setting powercount=100 --setting wndtotal=3 \
    --setting wndcur=3
python3 "$here/check_timed.py" data/state.json building.png built.png wand.png scattered.png \
    harvested.png
