#!/bin/sh
# Magic balls beat the witch, in two offscreen runs past the tutorial: a opens the island
# and saves it; the saved board gets the witch on region 2 and three balls in region 1; b
# throws them (magic at 40 %) until she flees: region 2 clears and she flies over region 3.
# Usage: island_witch_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR MAP_TXT
game=$1 work=$2 here=$3 map=$4
. "$here/runs.sh"
fresh_work
maker_arg=$map
board_runs make_witch_state.py island_witch.txt --setting magicpercent=40
python3 "$here/check_witch.py" data/state.json "$map" hit.png cleared.png
