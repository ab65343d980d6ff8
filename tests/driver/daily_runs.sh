#!/bin/sh
# The daily dialog headless at a fixed time in UTC, with 15 activity points today: today's day
# marker is preset with them (its key is the local date), or the first refresh of the day
# would start the points again. Prints the stored points and flags after the run.
# Usage: daily_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
# The start is 14 November 2023 in UTC: years since 1900, month from 0, day.
TZ=UTC
export TZ
run_game daily --headless --seed 3 --data-dir "$work/data" --start-time $start \
    --setting firsttutorial=true --setting gamecrowncount=5 --setting dailyactcount=15 \
    --setting daily_123-10-14=true --setting DailyAchievementCurrentCount0=1 \
    --script "$here/daily_session.txt"
grep -q "merge scene running" "$work/daily.log" || { echo "never reached the merge scene"; exit 1; }
python3 "$here/read_setting.py" "$work/data/settings.db" DailyAchievementisclaimed0 dailyactcount \
    activitycheckeddaily0
