#!/bin/sh
# Level 37's plane start item in one offscreen run under seed 3: picked from a stock of 3, put
# on the board after the goal popup, matched and sent across the board.
# Usage: plane_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run plane level_plane.txt $start --setting toplevel=37 --setting booster1=3
python3 "$here/read_setting.py" "$work/data/settings.db" booster1 >stored.txt || exit 1
python3 "$here/check_plane.py" stored.txt plane.log goal.png plane.png flight.png
