#!/bin/sh
# The settings and language dialogs in one offscreen run past the tutorial: English, then
# German, then Japanese, with the stored language checked after the run.
# Usage: setting_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run setting setting_session.txt $start --setting gamecrowncount=4
grep -q "merge scene running" "$work/setting.log" || { echo "never reached the merge scene"; exit 1; }
python3 "$here/check_setting.py" settings_en.png list_en.png settings_de.png list_ja.png \
    settings_ja.png
