#!/bin/sh
# Levels 28 (telephones), 31 (watches), 19 (buttons) and 20 (padlocks and chains) from the
# island, each won headless with scripted swaps found once under its seed: the win in the
# log and the next level stored as the top one.
# Usage: pieces_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
for n in 28 31 19 20; do
  run_game level$n --headless --seed $n --data-dir "$work/data$n" --setting firsttutorial=true \
      --setting toplevel=$n --start-time $start --script "$here/level_pieces$n.txt"
  grep -q "sendLevelLog(II)V $n 0" level$n.log || { echo "level $n did not start"; exit 1; }
  grep -q "sendLevelLog(II)V $n 1" level$n.log || { echo "level $n was not won"; exit 1; }
  stored=$(python3 "$here/read_setting.py" "$work/data$n/settings.db" toplevel) || exit 1
  [ "$stored" = "toplevel int $((n + 1))" ] || { echo "level $n: $stored, not $((n + 1))"; exit 1; }
done
echo "levels won"
