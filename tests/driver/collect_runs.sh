#!/bin/sh
# Levels 12 (drops, under seed 25), 14 (key bags and crowns, under seed 38), 22 (vaults),
# 24 (bookshelves) and 33 (fish boxes, these three under seed 3) from the island, each in
# one headless run, won by scripted swaps: the next level is stored as the top one.
# Usage: collect_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
status=0
for run in "12 level_drops 25" "14 level_keys 38" \
    "22 level_vault 3" "24 level_bookshelf 3" "33 level_fishbox 3"; do
  set -- $run
  level=$1 script=$2 seed=$3
  "$game" --headless --seed "$seed" --data-dir "$work/$script" --setting firsttutorial=true \
      --setting toplevel="$level" --start-time 1700000000 --script "$here/$script.txt" \
      >"$work/$script.log" 2>&1 || { echo "$script: the run failed"; cat "$work/$script.log"; exit 1; }
  grep -q "sendLevelLog(II)V $level 0" "$work/$script.log" || { echo "$script: level $level never started"; status=1; }
  stored=$(python3 "$here/read_setting.py" "$work/$script/settings.db" toplevel) || exit 1
  echo "$script: $stored"
  [ "$stored" = "toplevel int $((level + 1))" ] || { echo "$script: level $level was not won"; status=1; }
done
exit $status
