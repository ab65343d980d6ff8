#!/bin/sh
# A top key frees the first animal, in one offscreen run past the tutorial: three chain-1
# keys merged, the top key tapped; screenshots before, during and after its flight.
# Usage: island_unlock_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run unlock island_unlock.txt $start
python3 "$here/check_unlock.py" data/state.json merged.png flying.png freed.png
