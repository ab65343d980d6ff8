#!/bin/sh
# The merge HUD in one offscreen run past the tutorial at crown level 4: the bars and the
# play button on screen, a merge's experience icons in flight and then the bar raised.
# Usage: hud_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting gamecrowncount=4 --setting goldcount=120 --start-time 1700000000 \
    --script "$here/hud_session.txt" >"$work/hud.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/hud.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/hud.log"; exit 1; }
grep -q "merge scene running" "$work/hud.log" || { echo "never reached the merge scene"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" gameexpcount >exp.txt || exit 1
python3 "$here/check_hud.py" hud.png flying.png landed.png exp.txt
