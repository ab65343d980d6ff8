#!/bin/sh
# The hammer bought in the item store and used on level 37, in one offscreen run under seed 3.
# Usage: booster_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
. "$here/runs.sh"
fresh_work
island_run booster booster_buy.txt $start --setting boosterHammer=0 --setting diamondcount=750 \
    --setting toplevel=37
python3 "$here/read_setting.py" "$work/data/settings.db" diamondcount boosterHammer >stored.txt || exit 1
cat stored.txt
grep -qx "diamondcount int 0" stored.txt || { echo "the 750 diamonds are not spent"; exit 1; }
# Three bought, one spent on the smash.
grep -qx "boosterHammer int 2" stored.txt || { echo "not 3 hammers bought and 1 spent"; exit 1; }
grep -q "sendLevelLog(II)V 37 0" booster.log || { echo "level 37 did not start"; exit 1; }
for f in level store bought aiming smashed idle19 idle21 idle29 hint; do
  [ -s $f.png ] || { echo "no $f.png"; exit 1; }
done
python3 "$here/check_booster.py"
