#!/bin/sh
# The merge HUD in one offscreen run past the tutorial at crown level 4: the bars and the
# play button on screen, a merge's experience icons in flight and then the bar raised.
# Usage: hud_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run hud hud_session.txt $start --setting gamecrowncount=4 --setting goldcount=120
grep -q "merge scene running" "$work/hud.log" || { echo "never reached the merge scene"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" gameexpcount >exp.txt || exit 1
python3 "$here/check_hud.py" hud.png flying.png landed.png exp.txt
