#!/bin/sh
# Level 41 from the island in one offscreen run under seed 3: the striped red swapped onto
# the Rainbow, shots mid-beam and after the reds went off.
# Usage: rainbow_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run level level_rainbow.txt $start --setting toplevel=41
python3 "$here/check_rainbow.py" level.log before.png beam.png after.png
