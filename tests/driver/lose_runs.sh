#!/bin/sh
# Level 30 lost after one continue for 500 diamonds, and back on the island, under seed 3.
# headless: the stored diamonds and level, the log's start, loss, island and second start;
# offscreen: the same, and the screenshots of both out-of-moves dialogs, the continued
# board, the loss dialog and the island.
# Usage: lose_runs.sh headless|offscreen PELLOWICK WORK_DIR TESTS_DRIVER_DIR
mode=$1 game=$2 work=$3 here=$4
. "$here/runs.sh"
fresh_work
python3 "$here/make_lose_script.py" >lose.txt || exit 1
run_game lose --$mode --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting toplevel=30 --setting diamondcount=500 \
    --setting rateok=true --setting lastratelevelid=30 --start-time $start --script "$work/lose.txt"
python3 "$here/read_setting.py" "$work/data/settings.db" diamondcount toplevel >stored.txt || exit 1
if [ "$mode" = offscreen ]; then
  python3 "$here/check_lose.py" stored.txt lose.log home level out continued out2 lose island
else
  python3 "$here/check_lose.py" stored.txt lose.log
fi
