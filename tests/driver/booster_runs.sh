#!/bin/sh
# The hammer bought in the item store and used on level 37, in one offscreen run under seed 3.
# Usage: booster_runs.sh PELLOWICK WORK_DIR TESTS_DRIVER_DIR
game=$1 work=$2 here=$3
rm -rf "$work" && mkdir -p "$work" && cd "$work" || exit 1
"$game" --offscreen --seed 3 --data-dir "$work/data" --setting firsttutorial=true \
    --setting boosterHammer=0 --setting diamondcount=750 --setting toplevel=37 \
    --start-time 1700000000 --script "$here/booster_buy.txt" >"$work/booster.log" 2>&1
status=$?
if grep -q "OffscreenBackend: cannot start" "$work/booster.log"; then
  echo "no offscreen renderer here"; exit 77
fi
[ $status -eq 0 ] || { echo "the run failed with $status"; cat "$work/booster.log"; exit 1; }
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
