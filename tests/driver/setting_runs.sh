#!/bin/sh
# The settings and language dialogs in one offscreen run past the tutorial: English, then
# German, then Japanese, with the stored language checked after the run.
# Usage: setting_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting gamecrowncount=4 --start-time 1700000000 \
    --script "$here/setting_session.txt" >"$work/setting.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/setting.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/setting.log"; exit 1; }
grep -q "merge scene running" "$work/setting.log" || { echo "never reached the merge scene"; exit 1; }
python3 "$here/check_setting.py" settings_en.png list_en.png settings_de.png list_ja.png \
    settings_ja.png
