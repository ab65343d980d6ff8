#!/bin/sh
# Gold tapped under the merge HUD past the tutorial at crown level 4, in two offscreen runs:
# a opens the island and saves it; the saved board gets a gold item in region 1; b taps it,
# shoots the coins in flight and the counter after they landed.
# Usage: hud_gold_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
board_runs make_gold_state.py hud_gold.txt --setting gamecrowncount=4 --setting goldcount=120
python3 "$here/read_setting.py" "$work/data/settings.db" goldcount >counters.txt || exit 1
python3 "$here/check_gold.py" data/state.json counters.txt before.png coins.png paid.png
