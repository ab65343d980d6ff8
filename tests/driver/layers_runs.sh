#!/bin/sh
# Levels 26, 62 and 63 from the island, each won with scripted swaps found once under its
# seed. headless: the scripts played to the win, checked in the log and the stored top level.
# offscreen: level 63's script up to its last shot (its first moves), the jelly losing its
# layers one by one and the target bar counting them.
# Usage: layers_runs.sh headless|offscreen PELLOWICK WORK_DIR TESTS_DRIVER_DIR
mode=$1 game=$2 work=$3 here=$4
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
play() {  # LEVEL BACKEND SCRIPT
  "$game" --$2 --seed $1 --data-dir "$work/data$1" --setting firsttutorial=true --setting toplevel=$1 \
      --start-time 1700000000 --script "$3" >"$work/level$1.log" 2>&1
}
if [ "$mode" = headless ]; then
  for n in 26 62 63; do
    play $n headless "$here/level_layers$n.txt" || { echo "level $n: the run failed"; cat level$n.log; exit 1; }
    grep -q "sendLevelLog(II)V $n 0" level$n.log || { echo "level $n did not start"; exit 1; }
    grep -q "sendLevelLog(II)V $n 1" level$n.log || { echo "level $n was not won"; exit 1; }
    python3 "$here/read_setting.py" "$work/data$n/settings.db" toplevel >stored$n.txt || exit 1
    next=$((n + 1))
    grep -qx "toplevel int $next" stored$n.txt || { echo "level $n: $(cat stored$n.txt), not $next"; exit 1; }
  done
  echo "levels won"
  exit 0
fi
sed '/^# end of the shots/q' "$here/level_layers63.txt" >shots63.txt && echo quit >>shots63.txt
play 63 offscreen shots63.txt
status=$?
if grep -q "OffscreenBackend: cannot start" level63.log; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat level63.log; exit 1; }
python3 "$here/check_layers.py" move0.png move1.png move2.png move3.png move4.png
